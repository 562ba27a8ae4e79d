#pragma once

#include "C878Device.h"
#include "CEEProm.h"
#include "CGrabber.h"

namespace Bt878 {

class CKorvCard;
class CWatchdogExtender;

/// Hears of changes of a card's inputs, at the level of a deferred routine.
class IoListener {
public:
    virtual void OnIoEvent(uint32_t value, CKorvCard& card) = 0;

protected:
    ~IoListener() = default;
};

/// What differs between the boards and is only data.
struct CardTraits {
    CardType type;
    const char* baseName;
    uint32_t chipCount;
    uint32_t connectorCount; ///< without extensions
    const char* title;
    char titleSeparator; ///< before "Name" in the /proc line
};

/// One board as applications see it: its chips, their grabbers and its EEPROM. It collects its devices as
/// they arrive; with the last one it initialises the hardware and is offered to applications.
class CKorvCard : public CBaseDevice {
public:
    static constexpr uint32_t kMaxChips = 4;

    CardType Type() const { return traits_.type; }
    uint32_t GetNumberOfDevices() const { return traits_.chipCount; }

    // ---- Arrival and removal, one device at a time ----

    /// A board of four chips has a bus to itself, where the chips are devices 0 to 3.
    bool IsAt(PciPosition position) const;
    /// Borrows the device. False when the card has no place for it.
    bool AddDevice(C878Device& device);
    bool Holds(const C878Device& device) const;
    /// Withdraws the card and stops all that uses any of its chips. No channel may be left on it.
    void RemoveDevice(const C878Device& device);
    bool IsEmpty() const;

    bool IsExposed() const { return exposed_.Load(); }
    void DontExpose() { exposed_.Store(false); }

    // ---- The chips; null for one that is not there, or not set up ----

    C878Video* Chip(uint32_t index) const;
    CGrabber* Grabber(uint32_t index) const;

    void EnableGrabberInterrupts();
    void ResetReadCaches();
    /// Never blocks. False when there is no such chip or register.
    bool ReadGrabberRegister(uint32_t grabber, uint32_t address, uint32_t& value);
    /// Whether a trigger line fires; `state` carries the register's value from one call to the next.
    bool TestIoLine(const TriggerLine& line, uint32_t& state);

    // ---- Requests; process context ----

    /// Serves the requests that the filter passes on to a card; -13 while the card is not offered.
    int32_t Ioctl(uint32_t code, const IoRequest& request);
    /// Writes the card's line of the /proc text and answers its length; 0 for a card that is not complete.
    int32_t GetProcInfoString(char* buffer);

    /// Has the card report changes of its inputs, or with null stop that. False for a card that cannot,
    /// whose inputs must be polled.
    virtual bool RegisterIoSignalisation(IoListener* /*listener*/) { return false; }
    /// Null on boards without a watchdog.
    virtual CWatchdogExtender* WatchdogExtender() { return nullptr; }

protected:
    CKorvCard(const CardTraits& traits, uint32_t number, PciPosition position);

    /// Sets the hardware up once all chips are there. False without memory.
    virtual bool CardInitialize() = 0;
    /// Undoes the board's part of CardInitialize, however far that came, while all chips are still there.
    virtual void Terminate() {}
    virtual uint32_t GetMIOConfig() const { return 0; }
    virtual bool LineFires(const TriggerLine& line, uint32_t value, uint32_t& state) const;

    virtual int32_t ReadNvMemory(const CardHeader& header, const IoRequest& request);
    virtual int32_t WriteNvMemory(const CardHeader& header, const NvWriteDescriptor& descriptor);
    virtual int32_t IoctlProgramHFM(const IoRequest& /*request*/) { return 0; }

    // Steps for CardInitialize; false without memory.
    bool SetUpEeprom();
    template <typename GrabberType>
    bool AttachGrabbers()
    {
        for (uint32_t chip = 0; chip < GetNumberOfDevices(); ++chip) {
            if (!AttachGrabber(chip, new (NonPagedPool) GrabberType)) {
                return false;
            }
        }
        return true;
    }

    static int32_t ReplyWithContents(CEEProm& eeprom, const IoRequest& request);
    /// Fetches the caller's bytes and writes them with `write`.
    static int32_t WriteFromCaller(CEEProm& eeprom, const NvWriteDescriptor& descriptor,
                                   int32_t (CEEProm::*write)(uint32_t, const void*, uint32_t));

    uint32_t connectorCount_ = 0;
    COwned<CEEProm> eeprom_;

private:
    bool IsComplete() const;
    void Initialise();
    void Shutdown();
    bool AttachGrabber(uint32_t chip, CGrabber* grabber);

    int32_t GetCardInfo(const IoRequest& request);
    int32_t ReadChipRegister(const IoRequest& request);
    int32_t ServeNvRequest(uint32_t code, const IoRequest& request);

    const CardTraits& traits_;
    const PciPosition position_;
    C878Device* devices_[kMaxChips] = {};
    COwned<CGrabber> grabbers_[kMaxChips];
    CAtomic<bool> exposed_{false};
    CMutex initialiseMutex_;
    bool initialised_ = false;
};

} // namespace Bt878
