// What the tests of the acquisition model share: scripted boards, and sources on them.
#pragma once

#include "Acquisition/CameraSource.h"
#include "Acquisition/SourceCreationInfo.h"
#include "Acquisition/SourceDocument.h"
#include "Acquisition/SourceNode.h"
#include "Tools/XMLDocumentBase.h"
#include "core/Exception.h"
#include "portability/CriticalSection.h"
#include "support/Files.h"
#include "support/studio/ScriptedDriver.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Zendrel::TessacqStudio::Acquisition {

namespace Script = Testing::Script;

CameraSourceCreationInfo VideoCamera();
CameraSourceCreationInfo AreaScanCamera();
CameraSourceCreationInfo LineScanCamera();

/// The text of the Zendrel::Exception that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

/// A fixture's second base: the scripted driver, the system configuration and at most one source.
class Bench {
protected:
    Bench();
    ~Bench();

    /// Creates `source_` and lends it `lock_`. Throws when the creation fails.
    template <typename T = CameraSource>
    T& Open(CameraSourceCreationInfo info)
    {
        return dynamic_cast<T&>(OpenSource(info));
    }

    /// The channel that was created last.
    TqHandle Channel() { return driver_->Channels().back(); }
    std::int64_t Peek(TqParamId id) { return driver_->PeekInteger(Channel(), id); }
    void Poke(TqParamId id, const Script::Value& value) { driver_->Poke(Channel(), id, value); }
    void SetImageSize(int width, int height);
    /// The accepted writes on the channel since the last call.
    std::vector<std::string> TakeWrites();
    int CountReservedSurfaces();

    // These return once the source has handled the signal.
    void Signal(int signal);
    TqHandle Deliver(std::vector<Script::Plane> planes = {}, std::uint64_t timeStampUs = 0);
    void EndActivity();

    Testing::ScriptedDriver driver_;
    Portability::CriticalSection lock_;
    std::unique_ptr<CameraSource> source_;

private:
    CameraSource& OpenSource(CameraSourceCreationInfo& info);
};

/// Counts plain notifications, from any thread, and lists the typed ones.
struct Listener final : Tools::Observer {
    void Update(Tools::Broadcaster* origin) override
    {
        lastOrigin = origin;
        ++count;
    }
    void Update(Tools::Broadcaster*, Tools::UpdateType::Type type) override { types.push_back(type); }

    std::atomic<int> count = 0;
    std::atomic<Tools::Broadcaster*> lastOrigin = nullptr;
    std::vector<Tools::UpdateType::Type> types;
};

/// A document whose root is one "source" element.
class SavedSource final : public SourceDocument {
public:
    explicit SavedSource(const std::string& xml = "<source><config/><parameters/></source>");

    xercesc::DOMDocument* GetDOMDocument() const override { return document_.get(); }
    void SetModified() override { modified = true; }

    xercesc::DOMElement* Root() const { return document_->getDocumentElement(); }
    std::unique_ptr<SourceNode> MakeNode() { return std::make_unique<SourceNode>(nullptr, Root(), this); }
    /// The children of a section, each as "name=text".
    std::vector<std::string> Params(const char* section = "parameters") const;
    /// Writes the document and answers the file's path.
    std::string Save() const;

    bool modified = false;

private:
    Testing::TemporaryDirectory folder_;
    Tools::XMLOwner<xercesc::DOMDocument> document_;
};

} // namespace Zendrel::TessacqStudio::Acquisition
