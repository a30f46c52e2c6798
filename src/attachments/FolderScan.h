#pragma once
// The scan tree of a folder link: a light mirror of its folder tree in memory (one entry per
// folder and file), built for a search or an import and dropped afterwards. A search tests the
// entries' names and the files' contents; applying its filter makes items of the hits.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/FileLinkData.h"

class CSearchQuery;

// Entry flags.
namespace ScanFlag {
constexpr uint32_t Hit = 1u << 0;
constexpr uint32_t NameHit = 1u << 1;
constexpr uint32_t ContentHit = 1u << 2;
constexpr uint32_t MatchesMask = 1u << 3;
constexpr uint32_t MarkedInTree = 1u << 4;
constexpr uint32_t InScope = 1u << 5;
constexpr uint32_t New = MatchesMask | InScope;
constexpr uint32_t Hits = Hit | NameHit | ContentHit;
} // namespace ScanFlag

// What the search's file mask asks of a tree: test every file anew against it, take every
// file, or keep what the last listing with the same mask found.
enum class EMaskState { Test = 0, All = 1, Keep = 2 };

// How a tree is searched: test (names and contents), report the hits of the last test, or
// count every entry in scope as a hit (a search without criteria).
enum class EScanMode { Test = 0, Report = 1, All = 2 };

// The search type a file of the scan would have: 32 for what becomes a note, 1024 for a
// picture, else the file link's 0x4000.
int GetScanSearchType(const std::string& path);

// The item a file of a linked folder becomes: the kind that shows it when there is one, else a
// file link.
CElementData* NewFolderItemForFile(const std::string& path, const std::string& caption);

// A file's bytes as the search reads them: UTF-8 text in the program's code page, carriage
// returns removed, and the bytes the note text would take for its own commands shown as blanks,
// so that they match nothing.
std::string FileTextForSearch(const std::string& bytes);
// The matches of the search's key (or expression) in a file's text: every one with count-all,
// else 1 or 0.
int CountTextMatches(CSearchQuery& search, const std::string& text);
// The same over a file on disk; 0 when it cannot be read or is larger than the search reads.
int SearchFileOnDisk(CSearchQuery& search, const std::string& path);
// Files above this size are not read by a search.
constexpr int64_t kMaxSearchedFileSize = 64ll << 20;

// The counters of entries a search does not enter.
struct CScanCounts {
    int folders = 0;
    int files = 0;
    bool limitToMarked = false;
};

class CFolderLinkData::CSearchFile
{
public:
    CSearchFile(std::string filePath, int type);
    virtual ~CSearchFile() = default;
    // 1 for a hit (or any entry in scope in mode All), else 0.
    int Search(CSearchQuery& search, EScanMode mode);

    std::string path;
    std::string name;
    int32_t searchType = 0x4000;
    uint32_t flags = ScanFlag::New;
    bool InScope() const { return (flags & ScanFlag::InScope) != 0; }
    bool IsHit() const { return (flags & ScanFlag::Hit) != 0; }
};

class CFolderLinkData::CSearchFolder : public CFolderLinkData::CSearchFile
{
public:
    explicit CSearchFolder(std::string folderPath) : CSearchFile(std::move(folderPath), 0x4000) {}
    // Lists the folder (and its subfolders when recursive) into the tree; link, when given,
    // marks entries whose items are filter-marked (and restrict takes the others out of scope);
    // a search takes entries of other kinds out of scope and may be ended by Escape. The count
    // of entries in scope, -1 when Escape ended the scan.
    int Scan(bool recursive, bool restrict, CFolderLinkData* link, CSearchQuery* search = nullptr, int depth = 0);
    // Puts entries in or out of scope anew for restrict (and the search's kinds); the count in
    // scope.
    int Mark(bool restrict, bool isRoot, CSearchQuery* search = nullptr);
    // Clears the hit bits here and below.
    void ResetHits();
    // Clears the hit bits and decides the mask bit by the state; subfolders are reset alike
    // when the kind matches, else only their hits are cleared.
    void ResetHits(bool kindMatch, EMaskState state);
    // The hits here and below (each reported to the search's progress in mode Test). In mode
    // Test a key press the search sees waiting raises its abort flag, which ends the listing
    // and the test of the entries still to come.
    int Search(CSearchQuery& search, bool kindMatch, EScanMode mode, bool isRoot);
    // Adds the entries the search will not enter to the counters.
    void CountExcluded(CSearchQuery& search, CScanCounts& counts) const;
    int CountFiles() const;

    std::vector<std::unique_ptr<CSearchFile>> files;
    std::vector<std::unique_ptr<CSearchFolder>> folders;
    uint32_t rootFlags = 0;

private:
    // Marks the files the search's mask takes; false when a key press ended the listing.
    bool ListMask(CSearchQuery& search);
};
