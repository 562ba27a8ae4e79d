// The entry points of a core that is built on the framework, and its table of devices.
#include "framework/Core.h"

using namespace Framework;

namespace {

constexpr uint32_t kMaxDevices = 16;
constexpr int32_t kFirstSerialMinor = 128;

// Only adding and removing write these, and the glue runs neither during a call into that device.
CBoardDevice* DeviceTable[kMaxDevices];
uint32_t DeviceCount; ///< never falls, so an index is not used twice
int32_t RegisteredMajor;

CBoardDevice* BoardAt(uint32_t index)
{
    return index < kMaxDevices ? DeviceTable[index] : nullptr;
}

CBaseDevice* FindSerialPort(int32_t major, int32_t minor)
{
    if (major != RegisteredMajor || minor < kFirstSerialMinor)
        return nullptr;
    if (kCore.noSerialPortMessage) {
        OsPrintk("%s", kCore.noSerialPortMessage);
        return nullptr;
    }
    CBoardDevice* board = BoardAt(minor >> 1 & 63);
    return board ? board->SerialPort(minor & 1) : nullptr;
}

CBaseDevice* FindDevice(int32_t major, int32_t minor)
{
    if (minor >= kFirstSerialMinor)
        return FindSerialPort(major, minor);
    return major == RegisteredMajor ? BoardAt(minor) : nullptr;
}

void Destroy(CBoardDevice* device)
{
    device->Cleanup();
    delete device;
}

int32_t ProcReadCallback(char* buffer)
{
    int32_t length = OsSprintf(buffer, "%s %s\n\n", kCore.procBanner, kDriverVersion);
    length += OsSprintf(buffer + length, "Found %u KorvCard%s: \n", DeviceCount, DeviceCount > 1 ? "s" : "");
    for (uint32_t index = 0; index < kMaxDevices; ++index) {
        if (!DeviceTable[index])
            continue;
        length += OsSprintf(buffer + length, " #%02u ", index);
        length += DeviceTable[index]->GetProcInfoString(buffer + length);
    }
    return length;
}

} // namespace

int32_t tq_init_module()
{
    for (CBoardDevice*& device : DeviceTable)
        device = nullptr;
    if (const int32_t result = tq_register_driver(); result != kOk)
        return result;
    RegisteredMajor = tq_register_device(kCore.driverName);
    if (RegisteredMajor < 0) {
        OsPrintk("init_module: device registration error\n");
        tq_unregister_driver();
        return kRegistrationFailed;
    }
    OsPrintk("%s", kCore.loadMessage);
    tq_create_proc_read_entry(kCore.driverName, ProcReadCallback);
    return kOk;
}

int32_t tq_cleanup_module()
{
    OsPrintk("%s", kCore.unloadMessage);
    tq_remove_proc_entry(kCore.driverName);
    if (RegisteredMajor != 0)
        tq_unregister_device(RegisteredMajor, kCore.driverName);
    return tq_unregister_driver();
}

int32_t tq_add_device(t_DeviceInfo* info)
{
    CBoardDevice* device = DeviceCount < kMaxDevices ? kCore.createDevice(DeviceCount) : nullptr;
    if (!device)
        return kRefused;
    if (device->Init(info) != kOk) {
        Destroy(device);
        return kRefused;
    }
    DeviceTable[DeviceCount++] = device;
    return kOk;
}

int32_t tq_remove_device(OsPciDevice* pciDevice)
{
    for (uint32_t index = 0; index < kMaxDevices; ++index) {
        CBoardDevice* device = DeviceTable[index];
        if (device && device->Info().pciDevice == pciDevice) {
            DeviceTable[index] = nullptr;
            Destroy(device);
            return static_cast<int32_t>(index);
        }
    }
    return kMaxDevices;
}

int32_t tq_device_open(int32_t major, int32_t minor, uint64_t* file)
{
    CBaseDevice* device = FindDevice(major, minor);
    return device ? device->Open(file, 0) : kInvalid;
}

int32_t tq_device_release(int32_t major, int32_t minor, uint64_t* file)
{
    CBaseDevice* device = FindDevice(major, minor);
    return device ? device->Release(file, 0) : kInvalid;
}

int32_t tq_device_read(int32_t major, int32_t minor, void* buffer, uint32_t length)
{
    CBaseDevice* port = FindSerialPort(major, minor);
    return port ? port->Read(buffer, length) : kInvalid;
}

int32_t tq_device_write(int32_t major, int32_t minor, const void* buffer, uint32_t length)
{
    CBaseDevice* port = FindSerialPort(major, minor);
    return port ? port->Write(buffer, length) : kInvalid;
}

int32_t tq_device_ioctl(int32_t major, int32_t minor, uint32_t code, TqDeviceIoRequest* request,
                        uint64_t* file)
{
    CBaseDevice* device = FindDevice(major, minor);
    return device ? device->Ioctl(file, code, request) : kInvalid;
}

int32_t tq_device_poll()
{
    return 0;
}
