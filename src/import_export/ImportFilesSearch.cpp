/*
 * Does the work behind choosing files to import: it lists and sorts the folders of a tree, moves
 * or copies a dragged entry, finds files by mask and keeps the mask history and dialog settings.
 * Tree listings and searches both read folders through ListFolder and KindOf. A background search
 * starts in Launch, whose worker runs SearchFilesByMask and adds paths to m_found under m_lock,
 * from where the owner takes them with Drain. Stop sets m_stop and joins the worker, so it comes
 * before each new launch and before destruction.
 */
#include "import_export/ImportFilesSearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "platform/AsciiText.h"
#include "platform/File.h"

// ---- Sorted string arrays

int CompareNoCase(const std::string& a, const std::string& b) { return CompareNoCaseAscii(a, b); }

// Sorts the items from first to last, both included; a negative last means the end of the array.
// Bounds outside the array are clamped, so an empty array gives last = -1 and nothing is done. The
// compare function must be set before.
void CSortedArray::Sort(int first, int last)
{
    if (!m_compare) {
        ASSERT_FAILED();
        return;
    }
    if (last < 0)
        last = static_cast<int>(size()) - 1;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(size()) - 1);
    if (first < last)
        QuickSort(first, last);
}

// Sorts in place, and equal items may change their order. For c, a, b the middle item a is swapped
// to the front as pivot, giving a, c, b; nothing is smaller, so place stays 0 and the loop goes on
// with c, b, which the two-item case swaps.
void CSortedArray::QuickSort(int low, int high)
{
    std::vector<std::string>& items = *this;
    while (low < high) {
        if (high - low == 1) {
            if (m_compare(items[size_t(low)], items[size_t(high)]) > 0)
                std::swap(items[size_t(low)], items[size_t(high)]);
            return;
        }
        // Taking the middle item as pivot keeps an already sorted list from splitting into one
        // item and the rest at each step.
        std::swap(items[size_t(low)], items[size_t(low + (high - low) / 2)]);
        int place = low;
        // Items from low + 1 to place are smaller than the pivot at low; the swap after the loop
        // puts the pivot between the two halves, its final position.
        for (int i = low + 1; i <= high; ++i)
            if (m_compare(items[size_t(i)], items[size_t(low)]) < 0)
                std::swap(items[size_t(++place)], items[size_t(i)]);
        std::swap(items[size_t(low)], items[size_t(place)]);
        QuickSort(low, place - 1);
        // Only the left part recurses; the right part is handled by the next turn of the loop.
        low = place + 1;
    }
}

// ---- The folder tree

namespace {

// Other covers devices, sockets, links to nothing and entries whose stat fails; the listings and
// the search pass over it.
enum class EntryKind { Other, File, Folder };

// What an entry is, a symbolic link taken as what it points to.
EntryKind KindOf(const std::string& path, unsigned char type, bool followLinks)
{
    // The type from readdir saves a stat call for plain folders and files. Links go on to stat, as
    // does DT_UNKNOWN, which some file systems give for each entry.
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_REG)
        return EntryKind::File;
    struct stat info {};
    // A link that is not to be followed is read by lstat, which reports the link itself, so the
    // result is Other.
    const int answer = followLinks || type != DT_LNK ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (answer != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool IsDotName(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Calls visit for each entry but "." and ".." until it answers false.
template <class Visit> bool ListFolder(const std::string& folder, Visit visit)
{
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDotName(entry->d_name))
            continue;
        if (!visit(entry))
            break;
    }
    ::closedir(dir);
    // True tells that the folder could be opened, also when visit ended the listing early.
    return true;
}

// The home folder without trailing slashes, so that it compares equal to a mount point's text;
// empty when HOME is unset or not absolute.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    std::string path = home && *home == '/' ? home : "";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// "\040" and the like in a mounts field.
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within a byte: \040 gives 0 * 64 + 4 * 8 + 0
        // = 32, a space, while \377 would give 255.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Compares text only, and both paths should come without trailing slashes. The character after the
// prefix must be a slash, so /home/annex is not below /home/ann. For the root each absolute path
// counts, "/" itself included.
bool IsBelow(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Empty parts are dropped, so "/usr//lib/" gives "usr" and "lib".
std::vector<std::string> SplitParts(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string JoinTreePath(const std::string& parent, const std::string& text)
{
    if (parent.empty())
        return text;
    return parent.back() == '/' ? parent + text : parent + "/" + text;
}

// Picks the mounts worth showing from text in the format of /proc/self/mounts: real devices
// without loop devices, and network shares known by their type. The line "/dev/sdb1
// /media/My\040Disk vfat rw 0 0" gives "/media/My Disk".
std::vector<std::string> MountedFolders(const std::string& mountsText)
{
    std::vector<std::string> folders;
    std::istringstream lines(mountsText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string source, target, type;
        if (!(fields >> source >> target >> type))
            continue;
        const bool device = source.rfind("/dev/", 0) == 0 && source.rfind("/dev/loop", 0) != 0;
        const bool share = type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "sshfs" ||
                           type == "fuse.sshfs";
        if (!device && !share)
            continue;
        // Unescaped only after the line is split at blanks, since a space in the folder name would
        // otherwise cut the field in two.
        target = UnescapeMountField(target);
        if (target == "/" || target.rfind("/boot", 0) == 0 || target.rfind("/proc", 0) == 0 ||
            target.rfind("/sys", 0) == 0 || target.rfind("/dev", 0) == 0)
            continue;
        // A folder with several mounts over each other has several lines but is listed once.
        if (std::find(folders.begin(), folders.end(), target) == folders.end())
            folders.push_back(target);
    }
    return folders;
}

// The order is the root, the home folder, then the mounts in the order of the mounts file. A
// mounts file that cannot be read only leaves the third group out.
std::vector<std::string> TreeTopFolders()
{
    std::vector<std::string> top{"/"};
    if (const std::string home = HomeFolder(); !home.empty() && home != "/")
        top.push_back(home);
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& folder : MountedFolders(text.str())) {
        struct stat info {};
        // A mount point that no longer answers stat, or is a single mounted file, is left out.
        if (std::find(top.begin(), top.end(), folder) == top.end() && ::stat(folder.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            top.push_back(folder);
    }
    return top;
}

// Links are followed, so a link to a folder is listed as a folder. Names with a leading dot are
// left out for files but kept for folders. A folder that cannot be opened gives empty lists.
CTreeFolderListing ListTreeFolder(const std::string& path, bool showFiles)
{
    CTreeFolderListing listing;
    ListFolder(path, [&](const dirent* entry) {
        const std::string full = JoinTreePath(path, entry->d_name);
        const EntryKind kind = KindOf(full, entry->d_type, true);
        if (kind == EntryKind::Folder)
            listing.folders.push_back(full);
        else if (showFiles && kind == EntryKind::File && entry->d_name[0] != '.')
            listing.files.push_back(full);
        return true;
    });
    listing.folders.SetCompareFunction(&CompareNoCase);
    listing.files.SetCompareFunction(&CompareNoCase);
    listing.folders.Sort();
    listing.files.Sort();
    return listing;
}

// Uses the same conditions as ListTreeFolder, and the two must change together, or a folder would
// claim children that its listing does not show. It stops at the first match, so found is not
// overwritten by a later entry.
bool TreeFolderHasChildren(const std::string& path, bool showFiles)
{
    bool found = false;
    ListFolder(path, [&](const dirent* entry) {
        const EntryKind kind = KindOf(JoinTreePath(path, entry->d_name), entry->d_type, true);
        found = kind == EntryKind::Folder || (showFiles && kind == EntryKind::File && entry->d_name[0] != '.');
        return !found;
    });
    return found;
}

// Splits a path into the texts to follow down the tree, one a level. With a root the parts start
// below it; without one the first part is a whole top folder. For the tops "/" and "/home/ann",
// the path "/home/ann/docs/a" gives "/home/ann", "docs", "a".
bool SelectPathParts(const std::string& root, const std::vector<std::string>& topTexts, const std::string& path,
                     std::vector<std::string>& parts, std::string& trace)
{
    parts.clear();
    trace.clear();
    if (path.empty()) {
        trace = "Cannot select a empty path\n";
        return false;
    }
    std::string walk = path;
    while (walk.size() > 1 && walk.back() == '/')
        walk.pop_back();
    if (!root.empty()) {
        std::string base = root;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        if (!IsBelow(walk, base)) {
            trace = "Could not select the path " + path + " as the root has been configued as " + root + "\n";
            return false;
        }
        parts = SplitParts(walk.substr(base.size()));
        // A path "/" under the root "/" passes the test above but leaves no parts: the answer is
        // false with an empty trace.
        return !parts.empty();
    }
    std::string top;
    // The longest matching top folder wins, because "/" matches each absolute path and would
    // otherwise hide the home folder and the mounts.
    for (const std::string& text : topTexts)
        if ((walk == text || IsBelow(walk, text)) && text.size() > top.size())
            top = text;
    if (top.empty()) {
        trace = "Could not select the path " + path + "\n";
        return false;
    }
    parts.push_back(top);
    for (std::string& part : SplitParts(walk.substr(top.size())))
        parts.push_back(std::move(part));
    return true;
}

// ---- Dragging in the folder tree

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The parent of "/a" is "/", not an empty text; a path without a slash has none.
std::string ParentFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Whether target is path, path's folder or below path.
bool IsRefusedTarget(const std::string& path, const std::string& target)
{
    return target == path || target == ParentFolderOf(path) || IsBelow(target, path);
}

// Resolves links in the part of the path that exists; on an error the path is used as it is.
std::string Resolved(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : WithoutTrailingSlashes(resolved.string());
}

} // namespace

// Checks the paths first as written, then with links resolved, since the same folder can be
// reached by different texts. It only looks and changes nothing.
bool CanDropTreePath(const std::string& dragged, const std::string& target)
{
    const std::string path = WithoutTrailingSlashes(dragged);
    const std::string folder = WithoutTrailingSlashes(target);
    if (path.empty() || folder.empty() || path == "/")
        return false;
    struct stat info {};
    // lstat lets a link be dragged even if what it points to is gone; stat lets a link to a folder
    // be the target.
    if (::lstat(path.c_str(), &info) != 0 || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (IsRefusedTarget(path, folder))
        return false;
    // The folder the dragged entry sits in, resolved, with the entry's own name: a link itself
    // is moved, never what it points to.
    const std::string resolvedPath = JoinTreePath(Resolved(ParentFolderOf(path)), path.substr(path.find_last_of('/') + 1));
    // If /a/link points to /a/b, dropping /a/b onto /a/link/c passes the first check, but the
    // target resolves to /a/b/c, inside the dragged folder, and is refused here.
    return !IsRefusedTarget(resolvedPath, Resolved(folder));
}

// Returns 0 or an errno value with its text in error. moved is the new path; it is also set when a
// copy was made but the source could not be removed, so a caller must not take a filled moved for
// success.
int MoveTreePathInto(const std::string& path, const std::string& folder, bool copy, std::string& moved,
                     std::string& error)
{
    namespace fs = std::filesystem;
    moved.clear();
    error.clear();
    if (!CanDropTreePath(path, folder)) {
        error = "A file or folder cannot be dropped onto itself, its own folder or into itself.";
        return EINVAL;
    }
    const std::string source = WithoutTrailingSlashes(path);
    const std::string target = JoinTreePath(WithoutTrailingSlashes(folder), source.substr(source.find_last_of('/') + 1));
    struct stat info {};
    // lstat also finds a link that points to nothing. An existing entry has to be refused here,
    // because a rename could replace it.
    if (::lstat(target.c_str(), &info) == 0) {
        error = target + " already exists.";
        return EEXIST;
    }
    if (!copy) {
        if (CFile::TryRename(source, target)) {
            moved = target;
            return 0;
        }
        // EXDEV means that source and target are on different file systems, where a rename is
        // impossible; the move then goes on as copy and remove. errno has to be read before
        // another call can change it.
        if (errno != EXDEV) {
            const int failure = errno;
            error = std::strerror(failure);
            return failure;
        }
    }
    std::error_code failure;
    // Links inside the tree are copied as links; following them could pull in folders from
    // elsewhere.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure) {
        // The half-made copy is removed. The check above found no entry of this name, so what
        // stands there came from the copy. The separate error code keeps the first failure for the
        // message.
        std::error_code ignored;
        fs::remove_all(target, ignored);
        error = failure.message();
        return failure.value() ? failure.value() : EIO;
    }
    if (!copy) {
        fs::remove_all(source, failure);
        if (failure) {
            // Both copies are kept rather than losing the half that could not be removed.
            error = "The copy was made, but " + source + " could not be removed: " + failure.message();
            moved = target;
            return failure.value() ? failure.value() : EIO;
        }
    }
    moved = target;
    return 0;
}

// ---- Searching

bool MaskMatches(const std::string& mask, const std::string& name)
{
    // "*.*" stands for all names, also those without a dot, which fnmatch would not accept.
    if (mask.empty() || mask == "*.*" || mask == "*")
        return true;
    if (::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
        return true;
    // A final ".*" also accepts a name without an extension: "read*.*" does not match "README",
    // but the shortened "read*" does, as case is ignored.
    if (mask.size() > 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return ::fnmatch(mask.substr(0, mask.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    return false;
}

namespace {

// The state of one search, shared by all levels of the recursion. stop and found are references,
// so the caller's objects must outlive the walk.
struct CSearchWalk
{
    std::string mask;
    bool recursive;
    const std::atomic<bool>& stop;
    const std::function<void(const std::string&)>& found;
    // Device and inode of each folder entered. A folder that appears again by another path, as
    // with a bind mount, is searched once and cannot cause an endless walk.
    std::set<std::pair<dev_t, ino_t>> seen;

    void Search(const std::string& folder)
    {
        struct stat info {};
        if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !seen.insert({info.st_dev, info.st_ino}).second)
            return;
        // Subfolders are collected and entered after the listing is closed, so a deep tree does
        // not hold one open folder a level. A folder's own files are therefore reported before
        // those below it.
        std::vector<std::string> subfolders;
        ListFolder(folder, [&](const dirent* entry) {
            if (stop.load())
                return false;
            const std::string full = JoinTreePath(folder.empty() ? "/" : folder, entry->d_name);
            // Links to folders are neither listed nor entered.
            const EntryKind kind = KindOf(full, entry->d_type, false);
            if (kind == EntryKind::Folder) {
                if (recursive)
                    subfolders.push_back(full);
            } else if (entry->d_type == DT_LNK ? KindOf(full, DT_UNKNOWN, true) == EntryKind::File
                                               : kind == EntryKind::File) {
                if (MaskMatches(mask, entry->d_name))
                    found(full);
            }
            return true;
        });
        for (const std::string& subfolder : subfolders) {
            if (stop.load())
                return;
            Search(subfolder);
        }
    }
};

} // namespace

void SearchFilesByMask(const std::string& pathWithMask, bool recursive, const std::atomic<bool>& stop,
                       const std::function<void(const std::string&)>& found)
{
    const size_t slash = pathWithMask.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pathWithMask.substr(0, slash);
    CSearchWalk walk{slash == std::string::npos ? pathWithMask : pathWithMask.substr(slash + 1), recursive, stop,
                     found, {}};
    walk.Search(folder.empty() ? "/" : folder);
}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program.
CImportSearch::~CImportSearch() { Stop(); }

// Waits until the worker has ended. The flag comes first, or the join would last for the whole
// search. It must not be called on the worker itself, which cannot join itself.
void CImportSearch::Stop()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

// ended is called on the worker thread with m_lock held, and only if the search was not stopped.
// It should just pass a signal on: calling Stop, Launch or Drain from there would wait for its own
// thread or lock.
void CImportSearch::Launch(const std::string& pathWithMask, bool recursive, std::function<void()> ended)
{
    // The old worker must be gone before the list is cleared, or it could add paths to the new
    // result; before m_stop is reset, or it would run on; and before m_worker is assigned, which
    // must not be joinable then.
    Stop();
    {
        std::lock_guard<std::timed_mutex> hold(m_lock);
        m_found.clear();
    }
    m_stop = false;
    // Not idle before the worker runs: a stop or a drain at once sees the search as running.
    m_idle = false;
    m_worker = std::thread([this, pathWithMask, recursive, ended = std::move(ended)] {
        SearchFilesByMask(pathWithMask, recursive, m_stop, [this](const std::string& path) {
            std::lock_guard<std::timed_mutex> hold(m_lock);
            m_found.push_back(path);
        });
        std::lock_guard<std::timed_mutex> hold(m_lock);
        if (!m_stop.load() && ended)
            ended();
        // Set under the lock after the last path was added, also after a stop, so whoever sees it
        // under the lock has the complete list.
        m_idle = true;
    });
}

// Appends the paths found since the last call to out. False means that the lock was not free
// within wait; out and ended are then unchanged and the caller can try again.
bool CImportSearch::Drain(std::vector<std::string>& out, bool& ended, std::chrono::milliseconds wait)
{
    if (!m_lock.try_lock_for(wait))
        return false;
    out.insert(out.end(), std::make_move_iterator(m_found.begin()), std::make_move_iterator(m_found.end()));
    m_found.clear();
    // Read under the same lock as the paths: when ended is true, this call has taken the last of
    // them.
    ended = m_idle.load();
    m_lock.unlock();
    return true;
}

// ---- Masks and settings

const std::vector<std::string>& DefaultImportMasks()
{
    static const std::vector<std::string> masks{"*.*",   "*.rtf", "*.dbf", "*.csv", "*.jpg", "*.jpeg", "*.jpe",
                                                "*.png", "*.bmp", "*.gif", "*.wmf", "*.txt", "*.doc",  "*.xls"};
    return masks;
}

// Moves the mask to the front without doubling it: "a", "b", "c" with "c" becomes "c", "a", "b".
// The oldest entries fall off beyond kMaxImportMasks. mask must not refer into history, which is
// changed before mask is read for the last time.
void RememberImportMask(std::vector<std::string>& history, const std::string& mask)
{
    history.erase(std::remove(history.begin(), history.end(), mask), history.end());
    history.insert(history.begin(), mask);
    if (history.size() > kMaxImportMasks)
        history.resize(kMaxImportMasks);
}

// The history comes first in its own order, then the default masks that are not in it.
std::vector<std::string> ImportMaskEntries(const std::vector<std::string>& history)
{
    std::vector<std::string> entries = history;
    for (const std::string& mask : DefaultImportMasks())
        if (std::find(history.begin(), history.end(), mask) == history.end())
            entries.push_back(mask);
    return entries;
}

// Shortens the middle of a path and keeps its last part, with one character less than limit. With
// limit 20, "/home/ann/documents/old/" has room for 19: 11 from the start, the dots and "/old/"
// give "/home/ann/d.../old/". A limit below 5 would leave no character beside the dots, so the
// path is returned whole.
std::string CompactPath(const std::string& path, std::size_t limit)
{
    if (limit < 5 || path.size() <= limit)
        return path;
    const size_t room = limit - 1;
    // The search starts before the last character, so a trailing slash does not count as the start
    // of the last part.
    const size_t slash = path.rfind('/', path.size() > 1 ? path.size() - 2 : 0);
    const std::string tail = slash == std::string::npos ? path : path.substr(slash);
    // A last part too long for the room is itself cut at its front.
    if (tail.size() + 3 >= room)
        return "..." + path.substr(path.size() - (room - 3));
    return path.substr(0, room - 3 - tail.size()) + "..." + tail;
}

std::string FoundFilesCaption(const std::string& folder, bool searching)
{
    const std::string word = searching ? "Searching" : "Found files";
    if (folder.empty())
        return word + ":";
    // The longer wording has 15 characters around the folder, which leaves 65, so neither caption
    // exceeds 80.
    const size_t limit = 80 - std::string("Found files ():").size();
    return word + " (" + CompactPath(folder, limit) + "):";
}

// An empty folder stays empty; a slash would turn "no folder" into the root.
std::string WithTrailingSlash(const std::string& folder)
{
    if (folder.empty())
        return folder;
    return folder.back() == '/' ? folder : folder + "/";
}

// One shared object, made at the first call; changes through the reference are seen by later
// callers.
CImportDlgSettings& ImportDlgSettings()
{
    static CImportDlgSettings settings;
    return settings;
}

// Reads or writes the settings, depending on the file's mode. Writing filters a copy of the masks,
// so the history in memory keeps those that are not stored.
void ExchangeImportDlgSettings(CSettingsIniFile& file, CImportDlgSettings& settings)
{
    if (file.IsWriteMode()) {
        // The list's separator cannot be kept inside an entry: such a mask is not stored.
        std::vector<std::string> kept;
        for (const std::string& mask : settings.masks)
            if (mask.find('~') == std::string::npos)
                kept.push_back(mask);
        // An empty history is the default: not written.
        if (!kept.empty())
            file.ExchangeStringList("ImportDlgMasks", kept);
        else
            file.MarkExchanged("Presentation", "ImportDlgMasks");
    } else {
        // Cleared so that the stored masks replace the present ones; blank entries are then
        // dropped and the length limited, as the file may hold more than the history allows.
        settings.masks.clear();
        file.ExchangeStringList("ImportDlgMasks", settings.masks);
        settings.masks.erase(std::remove(settings.masks.begin(), settings.masks.end(), std::string()),
                             settings.masks.end());
        if (settings.masks.size() > kMaxImportMasks)
            settings.masks.resize(kMaxImportMasks);
    }
    file.ExchangeString("ImportDlgDir", settings.dir, "");
    // Done only after reading: a stored folder may lack the final slash, while an empty one stays
    // empty.
    if (!file.IsWriteMode())
        settings.dir = WithTrailingSlash(settings.dir);
    file.ExchangeInt("ImportDlgProcessSubdirs", settings.processSubdirs, 1);
}
