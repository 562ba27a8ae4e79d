// The only way from a core to a board's registers. `address` lies in a range that
// OsMapUncachedIoSpace gave. Any context.
#pragma once

#include <stdint.h>

extern "C" {
#pragma GCC visibility push(default)

uint8_t TqReadRegister8(const void* address);
uint16_t TqReadRegister16(const void* address);
uint32_t TqReadRegister32(const void* address);
void TqWriteRegister8(void* address, uint8_t value);
void TqWriteRegister16(void* address, uint16_t value);
void TqWriteRegister32(void* address, uint32_t value);

#pragma GCC visibility pop
}
