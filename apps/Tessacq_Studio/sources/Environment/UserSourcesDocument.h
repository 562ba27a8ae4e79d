#pragma once

#include "Acquisition/ElementNode.h"
#include "Acquisition/SourceDocument.h"

#include <wx/string.h>

#include <memory>
#include <string>

namespace Zendrel::TessacqStudio::Acquisition {
class ObjectHandler;
class SourceNode;
} // namespace Zendrel::TessacqStudio::Acquisition

namespace Zendrel::TessacqStudio::Environment {

/// An XML document of saved sources: the user's settings file, or a project that the user names.
///
/// Its entries are the "source" and "sourcegroup" children of the root, counted from 0 in document
/// order; -1 stands for the last one. Members count the "source" elements of an entry: a lone source
/// is its own member 0. GUI thread only; the XML library must be initialised.
class UserSourcesDocument : public Acquisition::ElementNode, public Acquisition::SourceDocument {
public:
    static constexpr int kWholeEntry = -1;

    UserSourcesDocument() = default;
    virtual ~UserSourcesDocument();
    UserSourcesDocument(const UserSourcesDocument&) = delete;
    UserSourcesDocument& operator=(const UserSourcesDocument&) = delete;

    /// The project document; the studio itself only uses the settings file.
    static UserSourcesDocument* GetInstance();
    static void DeleteInstance();

    // What a project and the settings file do differently.
    virtual bool Create();
    /// Gives up the document, saving it first when it changed. False when the user cancels.
    virtual bool Close();
    /// Makes sure that `m_fileName` names the file to write.
    virtual bool AskForFileName();
    virtual void SetMainFrameTitle();
    virtual void SetOpenedState();
    virtual void RemoveOpenedState();

    /// Parses `m_fileName`. On false a partial tree may remain until Close.
    bool ParseFile();
    /// `force` opens a document that another studio marked as open without asking.
    bool Load(bool force);
    /// Writes the whole document; `closing` leaves the root's opened mark off. On false the file on
    /// the disk is left whole and the document stays modified.
    bool Save(bool closing);
    bool IsDocumentOpen() const { return document_ != nullptr; }
    bool HasSources();

    Acquisition::ElementNode::Element* RetrieveSourceNode(int entry, int member);
    /// Owned by the caller; null without such an element.
    std::unique_ptr<Acquisition::SourceNode> CreateSourceNode(int entry, int member);
    /// A group is available and named as its first member is; it is opened when any member is.
    bool GetSourceInfo(int entry, wxString& name, bool& isGroup, bool& available, bool& opened);
    bool RenameSource(int entry, const wxString& newName);
    bool DeleteSource(int entry);

    /// Appends an entry for a new source that is shown in a window. On false nothing is appended.
    bool AddSource(const Acquisition::ObjectHandler* channel, bool composite);
    /// Appends a group with one member on each connector of the board, all like `channel`.
    bool AddSourceGroup(const Acquisition::ObjectHandler* board, const Acquisition::ObjectHandler* channel,
                        bool composite);
    /// Appends one "source" element to `parent`. An empty `connector` takes the channel's. On false
    /// the element stays as far as it was written.
    bool InsertSource(Element* parent, const Acquisition::ObjectHandler* channel, bool composite, bool opened,
                      std::string connector);
    void RemoveSourcesState();

    // Project files.
    /// Asks for a project file and opens it.
    bool Open();
    /// An empty path opens the last project, and then with no path at all a new one.
    bool LoadLastProject(wxString path);
    bool CreateBackupCopy();

    // SourceDocument
    xercesc::DOMDocument* GetDOMDocument() const override { return document_; }
    void SetModified() override { m_modified = true; }

    bool m_hasFileName = false;
    bool m_modified = false;
    wxString m_fileName;
    int m_projectCounter = 1;

protected:
    /// Makes a document whose root is `rootName`, with the root's name and version and the comment.
    bool CreateDocument(const char* rootName, const wxString& name);
    /// Releases the tree and forgets the file.
    void ReleaseDocument();
    Element* Root() const;
    /// Removes white space between elements; the text of a "param" is its value, and stays.
    void RemoveLayoutWhiteSpace(xercesc::DOMNode* node);

private:
    /// Whether to open a project that another studio has open.
    bool ConfirmReopen() const;

    static inline UserSourcesDocument* m_pInstance = nullptr;
};

} // namespace Zendrel::TessacqStudio::Environment
