// What a core exports to the module glue, and the registration calls that it makes in return.
#pragma once

#include "DeviceInfo.h"

#include <stdint.h>

struct TqDeviceIoRequest;

extern "C" {
#pragma GCC visibility push(default)

// Defined by each core. All run in process context and answer 0 or a negative code. `file` points at
// a word that the glue keeps for the open file, and that the core sets in tq_device_open.

int32_t tq_init_module();
int32_t tq_cleanup_module();
int32_t tq_add_device(t_DeviceInfo* info);
/// Answers the index that the device had. The glue lets all calls into the device end first.
int32_t tq_remove_device(OsPciDevice* device);
int32_t tq_device_open(int32_t major, int32_t minor, uint64_t* file);
int32_t tq_device_release(int32_t major, int32_t minor, uint64_t* file);
int32_t tq_device_read(int32_t major, int32_t minor, void* buffer, uint32_t length);
int32_t tq_device_write(int32_t major, int32_t minor, const void* buffer, uint32_t length);
int32_t tq_device_ioctl(int32_t major, int32_t minor, uint32_t code, TqDeviceIoRequest* request,
                        uint64_t* file);
int32_t tq_device_poll();

// Defined by the glue.

/// Writes the text of a /proc entry into a buffer of one page and answers its length.
using ProcReadRoutine = int32_t (*)(char* buffer);

int32_t tq_register_driver();
int32_t tq_unregister_driver();
/// Answers the major number, or a negative code.
int32_t tq_register_device(const char* name);
int32_t tq_unregister_device(int32_t major, const char* name);
int32_t tq_create_proc_read_entry(const char* name, ProcReadRoutine routine);
void tq_remove_proc_entry(const char* name);

#pragma GCC visibility pop
}
