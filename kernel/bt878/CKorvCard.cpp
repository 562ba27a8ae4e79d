#include "CKorvCard.h"

namespace Bt878 {

CKorvCard::CKorvCard(const CardTraits& traits, uint32_t number, PciPosition position)
    : CBaseDevice(traits.baseName, number), traits_(traits), position_(position)
{
}

// ---- Arrival and removal ----

bool CKorvCard::IsAt(PciPosition position) const
{
    return GetNumberOfDevices() == 1 ? position == position_ : position.bus == position_.bus;
}

bool CKorvCard::AddDevice(C878Device& device)
{
    const uint32_t slot = GetNumberOfDevices() == 1 ? 0 : device.Position().device;
    if (slot >= GetNumberOfDevices() || devices_[slot] != nullptr) {
        return false;
    }
    devices_[slot] = &device;
    if (IsComplete()) {
        Initialise();
        exposed_.Store(true);
    }
    return true;
}

bool CKorvCard::Holds(const C878Device& device) const
{
    for (const C878Device* held : devices_) {
        if (held == &device) {
            return true;
        }
    }
    return false;
}

void CKorvCard::RemoveDevice(const C878Device& device)
{
    if (IsComplete()) {
        Shutdown();
    }
    for (C878Device*& held : devices_) {
        if (held == &device) {
            held = nullptr;
        }
    }
}

bool CKorvCard::IsEmpty() const
{
    for (const C878Device* held : devices_) {
        if (held != nullptr) {
            return false;
        }
    }
    return true;
}

bool CKorvCard::IsComplete() const
{
    for (uint32_t slot = 0; slot < GetNumberOfDevices(); ++slot) {
        if (devices_[slot] == nullptr) {
            return false;
        }
    }
    return true;
}

void CKorvCard::Initialise()
{
    const CGuard lock(initialiseMutex_);
    if (!initialised_) {
        connectorCount_ = traits_.connectorCount;
        initialised_ = CardInitialize();
    }
}

void CKorvCard::Shutdown()
{
    DontExpose();
    Terminate();
    for (COwned<CGrabber>& grabber : grabbers_) {
        if (grabber) {
            grabber->Detach();
            grabber.Reset();
        }
    }
    eeprom_.Reset();
    initialised_ = false;
}

bool CKorvCard::SetUpEeprom()
{
    if (!eeprom_) {
        eeprom_.Reset(new (NonPagedPool) CEEProm(*Chip(0), Type()));
    }
    return static_cast<bool>(eeprom_);
}

bool CKorvCard::AttachGrabber(uint32_t chip, CGrabber* grabber)
{
    // A grabber from an initialisation that failed further on may be in use by now.
    COwned<CGrabber> fresh(grabber);
    if (!grabbers_[chip] && fresh) {
        fresh->Attach(*Chip(chip));
        grabbers_[chip].Reset(fresh.Detach());
    }
    return static_cast<bool>(grabbers_[chip]);
}

// ---- The chips ----

C878Video* CKorvCard::Chip(uint32_t index) const
{
    return index < kMaxChips && devices_[index] != nullptr ? &devices_[index]->Function() : nullptr;
}

CGrabber* CKorvCard::Grabber(uint32_t index) const
{
    return index < kMaxChips ? grabbers_[index].Get() : nullptr;
}

void CKorvCard::EnableGrabberInterrupts()
{
    if (grabbers_[0]) {
        grabbers_[0]->EnableOwnedInterrupts();
    }
}

void CKorvCard::ResetReadCaches()
{
    for (const COwned<CGrabber>& grabber : grabbers_) {
        if (grabber) {
            grabber->ResetReadCache();
        }
    }
}

bool CKorvCard::ReadGrabberRegister(uint32_t grabber, uint32_t address, uint32_t& value)
{
    return Grabber(grabber) != nullptr && Chip(grabber)->ReadCachedRegister(address, value);
}

bool CKorvCard::TestIoLine(const TriggerLine& line, uint32_t& state)
{
    uint32_t value = 0;
    return ReadGrabberRegister(GrabberOfLine(line.address), RegisterOfLine(line.address), value) &&
           LineFires(line, value, state);
}

bool CKorvCard::LineFires(const TriggerLine& line, uint32_t value, uint32_t& state) const
{
    const uint32_t before = state;
    state = value;
    switch (line.edge) {
    case EdgeMode::Rising: return (value & ~before & line.mask) != 0;
    case EdgeMode::Falling: return (before & ~value & line.mask) != 0;
    case EdgeMode::High: return (value & line.mask) != 0;
    case EdgeMode::Low: return (~value & line.mask) != 0;
    }
    return false;
}

// ---- Requests ----

int32_t CKorvCard::Ioctl(uint32_t code, const IoRequest& request)
{
    if (!IsExposed()) {
        return kInUse;
    }
    switch (code) {
    case IOCTL_TQ_FILTER_GET_CARD_INFO: return GetCardInfo(request);
    case IOCTL_TQ_READ_REGISTER: return ReadChipRegister(request);
    case IOCTL_TQ_READ_NVMEMORY:
    case IOCTL_TQ_WRITE_NVMEMORY: return ServeNvRequest(code, request);
    case IOCTL_TQ_PROGRAM_HFM: return IoctlProgramHFM(request);
    default: return kInvalid;
    }
}

int32_t CKorvCard::GetCardInfo(const IoRequest& request)
{
    constexpr uint32_t kFunctionsPerDevice = 8;

    if (request.outputSize != sizeof(CardInfo)) {
        return kInvalid;
    }
    CardInfo info{position_.device * kFunctionsPerDevice, position_.bus, {}, connectorCount_, GetMIOConfig()};
    static_assert(sizeof info.name == kNameBytes);
    OsMemCopy(info.name, Name(), kNameBytes);
    return request.Reply(info);
}

int32_t CKorvCard::ReadChipRegister(const IoRequest& request)
{
    ReadRegisterRequest read{};
    C878Video* chip = request.Read(read) ? Chip(read.header.grabber) : nullptr;
    return chip != nullptr ? chip->ReadRegister(read.address, request) : kInvalid;
}

int32_t CKorvCard::ServeNvRequest(uint32_t code, const IoRequest& request)
{
    CardHeader header{};
    if (!request.Read(header) || !eeprom_) {
        return kInvalid;
    }
    if (code == IOCTL_TQ_READ_NVMEMORY) {
        return request.outputSize >= kNvSizeBytes ? ReadNvMemory(header, request) : kInvalid;
    }
    NvWriteDescriptor descriptor{};
    if (request.outputSize < sizeof descriptor) {
        return kInvalid;
    }
    OsMemCopy(&descriptor, request.output, sizeof descriptor);
    return WriteNvMemory(header, descriptor);
}

int32_t CKorvCard::ReadNvMemory(const CardHeader& /*header*/, const IoRequest& request)
{
    return ReplyWithContents(*eeprom_, request);
}

int32_t CKorvCard::WriteNvMemory(const CardHeader& /*header*/, const NvWriteDescriptor& descriptor)
{
    return WriteFromCaller(*eeprom_, descriptor, &CEEProm::Write);
}

int32_t CKorvCard::ReplyWithContents(CEEProm& eeprom, const IoRequest& request)
{
    OsMemSet(request.output, 0, request.outputSize);
    eeprom.Read(0, request.output, kNvSizeBytes);
    return 0;
}

int32_t CKorvCard::WriteFromCaller(CEEProm& eeprom, const NvWriteDescriptor& descriptor,
                                   int32_t (CEEProm::*write)(uint32_t, const void*, uint32_t))
{
    uint8_t bytes[kNvSizeBytes];
    if (descriptor.lengthBytes > sizeof bytes ||
        OsCopyFromUser(bytes, UserPointer(descriptor.dataAddress), descriptor.lengthBytes) != 0) {
        return kInvalid;
    }
    return (eeprom.*write)(descriptor.offset, bytes, descriptor.lengthBytes);
}

int32_t CKorvCard::GetProcInfoString(char* buffer)
{
    if (GetNumberOfDevices() == 1) {
        Initialise(); // once more, if memory was short at the first try
    } else if (!IsExposed()) {
        return 0;
    }

    uint32_t serialNumber = 0;
    char name[kNvNameBytes] = {};
    if (eeprom_) {
        serialNumber = eeprom_->Word32At(kNvSerialNumber);
        eeprom_->Read(kNvName, name, sizeof name - 1);
    }
    return OsSprintf(buffer, "Type: %s, s/n: %05d, ConnectorCount: %2d%c Name: %s\n", traits_.title,
                     static_cast<int32_t>(serialNumber), static_cast<int32_t>(connectorCount_),
                     traits_.titleSeparator, name);
}

} // namespace Bt878
