#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include <memory>
#include <vector>

namespace Zendrel::TessacqStudio::Acquisition {
class CameraSource;
struct CameraSourceCreationInfo;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::AppDevelopment {

namespace Widgets {
class AnalysisDoc;
}

/// Turns descriptions of sources into live sources with a window each, and records them in the user's
/// settings. A source that gets no window is deleted. GUI thread only.
class WindowFactory {
public:
    using Sources = std::vector<std::unique_ptr<Acquisition::CameraSource>>;

    WindowFactory() = delete;

    /// A new source from the wizard, or one on each connector of the board for a mosaic.
    static void CreateWindows(Acquisition::CameraSourceCreationInfo& info, bool record);
    /// Empty when nothing could be made; failures have been shown.
    static Sources CreateSources(Acquisition::CameraSourceCreationInfo& info);
    static std::unique_ptr<Acquisition::CameraSource> CreateSource(
        Acquisition::CameraSourceCreationInfo& info);
    static bool CheckColorFormat(Acquisition::CameraSource* source);
    /// Opens the k-th source on member `members[k]` of the entry.
    static void CreateWindows(Sources& sources, int entry, const std::vector<int>& members);
    /// Answers the id of the new window; 0 when no document could be made, and then the source is gone.
    static int CreateOneWindow(std::unique_ptr<Acquisition::CameraSource> source, int entry, int member);

    /// Reopens every member of a saved entry.
    static void CreateWindowsFromProject(int entry);
    static bool RetrieveInfoFromProject(Acquisition::CameraSourceCreationInfo* info, int entry, int member);
    static bool RetrieveInfoFromSourceElement(Acquisition::CameraSourceCreationInfo* info,
                                              const xercesc::DOMElement* element);
    static bool InitializeParametersFromProject(Acquisition::CameraSource* source, int entry, int member);
    /// Replays the saved values in their order; one that cannot be applied is skipped.
    static bool InitializeParametersFromSourceElement(Acquisition::CameraSource* source,
                                                      const xercesc::DOMElement* element);
    /// Builds the document's source again from its element. Throws Tools::Exception.
    static void RecreateSource(Widgets::AnalysisDoc* document, const xercesc::DOMElement* element);
};

} // namespace Zendrel::TessacqStudio::AppDevelopment
