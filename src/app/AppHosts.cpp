/*
 * Answers what the lower models ask of the application, by reading theAppSettings or forwarding to
 * program-wide functions. Kept message answers go through one table that ties a question's key to
 * the functions reading and writing its settings, so GetKeptAnswer and KeepAnswer share one
 * lookup. The data-file answers turn cards of older formats into new notes and finish a load on
 * the user-interface thread. The element answers drop context pointers to an item that goes, and
 * pass clicked mail addresses on to CApp.
 */
#include "app/AppHosts.h"

#include <algorithm>
#include <memory>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"

#include "app/CloneRegistry.h"
#include "app/Closing.h"
#include "app/CommandRouting.h"
#include "app/ExternalRequests.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Journal.h"
#include "datafiles/Salvage.h"
#include "document/DocAttachments.h"
#include "document/DocConvert.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "platform/UiBridge.h"
#include "topics/TopicFilter.h"
#include "topics/TopicMenu.h"
#include "topics/TopicsHost.h"
#include "topics/TopicsUndoHost.h"
#include "views/ItemCommands.h"

namespace {

// A kept Yes or No: whether it is asked, and the answer when it is not.
struct KeptYesNo {
    const char* key;
    bool (*isAsked)();
    // Consulted only after isAsked has answered false.
    bool (*isYes)();
    void (*keep)(bool yes);
};

// A question needs a row here to be kept: without one GetKeptAnswer returns false, and KeepAnswer
// reports an assertion failure.
const KeptYesNo kKeptAnswers[] = {
    {"RemoteFile_askToSave", [] { return theAppSettings.remoteFileAskToSave != 0; },
     [] { return theAppSettings.remoteFileAnswerToSave != 0; },
     [](bool yes) {
         theAppSettings.remoteFileAskToSave = 0;
         theAppSettings.remoteFileAnswerToSave = yes ? 1 : 0;
     }},
    // The journal keeps its own copy of these two settings.
    {"AskSavingIfBackupQueueIsTooLarge", [] { return GetJournalOptions().askIfQueueTooLarge; },
     [] { return GetJournalOptions().saveIfQueueTooLarge; },
     [](bool yes) {
         // The whole option set is read, changed in two fields and set again, so the other journal
         // options keep their values.
         JournalOptions options = GetJournalOptions();
         options.askIfQueueTooLarge = false;
         options.saveIfQueueTooLarge = yes;
         SetJournalOptions(options);
     }},
    // The new-features question: a question no longer asked is answered No.
    {"DontAskMeAgain", [] { return (theAppSettings.dontAskMeAgain & 1u) != 0; }, [] { return false; },
     [](bool yes) {
         unsigned& bits = theAppSettings.dontAskMeAgain;
         // Bit 1 takes the answer, bit 0 is cleared so the question is not asked again, and higher
         // bits stay. From 1, Yes gives (1 | 2) & ~1 = 2 and No gives 0.
         bits = (yes ? bits | 2u : bits & ~2u) & ~1u;
     }},
};

const KeptYesNo* FindKeptAnswer(const std::string& key)
{
    for (const KeptYesNo& row : kKeptAnswers)
        if (key == row.key)
            return &row;
    return nullptr;
}

} // namespace

bool CAppServicesHost::GetKeptAnswer(const std::string& key, int& answer)
{
    const KeptYesNo* row = FindKeptAnswer(key);
    // On false, answer is left untouched, so a caller may read it only after true.
    if (!row || row->isAsked())
        return false;
    answer = row->isYes() ? Msg::IdYes : Msg::IdNo;
    return true;
}

int CAppServicesHost::GetColorSlotIndex(int row)
{
    return row >= 0 && row < kColorSlotCount ? theAppSettings.colorSlots[row] : 16;
}

void CAppServicesHost::KeepAnswer(const std::string& key, int answer)
{
    // Any answer other than Msg::IdYes is kept as No.
    if (const KeptYesNo* row = FindKeptAnswer(key))
        row->keep(answer == Msg::IdYes);
    else
        ReportAssertFailure("CAppServicesHost::KeepAnswer", 1);
}

CElementData* CAppDataFileHost::GetTypingItem() { return GetDocumentInEditMode(); }

// The clone-version question belongs to the user-interface thread; so do the windows of the
// file's pinned-up items, opened once the event loop runs (at start-up after the main window).
void CAppDataFileHost::OnDataFileLoaded(CFileData* file)
{
    if (IsUiThread()) ResolveCloneConflicts();
    // The posted call may run after the file has gone or been unloaded, so it carries an element
    // reference in place of the raw pointer and checks both cases before opening anything.
    PostToUiThread([ref = CElementRef(file)] {
        if (auto* loaded = static_cast<CFileData*>(ref.Get()); loaded && loaded->IsLoaded())
            loaded->CreateLoadedPinups();
    });
}

namespace {

// A note holding a card's text, taken in as pasted plain text; its first line is the caption.
CElementData* NoteOfCard(const std::string& text)
{
    auto* note = new CDocData;
    std::string body = text;
    note->InsertClipboardText(body, nullptr, 0, CF_TEXT, false);
    const std::string& t = note->GetTextRef();
    // For an empty text size() - 1 wraps to the largest size_t; the cap of 255 below then applies,
    // and substr yields an empty caption.
    const size_t lineEnd = std::min(t.find('\r'), t.size() - 1);
    note->SetCaption(t.substr(0, std::min<size_t>(lineEnd, 255)));
    return note;
}

} // namespace

// Both constants must stay equal; changing one alone stops the build here.
static_assert(kCardTextBlock == kPreviousFormatBlock);

// The leading :: selects the global function; without it the method would call itself endlessly.
void CAppDataFileHost::ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos)
{
    ::ConvertPreviousFormatChar(out, in, outLength, inPos);
}

CElementData* CAppDataFileHost::ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                                         const std::string& path, int buffer)
{
    auto note = std::make_unique<CDocData>();
    // When the import refuses the card, the unique_ptr deletes the note; on success release()
    // hands it to the caller. Only the first two attributes are passed on.
    if (!note->ImportOldCard(text, path, buffer, attributes[0], attributes[1]))
        return nullptr; // a list card of the old format
    return note.release();
}

CElementData* CAppDataFileHost::ImportOlderProductCard(const int64_t*, const std::string& text)
{
    return NoteOfCard(text);
}

std::string CAppDataFileHost::GetSharedFolders() { return theAppSettings.sharedDirs; }


void CAppElementHost::MirrorClonesOf(CElementData* item) { PropagateCloneChange(item); }

void CAppElementHost::ForgetElement(CElementData* item)
{
    // Both pointers are tested separately because they can name different items. A pointer left
    // behind would let a later command reach an element that no longer exists.
    if (ContextMenuItem == item)
        ContextMenuItem = nullptr;
    if (GetContextElement() == item)
        SetContextElement(nullptr);
}

int CAppDiskFiles::GetFileTypeOfPath(const std::string& path) { return GetFileTypeFromExtension(path); }

bool CAppDesktop::IsDefaultMailClient() { return AppHost().defaultMailProgram.Get().IsDefaultMailClient(); }

bool CAppDesktop::CreateEMailTo(const std::string& mailto)
{
    // The recipients are a mailto: text (its subject, body and copies are taken too).
    constexpr std::uint32_t kMailToText = 0x20;
    CApp* app = GetApp();
    // Without a CApp the answer is false and nothing is made. The final false is sendNow, so the
    // e-mail is not sent at once.
    return app && app->CreateEMailMessage(mailto, std::string(), std::string(), std::string(), nullptr, kMailToText,
                                          nullptr, false);
}

void InstallAppElementConcerns()
{
    // Static, because the slots are given their addresses and use them after this function has
    // returned.
    static CAppDiskFiles diskFiles;
    static CAppDesktop desktop;
    ElementsHost().diskFiles.Install(&diskFiles);
    ElementsHost().desktop.Install(&desktop);
}

void CAppElementHost::LeaveFilterMode(bool keepPosition) { ::LeaveFilterMode(keepPosition); }

bool CAppElementHost::PasteRichTextAsPlainText() { return theAppSettings.shooterPasteAsPlainText; }
