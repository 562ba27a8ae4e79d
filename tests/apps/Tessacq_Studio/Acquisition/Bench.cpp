#include "Bench.h"

#include "Acquisition/SourceFactory.h"
#include "Acquisition/SystemConfig.h"
#include "Tools/ElementNode.h"

#include <algorithm>
#include <stdexcept>

namespace Zendrel::TessacqStudio::Acquisition {

namespace {

CameraSourceCreationInfo CameraOn(const char* board, const char* connector, const char* camFile)
{
    CameraSourceCreationInfo info;
    info.boardIdentifier_ = board;
    info.connector_ = connector;
    info.camFile_ = camFile;
    return info;
}

} // namespace

CameraSourceCreationInfo VideoCamera()
{
    CameraSourceCreationInfo info = CameraOn("QUELT2_1001", "VID1", "PAL.cam");
    info.video_ = true;
    info.colorFormat_ = "RGB24";
    return info;
}

CameraSourceCreationInfo AreaScanCamera()
{
    return CameraOn("FENN_2002", "A", "/cameras/area.cam");
}

CameraSourceCreationInfo LineScanCamera()
{
    return CameraOn("TINTARA_3003", "X", "line.cam");
}

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
        return "no error";
    } catch (const Zendrel::Exception& error) {
        return error.What();
    }
}

Bench::Bench()
{
    SystemConfig::GetInstance()->MakeConfig();
}

Bench::~Bench()
{
    source_.reset();
    SystemConfig::DeleteInstance();
}

CameraSource& Bench::OpenSource(CameraSourceCreationInfo& info)
{
    source_.reset();
    source_ = SourceFactory::Create(info);
    if (!source_)
        throw std::runtime_error(info.errorText_);
    source_->criticalSection_ = lock_.native_handle();
    return *source_;
}

void Bench::SetImageSize(int width, int height)
{
    Poke(TQ_ImageSizeX, width);
    Poke(TQ_ImageSizeY, height);
}

std::vector<std::string> Bench::TakeWrites()
{
    driver_->WaitForCallbacks();
    std::vector<std::string> writes = driver_->Writes(Channel());
    driver_->ClearCalls();
    return writes;
}

int Bench::CountReservedSurfaces()
{
    return static_cast<int>(std::ranges::count_if(driver_->Surfaces(), [this](TqHandle surface) {
        return driver_->PeekInteger(surface, TQ_SurfaceState) == TQ_SurfaceState_RESERVED;
    }));
}

void Bench::Signal(int signal)
{
    driver_->Signal(Channel(), signal);
    driver_->WaitForCallbacks();
}

TqHandle Bench::Deliver(std::vector<Script::Plane> planes, std::uint64_t timeStampUs)
{
    const TqHandle surface = driver_->DeliverFrame(Channel(), std::move(planes), timeStampUs);
    driver_->WaitForCallbacks();
    return surface;
}

void Bench::EndActivity()
{
    driver_->EndActivity(Channel());
    driver_->WaitForCallbacks();
}

SavedSource::SavedSource(const std::string& xml)
{
    Testing::WriteFile(folder_ / "source.xml", xml);
    xercesc::DOMDocument* document = nullptr;
    const bool parsed = Tools::XMLDocumentBase::ParseFile(folder_ / "source.xml", document);
    document_.reset(document);
    if (!parsed)
        throw std::runtime_error("not XML: " + xml);
}

std::vector<std::string> SavedSource::Params(const char* section) const
{
    xercesc::DOMElement* parent = nullptr;
    Tools::ElementNode::RetrieveElementNode(Root(), parent, section, 0);
    std::vector<std::string> params;
    for (auto* param = parent->getFirstElementChild(); param; param = param->getNextElementSibling()) {
        std::string name;
        std::string text;
        Tools::ElementNode::GetAttributeValue(param, "name", name);
        Tools::ElementNode::GetTextValue(param, text);
        params.push_back(name + "=" + text);
    }
    return params;
}

std::string SavedSource::Save() const
{
    EXPECT_TRUE(Tools::XMLDocumentBase::Save(folder_ / "source.xml", document_.get()));
    return folder_ / "source.xml";
}

} // namespace Zendrel::TessacqStudio::Acquisition
