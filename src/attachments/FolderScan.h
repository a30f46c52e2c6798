#pragma once
// The scan tree of a folder link: a light mirror of its folder tree in memory (one entry per
// folder and file), built for a search or an import and dropped afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/FileLinkData.h"

// Entry flags.
namespace ScanFlag {
constexpr uint32_t Hit = 1u << 0;
constexpr uint32_t NameHit = 1u << 1;
constexpr uint32_t ContentHit = 1u << 2;
constexpr uint32_t MatchesMask = 1u << 3;
constexpr uint32_t MarkedInTree = 1u << 4;
constexpr uint32_t InScope = 1u << 5;
constexpr uint32_t New = MatchesMask | InScope;
} // namespace ScanFlag

// The search type a file of the scan would have: 32 for what becomes a note, 1024 for a
// picture, else the file link's 0x4000.
int GetScanSearchType(const std::string& path);

class CFolderLinkData::CSearchFile
{
public:
    CSearchFile(std::string filePath, int type);
    virtual ~CSearchFile() = default;
    std::string path;
    std::string name;
    int32_t searchType = 0x4000;
    uint32_t flags = ScanFlag::New;
    bool InScope() const { return (flags & ScanFlag::InScope) != 0; }
};

class CFolderLinkData::CSearchFolder : public CFolderLinkData::CSearchFile
{
public:
    explicit CSearchFolder(std::string folderPath) : CSearchFile(std::move(folderPath), 0x4000) {}
    // Lists the folder (and its subfolders when recursive) into the tree; link, when given,
    // marks entries whose items are filter-marked (and restrict takes the others out of scope).
    // The count of entries in scope.
    int Scan(bool recursive, bool restrict, CFolderLinkData* link, int depth = 0);
    // Puts entries in or out of scope anew for restrict; the count in scope.
    int Mark(bool restrict, bool isRoot);
    // Clears the hit bits here and below.
    void ResetHits();
    int CountFiles() const;

    std::vector<std::unique_ptr<CSearchFile>> files;
    std::vector<std::unique_ptr<CSearchFolder>> folders;
    uint32_t rootFlags = 0;
};
