/*
 * Decides which attachment copies may be deleted from a data file's folder. Two sets of keys meet
 * here: the register kept by the data file, and a set shared by the whole process of copies known
 * as its own. RegisterUsedCopy and the recorder at the end feed both. PurgeUnusedFiles deletes a
 * file only when its key is missing from the first and present in the second, so the copies in use
 * must be registered before it runs.
 */
#include "attachments/AttachmentDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <mutex>
#include <set>

#include "attachments/Attachment.h"
#include "attachments/AttachmentsHost.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/AsciiText.h"

namespace {

// Copies named by a data file or written by the program during this run, as keys.
struct COwnCopies
{
    std::mutex lock;
    std::set<std::string> keys;
};

COwnCopies& OwnCopies()
{
    static COwnCopies copies;
    return copies;
}

// A directory stream that closes itself.
struct CFolderReader
{
    DIR* dir;
    explicit CFolderReader(const std::string& folder) : dir(::opendir(folder.c_str())) {}
    ~CFolderReader()
    {
        if (dir)
            ::closedir(dir);
    }
    // A second owner of the same stream would close it twice.
    CFolderReader(const CFolderReader&) = delete;
    CFolderReader& operator=(const CFolderReader&) = delete;
};

} // namespace

std::string AttachmentCopyKey(const std::string& path)
{
    // Names that differ only in case share a key: while "Plan.doc" is in use, an unused "PLAN.DOC"
    // stays too.
    return UpperAscii(path);
}

void CAttachmentDirectory::RegisterUsedCopy(const std::string& path)
{
    CFileData* file = GetArchivingFile();
    if (!file || path.empty())
        return;
    const std::string key = AttachmentCopyKey(path);
    file->RegisterAttachmentCopy(key);
    NoteOwnCopy(path);
}

void CAttachmentDirectory::NoteOwnCopy(const std::string& path)
{
    if (path.empty())
        return;
    COwnCopies& copies = OwnCopies();
    std::lock_guard<std::mutex> guard(copies.lock);
    copies.keys.insert(AttachmentCopyKey(path));
}

bool CAttachmentDirectory::IsOwnCopy(const std::string& path)
{
    COwnCopies& copies = OwnCopies();
    std::lock_guard<std::mutex> guard(copies.lock);
    return copies.keys.count(AttachmentCopyKey(path)) != 0;
}

int CAttachmentDirectory::PurgeUnusedFiles(CFileData* file)
{
    const std::string folder = GetAttachmentFolderOf(file);
    // A folder reached through a link may be anyone's: nothing is deleted there.
    if (folder.empty() || !IsFolderNotLink(folder))
        return 0;
    CFolderReader reader(folder);
    if (!reader.dir)
        return 0;
    const std::set<std::string>& used = file->GetAttachmentRegister();
    const int folderFd = ::dirfd(reader.dir);
    // The folder must end in its separator, since names are appended directly: "Notes_kvb_files/"
    // and "Plan.doc" give "NOTES_KVB_FILES/PLAN.DOC".
    const std::string folderKey = AttachmentCopyKey(folder);
    COwnCopies& copies = OwnCopies();
    // Held for the whole scan, so NoteOwnCopy waits on other threads; calling it inside the loop
    // would deadlock.
    std::lock_guard<std::mutex> guard(copies.lock);
    int deleted = 0;
    while (const dirent* entry = ::readdir(reader.dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string key = folderKey + AttachmentCopyKey(entry->d_name);
        if (used.count(key) || !copies.keys.count(key))
            continue;
        struct stat st {};
        // Looked up relative to the open folder and without following links, so a link or
        // sub-folder fails the test and stays.
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The key goes only with the file, so a later purge can retry a failed deletion.
        if (::unlinkat(folderFd, entry->d_name, 0) == 0) {
            copies.keys.erase(key);
            ++deleted;
        }
    }
    return deleted;
}

bool CAttachmentDirectory::DeleteFolder(CFileData* file)
{
    const std::string folder = GetAttachmentFolderOf(file);
    // Having no folder counts as success; a path that exists but is refused here gives false and
    // is left untouched.
    if (folder.empty() || !IsFolderNotLink(folder))
        return folder.empty() || !FileExists(folder);
    {
        // Unlike the purge, this takes hidden files and sub-folders too, whoever made them.
        CFolderReader reader(folder);
        while (reader.dir) {
            const dirent* entry = ::readdir(reader.dir);
            if (!entry)
                break;
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            GFile* target = g_file_new_for_path((folder + name).c_str());
            GError* error = nullptr;
            if (!g_file_trash(target, nullptr, &error)) {
                TraceOut("Cannot move %s to the trash: %s\n", (folder + name).c_str(), error ? error->message : "");
                g_clear_error(&error);
            }
            g_object_unref(target);
        }
    }
    // Fails while anything is left inside, which is how an entry that could not be trashed turns
    // the answer false.
    return ::rmdir(folder.c_str()) == 0;
}

namespace {

class CAttachmentCopyRecorder final : public IUsedCopyRecorder
{
public:
    void RecordUsedCopy(CFileData* file, const std::string& upperPath) override
    {
        // Stored as it arrives, so the path must already be in the form AttachmentCopyKey gives.
        file->RegisterAttachmentCopy(upperPath);
        CAttachmentDirectory::NoteOwnCopy(upperPath);
    }
};

} // namespace

void InstallAttachmentCopyRecorder()
{
    // Static, so the address given to Install outlives this call.
    static CAttachmentCopyRecorder recorder;
    AttachmentsHost().usedCopies.Install(&recorder);
}

void CAttachmentFolderHost::PurgeUnusedFiles(CFileData* item) { CAttachmentDirectory::PurgeUnusedFiles(item); }
