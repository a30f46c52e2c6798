#include "app/AppHosts.h"

#include <algorithm>
#include <memory>

#include "app/App.h"
#include "app/AppSettings.h"

#include "app/CloneRegistry.h"
#include "app/Closing.h"
#include "app/ExternalRequests.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Salvage.h"
#include "document/DocAttachments.h"
#include "document/DocConvert.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "document/DocViewIface.h"
#include "elements/ElemHost.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "platform/UiBridge.h"
#include "topics/TopicFilter.h"
#include "topics/TopicMenu.h"
#include "topics/TopicHost.h"
#include "topics/TopicsUndoHost.h"

CElementData* CAppDataFileHost::GetTypingItem() { return GetDocumentInEditMode(); }

// The clone-version question belongs to the user-interface thread.
void CAppDataFileHost::OnDataFileLoaded(CFileData*)
{
    if (IsUiThread()) ResolveCloneConflicts();
}

namespace {

// A note holding a card's text, taken in as pasted plain text; its first line is the caption.
CElementData* NoteOfCard(const std::string& text)
{
    auto* note = new CDocData;
    std::string body = text;
    note->InsertClipboardText(body, nullptr, 0, CF_TEXT, false);
    const std::string& t = note->GetTextRef();
    const size_t lineEnd = std::min(t.find('\r'), t.size() - 1);
    note->SetCaption(t.substr(0, std::min<size_t>(lineEnd, 255)));
    return note;
}

} // namespace

static_assert(kCardTextBlock == kPreviousFormatBlock);

void CAppDataFileHost::ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos)
{
    ::ConvertPreviousFormatChar(out, in, outLength, inPos);
}

CElementData* CAppDataFileHost::ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                                         const std::string& path, int buffer)
{
    auto note = std::make_unique<CDocData>();
    if (!note->ImportOldCard(text, path, buffer, attributes[0], attributes[1]))
        return nullptr; // a list card of the old format
    return note.release();
}

CElementData* CAppDataFileHost::ImportOlderProductCard(const int64_t*, const std::string& text)
{
    return NoteOfCard(text);
}

std::string CAppDataFileHost::GetSharedFolders() { return theAppSettings.sharedDirs; }

CElementData* CAppElementHost::GetRootFile() { return GetApp() ? GetApp()->GetRootFile() : nullptr; }

void CAppElementHost::MirrorClonesOf(CElementData* item) { PropagateCloneChange(item); }

int CAppElementHost::GetFileTypeOfPath(const std::string& path) { return GetFileTypeFromExtension(path); }

void CAppElementHost::LeaveFilterMode(bool keepPosition) { ::LeaveFilterMode(keepPosition); }

bool CAppElementHost::PasteRichTextAsPlainText() { return theAppSettings.shooterPasteAsPlainText; }

void InstallProgramHosts()
{
    static CAppDataFileHost dataFileHost;
    static CAppElementHost elementHost;
    static CDataFilesElementHost dataFileNotices;
    static CTopicsUndoHost undoRecords;
    static CDataFilesTopicHost topicHost;
    static CDocumentTextHost documentText;

    // Until the dialogs, the Selector, the views and the attachments exist, their defaults. The
    // window code installs its hosts after this: the message box, the data-file dialogs and the
    // delete confirmation (InstallProgramUiHosts), the assertion dialog, and the main window its
    // status bar and application services when it is made.
    SetMessageHost(nullptr);
    SetAssertHost(nullptr);
    SetAppServicesHost(nullptr);
    SetMainStatusBar(nullptr);
    SetElementSelectorHost(nullptr);
    SetElementViewHost(nullptr);
    SetDocEditHost(nullptr);
    SetDocViewLink(nullptr);
    SetDocAttachmentHost(nullptr); // the note model installs its own
    SetAttachmentDialogs(nullptr);
    SetClosingHost(nullptr);  // the main window installs its own while it exists
    // The process's own clipboard until the application object installs the desktop's.
    SetClipboardHost(nullptr);

    SetElementHost(&elementHost);
    SetDocumentTextHost(&documentText);
    SetDataFileHost(&dataFileHost);
    SetElementUndoHost(&undoRecords);
    SetElementDataFileHost(&dataFileNotices);
    SetTopicHost(&topicHost);
    InstallTopicPresentation();

    RegisterDocumentModel();
    RegisterDataFileKinds();
    // Salvage makes its Comment note through the data-file host installed above.
    SetSalvageEnabled(true);
}
