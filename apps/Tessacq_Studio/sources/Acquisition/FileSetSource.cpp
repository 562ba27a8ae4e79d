#include "Acquisition/FileSetSource.h"

#include "core/GenericROI.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Zendrel::TessacqStudio::Acquisition {

void FileSetSource::HandleTimer()
{
    image_.reset();
    currentIndex_ += forward_ ? 1 : -1;
    if (!HasEntry(currentIndex_))
        currentIndex_ = forward_ == loop_ ? 0 : files_.NbItems() - 1;
    if (HasEntry(currentIndex_))
        image_.reset(ZGenericROI::CreateImageFromFile(files_[currentIndex_].c_str()));

    status_ = image_ ? SourceStatus::OK : SourceStatus::AcquisitionFailure;
    DiskSource::HandleTimer();
}

ZGenericROI* FileSetSource::CreateFirstImage()
{
    if (!image_ && HasEntry(std::max(currentIndex_, 0)))
        image_.reset(ZGenericROI::CreateImageFromFile(files_[0].c_str()));
    if (image_)
        status_ = SourceStatus::OK;
    return image_.get();
}

void FileSetSource::Add(const std::string& path)
{
    files_.Add(path);
    CreateFirstImage();
}

void FileSetSource::Add(const Imavio::Utils::Vector<std::string>& paths)
{
    for (const std::string& path : Imavio::Utils::Vector(paths)) // a copy: it may be our own list
        files_.Add(path);
    CreateFirstImage();
}

void FileSetSource::Remove(const std::string& path)
{
    for (int i = 0; i < files_.NbItems(); ++i) {
        if (files_[i] == path) {
            files_.Remove(i);
            return;
        }
    }
}

void FileSetSource::Remove(const Imavio::Utils::Vector<std::string>& paths)
{
    for (const std::string& path : Imavio::Utils::Vector(paths))
        Remove(path);
}

void FileSetSource::Remove(int index)
{
    files_.Remove(index);
}

void FileSetSource::Remove(const Imavio::Utils::Vector<int>& indexes)
{
    std::set<int, std::greater<>> fromLast;
    for (const int index : indexes) {
        static_cast<void>(files_[index]); // throws when out of range
        fromLast.insert(index);
    }
    for (const int index : fromLast)
        files_.Remove(index);
}

void FileSetSource::RemoveAll()
{
    files_.Clear();
}

} // namespace Zendrel::TessacqStudio::Acquisition
