/* tessacq-grab: acquires some frames and saves the last one as a PGM or PPM picture. */
#include <tessacq_params.h>

#include <stdio.h>
#include <stdlib.h>

enum { TIMEOUT_MS = 15000 };

static void check(TqStatus status, const char* step)
{
    char text[64];
    if (status == TQ_OK)
        return;
    if (TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc - status, text, sizeof text) != TQ_OK)
        snprintf(text, sizeof text, "status %d", (int)status);
    fprintf(stderr, "tessacq-grab: %s: %s\n", step, text);
    TqCloseDriver();
    exit(EXIT_FAILURE);
}

static int32_t get(TqHandle object, TqParamId id)
{
    int32_t value = 0;
    check(TqGetParamInt(object, id, &value), "reading a parameter");
    return value;
}

/* Colour pixels lie in memory as blue, green, red. */
static void save(TqHandle surface, const char* path)
{
    const int32_t width = get(surface, TQ_SurfaceSizeX), height = get(surface, TQ_SurfaceSizeY);
    const int32_t pitch = get(surface, TQ_SurfacePitch);
    const int samples = get(surface, TQ_SurfaceColorFormat) == TQ_ColorFormat_Y8 ? 1 : 3;
    void* pixels = NULL;
    check(TqGetParamPtr(surface, TQ_SurfaceAddr, &pixels), "reading the surface");

    FILE* file = fopen(path, "wb");
    check(file ? TQ_OK : TQ_IO_ERROR, path);
    fprintf(file, "P%d\n%d %d\n255\n", samples == 1 ? 5 : 6, (int)width, (int)height);
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* row = (const unsigned char*)pixels + (size_t)y * pitch;
        for (int32_t x = 0; x < width; ++x)
            for (int sample = samples - 1; sample >= 0; --sample)
                putc(row[x * samples + sample], file);
    }
    const int failed = ferror(file);
    check(fclose(file) == 0 && !failed ? TQ_OK : TQ_IO_ERROR, path);
}

static TqHandle open_channel(const char* board, const char* connector, const char* cam_file)
{
    TqHandle channel = 0;
    check(TqCreate(TQ_CHANNEL, &channel), "creating a channel");
    check(TqSetParamStr(channel, TQ_DriverIndex, board), board);
    check(TqSetParamStr(channel, TQ_Connector, connector), connector);
    check(TqSetParamStr(channel, TQ_CamFile, cam_file), cam_file);
    if (get(channel, TQ_ColorFormat) != TQ_ColorFormat_Y8 &&
        TqSetParamInt(channel, TQ_ColorFormat, TQ_ColorFormat_RGB24) != TQ_OK)
        check(TqSetParamInt(channel, TQ_ColorFormat, TQ_ColorFormat_Y8), "choosing a colour format");
    return channel;
}

int main(int argc, char** argv)
{
    const int frames = argc == 6 ? atoi(argv[4]) : 0;
    if (frames < 1) {
        fprintf(stderr, "Usage: tessacq-grab BOARD CONNECTOR CAMFILE FRAMES OUT.pnm\n");
        return 2;
    }
    check(TqOpenDriver(NULL), "opening the driver");
    const TqHandle channel = open_channel(argv[1], argv[2], argv[3]);
    check(TqSetParamInt(channel, TQ_SeqLength_Fr, -1), "asking for an endless sequence");
    check(TqSetParamInt(channel, TQ_SurfaceCount, 4), "asking for surfaces");
    check(TqSetParamInt(channel, TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING, TQ_SignalEnable_ON), "signals");
    check(TqSetParamInt(channel, TQ_SignalEnable + TQ_SIG_ACQUISITION_FAILURE, TQ_SignalEnable_ON),
          "signals");
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE), "starting");

    /* A surface is ours until the next wait, so the last one can be saved at leisure. */
    TqCallbackInfo signal = {0};
    for (int frame = 0; frame < frames; ++frame) {
        check(TqWaitSignal(channel, TQ_SIG_ANY, TIMEOUT_MS, &signal), "waiting for a frame");
        check(signal.Signal == TQ_SIG_SURFACE_PROCESSING ? TQ_OK : TQ_IO_ERROR, "acquiring");
    }
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_IDLE), "stopping");
    save(signal.SignalInfo, argv[5]);
    printf("Saved frame %d as %s\n", frames, argv[5]);
    return TqCloseDriver() == TQ_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
