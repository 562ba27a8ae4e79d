#include "Acquisition/SourceFactory.h"

#include "Acquisition/FileSetSource.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceReader.h"
#include "Acquisition/TintaraSource.h"
#include "Acquisition/VSHSource.h"

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

std::unique_ptr<CameraSource> MakeCameraSource(CameraSourceCreationInfo& info)
{
    if (info.video_)
        return std::make_unique<VSHSource>(SourceType::Camera | SourceType::Video);
    constexpr SourceType::Type kIndustrial = SourceType::Camera | SourceType::FrameGrabber;
    if (info.IsTintara())
        return std::make_unique<TintaraSource>(kIndustrial | SourceType::ShadingCorrection);
    return std::make_unique<IFGSource>(kIndustrial);
}

} // namespace

std::string SourceFactory::m_errorText;

std::unique_ptr<CameraSource> SourceFactory::Create(CameraSourceCreationInfo& info)
{
    std::unique_ptr<CameraSource> source = MakeCameraSource(info);
    if (source->Init(info))
        return source;
    m_errorText = info.errorText_ = source->GetErrorText();
    return nullptr;
}

std::unique_ptr<Source> SourceFactory::Create(SourceCreationInfo& info)
{
    if (info.type_ == SourceType::Camera)
        return Create(static_cast<CameraSourceCreationInfo&>(info));

    auto source = std::make_unique<FileSetSource>(SourceType::Disk | SourceType::FileSet);
    source->Add(info.fileNames_);
    return source;
}

std::unique_ptr<Source> SourceFactory::Create(const std::string& path)
{
    SourceReader reader;
    SourceCreationInfo info;
    if (!reader.Load(path) || !reader.InitCreationInfo(info)) {
        m_errorText = "Invalid Source file !";
        return nullptr;
    }
    std::unique_ptr<Source> source = Create(info);
    if (source)
        reader.InitParameters(source.get());
    return source;
}

} // namespace Zendrel::TessacqStudio::Acquisition
