#include "CardRegistry.h"

#include "Cards.h"

namespace Bt878 {

CardRegistry::~CardRegistry()
{
    for (uint32_t number = 0; number < deviceCount_; ++number) {
        if (devices_[number]) {
            RemoveDevice(number);
        }
    }
}

int32_t CardRegistry::AddFunction(const t_DeviceInfo& info)
{
    if (info.vendorId != C878Video::kVendorId || info.deviceId != C878Video::kDeviceId) {
        return kRefused;
    }
    if (deviceCount_ == kCapacity) {
        OsPrintk(
            "PELLIANQUELT: the chip on bus %u, device %u is left out: the core takes no more than %u chips "
            "while it is loaded\n",
            info.busNumber, info.slotNumber, kCapacity);
        return kRefused;
    }
    COwned<C878Device> device(new (NonPagedPool) C878Device(deviceCount_));
    if (!device || device->Function().Init(info) != 0) {
        return kRefused;
    }
    AttachDeviceToCard(*device);
    devices_[deviceCount_++].Reset(device.Detach());
    return 0;
}

void CardRegistry::AttachDeviceToCard(C878Device& device)
{
    for (const COwned<CKorvCard>& card : cards_) {
        if (card && card->IsAt(device.Position())) {
            if (card->Type() == device.Function().Type()) {
                card->AddDevice(device);
            }
            return;
        }
    }
    // There are never more cards than devices, so there is a slot.
    COwned<CKorvCard> card(CreateCard(device.Function().Type(), cardCount_, device.Position()));
    if (card && card->AddDevice(device)) {
        cards_[cardCount_++].Reset(card.Detach());
    }
}

int32_t CardRegistry::RemoveFunction(OsPciDevice* function)
{
    const int32_t number = NumberOf(function);
    if (number >= 0) {
        RemoveDevice(number);
    }
    return number;
}

void CardRegistry::RemoveDevice(uint32_t number)
{
    if (const int32_t slot = SlotOfCardWith(*devices_[number]); slot >= 0) {
        cards_[slot]->RemoveDevice(*devices_[number]);
        if (cards_[slot]->IsEmpty()) {
            cards_[slot].Reset();
        }
    }
    devices_[number].Reset();
}

int32_t CardRegistry::NumberOf(OsPciDevice* function) const
{
    for (uint32_t number = 0; number < deviceCount_; ++number) {
        if (devices_[number] && devices_[number]->Function().Info().pciDevice == function) {
            return static_cast<int32_t>(number);
        }
    }
    return -1;
}

int32_t CardRegistry::SlotOfCardWith(OsPciDevice* function) const
{
    const int32_t number = NumberOf(function);
    return number >= 0 ? SlotOfCardWith(*devices_[number]) : -1;
}

int32_t CardRegistry::SlotOfCardWith(const C878Device& device) const
{
    for (uint32_t slot = 0; slot < cardCount_; ++slot) {
        if (cards_[slot] && cards_[slot]->Holds(device)) {
            return static_cast<int32_t>(slot);
        }
    }
    return -1;
}

int32_t CardRegistry::Describe(char* buffer) const
{
    constexpr const char* kVersion = "4.6.0.17";

    int32_t length = OsSprintf(buffer, "Zendrel PellianQuelt Driver version %s\n\n", kVersion);
    length += OsSprintf(buffer + length, "Found %d KorvCard%s: \n", static_cast<int32_t>(cardCount_),
                        cardCount_ > 1 ? "s" : "");
    int32_t printed = 0;
    ForEachCard([&](CKorvCard& card) {
        const int32_t prefix = OsSprintf(buffer + length, " #%02d ", printed);
        if (const int32_t line = card.GetProcInfoString(buffer + length + prefix); line != 0) {
            length += prefix + line;
            ++printed;
        }
    });
    return length;
}

} // namespace Bt878
