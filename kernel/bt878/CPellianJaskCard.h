#pragma once

#include "CKorvCard.h"

namespace Bt878 {

/// Four chips with an EEPROM each, and beside the first a PSoC that watches the inputs.
class CPellianJaskCard final : public CKorvCard, private IoChangeSink {
public:
    CPellianJaskCard(uint32_t number, PciPosition position);

    bool RegisterIoSignalisation(IoListener* listener) override;

private:
    bool CardInitialize() override;
    void Terminate() override;
    void NotifyIoChange(uint32_t value) override;
    bool LineFires(const TriggerLine& line, uint32_t value, uint32_t& state) const override;

    int32_t ReadNvMemory(const CardHeader& header, const IoRequest& request) override;
    int32_t WriteNvMemory(const CardHeader& header, const NvWriteDescriptor& descriptor) override;
    int32_t IoctlProgramHFM(const IoRequest& request) override;

    /// Runs `access` on the EEPROM of the chip that the header names.
    template <typename Access>
    int32_t WithEeprom(const CardHeader& header, Access access);

    IoListener* listener_ = nullptr; ///< changed only while the chip does not call NotifyIoChange
    CMutex maintenanceMutex_;        ///< one user at a time for the PSoC's pins and the other chips' EEPROMs
};

} // namespace Bt878
