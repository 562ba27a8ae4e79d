/*
 * What programs write with the API, compiled at every language level that the headers promise, under
 * -Wall -Wextra -Werror. Nothing here runs: the build is the test.
 */
#include "tessacq_params.h"

#if defined(__cplusplus)
#define IDIOM_ASSERT(condition) static_assert(condition, #condition)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define IDIOM_ASSERT(condition) _Static_assert(condition, #condition)
#else
#define IDIOM_NAME(line) idiom_assert_##line
#define IDIOM_LINE(line) IDIOM_NAME(line)
#define IDIOM_ASSERT(condition) typedef char IDIOM_LINE(__LINE__)[(condition) ? 1 : -1]
#endif

/* An element of a collection is its parameter's id plus an index, which may be another API constant. */
IDIOM_ASSERT(TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING == 0x60001);
IDIOM_ASSERT(TQ_SignalEvent + TQ_SIG_END_CHANNEL_ACTIVITY == 0x6400C);
IDIOM_ASSERT(TQ_ErrorDesc - TQ_TIMEOUT == (98u << 14) + 12);
IDIOM_ASSERT(TQ_SignalEnable_ON == 5 && TQ_SignalEnable_OFF == 4);

/* Ids and values as the constant initialisers of tables. */
static const TqParamId startIds[] = {TQ_ChannelState, TQ_SignalEnable + TQ_SIG_ACQUISITION_FAILURE,
                                     TQ_PARAM_ID(24) + TQ_SIG_END_CHANNEL_ACTIVITY,
                                     TQ_ErrorDesc - TQ_TIMEOUT};
static const int32_t startValues[] = {TQ_ChannelState_ACTIVE, TQ_SignalEnable_ON, TQ_SignalEnable_OFF, TQ_OK};

static const char* state_name(int32_t state)
{
    switch (state) {
    case TQ_ChannelState_IDLE: return "idle";
    case TQ_ChannelState_ACTIVE: return "active";
    default: return "other";
    }
}

static int is_signal_switch(TqParamId id)
{
    switch (id) {
    case TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING:
    case TQ_SignalEnable + TQ_SIG_ACQUISITION_FAILURE: return 1;
    default: return id >= TQ_SignalEnable && id < TQ_SignalEnable + TQ_PARAM_ELEMENT_MASK;
    }
}

static TqStatus enable(TqHandle channel, int32_t signal, int on)
{
    return TqSetParamInt(channel, TQ_SignalEnable + signal, on ? TQ_SignalEnable_ON : TQ_SignalEnable_OFF);
}

static void describe(int ordinal, TqParameterInfo* info, void* context)
{
    int* adjustable = (int*)context;
    (void)ordinal;
    if ((info->Level & TQ_LEVEL_MASK) <= TQ_LEVEL_ADJUST && !(info->Level & TQ_LEVEL_READ_ONLY) &&
        (info->Type == TQ_TYPE_ENUM || info->Type == TQ_TYPE_ENUM_COLLECTION) &&
        (info->ID & TQ_PARAM_ELEMENT_MASK) == 0 && info->ID != TQ_NO_PARAM_ID)
        ++*adjustable;
}

TqStatus tq_idioms(const char* board);

TqStatus tq_idioms(const char* board)
{
    TqHandle channel = 0;
    TqCallbackInfo signal = {NULL, 0, 0, 0};
    char text[128];
    void* pixels = NULL;
    int32_t state = 0;
    int adjustable = 0;
    size_t i;

    TqStatus status = TqOpenDriver(NULL);
    if (status != TQ_OK)
        return status;
    TqCreate(TQ_CHANNEL, &channel);
    TqSetParamStr(channel, TQ_DriverIndex, board);
    TqSetParamInst(channel, TQ_Cluster + 0, TQ_DEFAULT_SURFACE_HANDLE);
    TqSetParamInt(channel, TQ_SignalEnable + TQ_SIG_SURFACE_PROCESSING, TQ_SignalEnable_ON);
    TqSetParamInt(channel, TQ_SignalHandling + TQ_SIG_SURFACE_PROCESSING,
                  TQ_SignalHandling_WAITING_SIGNALING);
    enable(channel, TQ_SIG_END_CHANNEL_ACTIVITY, 1);
    for (i = 0; i < sizeof startIds / sizeof startIds[0]; ++i)
        if (is_signal_switch(startIds[i]))
            TqSetParamInt(channel, startIds[i], startValues[i]);
    TqEnumerateParameters(channel, describe, &adjustable);
    TqGetParamInt(TQ_BOARD + 0, TQ_BoardType, &state);
    if (state == TQ_BoardType_PELLIAN_WARDEL || state == TQ_BoardType_PELLIAN_TALVO)
        TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_ACTIVE);

    status = TqWaitSignal(channel, TQ_SIG_ANY, TQ_INFINITE, &signal);
    if (status == TQ_TIMEOUT || signal.Signal == TQ_SIG_ACQUISITION_FAILURE)
        TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc - TQ_TIMEOUT, text, sizeof text);
    else if (status != TQ_OK)
        TqGetParamStr(TQ_CONFIGURATION, TQ_ErrorDesc - status, text, sizeof text);
    else if (signal.Signal == TQ_SIG_SURFACE_PROCESSING)
        TqGetParamPtr(signal.SignalInfo, TQ_SurfaceAddr, &pixels);
    TqGetParamInt(channel, TQ_ChannelState, &state);
    TqGetParamStr(channel, TQ_BoardName, text, sizeof text);
    if (state_name(state)[0] == 'a')
        TqSetParamInt(channel, TQ_ChannelState, TQ_ChannelState_IDLE);
    TqDelete(channel);
    TqCloseDriver();
    return pixels && adjustable > 0 ? TQ_OK : TQ_IO_ERROR;
}
