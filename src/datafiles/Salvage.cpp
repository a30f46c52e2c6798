// Recovery of a root data file that cannot be read.

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/Salvage.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "topics/TopicsHost.h"

namespace {

// Folder, title, suffix and ".kvb", numbered when that name is taken: a copy made by a salvage
// never replaces an earlier one.
std::string FreeCopyName(const std::string& fullPath, const char* suffix)
{
    std::string name = GetFolderPart(fullPath) + GetFileTitlePart(fullPath) + suffix + ".kvb";
    MakeUniqueFileName(name);
    return name;
}

} // namespace

std::string GetFreeCorruptedName(const std::string& fullPath) { return FreeCopyName(fullPath, "_Corrupted"); }

namespace {

// Moves the damaged file out of the way; true when nothing is left at path.
bool PutAside(const std::string& path)
{
    if (!FileExists(path))
        return true;
    const std::string aside = GetFreeCorruptedName(path);
    if (!CFile::TryRename(path, aside)) {
        TraceOut("failed putting %s aside\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int32_t RecoverUnreadableFile(CFileData* item, int32_t code, bool& created)
{
    created = false;
    const std::string F = item->GetFullPath();
    std::string source;
    const int answer = DataFilesHost().application.Get().AskRecovery(F, GetRecoverySources(item), source);
    if (answer == 2)
        return code;
    item->CloseFile();
    if (answer == 0) {
        if (source.empty() || !FileExists(source) || SameDataPath(source, F))
            return code;
        // The chosen companion is copied, so that it stays for another try; the damaged file is
        // kept aside and comes back when the copy fails.
        const std::string aside = GetFreeCorruptedName(F);
        const bool moved = FileExists(F) && CFile::TryRename(F, aside);
        if (FileExists(F) && !moved)
            return code;
        if (!CopyWholeFile(source, F)) {
            if (moved && !CFile::TryRename(aside, F))
                TraceOut("failed putting %s back\n", F.c_str());
            return code;
        }
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        return 0;
    }
    if (!PutAside(F))
        return code;
    CFile empty;
    if (!empty.CreateNew(F.c_str(), CFile::shareDenyNone, 0666, false))
        return code;
    empty.Abort();
    item->CloseFile();
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    created = true;
    return FE_CREATED;
}

// ---- Salvage of a file that was read in part --------------------------------------------------

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "datafiles/Backup.h"
#include "datafiles/FileList.h"
#include "elements/ElemTypes.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

thread_local int t_salvaging = 0;
std::atomic<bool> g_salvageEnabled{false};
CElementData* g_lastNote = nullptr;
uint64_t g_lastNoteSerial = 0;

const char* const kRestoreLines[] = {
    "1. Close Korvane.",
    "2. Mount the removable media.",
    "3. Open Windows Explorer and browse to your removable media.",
    "4  Select the file on the removable media to be restored.",
    "5. Choose Edit | Copy.",
    "6. Go to C:\\Program Files\\Korvane.",
    "7. Choose Edit | Paste. Confirm overwriting the file, if prompted. This will replace the existing file with "
    "it's backup copy.",
    "8. Right-click on the copied file, choose \"Properties...\" from the pop-up menu, and make sure the "
    "\"Read-Only\" box is unchecked.",
    "9. Start Korvane.",
    "10. If the file that you have copied from the removable media is not listed in the Selector, choose File | "
    "Open to open the file.",
};

const char* const kCommonLines[] = {
    "You may then delete the alternate versions.",
    ("If none of the versions are satisfactory consider restoring your data from external backups you might have "
     "made."),
    "If you use a backup utility, refer to the utility documentation for how to restore data.",
};

std::string Stamp(time_t t, const char* format)
{
    char text[64] = "";
    struct tm parts {};
    localtime_r(&t, &parts);
    strftime(text, sizeof text, format, &parts);
    return text;
}

std::string CommentText(bool replaced, const std::string& backupPath)
{
    std::string text = "This topic contains data from a file that was damaged.\n";
    if (!replaced) {
        text += "This topic might also contain one or more backup versions of the same file.\n"
                "An attempt to restore your data was made.\n"
                "You need to determine whether a sufficient portion of your data was restored and which version you "
                "want to continue using.\n";
        for (const char* line : kCommonLines)
            text += std::string(line) + "\n";
        text += "If you have manually copied files to removable media for backup purposes do this:\n";
        for (const char* line : kRestoreLines)
            text += std::string(line) + "\n";
        return text;
    }
    struct stat st {};
    const time_t t = stat(backupPath.c_str(), &st) == 0 ? st.st_mtime : 0;
    text += "This topic might also contain one more backup versions of the same file.\n";
    text += "Your file was restored from the backup file " + GetFileNamePart(backupPath) + ", created on " +
            Stamp(t, "%x") + ", " + Stamp(t, "%X") + ".\n";
    text += "An attempt to recover your data was also made, and the restored information was placed into the "
            "Corrupted Data topic.\n"
            "You need to determine whether a sufficient portion of your data was restored and which backup version "
            "you want to continue using.\n";
    for (const char* line : kCommonLines)
        text += std::string(line) + "\n";
    text += " If you manually copied files to removable media as your backup do this:\n";
    for (const char* line : kRestoreLines)
        text += " " + std::string(line) + "\n";
    return text;
}

void DestroyItem(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

// A closed data-file item naming path.
CFileData* FileItem(const std::string& path, const std::string& caption)
{
    auto* item = new CFileData;
    std::string stored = path;
    MakeDataFolderRelative(stored);
    item->SetPath(stored);
    item->SetCaption(caption);
    return item;
}

bool Place(CCollectionData* topic, CElementData* item)
{
    const int r = topic->InsertChildWithClones(0, item);
    if ((r != 0 && r != -1) || item->GetParentElement() != topic) {
        DestroyItem(item);
        return false;
    }
    return true;
}

struct DestroyTopic
{
    void operator()(CCollectionData* topic) const { DestroyItem(topic); }
};
using SalvagedTopics = std::vector<std::unique_ptr<CCollectionData, DestroyTopic>>;

// Read by KeepDamagedRest for the salvage of the same load on this thread: the latest topic first.
thread_local SalvagedTopics t_rest;
thread_local const CFileData* t_restOwner = nullptr;

SalvagedTopics TakeDamagedRest(const CFileData* item)
{
    SalvagedTopics rest;
    if (t_restOwner == item)
        rest.swap(t_rest);
    DropDamagedRest();
    return rest;
}

bool SalvageCanRun(const CFileData* item)
{
    return g_salvageEnabled && !t_salvaging && !item->HasFileFlag(FDF_MAIL_TRANSPORT) && !IsSearchRunning();
}

} // namespace

void SetSalvageEnabled(bool on) { g_salvageEnabled = on; }

void DropDamagedRest()
{
    t_rest.clear();
    t_restOwner = nullptr;
}

void KeepDamagedRest(CFileData* item, CArchive& ar)
{
    DropDamagedRest();
    if (TopicsHost().notes.HoldsDefault() || !SalvageCanRun(item))
        return;
    t_restOwner = item;
    std::unique_ptr<CElementData> damagedText;
    try {
        bool empty = false;
        damagedText.reset(TopicsHost().notes.Get().ReadOldFormatNote(ar, empty));
        for (;;) {
            t_rest.emplace(t_rest.begin(), new CCollectionData);
            CCollectionData* topic = t_rest.front().get();
            topic->SetCaption("Salvaged Data");
            const int full = topic->ReadOldFormatItems(ar, 0);
            if (damagedText)
                topic->AppendChild(damagedText.release());
            if (!full)
                break;
        }
    } catch (const CException&) {
        TraceOut("exception\n");
    }
    if (damagedText)
        DestroyItem(damagedText.release());
    // A topic that read nothing tells nothing.
    std::erase_if(t_rest, [](const auto& topic) { return topic->GetChildCount() == 0; });
}

CElementData* GetLastRecoveryNote() { return IsLiveElement(g_lastNote, g_lastNoteSerial) ? g_lastNote : nullptr; }

void ClearLastRecoveryNote() { g_lastNote = nullptr; }

int CFileData::AddSeriesBackups(CCollectionData* recovery)
{
    int count = 0;
    const int N = GetSeriesBackupCount();
    for (int i = 1; i <= N; ++i) {
        const std::string base = GetSeriesBasePath(this);
        if (base.empty())
            break;
        const std::string S = base + ".ba" + std::to_string(i);
        struct stat st {};
        if (stat(S.c_str(), &st) != 0)
            break;
        const std::string K = FreeCopyName(S, ("_Backup" + std::to_string(i)).c_str());
        if (!CopyWholeFile(S, K))
            continue;
        const std::string caption = "Backup " + std::to_string(i) + " (" + Stamp(st.st_mtime, "%x") + " " +
                                    Stamp(st.st_mtime, "%X") + ")";
        if (!Place(recovery, FileItem(K, caption)))
            break;
        ++count;
    }
    return count;
}

namespace {

// A damaged file met by a search: the user says whether to skip it (and the next ones) or stop.
void AskAboutCorruptedInSearch(const std::string& path, int32_t e)
{
    TraceOut("%s corrupt (fe=%lx) during a search\n", path.c_str(), static_cast<unsigned long>(uint32_t(e)));
    const std::vector<CMessageButton> buttons{
        {"&Skip", kCorruptedSkip, true}, {"Skip to &All", kCorruptedSkipAll}, {"&Cancel", Msg::IdCancel}};
    NoteSearchCorruptedAnswer(SafeAsk(path + "\n\nIMPORTANT: This file is corrupted.", buttons));
}

// A newer temporary save file of a shared file becomes its backup first.
void TakeNewerTempSaveAsBackup(CFileData& file, const std::string& backup)
{
    const std::string P = file.GetTempSavePath();
    struct stat sp {}, sb {};
    if (stat(P.c_str(), &sp) == 0 && stat(backup.c_str(), &sb) == 0 && sp.st_mtime > sb.st_mtime) {
        if (CopyWholeFile(P, backup))
            file.TagCompanion(CFileData::Companion::Backup, backup);
        else
            TraceOut("failed copying PLF to BAK\n");
    }
}

void MoveChildren(CCollectionData* from, CCollectionData* to)
{
    while (from->GetChildCount() > 0) {
        CElementData* child = from->GetChildDirect(0);
        // A child the target refuses stays where it is rather than being dropped.
        if (!to->CanAcceptChild(child))
            break;
        from->RemoveChildAt(0, false, 0);
        to->AppendChild(child);
    }
}

// The damaged file F goes aside as C and a copy of the backup B is loaded in its place; the items
// read before the damage wait in salvaged meanwhile. Sets replaced when the backup loaded; false
// when the damaged file could not be opened again.
bool LoadBackupInstead(CFileData& file, const std::string& F, const std::string& B, const std::string& C,
                       CCollectionData* salvaged, bool& replaced)
{
    MoveChildren(&file, salvaged);
    file.CloseFile();
    if (CFile::TryRename(F, C)) {
        // The backup is copied, never used up.
        if (CopyWholeFile(B, F)) {
            file.SetState(FileState::Unloaded);
            replaced = file.LoadWithProgress(OF_NO_CREATE) >= 0;
            if (!replaced) {
                file.DeleteAllChildren();
                if (!CFile::TryReplace(C, F))
                    TraceOut("failed putting %s back\n", F.c_str());
            }
        } else if (!CFile::TryRename(C, F)) {
            TraceOut("failed putting %s back\n", F.c_str());
        }
    }
    if (!replaced) {
        // The failed load of the backup left the item unloaded; the items read are its own.
        file.SetState(FileState::Damaged);
        MoveChildren(salvaged, &file);
        if (file.OpenFile(false, OF_NO_CREATE) < 0)
            return false;
    }
    return true;
}

// The "Data Recovery" topic: the comment note, the damaged rest, the salvaged items and the
// files kept aside.
void AddRecoveryTopic(CFileData& file, bool replaced, const std::string& B, const std::string& C,
                      SalvagedTopics& rest, CCollectionData* salvaged)
{
    auto* recovery = new CCollectionData;
    recovery->SetCaption("Data Recovery");
    recovery->SetTodo(true);
    file.AppendChildWithClones(recovery);
    CElementData* note = DataFilesHost().application.Get().MakeRecoveryNote(CommentText(replaced, B));
    if (!note && IsCreatableCode(ET_NOTE))
        note = CreateElementOfType(ET_NOTE);
    if (note) {
        note->SetCaption("Comment");
        if (Place(recovery, note)) {
            g_lastNote = note;
            g_lastNoteSerial = note->GetSerial();
        }
    }
    // Without replacement the damaged rest follows the note, the topic read last at the top.
    if (!replaced)
        for (auto it = rest.rbegin(); it != rest.rend(); ++it)
            Place(recovery, it->release());
    if (salvaged->GetChildCount() > 0)
        Place(recovery, salvaged);
    else
        DestroyItem(salvaged);
    std::string caption = file.GetCaption();
    caption = caption.empty() ? "Corrupted Data" : caption + " - Corrupted Data";
    Place(recovery, FileItem(C, caption));
    if (!replaced && FileExists(B)) {
        const std::string L = FreeCopyName(B, "_LastBackup");
        if (CopyWholeFile(B, L))
            Place(recovery, FileItem(L, "Primary Backup"));
    }
    if (FileExists(B))
        file.AddSeriesBackups(recovery);
}

} // namespace

FileResult CFileData::SalvageCorrupted(int32_t e)
{
    // Damaged content only: a file that cannot be opened or is of an unknown version is not touched.
    const int32_t cause = GetFileErrorCause(e);
    if (t_salvaging)
        return e;
    SalvagedTopics rest = TakeDamagedRest(this);
    if (!g_salvageEnabled || !IsPartlyLoaded() || (cause != FE_READ_FAILED && cause != FE_GENERIC && cause != FE_NESTED_TOO_DEEPLY) ||
        HasFileFlag(FDF_MAIL_TRANSPORT))
        return e;
    if (IsSearchRunning()) {
        // A search leaves the file unread and goes on, unless told to stop; no salvage.
        if (IsSearchSkippingCorrupted()) return e;
        AskAboutCorruptedInSearch(GetFullPath(), e);
        return e;
    }
    ++t_salvaging;
    struct Leave
    {
        ~Leave() { --t_salvaging; }
    } leave;
    const std::string F = GetFullPath();
    const std::string B = GetBackupPath();
    TraceOut("%s corrupt (fe=%lx): making COR... ", F.c_str(), static_cast<unsigned long>(uint32_t(e)));
    SafeMessageBox(F + "\n\nIMPORTANT: This file is corrupted. A salvage will be attempted.\nPlease see Data "
                            "Recovery topic and Comment note inside it for details.",
                        Msg::IconStop);
    if (HasFileFlag(FDF_SHARED))
        TakeNewerTempSaveAsBackup(*this, B);
    const bool journalling = HasFileFlag(FDF_ARCHIVING);
    SetFileFlag(FDF_ARCHIVING, true);

    // The damaged file is always kept aside under a name of its own.
    const std::string C = GetFreeCorruptedName(F);
    bool replaced = false;
    auto* salvaged = new CCollectionData;
    salvaged->SetCaption("Salvaged Data");
    if (FileExists(B) && !LoadBackupInstead(*this, F, B, C, salvaged, replaced)) {
        SetFileFlag(FDF_ARCHIVING, journalling);
        DestroyItem(salvaged);
        return e;
    }
    if (!replaced && !IsHandleOpen() && OpenFile(false, OF_NO_CREATE) < 0) {
        SetFileFlag(FDF_ARCHIVING, journalling);
        DestroyItem(salvaged);
        return e;
    }
    if (!replaced && !CopyWholeFile(F, C)) {
        // The damaged file is the only copy of the items after the damage: without its copy
        // aside nothing may be saved over it, so the item stays partly read.
        TraceOut("failed making COR\n");
        SafeMessageBox(F + "\n\nThe damaged file could not be copied to\n" + C +
                                         "\n(the disk may be full). No salvage was made; the damaged file was left as it is.",
                                     Msg::IconStop);
        SetFileFlag(FDF_ARCHIVING, journalling);
        DestroyItem(salvaged);
        return e;
    }

    AddRecoveryTopic(*this, replaced, B, C, rest, salvaged);

    SetFileFlag(FDF_ARCHIVING, journalling);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    // Still Damaged: the loader gives the item back the mode it was opened in.
    SetFileFlag(FDF_CONTENT_CHANGED, true);
    SetStateBits(State::ContentChanged, true);
    TraceOut("done\n");
    return 0;
}

namespace {

std::mutex g_offeredLock;
std::set<std::string> g_offered;

} // namespace

bool WasOfferedForRecovery(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_offeredLock);
    return g_offered.count(path) != 0;
}

std::vector<CRecoverySource> GetRecoverySources(CFileData* item)
{
    std::vector<CRecoverySource> sources;
    const auto add = [&sources](const std::string& path) {
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        sources.push_back({path, int64_t(st.st_mtime)});
        std::lock_guard<std::mutex> lock(g_offeredLock);
        g_offered.insert(path);
        return true;
    };
    const std::string F = item->GetFullPath();
    add(item->GetTempSavePath());
    add(item->GetBackupPath());
    add(GetFolderPart(F) + GetFileTitlePart(F) + "_Corrupted.kvb");
    const std::string base = GetSeriesBasePath(item);
    for (int i = 1; !base.empty() && i <= GetSeriesBackupCount(); ++i)
        if (!add(base + ".ba" + std::to_string(i)))
            break;
    return sources;
}
