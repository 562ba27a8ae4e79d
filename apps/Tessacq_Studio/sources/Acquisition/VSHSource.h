#pragma once

#include "Acquisition/CameraSource.h"

namespace Zendrel::TessacqStudio::Acquisition {

/// A standard-video camera. An endless acquisition that loses its signal can be resumed.
class VSHSource : public CameraSource {
public:
    using CameraSource::CameraSource;
    ~VSHSource() override;

    /// Restarts the channel in status AcquisitionFailureRetry; in any other, answers true at once.
    /// False means "ask again later" while the channel is still stopping, unless the status is Error.
    bool Recover();

protected:
    void OnAcquisitionFailure(Tessacq::SignalInfo& info) override;
    bool AssociateCamera(CameraSourceCreationInfo& info) override;
    bool InitSourceState() override;
    bool InitColorFormat(const std::string& colorFormat) override;
};

} // namespace Zendrel::TessacqStudio::Acquisition
