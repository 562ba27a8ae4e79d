#pragma once

#include "CKorvCard.h"

namespace Bt878 {

/// Turns PCI functions into devices and devices into cards, and owns them all.
///
/// The glue adds and removes functions one at a time and while no request runs, so there is no lock. Slots
/// and numbers are never used twice: a card keeps its index for as long as the module is loaded.
class CardRegistry {
public:
    static constexpr uint32_t kCapacity = Protocol::Filter::kMaxChips;

    ~CardRegistry();

    /// Answers 0 when the function was taken, even if it makes no card; otherwise -1.
    int32_t AddFunction(const t_DeviceInfo& info);
    /// Answers the number that the function had, or -1. Nothing may use its card any more.
    int32_t RemoveFunction(OsPciDevice* function);

    /// One past the last slot that has ever held a card.
    uint32_t Count() const { return cardCount_; }
    /// Null for an empty slot and for any other index.
    CKorvCard* operator[](uint32_t index) const { return index < kCapacity ? cards_[index].Get() : nullptr; }
    /// The slot of the card that the function is part of, or -1.
    int32_t SlotOfCardWith(OsPciDevice* function) const;

    template <typename Action>
    void ForEachCard(Action action) const
    {
        for (const COwned<CKorvCard>& card : cards_) {
            if (card) {
                action(*card);
            }
        }
    }

    /// The text of the /proc entry; answers its length.
    int32_t Describe(char* buffer) const;

private:
    int32_t NumberOf(OsPciDevice* function) const;
    void AttachDeviceToCard(C878Device& device);
    void RemoveDevice(uint32_t number);
    int32_t SlotOfCardWith(const C878Device& device) const;

    COwned<C878Device> devices_[kCapacity];
    uint32_t deviceCount_ = 0;
    COwned<CKorvCard> cards_[kCapacity];
    uint32_t cardCount_ = 0;
};

} // namespace Bt878
