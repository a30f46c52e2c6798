#pragma once
// The import-files dialog without its windows: the folder tree's listing and path walk, the
// search of a folder tree for files by a mask on a worker thread, the mask history and the
// dialog's settings.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CSettingsIniFile;

// ---- Sorted string arrays

using StringCompare = int (*)(const std::string&, const std::string&);

// Case-insensitive comparison of two texts (ASCII letters folded).
int CompareNoCase(const std::string& a, const std::string& b);

// A string array sorted in place by its compare callback.
class CSortedArray : public std::vector<std::string>
{
public:
    void SetCompareFunction(StringCompare compare) { m_compare = compare; }
    // Sorts [first, last]; last -1 is the end. Without a callback nothing is sorted and a
    // diagnostic report is written.
    void Sort(int first = 0, int last = -1);

private:
    void QuickSort(int low, int high);
    StringCompare m_compare = nullptr;
};

// ---- The folder tree

// The full path of a tree item from its parent's path and its text.
std::string JoinTreePath(const std::string& parent, const std::string& text);
// The top level without a root folder: "/", the home folder and the mount points of real
// devices, each once, in that order.
std::vector<std::string> TreeTopFolders();
// The mount points of a /proc/self/mounts text whose source is a device or a network share.
std::vector<std::string> MountedFolders(const std::string& mountsText);

struct CTreeFolderListing
{
    CSortedArray folders; // full paths, sorted without case
    CSortedArray files;   // full paths of the files that are not hidden, sorted; empty without files
};
// A folder's subfolders and, with files shown, its files that are not hidden (no leading ".").
// Symbolic links count as what they point to.
CTreeFolderListing ListTreeFolder(const std::string& path, bool showFiles);
// Whether a folder has a subfolder or, with files shown, a file that is not hidden.
bool TreeFolderHasChildren(const std::string& path, bool showFiles);

// The texts to look up, from the top, to select a path: without a root folder the first is the
// top-level item holding the path (the longest of topTexts), with one the parts below it. False
// with the trace when the path cannot be selected.
bool SelectPathParts(const std::string& root, const std::vector<std::string>& topTexts, const std::string& path,
                     std::vector<std::string>& parts, std::string& trace);

// ---- Dragging in the folder tree

// Whether the dragged file or folder may be dropped into the target folder: never onto itself,
// its own folder or anything inside it (as written and as the links resolve), and only onto a
// folder.
bool CanDropTreePath(const std::string& dragged, const std::string& target);
// Moves (with copy, copies) the file or folder at path into folder under its own name; a move
// across devices copies, then deletes the original. An entry of that name is never replaced. 0
// with moved set to the new path; else an errno value and error says why (EINVAL: a drop that
// CanDropTreePath refuses, EEXIST: the name is taken). A failed copy leaves nothing behind.
int MoveTreePathInto(const std::string& path, const std::string& folder, bool copy, std::string& moved,
                     std::string& error);

// ---- Searching

// Whether a file name matches the mask, without case; "*.*" and a trailing ".*" also match
// names without an extension.
bool MaskMatches(const std::string& mask, const std::string& name);

// Finds the files that match the last part of pathWithMask in its folder and, with recursive,
// in every subfolder (files of a folder before those of its subfolders, in listing order). No
// symbolic link to a folder is followed, no folder is entered twice, unreadable folders are
// left out. stop is tested before each entry.
void SearchFilesByMask(const std::string& pathWithMask, bool recursive, const std::atomic<bool>& stop,
                       const std::function<void(const std::string&)>& found);

// One search worker at a time; the found paths wait in a list until the dialog takes them.
class CImportSearch
{
public:
    CImportSearch() = default;
    ~CImportSearch();
    CImportSearch(const CImportSearch&) = delete;
    CImportSearch& operator=(const CImportSearch&) = delete;

    // Stops a running search, empties the list and starts a new one; ended runs on the worker
    // when the search ended without being stopped.
    void Launch(const std::string& pathWithMask, bool recursive, std::function<void()> ended = {});
    // Asks the worker to stop and waits for it.
    void Stop();
    bool IsIdle() const { return m_idle.load(); }
    // Moves the found paths into out, waiting at most wait for the list; false when it could not
    // be had. ended tells that the search has ended and nothing more will come.
    bool Drain(std::vector<std::string>& out, bool& ended, std::chrono::milliseconds wait);

private:
    std::timed_mutex m_lock;
    std::deque<std::string> m_found;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_idle{true};
    std::thread m_worker;
};

// ---- Masks and settings

constexpr std::size_t kMaxImportMasks = 30;

// "*.*", "*.rtf", ... "*.xls".
const std::vector<std::string>& DefaultImportMasks();
// Puts the mask at the head of the history (moved when present), keeping at most 30.
void RememberImportMask(std::vector<std::string>& history, const std::string& mask);
// The combo box's entries: the history, then each default mask not in it.
std::vector<std::string> ImportMaskEntries(const std::vector<std::string>& history);

// A path longer than limit shortened with "..." to at most limit - 1 characters.
std::string CompactPath(const std::string& path, std::size_t limit);
// "Searching (folder):" or "Found files (folder):"; a folder longer than 65 characters
// shortened to 64.
std::string FoundFilesCaption(const std::string& folder, bool searching);
// A folder with one trailing "/".
std::string WithTrailingSlash(const std::string& folder);

struct CImportDlgSettings
{
    std::vector<std::string> masks; // newest first
    std::string dir;                // the search folder with a trailing "/", or empty
    int processSubdirs = 1;
};
CImportDlgSettings& ImportDlgSettings();
// The dialog's keys in the selected section.
void ExchangeImportDlgSettings(CSettingsIniFile& file, CImportDlgSettings& settings = ImportDlgSettings());
