// The smallest core that uses every service of the framework.
#include "TestProtocol.h"
#include "framework/CommonBuffer.h"
#include "framework/Core.h"
#include "framework/DeferredProcedureCall.h"
#include "framework/Epec4816Bridge.h"
#include "framework/HfmImage.h"
#include "framework/Issp.h"
#include "framework/Microwire.h"
#include "framework/NotificationTimer.h"
#include "framework/Plx9656Bridge.h"
#include "framework/QelCamCodeWriter.h"
#include "framework/WinbondFlash.h"

using namespace Framework;
using namespace TestProtocol;

namespace {

constexpr char kDriverName[] = "testcore";
constexpr uint32_t kMaxPieces = 256;

class CTestDevice final : public CBoardDevice {
public:
    int32_t Init(t_DeviceInfo* info) override
    {
        if (!AttachToBus(*info, kDriverName))
            return kRefused;
        PciBridge* bridges[] = {&plx9656_, &plx9054_, &epec_};
        bridge_ = bridges[info->deviceId - kPlx9656];
        if (!bridge_->Init(&Bar(0)) || !CreateDmaObject(info->deviceId == kEpec4816) ||
            !chain_.Allocate(DmaObject(), kMaxPieces * sizeof(Piece)))
            return kRefused;
        eeprom_.MicrowireSetPinHandler(SpiPinsMicrowireAdapter, bridge_->GetSpiPins(0));
        return ConnectInterrupt(kDriverName);
    }

    int32_t Cleanup() override
    {
        if (bridge_)
            bridge_->DisableInterrupts();
        DisconnectInterrupt();
        return kOk;
    }

    bool ServiceInterrupt() override
    {
        const uint32_t sources = bridge_->ReadAndClearInterrupts();
        if (sources & PciBridge::kLocalInterrupt)
            Fpga().Write({kFrameDone}, 1);
        if (sources != 0)
            dpc_.Queue(sources & PciBridge::kDma1Interrupt ? kSignalUploaded : kSignalFrame);
        return sources != 0;
    }

    int32_t GetProcInfoString(char* buffer) override { return OsSprintf(buffer, "Type: %s\n", Name()); }

    int32_t Ioctl(FileSlot* file, uint32_t code, TqDeviceIoRequest* request) override
    {
        using Self = CTestDevice;
        static constexpr IoctlEntry<Self> kOwnRows[] = {
            {IOCTL_TQ_LOCK_USER_BUFFER, &Self::IoctlLockUserBuffer},
            {IOCTL_TQ_GET_PCI_IDS, &Self::IoctlGetPciIds},
            {IOCTL_TQ_GET_BOARD_STATUS, &Self::IoctlGetBoardStatus},
            {IOCTL_TQ_LOAD_FIRMWARE, &Self::LoadFirmware},
            {IOCTL_TQ_READ_NVMEMORY, &Self::ReadEeprom},
            {IOCTL_TQ_WRITE_NVMEMORY, &Self::WriteEeprom},
            {kWriteFlash, &Self::WriteFlash},
            {kReadFlash, &Self::ReadFlash},
            {kWriteCode, &Self::WriteCode},
            {kHoldBuffer, &Self::HoldBuffer},
            {kUpload, &Self::Upload},
            {kLookUp, &Self::LookUp},
            {kArmTimer, &Self::ArmTimer},
            {kProgramPsoc, &Self::ProgramPsoc},
            {TQ_IOCTL_CODE(kIncrementFunction, 0), &Self::Increment},
        };
        static constexpr IoctlTable<Self, 25> kTable(BoardRequests<Self>::kRows, kOwnRows);
        return DispatchIoctl(this, kTable, file, code, request);
    }

private:
    CMemoryResource& Fpga() { return Bar(1); }

    void ReleaseOwner(uint32_t ownerKey) override
    {
        if (held_ && held_->OwnerKey() == ownerKey)
            held_ = {};
    }

    /// Grabber 0 has list 0 and grabber 1 has none.
    void PostToGrabbers(uint32_t grabberMask, const KernelEvent& event) override
    {
        for (uint32_t grabber = 0; grabber < 2; ++grabber) {
            if (grabberMask >> grabber & 1)
                EventLists().PostForGrabber(grabber, grabber == 0 ? 0 : -1, event);
        }
    }

    void OnInterruptServed(unsigned int signal) { EventLists().PostToAll({signal, 0, 0}); }
    void OnTimer() { EventLists().PostToAll({kSignalTimer, 0, 0}); }

    int32_t LoadFirmware(const IoRequest& request)
    {
        KeepingInterruptLine([this] { bridge_->EnterConfigurationMode(); });
        const HfmIds ids{Info().deviceId, Info().subsystemId, 0};
        return ResultOf(CHfmImage(request.input, request.inputSize)
                            .ProgramMatchingEntries(ids, [this](const HfmItem& item) {
                                return item.entry.type == HfmEntryType::Fpga
                                           ? ProgramFpga(item)
                                           : ProgramHex(item.Text(), item.entry.dataBytes, 0);
                            }));
    }

    bool ProgramFpga(const HfmItem& item)
    {
        const HfmEntry& entry = item.entry;
        for (uint32_t i = 0; i < entry.dataBytes; ++i)
            bridge_->UploadProgramToFpga(item.data[i], entry.position, Fpga());
        bridge_->EnterOperationalMode(entry.delayUs);
        if (!bridge_->IsFpgaOperational() ||
            (Fpga().Read({entry.checkOffset}) & entry.checkMask) != entry.expected)
            return false;
        bridge_->SetDmaConfiguration(false, true);
        bridge_->SetDmaThresholds(16, 112, 64, 16);
        return true;
    }

    bool ProgramHex(const char* text, uint32_t length, uint32_t variant)
    {
        CIsspCorvex2GPinControl pins(Fpga());
        return CISSP(&pins, variant, 0).ProgramFromIntelHex(text, length);
    }

    int32_t ProgramPsoc(const IoRequest& request)
    {
        uint32_t variant;
        return ResultOf(request.Read(variant) &&
                        ProgramHex(static_cast<const char*>(request.output), request.outputSize, variant));
    }

    int32_t ReadEeprom(const IoRequest& request)
    {
        uint32_t word;
        return ResultOf(request.Read(word) &&
                        eeprom_.MicrowireEepromRead(request.output, request.outputSize, word));
    }

    int32_t WriteEeprom(const IoRequest& request)
    {
        uint32_t word;
        return ResultOf(request.Read(word) &&
                        eeprom_.MicrowireEepromWrite(request.output, request.outputSize, word));
    }

    int32_t WriteFlash(const IoRequest& request) { return flash_.WriteFlash(*bridge_, request); }
    int32_t ReadFlash(const IoRequest& request) { return flash_.ReadFlash(*bridge_, request); }

    int32_t WriteCode(const IoRequest& request)
    {
        return QelCamCodeWriter(&Fpga(), {kCodePort}, {kCodeStatus}, InterruptHandle())
            .WriteQelCamCode(request.output, request.outputSize);
    }

    int32_t HoldBuffer(const IoRequest& request)
    {
        uint32_t index;
        if (!request.Read(index) || !(held_ = Buffers().Acquire(index)))
            return kRefused;
        for (uint32_t offset = 0, count = 0; offset < held_->Size(); ++count) {
            Run run{};
            if (count == kMaxPieces || !held_->GetBusAddress(offset, run.busAddress, run.lengthBytes))
                return kRefused;
            const bool isLast = offset + run.lengthBytes == held_->Size();
            const uint32_t next = chain_.BusAddress() + (count + 1) * sizeof(Piece);
            chain_.As<Piece>()[count] = {static_cast<uint32_t>(run.busAddress),
                                         offset,
                                         run.lengthBytes,
                                         next | kLinkInHostMemory | (isLast ? kLinkLast | kLinkInterrupt : 0),
                                         static_cast<uint32_t>(run.busAddress >> 32),
                                         {}};
            offset += run.lengthBytes;
        }
        Fpga().Write({kPieceList}, chain_.BusAddress());
        return kOk;
    }

    int32_t Upload(const IoRequest&)
    {
        bridge_->EnableDma(chain_.BusAddress(), 1, false);
        return kOk;
    }

    int32_t LookUp(const IoRequest& request)
    {
        Lookup lookup;
        Run run{};
        if (!request.Read(lookup) ||
            !held_->GetBusAddress(lookup.offset, run.busAddress, run.lengthBytes, lookup.backwards))
            return kRefused;
        return request.Reply(run);
    }

    int32_t ArmTimer(const IoRequest& request)
    {
        uint32_t delayMs;
        return ResultOf(request.Read(delayMs) && timer_.SetOnce(delayMs));
    }

    int32_t Increment(const IoRequest& request)
    {
        int32_t result;
        if (!request.Read(result) || !request.HasRoomFor<uint8_t>())
            return kRefused;
        ++*static_cast<uint8_t*>(request.output);
        return result;
    }

    Plx9656Bridge plx9656_;
    Plx9054Bridge plx9054_;
    Epec4816Bridge epec_;
    PciBridge* bridge_ = nullptr;
    CMicrowirePort eeprom_;
    CBoardFlash flash_;
    CCommonBuffer chain_;
    CRef<CDmaBuffer> held_;
    CDeferredProcedureCall<CTestDevice> dpc_{this, &CTestDevice::OnInterruptServed};
    CNotificationTimer<CTestDevice> timer_{this, &CTestDevice::OnTimer};
};

CBoardDevice* CreateDevice(uint32_t index)
{
    return new (NonPagedPool, index, kDriverName) CTestDevice;
}

} // namespace

const CoreDescription Framework::kCore{kDriverName, "Loading test driver\n", "Unloading test Driver\n",
                                       "Test Driver Version", CreateDevice};
