#pragma once

#include "Tools/ObserverDP.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// The kind of a source is a set of these bits.
struct SourceType {
    enum Type : int {
        Camera = 1,
        FrameGrabber = 2,
        Video = 4,
        ShadingCorrection = 16,
        Disk = 32,
        FileSet = 64,
    };
};

constexpr SourceType::Type operator|(SourceType::Type a, SourceType::Type b)
{
    return static_cast<SourceType::Type>(static_cast<int>(a) | static_cast<int>(b));
}

struct SourceStatus {
    enum Type : int {
        OK = 0,                      ///< an image is current
        ImageNA = 1,                 ///< ready, but without an image
        AcquisitionFailure = 2,      ///< failed, and stays so until it is started again
        AcquisitionFailureRetry = 3, ///< failed; call VSHSource::Recover until it succeeds
        GrabberUnavailable = 4,      ///< another channel holds the grabber
        Waiting = 5,                 ///< active; the first image has not arrived
        RecreateRequired = 6,        ///< failed; needs Clean and Init
        Error = 7,                   ///< the error text says why
        FileSizeLimit = 8,
        Uninitialized = 9,
    };
};

/// What the user reads about a status.
struct StatusInfo {
    std::string viewText;
    std::string statusBarText;
};

/// Something that delivers images and tells its observers of each new image and status.
///
/// The operations are for the GUI thread, but observers may be notified on the driver's callback
/// thread with the critical section held: they should note the change and return.
class Source : public Tools::Broadcaster {
public:
    explicit Source(SourceType::Type type) : type_(type) {}
    virtual ~Source() = default;

    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool IsActive() const = 0;
    /// Gives back what the source holds of the driver. The owner calls it before it deletes the source.
    virtual bool Clean() { return true; }
    /// On false, the status and the error text say why.
    virtual bool SetActive() = 0;
    virtual bool SetIdle() = 0;

    /// The status-bar text or the view text of the current status; most statuses have none.
    virtual std::string GetStatusText(bool statusBar) const;
    /// The reason of the last failure.
    std::string GetErrorText() const;

    /// These two take the critical section, so they are safe while the source runs.
    void AddObserver(Tools::Observer* observer);
    void RemoveObserver(Tools::Observer* observer);
    void NotifyObservers();

    std::atomic<SourceStatus::Type> status_ = SourceStatus::Uninitialized;
    const SourceType::Type type_;
    /// A label for the owner's use.
    int id_ = 0;
    /// Lent by the source manager before the source is started.
    std::atomic<pthread_mutex_t*> criticalSection_ = nullptr;

protected:
    void SetErrorText(const std::string& text);

    /// NotifyObservers does nothing while this is false.
    std::atomic<bool> notify_ = true;

private:
    mutable std::mutex errorTextMutex_;
    std::string errorText_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
