#include "dialogs/FindDataFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "datafiles/FileList.h"
#include "foundation/Messages.h"
#include "platform/File.h"
#include "elements/ElementsHost.h"
#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace {

enum : int { kAbort = 3, kRetry = 4, kIgnore = 5 };

bool IsDataFileName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    return EqualsNoCaseAscii(name.substr(dot + 1), "kvb");
}

// Moves a file or folder without replacing what stands at the target; 0 or the errno.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    return CFile::TryRename(from, to) ? 0 : errno;
}

// Across file systems: a copy that refuses an existing target, then the original removed.
int CopyThenRemove(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
        if (error != std::errc::file_exists)
            fs::remove_all(to);
        return error.value();
    }
    fs::remove_all(from, error);
    if (error) {
        fs::remove_all(to);
        return error.value();
    }
    return 0;
}

int Move(const std::string& from, const std::string& to)
{
    const int error = RenameNoReplace(from, to);
    return error == EXDEV ? CopyThenRemove(from, to) : error;
}

} // namespace

std::string FindFreeTargetName(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t at = dot == std::string::npos || dot < path.rfind('/') + 1 ? path.size() : dot;
    std::error_code error;
    for (const char* c = "12345678ABCDEFGHIJKLMNOPQRSTUVWXY"; *c; ++c) {
        const std::string candidate = path.substr(0, at) + *c + path.substr(at);
        if (!fs::exists(candidate, error) && !error)
            return candidate;
    }
    return {};
}

std::string MoveQuestion(const std::string& path, const std::string& dataFolder)
{
    return "Move file \"" + path + "\"\nto  the Korvane root folder\n\"" + dataFolder + "\" ?";
}

std::string RenameQuestion(const std::string& name, const std::string& newName)
{
    return "File \"" + name + "\"\nalready exists in the Korvane root folder.\nSave file as \"" + newName + "\" ?";
}

CDataFileSearch::CDataFileSearch(std::string dataFolder, std::function<bool()> escapePending)
    : m_dataFolder(std::move(dataFolder)), m_escapePending(std::move(escapePending))
{
    if (!m_dataFolder.empty() && m_dataFolder.back() != '/')
        m_dataFolder += '/';
}

bool CDataFileSearch::SearchFolderForDataFiles(const std::string& folder)
{
    return Search(folder.empty() || folder.back() == '/' ? folder : folder + '/', 0);
}

bool CDataFileSearch::Search(const std::string& folder, int depth)
{
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& entry : entries) {
        bool goOn = true;
        const std::string name = entry.path().filename().string();
        // A linked folder could lead back into the search; a linked file is no data file here.
        if (entry.is_symlink(error)) {
        } else if (entry.is_directory(error)) {
            goOn = Search(folder + name + '/', depth + 1);
        } else if (entry.is_regular_file(error)) {
            ++m_counters.scanned;
            if (IsDataFileName(name))
                goOn = OfferDataFileMove(folder + name);
        }
        if (goOn && m_escapePending && m_escapePending())
            goOn = false;
        if (!goOn)
            return false;
    }
    return true;
}

bool CDataFileSearch::OfferDataFileMove(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error) || FolderOf(path) == m_dataFolder)
        return true;
    CKVLock lock(theFileList.GetLock());
    if (FindOpenFile(path, true))
        return true;
    ++m_counters.found;
    const int answer = SafeMessageBox(MoveQuestion(path, m_dataFolder), Msg::YesNoCancel | Msg::IconQuestion);
    if (answer == Msg::IdCancel)
        return false;
    if (answer != Msg::IdYes)
        return true;
    std::string target = m_dataFolder + NameOf(path);
    if (fs::exists(target, error) || error) {
        const std::string free = FindFreeTargetName(target);
        if (free.empty())
            return true;
        if (SafeMessageBox(RenameQuestion(NameOf(path), NameOf(free)), Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return true;
        target = free;
    }
    for (;;) {
        std::string reason;
        if (MoveDataFile(path, target, reason))
            return true;
        const std::string text = "Unable to rename file \"" + path + "\" to \"" + target + "\":\n" + reason +
                                 "\n Click \"Abort\" to abort the task, or click \"Retry\" to try again. Click "
                                 "\"Ignore\" to skip the current file.";
        CMessageOptions options;
        options.icon = Msg::IdiHand;
        const int choice = SafeAsk(text, {{"&Abort", kAbort}, {"&Retry", kRetry, true}, {"&Ignore", kIgnore}}, options);
        if (choice == kRetry)
            continue;
        return choice != kAbort;
    }
}

bool CDataFileSearch::MoveDataFile(const std::string& path, const std::string& target, std::string& error)
{
    struct stat from {}, to {};
    const std::string targetFolder = FolderOf(target);
    if (stat(path.c_str(), &from) == 0 && stat(targetFolder.c_str(), &to) == 0 && from.st_dev != to.st_dev) {
        struct statvfs space {};
        if (statvfs(targetFolder.c_str(), &space) == 0 &&
            uint64_t(space.f_bavail) * space.f_frsize < uint64_t(from.st_size)) {
            error = "There is insufficient space on disk " + targetFolder + " to complete the operation.";
            return false;
        }
    }
    // The attachments go with the file, into the folder named after its new name.
    const std::string attachments = GetAttachmentFolder(path);
    const std::string movedAttachments = GetAttachmentFolder(target);
    std::error_code exists;
    const bool withAttachments = fs::is_directory(attachments, exists);
    if (withAttachments && fs::exists(movedAttachments, exists)) {
        error = "The folder \"" + movedAttachments + "\" already exists.";
        return false;
    }
    if (const int failed = Move(path, target)) {
        error = std::strerror(failed);
        return false;
    }
    if (withAttachments) {
        const std::string from = attachments.substr(0, attachments.size() - 1);
        const std::string to = movedAttachments.substr(0, movedAttachments.size() - 1);
        if (const int failed = Move(from, to)) {
            Move(target, path); // the file goes back to its attachments
            error = std::strerror(failed);
            return false;
        }
    }
    // Every item that names the old path follows the file.
    for (CFileData* file : theFileList.Snapshot())
        if (file->GetFullPath() == path) {
            file->SetPath(target);
            file->SetChanged(true, true);
            ElementsHost().selector.Get().RedrawSelector();
        }
    ++m_counters.moved;
    return true;
}
