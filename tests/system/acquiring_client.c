/* acquiring-client BOARD CONNECTOR CAMFILE [STAGE]: goes through the stages of a channel's life, says the
   name of each stage once it is there, and stays at STAGE until it is killed. It never closes the driver.
   The stages: "open" (the driver is open and the channel made), "claimed" (the channel holds its
   connector), "ready" (its surfaces are prepared), "active" (the acquisition has started) and "acquiring"
   (the first frame is in; it goes on taking frames), which is the default. */
#include <tessacq_params.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { TIMEOUT_MS = 15000 };

static const char* const stages[] = {"open", "claimed", "ready", "active", "acquiring"};
enum { STAGE_COUNT = sizeof stages / sizeof stages[0] };

static void check(TqStatus status, const char* step)
{
    if (status == TQ_OK)
        return;
    fprintf(stderr, "acquiring-client: %s answers %d\n", step, (int)status);
    exit(EXIT_FAILURE);
}

/* Says that the stage is reached; answers whether the client is to stay there. */
static int reached(int stage, int last)
{
    puts(stages[stage]);
    fflush(stdout);
    return stage == last;
}

static void stay(void)
{
    for (;;)
        pause();
}

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "Usage: acquiring-client BOARD CONNECTOR CAMFILE [STAGE]\n");
        return 2;
    }
    int last = STAGE_COUNT - 1;
    if (argc == 5) {
        for (last = 0; last < STAGE_COUNT && strcmp(argv[4], stages[last]) != 0; ++last) {
        }
        if (last == STAGE_COUNT) {
            fprintf(stderr, "acquiring-client: no stage %s\n", argv[4]);
            return 2;
        }
    }
    check(TqOpenDriver(NULL), "opening the driver");
    TqHandle channel = 0;
    check(TqCreate(TQ_CHANNEL, &channel), "creating a channel");
    check(TqSetParamStr(channel, TQ_DriverIndex, argv[1]), argv[1]);
    check(TqSetParamStr(channel, TQ_Connector, argv[2]), argv[2]);
    check(TqSetParamStr(channel, TQ_CamFile, argv[3]), argv[3]);
    check(TqSetParamInt(channel, TQ_SeqLength_Fr, -1), "asking for an endless sequence");
    check(TqSetParamInt(channel, TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING, TQ_SignalEnable_ON), "signals");
    if (reached(0, last))
        stay();
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_IDLE), "claiming the connector");
    if (reached(1, last))
        stay();
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_READY), "preparing");
    if (reached(2, last))
        stay();
    check(TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE), "starting");
    if (reached(3, last))
        stay();
    for (int frame = 0;; ++frame) {
        TqCallbackInfo signal = {0};
        check(TqWaitSignal(channel, TQ_SIG_SURFACE_PROCESSING, TIMEOUT_MS, &signal), "waiting for a frame");
        if (frame == 0)
            reached(4, last);
    }
}
