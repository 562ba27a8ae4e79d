/*
 * The C API of libTessacq. Valid as C99 and as C++11.
 *
 * A program opens the driver, creates a channel, tells it through parameters which board, connector
 * and camera to use, and sets it active. Filled surfaces then arrive as signals.
 *
 * Unless a declaration says otherwise, a function may be called from any thread, also from a
 * callback; it answers TQ_OK or a negative status, and keeps no pointer that it was given.
 */
#ifndef TESSACQ_H
#define TESSACQ_H

/* NULL, for the pointers that may be null. */
#include <stddef.h>
#include <stdint.h>

#define TQ_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles ---- */

/** Names an object: its class in the top four bits, its index in the low sixteen. */
typedef uint32_t TqHandle;

/** The driver-wide configuration object. */
#define TQ_CONFIGURATION 0x20000000u
/** The first board; board n is TQ_BOARD + n. */
#define TQ_BOARD 0xE0000000u
/** The model for TqCreate of a channel that takes its kind from the board it is given. */
#define TQ_CHANNEL 0x8000FFFFu
/** The model for TqCreate of a surface. */
#define TQ_DEFAULT_SURFACE_HANDLE 0x4FFFFFFFu

/* ---- Status codes ---- */

/** TQ_OK or a negative code. The text of -n is element n of the configuration's ErrorDesc. */
typedef int32_t TqStatus;

enum {
    TQ_OK = 0,
    TQ_NO_BOARD_FOUND = -1,
    TQ_BAD_PARAMETER = -2,
    TQ_IO_ERROR = -3,
    TQ_INTERNAL_ERROR = -4,
    TQ_NO_MORE_RESOURCES = -5,
    TQ_IN_USE = -6,
    TQ_NOT_SUPPORTED = -7,
    TQ_DATABASE_ERROR = -8,
    TQ_OUT_OF_BOUND = -9,
    TQ_INSTANCE_NOT_FOUND = -10,
    TQ_INVALID_HANDLE = -11,
    TQ_TIMEOUT = -12,
    TQ_INVALID_VALUE = -13,
    TQ_RANGE_ERROR = -14,
    TQ_BAD_HW_CONFIG = -15,
    TQ_FATAL_ERROR = -18,
    TQ_FILE_NOT_FOUND = -20,
    TQ_OVERFLOW = -21,
    TQ_PARAMETER_INCONSISTENCY = -22,
    TQ_CLUSTER_BUSY = -24,
    TQ_SERVICE_ERROR = -25
};

/* ---- The driver ---- */

/**
 * Opens the driver for this process. The first open finds the boards and loads their firmware, which
 * can take seconds; later ones only count. Finding no board is not a failure. `name` may be null.
 */
TQ_API TqStatus TqOpenDriver(const char* name);

/** Like TqOpenDriver, but the boards raise no signals of their own. For maintenance tools. */
TQ_API TqStatus TqOpenDriverMaintenance(const char* name);

/**
 * Undoes one open. The last close stops and deletes every channel and surface, and waits for their
 * callbacks; do not make it from a callback.
 */
TQ_API TqStatus TqCloseDriver(void);

/** Do nothing and answer TQ_OK: acquisition is started and stopped through ChannelState. */
TQ_API TqStatus TqStartAcq(void);
TQ_API TqStatus TqStopAcq(void);

/* ---- Channels and surfaces ---- */

/** Creates a channel or a surface from `model`. The caller owns `*instance` until TqDelete. */
TQ_API TqStatus TqCreate(TqHandle model, TqHandle* instance);

/** Creates a channel by model name, in any case; what follows the name selects the connector. */
TQ_API TqStatus TqCreateNm(const char* modelName, TqHandle* instance);

/** Deletes a channel or a surface. A channel is stopped first; no callback runs after the return. */
TQ_API TqStatus TqDelete(TqHandle instance);

/* ---- Parameters ---- */

/** A parameter's number, shifted left by 14, plus the index of an element of a collection. */
typedef uint32_t TqParamId;

#define TQ_PARAM_ELEMENT_BITS 14
#define TQ_PARAM_ELEMENT_MASK 0x3FFFu
#define TQ_PARAM_ID(number) ((TqParamId)(number) << TQ_PARAM_ELEMENT_BITS)

/**
 * Set a parameter by id. An enumeration takes an item's value or its name. An unknown object or
 * parameter gives TQ_BAD_PARAMETER, an element past the end TQ_OUT_OF_BOUND, a read-only parameter
 * TQ_NOT_SUPPORTED. A set that reaches the board, as that of ChannelState does, may block. Memory
 * handed over as a pointer stays the caller's and must outlive its use.
 */
TQ_API TqStatus TqSetParamInt(TqHandle instance, TqParamId id, int32_t value);
TQ_API TqStatus TqSetParamInt64(TqHandle instance, TqParamId id, int64_t value);
TQ_API TqStatus TqSetParamFloat(TqHandle instance, TqParamId id, double value);
TQ_API TqStatus TqSetParamStr(TqHandle instance, TqParamId id, const char* value);
TQ_API TqStatus TqSetParamPtr(TqHandle instance, TqParamId id, void* value);
TQ_API TqStatus TqSetParamInst(TqHandle instance, TqParamId id, TqHandle value);

/** Set a parameter by name, in any case; "Name:3" is an element of a collection. */
TQ_API TqStatus TqSetParamNmInt(TqHandle instance, const char* name, int32_t value);
TQ_API TqStatus TqSetParamNmInt64(TqHandle instance, const char* name, int64_t value);
TQ_API TqStatus TqSetParamNmFloat(TqHandle instance, const char* name, double value);
TQ_API TqStatus TqSetParamNmStr(TqHandle instance, const char* name, const char* value);
TQ_API TqStatus TqSetParamNmPtr(TqHandle instance, const char* name, void* value);
TQ_API TqStatus TqSetParamNmInst(TqHandle instance, const char* name, TqHandle value);

/**
 * Read a parameter by id. An enumeration reads as its item's value or name. A text is stored with
 * its terminator; a buffer too short for that fails.
 */
TQ_API TqStatus TqGetParamInt(TqHandle instance, TqParamId id, int32_t* value);
TQ_API TqStatus TqGetParamInt64(TqHandle instance, TqParamId id, int64_t* value);
TQ_API TqStatus TqGetParamFloat(TqHandle instance, TqParamId id, double* value);
TQ_API TqStatus TqGetParamStr(TqHandle instance, TqParamId id, char* buffer, uint32_t bufferSize);
TQ_API TqStatus TqGetParamPtr(TqHandle instance, TqParamId id, void** value);
TQ_API TqStatus TqGetParamInst(TqHandle instance, TqParamId id, TqHandle* value);

/** Read a parameter by name. */
TQ_API TqStatus TqGetParamNmInt(TqHandle instance, const char* name, int32_t* value);
TQ_API TqStatus TqGetParamNmInt64(TqHandle instance, const char* name, int64_t* value);
TQ_API TqStatus TqGetParamNmFloat(TqHandle instance, const char* name, double* value);
TQ_API TqStatus TqGetParamNmStr(TqHandle instance, const char* name, char* buffer, uint32_t bufferSize);
TQ_API TqStatus TqGetParamNmPtr(TqHandle instance, const char* name, void** value);
TQ_API TqStatus TqGetParamNmInst(TqHandle instance, const char* name, TqHandle* value);

/** Values of TqParameterInfo::Type. */
enum {
    TQ_TYPE_INTEGER = 1,
    TQ_TYPE_ENUM = 2,
    TQ_TYPE_CATEGORY = 3,
    TQ_TYPE_ENUM_COLLECTION = 4,
    TQ_TYPE_STRING = 5,
    TQ_TYPE_INTEGER_COLLECTION = 6,
    TQ_TYPE_FLOAT = 7,
    TQ_TYPE_FLOAT_COLLECTION = 8,
    TQ_TYPE_STRING_COLLECTION = 9
};

/** TqParameterInfo::Level is one of the four levels, plus flags. */
enum {
    TQ_LEVEL_SELECT = 1,
    TQ_LEVEL_ADJUST = 2,
    TQ_LEVEL_EXPERT = 3,
    TQ_LEVEL_PRIVATE = 4,
    TQ_LEVEL_MASK = 0x0F,
    TQ_LEVEL_PRIMARY = 0x10,  /**< among the few that a user adjusts most */
    TQ_LEVEL_REACTIVE = 0x20, /**< may be changed while the channel is active */
    TQ_LEVEL_WRITE_ONLY = 0x40,
    TQ_LEVEL_READ_ONLY = 0x80
};

#define TQ_ENUM_FILTER_WORDS 128

typedef struct _TQ_ENUM_ITEM {
    const char* Name;
    int32_t Value;
} TqEnumItem;

/** Describes a parameter. The pointers belong to the driver and live as long as the object. */
typedef struct _TQ_PARAMETER_INFO {
    const char* Name;
    TqParamId ID;
    uint32_t Type;
    uint32_t Level;
    uint32_t Category;
    int32_t Min;
    int32_t Max;
    int32_t Default;
    uint32_t HasDefault;
    uint32_t EnumCount;
    const TqEnumItem* EnumList;
    /** Null, or TQ_ENUM_FILTER_WORDS words in which bit v - 1 is set when the value v is allowed. */
    const uint32_t* EnumFilter;
    uint32_t Index;
    uint32_t Attribute;
} TqParameterInfo;

/** Describes a parameter; for a collection, the element that `id` names. */
TQ_API TqStatus TqGetParamInfo(TqHandle instance, TqParamId id, TqParameterInfo* info);

typedef void (*TqParameterCallback)(int ordinal, TqParameterInfo* info, void* context);

/** Calls `callback` on this thread for each parameter of the object. The callback may call the API. */
TQ_API TqStatus TqEnumerateParameters(TqHandle instance, TqParameterCallback callback, void* context);

/* ---- Signals ---- */

/** The signals of a channel. Each is off until its element of SignalEnable is ON. */
enum {
    TQ_SIG_ANY = 0,
    TQ_SIG_SURFACE_PROCESSING = 1, /**< a filled surface is handed to the application */
    TQ_SIG_SURFACE_FILLED = 2,
    TQ_SIG_FRAME_TRIGGER_VIOLATION = 4,
    TQ_SIG_START_EXPOSURE = 5,
    TQ_SIG_END_EXPOSURE = 6,
    TQ_SIG_ACQUISITION_FAILURE = 7,
    TQ_SIG_CLUSTER_UNAVAILABLE = 8, /**< a frame was lost because no surface was free */
    TQ_SIG_RELEASE = 9,
    TQ_SIG_END_ACQUISITION_SEQUENCE = 10,
    TQ_SIG_START_ACQUISITION_SEQUENCE = 11,
    TQ_SIG_END_CHANNEL_ACTIVITY = 12 /**< follows every activity, also one that failed */
};

/** One occurrence of a signal. */
typedef struct _TQ_CALLBACK_INFO {
    void* Context; /**< as given to TqRegisterCallback */
    TqHandle Instance;
    int32_t Signal;
    uint32_t SignalInfo; /**< for signals 1 and 2, the surface's handle */
} TqCallbackInfo;

typedef void (*TqCallback)(TqCallbackInfo* info);
typedef void (*TqThreadHook)(void* context);

/** A time-out that never runs out. */
#define TQ_INFINITE 0xFFFFFFFFu

/**
 * Installs the one callback of a channel or board, or with null removes it; another kind of handle
 * gives TQ_INVALID_HANDLE. The callback runs on a thread of the driver, with no driver lock held.
 * The surface of signal 1 is the callback's until it returns, or for longer when it sets the
 * surface's SurfaceState to RESERVED.
 */
TQ_API TqStatus TqRegisterCallback(TqHandle instance, TqCallback callback, void* context);

/** Like TqRegisterCallback. The hooks, either of which may be null, run as its thread starts and ends. */
TQ_API TqStatus TqRegisterCallbackEx(TqHandle instance, TqCallback callback, TqThreadHook onThreadStart,
                                     TqThreadHook onThreadEnd, void* context);

/**
 * Blocks until `signal` occurs, or answers TQ_TIMEOUT. The surface of signal 1 is the caller's until
 * the next wait starts.
 */
TQ_API TqStatus TqWaitSignal(TqHandle instance, int32_t signal, uint32_t timeoutMs, TqCallbackInfo* info);

/** Describes the last occurrence of `signal`. Does not block. */
TQ_API TqStatus TqGetSignalInfo(TqHandle instance, int32_t signal, TqCallbackInfo* info);

/* ---- Maintenance ---- */

/** The folders that the machine's configuration file names, by their keys. */
enum { TQ_PATH_INSTALLDIR = 1, TQ_PATH_CAMERAS = 2, TQ_PATH_PROCESSORS = 3, TQ_PATH_HARD = 4 };

/**
 * Joins the folder of `kind`, the sub-folder `folder` (may be null), `name` and `extension` into
 * `path`. The file need not exist. TQ_INTERNAL_ERROR when the configuration file or its key is missing.
 */
TQ_API TqStatus TqBuildFilePath(int32_t kind, const char* folder, const char* name, const char* extension,
                                char* path, uint32_t pathSize);

/** Sends one raw request to a board's kernel core; TQ_IO_ERROR when the core refuses it. */
TQ_API TqStatus TqDoDeviceIo(TqHandle board, uint32_t code, void* input, uint32_t inputSize, void* output,
                             uint32_t outputSize);

/**
 * Runs a maintenance command on a card of the filter device. It finds the cards itself, so it needs
 * no open driver, and it waits for opens and closes of other processes. `reserved` is not read.
 */
/** The commands of TqManagerSelfTest. Only the first two act, and only on a Pellian Jask. */
enum {
    TQ_SELF_TEST_WRITE_NV_WORD_PAIR =
        0x7E570001, /**< arguments: NV function, b, a; NV 252 = b, a (high byte first) */
    TQ_SELF_TEST_WRITE_NV_WORD = 0x7E570002, /**< arguments: NV function, value; NV 200 = value */
    TQ_SELF_TEST_CHECK_BUS = 0x7E570010,     /**< these six are recognised and answer TQ_NO_BOARD_FOUND */
    TQ_SELF_TEST_CHECK_MEMORY = 0x7E570011,
    TQ_SELF_TEST_CHECK_INTERRUPTS = 0x7E570012,
    TQ_SELF_TEST_CHECK_DMA = 0x7E570013,
    TQ_SELF_TEST_CHECK_VIDEO = 0x7E570014,
    TQ_SELF_TEST_CHECK_IO = 0x7E570015
};

TQ_API TqStatus TqManagerSelfTest(uint32_t boardIndex, uint32_t* arguments, uint32_t reserved,
                                  uint32_t command);

#ifdef __cplusplus
}
#endif

#endif
