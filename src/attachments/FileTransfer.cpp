/*
 * Decides which drops, pastes and operations a folder link accepts, and carries the accepted files
 * and folders into its folder on disk. The refusal methods answer with a reason, an empty string
 * meaning that the drop or paste is accepted. CreateItemsFromData takes a data object and
 * AcceptElement a dragged element; paths and folder links then go through CopyIntoFolder,
 * attachments are written by SaveToFile. The disk is changed first and Refresh brings the children
 * in line afterwards, so no child item is made here directly.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/FileLinkData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/DropFiles.h"
#include "platform/File.h"

namespace {

constexpr int kDropBeside = 1 << 24;
constexpr int kDropOuter = 1 << 26;
// Shares the answer of AskOverwrite with the Msg identifiers, so it has to differ from those of
// Yes, No and Cancel.
constexpr int kYesToAll = 100;

bool IsInFileLinkParent(CElementData* item)
{
    CElementData* parent = item ? item->GetParent() : nullptr;
    return parent && parent->GetTypeCode() == ET_FILE_LINK;
}

// A separator is added only where one is needed: "/a" and "/a/" with the name "b" both give
// "/a/b", and an empty folder gives the bare name.
std::string TargetIn(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += '/';
    return path + name;
}

// lstat does not follow links, so a link to a folder is no folder here. Callers then unlink the
// link itself and leave the folder it points to alone.
bool IsDir(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies one regular file or link, or a folder tree (links are copied as links, never
// followed); never replaces an existing target.
bool CopyTree(const std::string& source, const std::string& target, std::string& error, int depth = 0)
{
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // The source has depth 0, so entries down to depth 64 are copied; one at depth 65 makes the
    // whole copy fail.
    if (depth > 64) {
        error = "the folder tree is too deep";
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminating zero. The count it returns cuts the buffer down to the
        // link's text.
        std::string link(size_t(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
        if (n < 0 || ::symlink(link.substr(0, size_t(n)).c_str(), target.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(target.c_str(), st.st_mode & 07777) != 0) {
            error = std::strerror(errno);
            return false;
        }
        DIR* dir = ::opendir(source.c_str());
        if (!dir) {
            error = std::strerror(errno);
            return false;
        }
        bool ok = true;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // The first failure ends the walk with its error text kept. What was copied so far
            // stays, and CopyIntoFolder deletes the partial tree.
            if (!CopyTree(TargetIn(source, name), TargetIn(target, name), error, depth + 1)) {
                ok = false;
                break;
            }
        }
        ::closedir(dir);
        return ok;
    }
    // Pipes, sockets and devices end here, before an open that could wait for the other end of a
    // pipe.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // If a link has taken the file's place since the lstat above, O_NOFOLLOW makes the open fail
    // instead of reading the link's target.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        error = std::strerror(errno);
        return false;
    }
    // O_EXCL fails on a name that exists, and that path returns before the unlink below, so the
    // cleanup is reached only after the target was created here.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, st.st_mode & 0777);
    if (out < 0) {
        error = std::strerror(errno);
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || ::write(out, buffer, size_t(got)) != got) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close, so this result counts too. An earlier
    // error is kept as the cause.
    if (::close(out) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

// Asks before an existing target is replaced: Yes, Yes to All and Cancel only while more follow.
int AskOverwrite(const std::string& target, bool moreFollow)
{
    std::vector<CMessageButton> buttons = {{"&Yes", Msg::IdYes, true}};
    if (moreFollow)
        buttons.push_back({"Yes to &All", kYesToAll, false});
    buttons.push_back({"&No", Msg::IdNo, false});
    if (moreFollow)
        buttons.push_back({"&Cancel", Msg::IdCancel, false});
    CMessageOptions options;
    options.icon = Msg::IdiQuestion;
    return SafeAsk(Utf8ToCodePage(target) + "\n\nFile already exists, overwrite?", buttons, options);
}

void ReportTransferFailure(const std::string& what, const std::string& path, const std::string& error)
{
    SafeMessageBox(what + " " + Utf8ToCodePage(path) + " failed:\n" + error, Msg::Ok | Msg::IconStop);
}

} // namespace

// ---- Refusals and permissions ----------------------------------------------------------------------

std::string CFolderLinkData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    const bool beside = (dropCode & kDropBeside) != 0;
    const bool outer = (dropCode & kDropOuter) != 0;
    if (dropped == this || (beside && outer))
        return "outside File Manager";
    // Code 0 accepts everything except the item itself, which was refused above.
    if (dropCode == 0)
        return std::string();
    CFolderLinkData* link = dropped ? dropped->AsFolderLink() : nullptr;
    if (!link) {
        if (dropped && dropped->GetTypeCode() == ET_ATTACHMENT)
            return beside || outer ? "outside File Manager" : std::string();
        // The whole code is compared, not just the bit: kDropBeside together with another bit is
        // refused as well.
        if (dropCode != kDropBeside)
            return "Item is incompatible";
        if (IsInFileLinkParent(this))
            return "Item is incompatible";
        return CCollectionData::GetDropRefusal(dropped, dropCode);
    }
    if (outer)
        return "outside File Manager";
    // Beside an item that lies in no file link, the dragged link must not lie in one either. In
    // the remaining cases it has to come from inside a file link. So a file manager at the outer
    // level can go beside another one, but not into it.
    if (dropCode == kDropBeside && !IsInFileLinkParent(this))
        return IsInFileLinkParent(link) ? "outside File Manager" : std::string();
    return IsInFileLinkParent(link) ? std::string() : "file manager inside another file manager";
}

std::string CFolderLinkData::GetPasteRefusal(const COleDataSource& data, int dropCode)
{
    // Unsigned, so that bit 31, the sign bit of dropCode, can be tested like the others. Without
    // bit 27 or bit 31 the base class decides.
    const uint32_t mask = uint32_t(dropCode);
    if (!(mask & (1u << 27)) && !(mask & (1u << 31)))
        return CCollectionData::GetPasteRefusal(data, dropCode);
    const bool attachments = data.HasFormat(ClipFormats().attachments);
    const std::vector<BYTE>* drop = data.GetData(CF_HDROP);
    if (!drop)
        return attachments ? std::string() : CCollectionData::GetPasteRefusal(data, dropCode);
    std::vector<std::string> paths;
    std::string cause;
    if (!ReadDropFilesBlock(*drop, paths, cause) || paths.empty())
        return "Item is incompatible";
    // The first path stands for the whole list here; CopyIntoFolder compares each path with its
    // target again when the files are taken over.
    if (GetParentFolderPath(paths.front()) == m_strFolderPath)
        return "to the same place";
    return std::string();
}

bool CFolderLinkData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    bool decided = false;
    const bool allowed = CCollectionData::IsOperationAllowed(query, &decided);
    // Reports the answer as decided, which CFileManagerData::IsOperationAllowed relies on to tell
    // a real refusal from an open question. The pointer may be null.
    auto final = [answered](bool answer) {
        if (answered)
            *answered = true;
        return answer;
    };
    // A refusal of the base class stands, while its consent can still be overruled below.
    if (decided && !allowed)
        return final(false);
    switch (query.action) {
    case Op::ChangeInto:
        for (int kind : {1, 4, 8, 20, 48, 49})
            if (query.arg == kind)
                return final(false);
        break;
    case Op::HoldChildType: // insert
    case Op::Print:
    case Op::Split:
    case Op::Replace:
        return final(false);
    case Op::Cut:
        // A file manager keeps the base class's answer; another folder link cannot be cut even if
        // the base class allows it.
        return final(IsFileManager() ? allowed : false);
    case Op::PasteCheck: {
        // Once the base class has not refused, the clipboard's formats alone decide: a file list
        // or attachments.
        const COleDataSource data = ReadClipboardDataObject();
        const bool offered = data.HasFormat(CF_HDROP) || data.HasFormat(ClipFormats().attachments);
        return final(offered);
    }
    default:
        break;
    }
    if (answered)
        *answered = decided;
    return allowed;
}

// ---- Data dropped or pasted -------------------------------------------------------------------------

CElementData* CFolderLinkData::CreateItemsFromData(const COleDataSource& data, int index, UINT format, int mode,
                                                   bool exactFormat)
{
    (void)index;
    (void)format;
    (void)exactFormat;
    // Bit 1 set with bit 0 clear means a move: modes 2 and 6 move, while 0, 1 and 3 copy.
    const bool move = mode != 0 && !(mode & 1) && (mode & 2);
    if (const std::vector<BYTE>* bytes = data.GetData(ClipFormats().attachments)) {
        CAttachmentList list;
        // Stands in when the data names no archive version. The version has to be in force before
        // the list is read, because Serialize methods choose their layout by GetReadVersion.
        int32_t version = 69;
        if (const std::vector<BYTE>* v = data.GetData(ClipFormats().archiveVersion))
            ReadDataSourceInt(*v, version);
        try {
            CThreadContextScope readVersion(GetReadVersion, SetReadVersion, version);
            CMemFile memory(bytes->data(), bytes->size());
            CArchive ar(&memory, CArchive::load, 4096);
            list.Serialize(ar);
        } catch (...) {
            SafeMessageBox("The attachments could not be read.", Msg::Ok | Msg::IconStop);
            return nullptr;
        }
        int files = 0;
        for (CAttachment* attachment : list.Attachments())
            if (dynamic_cast<CFileAttachment*>(attachment))
                ++files;
        // Files that were declined, had an unusable name or failed all lower the result: with
        // three files and one answered No, 2 is less than 3. Attachments that are not files count
        // on neither side.
        if (SaveAttachmentsIntoFolder(list) < files)
            return nullptr; // incomplete: a move keeps its source
        return this;
    }
    if (const std::vector<BYTE>* drop = data.GetData(CF_HDROP)) {
        std::vector<std::string> paths;
        std::string cause;
        if (!ReadDropFilesBlock(*drop, paths, cause)) {
            TraceOut("Folder link drop refused: %s\n", cause.c_str());
            return nullptr;
        }
        bool complete = true;
        // The copy stands to the left of &&, so that it runs for each path. The other way round,
        // the first failure would keep the remaining paths from being tried.
        for (const std::string& path : paths)
            complete = !CopyIntoFolder(path, move).empty() && complete;
        Refresh(false);
        return complete ? this : nullptr;
    }
    return this;
}

// Effect 2 moves a folder link and effect 1 copies it. The answer is the dropped link for a
// folder, this item for an attachment, and null when the drop was not carried out.
CElementData* CFolderLinkData::AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
{
    if (effect != 1 && effect != 2)
        return nullptr;
    if (CFolderLinkData* link = dropped ? dropped->AsFolderLink() : nullptr) {
        if (anchor) {
            if (!IsExpandedInCurrentMode())
                SetExpanded(true);
            // Between its own siblings the folder would land where it already is, so the disk is
            // left alone.
            if (link->GetParent() == anchor->GetParent())
                return nullptr;
        }
        const std::string target = CopyFolderLinkInto(link, effect == 2);
        if (target.empty())
            return nullptr;
        if (CFileManagerData* manager = GetOwningFileManager(this))
            manager->SetSelectPath(target);
        Refresh(false);
        CElementData::DropHandledHere = true;
        return dropped;
    }
    CAttachmentData* item = dropped ? dropped->AsAttachment() : nullptr;
    CFileAttachment* file = item ? item->GetAttachment() : nullptr;
    if (!file)
        return nullptr;
    const std::string name = GetPathDisplayName(CodePageToUtf8(file->GetFileName()));
    if (!IsValidDiskName(name))
        return nullptr;
    const std::string target = TargetIn(m_strFolderPath, name);
    if (FileExists(target) && !AskYesNo(Utf8ToCodePage(target) + "\n\nFile already exists, overwrite?", Msg::IdiQuestion))
        return nullptr;
    if (!file->SaveToFile(target)) {
        ReportTransferFailure("Writing", target, "the file could not be written");
        return nullptr;
    }
    Refresh(false);
    CElementData::DropHandledHere = true;
    return this;
}

// ---- Copies on disk ------------------------------------------------------------------------------------

std::string CFolderLinkData::CopyIntoFolder(const std::string& source, bool move)
{
    // Answers the new path, or an empty string when nothing was taken over. The name is kept, so
    // the target differs from the source only by its folder.
    const std::string name = GetPathDisplayName(source);
    if (!IsValidDiskName(name) || !FolderExists())
        return std::string();
    const std::string target = TargetIn(m_strFolderPath, name);
    if (target == source)
        return std::string();
    // A folder never goes into itself or below itself.
    if (IsDir(source) && (m_strFolderPath == source || m_strFolderPath.rfind(source + "/", 0) == 0)) {
        // The slash added to the source makes the prefix test end at a whole name: /a/b is refused
        // for the folder /a/b/c, but not for /a/bc.
        ReportTransferFailure(move ? "Moving" : "Copying", source, "a folder cannot go into itself");
        return std::string();
    }
    // The old target has to go first: rename cannot put a folder over one that has entries, and
    // CopyTree needs a free name.
    if (FileExists(target)) {
        if (AskOverwrite(target, false) != Msg::IdYes)
            return std::string();
        if (IsDir(target) ? !DeleteFolderTree(target) : ::unlink(target.c_str()) != 0) {
            ReportTransferFailure("Replacing", target, std::strerror(errno));
            return std::string();
        }
    }
    std::string error;
    if (move && ::rename(source.c_str(), target.c_str()) == 0)
        return target;
    // errno still comes from the rename above, so no other call may slip in between. EXDEV means
    // that the two paths lie on different file systems; the move then goes on as a copy followed
    // by removal of the source.
    if (move && errno != EXDEV) {
        ReportTransferFailure("Moving", source, std::strerror(errno));
        return std::string();
    }
    if (!CopyTree(source, target, error)) {
        // CopyTree removes a file it could not finish, but leaves a folder tree half filled.
        if (IsDir(target))
            DeleteFolderTree(target);
        ReportTransferFailure(move ? "Moving" : "Copying", source, error);
        return std::string();
    }
    // The source goes only after a complete copy. If it cannot be removed, this is reported and
    // the target is still returned, since the copy exists.
    if (move && !(IsDir(source) ? DeleteFolderTree(source) : ::unlink(source.c_str()) == 0))
        ReportTransferFailure("Removing the moved", source, std::strerror(errno));
    return target;
}

std::string CFolderLinkData::CopyFolderLinkInto(CFolderLinkData* source, bool move)
{
    return source ? CopyIntoFolder(source->GetFolderPath(), move) : std::string();
}

// Answers how many files were written. The files are gathered first, so that AskOverwrite knows
// whether more follow: of three files, the last one is asked about with Yes and No alone.
int CFolderLinkData::SaveAttachmentsIntoFolder(CAttachmentList& list)
{
    std::vector<CFileAttachment*> files;
    for (CAttachment* attachment : list.Attachments())
        if (auto* file = dynamic_cast<CFileAttachment*>(attachment))
            files.push_back(file);
    int written = 0;
    bool yesToAll = false;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = GetPathDisplayName(CodePageToUtf8(files[i]->GetFileName()));
        if (!IsValidDiskName(name))
            continue;
        const std::string target = TargetIn(m_strFolderPath, name);
        if (FileExists(target) && !yesToAll) {
            const int answer = AskOverwrite(target, i + 1 < files.size());
            // Files written before the Cancel stay and are still shown by the Refresh below.
            if (answer == Msg::IdCancel)
                break;
            if (answer == Msg::IdNo)
                continue;
            // Once this is true no question is asked any more, so a later answer cannot set it
            // back.
            yesToAll = answer == kYesToAll;
        }
        if (files[i]->SaveToFile(target))
            ++written;
        else
            ReportTransferFailure("Writing", target, "the file could not be written");
    }
    // The children are brought in line with the disk, keeping the items that are there.
    if (written > 0)
        Refresh(true, true);
    return written;
}
