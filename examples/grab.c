/* tessacq-grab: acquires some frames and saves the last one as a PGM or PPM picture. */
#include <tessacq_params.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TIMEOUT_MS = 15000, USAGE_ERROR = 2 };

static const char usage[] = "Usage: tessacq-grab BOARD CONNECTOR CAMFILE FRAMES OUT.pnm\n";
static const char help[] =
    "Acquires FRAMES frames from a camera on CONNECTOR of board BOARD (its driver index), set up by the\n"
    "camera file CAMFILE, and saves the last one as a PGM or PPM picture.\n"
    "Example: tessacq-grab 0 VID1 PAL.cam 3 frame.ppm\n";

/* Ends the program when a call failed, naming the call and what it was given. */
static void check(TqStatus status, const char* call)
{
    char text[64];
    if (status == TQ_OK)
        return;
    if (TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc - status, text, sizeof text) != TQ_OK)
        snprintf(text, sizeof text, "status %d", (int)status);
    fprintf(stderr, "tessacq-grab: %s: %s\n", call, text);
    TqCloseDriver();
    exit(EXIT_FAILURE);
}

#define SET_STR(object, id, value) set_str(object, id, #id, value)
#define SET_INT(object, id, value) set_int(object, id, #id, value)

static void set_str(TqHandle object, TqParamId id, const char* name, const char* value)
{
    char call[256];
    snprintf(call, sizeof call, "TqSetParamStr(%s, \"%s\")", name, value);
    check(TqSetParamStr(object, id, value), call);
}

static void set_int(TqHandle object, TqParamId id, const char* name, int32_t value)
{
    char call[128];
    snprintf(call, sizeof call, "TqSetParamInt(%s, %d)", name, (int)value);
    check(TqSetParamInt(object, id, value), call);
}

#define GET(object, id) get(object, id, #id)

static int32_t get(TqHandle object, TqParamId id, const char* name)
{
    char call[128];
    int32_t value = 0;
    snprintf(call, sizeof call, "TqGetParamInt(%s)", name);
    check(TqGetParamInt(object, id, &value), call);
    return value;
}

/* Colour pixels lie in memory as blue, green, red. */
static void save(TqHandle surface, const char* path)
{
    const int32_t width = GET(surface, TQ_SurfaceSizeX), height = GET(surface, TQ_SurfaceSizeY);
    const int32_t pitch = GET(surface, TQ_SurfacePitch);
    const int samples = GET(surface, TQ_SurfaceColorFormat) == TQ_ColorFormat_Y8 ? 1 : 3;
    void* pixels = NULL;
    check(TqGetParamPtr(surface, TQ_SurfaceAddr, &pixels), "TqGetParamPtr(TQ_SurfaceAddr)");

    FILE* file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "tessacq-grab: %s: %s\n", path, strerror(errno));
        TqCloseDriver();
        exit(EXIT_FAILURE);
    }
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
    check(TqCreate(TQ_CHANNEL, &channel), "TqCreate(TQ_CHANNEL)");
    SET_STR(channel, TQ_DriverIndex, board);
    SET_STR(channel, TQ_Connector, connector);
    SET_STR(channel, TQ_CamFile, cam_file);
    if (GET(channel, TQ_ColorFormat) != TQ_ColorFormat_Y8 &&
        TqSetParamInt(channel, TQ_ColorFormat, TQ_ColorFormat_RGB24) != TQ_OK)
        SET_INT(channel, TQ_ColorFormat, TQ_ColorFormat_Y8);
    return channel;
}

/* A whole number from 1 up, and nothing after it; otherwise 0. */
static int parse_count(const char* text)
{
    char* end = NULL;
    errno = 0;
    const long count = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && count >= 1 && count <= INT_MAX ? (int)count : 0;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printf("%s%s", usage, help);
        return EXIT_SUCCESS;
    }
    if (argc != 6) {
        fprintf(stderr, "%s", usage);
        return USAGE_ERROR;
    }
    const int frames = parse_count(argv[4]);
    if (frames == 0) {
        fprintf(stderr, "tessacq-grab: FRAMES must be a whole number from 1 up, not '%s'\n%s", argv[4],
                usage);
        return USAGE_ERROR;
    }

    check(TqOpenDriver(NULL), "TqOpenDriver");
    const TqHandle channel = open_channel(argv[1], argv[2], argv[3]);
    SET_INT(channel, TQ_SeqLength_Fr, -1);
    SET_INT(channel, TQ_SurfaceCount, 4);
    SET_INT(channel, TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING, TQ_SignalEnable_ON);
    SET_INT(channel, TQ_SignalEnable + TQ_SIG_ACQUISITION_FAILURE, TQ_SignalEnable_ON);
    SET_INT(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE);

    /* A surface is ours until the next wait, so the last one can be saved at leisure. */
    TqCallbackInfo signal = {NULL, 0, 0, 0};
    for (int frame = 0; frame < frames; ++frame) {
        check(TqWaitSignal(channel, TQ_SIG_ANY, TIMEOUT_MS, &signal), "TqWaitSignal(TQ_SIG_ANY)");
        check(signal.Signal == TQ_SIG_SURFACE_PROCESSING ? TQ_OK : TQ_IO_ERROR, "acquiring a frame");
    }
    SET_INT(channel, TQ_ChannelState, TQ_ChannelState_IDLE);
    save(signal.SignalInfo, argv[5]);
    printf("Saved frame %d as %s\n", frames, argv[5]);
    return TqCloseDriver() == TQ_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
