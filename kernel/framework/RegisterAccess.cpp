// Register access on real hardware. Only the kernel form of a core links this file.
#include "RegisterAccess.h"

uint8_t TqReadRegister8(const void* address)
{
    return *static_cast<const volatile uint8_t*>(address);
}

uint16_t TqReadRegister16(const void* address)
{
    return *static_cast<const volatile uint16_t*>(address);
}

uint32_t TqReadRegister32(const void* address)
{
    return *static_cast<const volatile uint32_t*>(address);
}

void TqWriteRegister8(void* address, uint8_t value)
{
    *static_cast<volatile uint8_t*>(address) = value;
}

void TqWriteRegister16(void* address, uint16_t value)
{
    *static_cast<volatile uint16_t*>(address) = value;
}

void TqWriteRegister32(void* address, uint32_t value)
{
    *static_cast<volatile uint32_t*>(address) = value;
}
