// Where a file attachment's bytes live: in memory, or as a copy in the attachment folder of the
// data file that holds it. A recorded copy path counts only by its name, inside the folder the
// copy is known in, so a path read from a data file never leads elsewhere.

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "attachments/Attachment.h"

#include "attachments/AttachmentDirectory.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"

namespace {

constexpr size_t kMaxAttachmentBytes = 0x7FFFFFFF;

bool SameFolder(const std::string& a, const std::string& b)
{
    return !a.empty() && a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The folder exists as a real folder (made, one level, when missing).
bool EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (!FileExists(folder) && CreateFolderPath(folder) != 0 && !FileExists(folder))
        return false;
    return IsFolderNotLink(folder);
}

// Writes bytes into a new file at path that did not exist; false (and nothing left) on failure.
bool WriteExclusive(const std::string& path, const std::string& bytes, bool& taken)
{
    taken = false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        taken = errno == EEXIST;
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && fsync(fd) == 0;
    if (close(fd) != 0 || !ok) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

// "Plan.doc", then "Plan(1).doc", "Plan(2).doc", ...
std::string NumberedName(const std::string& name, int n)
{
    if (n == 0)
        return name;
    const size_t dot = name.rfind('.');
    const std::string title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    return title + "(" + std::to_string(n) + ")" + extension;
}

bool StoreOnDisk() { return ThreadAppSettings().storeAttachmentsOnDisk != 0; }

} // namespace

CFileData* CFileAttachment::GetOwningDataFile() const
{
    CFileData* file = GetArchivingFile();
    if (!file) {
        CElementData* owner = GetOwner();
        file = owner ? owner->GetFileData() : nullptr;
    }
    // A data file kept on a server has no attachment folder.
    return file && !file->GetRemoteFile() ? file : nullptr;
}

std::string CFileAttachment::CopyBaseName() const
{
    std::string name = SafeAttachmentFileName(m_displayName);
    if (name.empty())
        name = SafeAttachmentFileName(m_fileName);
    return name.empty() ? "attachment" : name;
}

std::string CFileAttachment::GetAttachmentFolder() const { return GetAttachmentFolderOf(GetOwningDataFile()); }

std::string CFileAttachment::ExistingCopy() const
{
    if (m_copyPath.empty())
        return {};
    if (m_copyFolder.empty())
        m_copyFolder = GetAttachmentFolder();
    const std::string name = SafeAttachmentFileName(m_copyPath);
    if (name.empty() || m_copyFolder.empty() || !IsFolderNotLink(m_copyFolder))
        return {};
    const std::string path = m_copyFolder + name;
    return IsRegularFileNotLink(path) ? path : std::string();
}

std::string CFileAttachment::GetFolderCopyPath() const
{
    // Only a copy in the folder of the data file that now holds the attachment.
    const std::string path = ExistingCopy();
    return !path.empty() && SameFolder(m_copyFolder, GetAttachmentFolder()) ? path : std::string();
}

const std::string* CFileAttachment::GetBytes() const
{
    if (m_hasBytes)
        return m_bytes.get();
    const std::string path = ExistingCopy();
    if (path.empty())
        return nullptr;
    std::string bytes;
    if (ReadRegularFile(path, bytes, kMaxAttachmentBytes, false) != 0) {
        TraceOut("err copying to mem stream for attach %s: %#x\n", m_copyPath.c_str(), errno);
        return nullptr;
    }
    m_bytes = std::make_shared<const std::string>(std::move(bytes));
    m_hasBytes = true;
    return m_bytes.get();
}

std::shared_ptr<const std::string> CFileAttachment::GetSharedBytes() const
{
    return GetBytes() ? m_bytes : nullptr;
}

std::shared_ptr<const std::string> CFileAttachment::EmptyBytes()
{
    static const auto empty = std::make_shared<const std::string>();
    return empty;
}

std::string CFileAttachment::GetDiskCopyPath() const
{
    if (IsOnDisk()) {
        const std::string existing = ExistingCopy();
        if (!existing.empty())
            return existing;
        // The data file and its folder may have moved: the name in the current folder.
        const std::string folder = GetAttachmentFolder();
        const std::string name = SafeAttachmentFileName(m_copyPath);
        if (folder.empty() || name.empty())
            return m_copyPath;
        return folder + name;
    }
    const std::string folder = GetAttachmentFolder();
    if (folder.empty())
        return {};
    const std::string name = CopyBaseName();
    for (int n = 0; n < 10000; ++n) {
        const std::string candidate = folder + NumberedName(name, n);
        if (!FileExists(candidate))
            return candidate;
    }
    return {};
}

std::string CFileAttachment::WriteNewCopy(const std::string& folder, const std::string& bytes) const
{
    if (!EnsureFolder(folder))
        return {};
    const std::string name = CopyBaseName();
    for (int n = 0; n < 10000; ++n) {
        const std::string candidate = folder + NumberedName(name, n);
        bool taken = false;
        if (WriteExclusive(candidate, bytes, taken)) {
            CAttachmentDirectory::NoteOwnCopy(candidate); // a later purge may delete it
            return candidate;
        }
        if (!taken)
            return {};
    }
    return {};
}

bool CFileAttachment::StoreAsDiskCopy(const std::string& bytes)
{
    if (!StoreOnDisk())
        return false;
    const std::string folder = GetAttachmentFolder();
    const std::string path = folder.empty() ? std::string() : WriteNewCopy(folder, bytes);
    if (path.empty())
        return false;
    // The path is recorded once the copy exists; the bytes stay as its cache.
    m_copyPath = path;
    m_copyFolder = folder;
    m_bytes = std::make_shared<const std::string>(bytes);
    m_hasBytes = true;
    m_storedSize = 0;
    m_modified = true;
    return true;
}

bool CFileAttachment::StoreFileAsDiskCopy(const std::string& sourcePath)
{
    std::string bytes;
    if (!StoreOnDisk() || ReadRegularFile(sourcePath, bytes, kMaxAttachmentBytes, true) != 0)
        return false;
    return StoreAsDiskCopy(bytes);
}

bool CFileAttachment::SaveStreamToDiskCopy() { return StoreOnDisk() && WriteStreamToDiskCopy(); }

bool CFileAttachment::WriteStreamToDiskCopy()
{
    if (!m_hasBytes)
        return false;
    if (m_bytes->empty()) {
        ASSERT_FAILED();
        return false;
    }
    const std::string folder = GetAttachmentFolder();
    const std::string path = folder.empty() ? std::string() : WriteNewCopy(folder, *m_bytes);
    if (path.empty())
        return false;
    m_copyPath = path;
    m_copyFolder = folder;
    m_bytes = EmptyBytes();
    m_hasBytes = false;
    m_modified = true;
    return true;
}

bool CFileAttachment::ToggleDiskCopy(bool deleteOldCopy)
{
    if (IsOnDisk()) {
        const std::string* bytes = GetBytes();
        if (!bytes)
            return false;
        m_storedSize = static_cast<int32_t>(std::min<size_t>(bytes->size(), INT32_MAX));
        // Only a copy in the folder of the data file that holds the attachment is deleted.
        const std::string copy = GetFolderCopyPath();
        if (deleteOldCopy && !copy.empty() && unlink(copy.c_str()) != 0)
            ASSERT_FAILED();
        m_copyPath.clear();
        m_copyFolder.clear();
        m_modified = true;
    } else {
        // Written whatever the setting says; the setting itself is never touched here.
        if (!GetBytes() || !WriteStreamToDiskCopy())
            return false;
        m_storedSize = 0;
    }
    if (CElementData* owner = GetOwner())
        ElementsHost().selector.Get().RefreshSelectorLine(owner);
    return true;
}

void CFileAttachment::ApplyStorageSetting()
{
    if (StoreOnDisk() != IsOnDisk())
        ToggleDiskCopy(false);
}

bool CFileAttachment::MoveDiskCopy(const std::string& targetFolder)
{
    if (!IsOnDisk() || targetFolder.empty())
        return false;
    if (SameFolder(m_copyFolder, targetFolder) && !ExistingCopy().empty())
        return false;
    const std::string* bytes = GetBytes();
    if (!bytes)
        return false;
    const std::string path = WriteNewCopy(targetFolder, *bytes);
    if (path.empty()) {
        // No copy there: the bytes stay with the attachment itself.
        ASSERT_FAILED();
        m_storedSize = static_cast<int32_t>(std::min<size_t>(bytes->size(), INT32_MAX));
        m_copyPath.clear();
        m_copyFolder.clear();
        m_modified = true;
        return false;
    }
    m_copyPath = path;
    m_copyFolder = targetFolder;
    m_modified = true;
    return true;
}
