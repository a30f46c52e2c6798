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
