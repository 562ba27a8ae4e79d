#pragma once

#include "Acquisition/DiskSource.h"
#include "core/UtilsVector.h"

#include <string>

namespace Zendrel::TessacqStudio::Acquisition {

/// Plays a list of image files, holding one image at a time.
class FileSetSource : public DiskSource {
public:
    using DiskSource::DiskSource;

    /// Steps to the next file. One that cannot be read gives the status AcquisitionFailure.
    void HandleTimer() override;

    /// A source without an image also loads its first file.
    void Add(const std::string& path);
    void Add(const Imavio::Utils::Vector<std::string>& paths);

    // Removing changes neither the current image nor the position in the list.
    /// Removes the first entry with this path, if any.
    void Remove(const std::string& path);
    void Remove(const Imavio::Utils::Vector<std::string>& paths);
    /// An index out of range throws Imavio::Exception, and nothing is removed.
    void Remove(int index);
    void Remove(const Imavio::Utils::Vector<int>& indexes);
    void RemoveAll();

    const Imavio::Utils::Vector<std::string>& GetFiles() const { return files_; }

    /// Loads the first file unless an image is held. Answers the image, which the source keeps, or null.
    ZGenericROI* CreateFirstImage();

private:
    bool HasEntry(int index) const { return index >= 0 && index < files_.NbItems(); }

    Imavio::Utils::Vector<std::string> files_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
