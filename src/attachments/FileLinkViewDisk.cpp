/*
 * Lists a folder's entries, renames, trashes and opens them, and formats their size, time and type
 * as column text. The functions share no state: each works from the path or entry it is given and
 * reports failure through its return value, so a caller can use them in any order. A listing fills
 * CFolderEntry records from disk, and the formatting functions then work from those values without
 * going back to the file. Opening a file runs in a fixed order: existence check, first bytes,
 * warning, desktop launch.
 */
#include "attachments/FileLinkViewDisk.h"
#include "platform/File.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "attachments/AttachmentOpen.h"
#include "attachments/AttachmentsHost.h"
#include "foundation/Messages.h"
#include "platform/Desktop.h"
#include "platform/AsciiText.h"

namespace {

// How much of a file the virus warning reads to tell programs by their bytes.
constexpr size_t kHeadBytes = 4096;

bool EntryBefore(const CFolderEntry& a, const CFolderEntry& b)
{
    // The three keys give a total order. Names differing only in case, such as "README" and
    // "Readme", fall through to the byte comparison, so their order does not vary between
    // listings.
    if (a.folder != b.folder)
        return a.folder;
    const int folded = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return folded != 0 ? folded < 0 : a.name < b.name;
}

// The first bytes of a regular file; empty for anything else (a pipe is never waited on).
std::string ReadHead(const std::string& path)
{
    // Without O_NONBLOCK, opening a pipe for reading would block until a writer appears. The type
    // is then checked on the open descriptor, so the file tested is the very one read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(kHeadBytes);
        const ssize_t got = ::read(fd, head.data(), head.size());
        // Trims the buffer to what arrived: a 100-byte file leaves 100 bytes, a failed read (-1)
        // leaves none.
        head.resize(got > 0 ? size_t(got) : 0);
    }
    ::close(fd);
    return head;
}

} // namespace

bool ReadFolderEntries(const std::string& folder, std::vector<CFolderEntry>& entries)
{
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        CFolderEntry item;
        item.name = name;
        const std::string path = JoinFolderPath(folder, name);
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and the link flag could never be
        // set.
        if (::lstat(path.c_str(), &st) != 0)
            continue; // gone meanwhile
        item.link = S_ISLNK(st.st_mode);
        struct stat target {};
        if (item.link && ::stat(path.c_str(), &target) == 0)
            st = target; // a link shows what it points at; a dangling one stays a file
        item.folder = S_ISDIR(st.st_mode);
        item.size = item.folder ? 0 : int64_t(st.st_size);
        item.modified = st.st_mtime;
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), EntryBefore);
    return true;
}

std::string JoinFolderPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string CheckNewFileName(const std::string& name)
{
    if (name.empty())
        return "A file name cannot be empty.";
    if (name == "." || name == "..")
        return "\"" + name + "\" cannot be used as a file name.";
    // The explicit length 3 keeps the zero byte in the search set; built from the literal alone,
    // the string would end after the backslash.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return "A file name cannot contain any of the following characters: / \\";
    return std::string();
}

int RenameInFolder(const std::string& path, const std::string& name, std::string& newPath)
{
    newPath.clear();
    if (!CheckNewFileName(name).empty())
        return EINVAL;
    const size_t slash = path.find_last_of('/');
    // Refuses a path without a folder part and one ending in "/", where no old name would be left
    // to replace.
    if (slash == std::string::npos || slash + 1 >= path.size())
        return EINVAL;
    const std::string target = path.substr(0, slash + 1) + name;
    // An unchanged name succeeds without touching the disk.
    if (target == path) {
        newPath = path;
        return 0;
    }
    // errno is read directly after the failed call, before another call can overwrite it.
    if (!CFile::TryRename(path, target))
        return errno;
    newPath = target;
    return 0;
}

bool MoveToTrash(const std::string& path, std::string& error)
{
    error.clear();
    GFile* file = g_file_new_for_path(path.c_str());
    GError* failure = nullptr;
    const bool moved = g_file_trash(file, nullptr, &failure);
    if (!moved)
        error = failure && failure->message ? failure->message : "unknown error";
    g_clear_error(&failure);
    g_object_unref(file);
    return moved;
}

std::string FormatListSize(const CFolderEntry& entry)
{
    if (entry.folder)
        return std::string();
    // Adding 1023 before dividing rounds up: 1 and 1024 bytes give 1, 1025 gives 2.
    const int64_t kb = entry.size <= 0 ? 0 : (entry.size + 1023) / 1024;
    std::string digits = std::to_string(kb);
    // Commas go in from the right, so positions still to come stay valid: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits + " KB";
}

std::string FormatListTime(time_t time)
{
    struct tm local {};
    if (!::localtime_r(&time, &local))
        return std::string();
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::string DescribeEntryType(const CFolderEntry& entry)
{
    if (entry.folder)
        return "Folder";
    gboolean uncertain = FALSE;
    // Guesses from the name alone, with no file data passed, so the listing opens no file for this
    // column.
    gchar* type = g_content_type_guess(entry.name.c_str(), nullptr, 0, &uncertain);
    std::string text;
    if (type) {
        if (gchar* description = g_content_type_get_description(type)) {
            text = description;
            g_free(description);
        }
        g_free(type);
    }
    if (!text.empty())
        text[0] = UpperAscii(text[0]);
    return text.empty() ? "File" : text;
}

int OpenFolderFile(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a dangling link ends here with ENOENT before any warning appears.
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    const std::string head = ReadHead(path);
    if (CVirusWarningDlg::ShowVirusWarningMessage(NameOf(path), head.data(), head.size()) != Msg::IdOk)
        return 0;
    // The callback captures its own copy of the path, so it does not depend on the caller's string
    // when it runs.
    const bool started = OpenWithDesktopWatched(path, [path](int status) {
        ShowPopupError("Cannot open \"" + path + "\": the desktop has no program for it (" +
                       std::to_string(status) + ").");
    });
    return started ? 0 : ENOENT; // xdg-open itself is missing
}

