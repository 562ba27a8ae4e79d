/* acquiring-client BOARD CONNECTOR CAMFILE: starts an endless acquisition, says "acquiring" once the
   first frame is in, and goes on taking frames until it is killed. It never closes the driver. */
#include <tessacq_params.h>

#include <stdio.h>
#include <stdlib.h>

enum { TIMEOUT_MS = 15000 };

static void check(TqStatus status, const char* step)
{
    if (status == TQ_OK)
        return;
    fprintf(stderr, "acquiring-client: %s answers %d\n", step, (int)status);
    exit(EXIT_FAILURE);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "Usage: acquiring-client BOARD CONNECTOR CAMFILE\n");
        return 2;
    }
    check(TqOpenDriver(NULL), "opening the driver");
    TqHandle channel = 0;
    check(TqCreate(TQ_CHANNEL, &channel), "creating a channel");
    check(TqSetParamStr(channel, TQ_DriverIndex, argv[1]), argv[1]);
    check(TqSetParamStr(channel, TQ_Connector, argv[2]), argv[2]);
    check(TqSetParamStr(channel, TQ_CamFile, argv[3]), argv[3]);
    check(TqSetParamInt(channel, TQ_SeqLength_Fr, -1), "asking for an endless sequence");
    check(TqSetParamInt(channel, TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING, TQ_SignalEnable_ON), "signals");
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE), "starting");
    for (int frame = 0;; ++frame) {
        TqCallbackInfo signal = {0};
        check(TqWaitSignal(channel, TQ_SIG_SURFACE_PROCESSING, TIMEOUT_MS, &signal), "waiting for a frame");
        if (frame == 0) {
            puts("acquiring");
            fflush(stdout);
        }
    }
}
