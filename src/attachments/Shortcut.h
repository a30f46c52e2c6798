#pragma once
// CElementPath: names one item of the tree across saving, reloading and closing of data files.
// The path is the full path of the nearest data file, then one component per level below it
// (0x01, the index in the parent as 32 bits little-endian, 0x00; or a caption and 0x00), then
// a closing zero byte; the reference id is the item's own id (0: none known).

#include <cstdint>
#include <string>

class CArchive;
class CElementData;
class CFileData;

class CElementPath
{
public:
    CElementPath() = default;

    // Makes the reference name the item; false (and an empty path) when no data file holds it,
    // else whether the target can be found.
    bool BuildFromElement(CElementData* item, bool withSelection);
    // Whether the target can be found without loading anything; a data file that is not open
    // or not loaded counts when it exists on disk.
    bool TargetExists() const;
    // Finds the target (none when it cannot be found) and answers the part of the path the
    // target did not consume (empty for none). Without noLoad a data file that is not loaded
    // is loaded, and one that is not open is opened after the user agreed. A chain that leads
    // to another item than the one with the reference id, or nowhere, is repaired through the id.
    std::string Resolve(CElementData*& target, bool noLoad);
    std::string GetDisplayText() const;
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    // Whether both name the same data file (the first components, byte for byte).
    bool IsSamePath(const CElementPath& other) const;

    bool IsEmpty() const { return m_path.empty(); }
    const std::string& GetPath() const { return m_path; }
    uint32_t GetReferenceId() const { return m_referenceId; }
    // The data-file component.
    std::string GetFilePath() const;
    // Whether the path names a data file only.
    bool NamesFileOnly() const;
    // Sets path and id as they are (reading, tests); the path must be well-formed.
    void Assign(const std::string& path, uint32_t referenceId);

private:
    // The open data-file item of the data-file component, or null.
    CFileData* FindOpenFile() const;
    // The walk from the data file over the rest of the path; the target, and the unconsumed rest.
    CElementData* MatchFrom(CFileData* file, std::string& rest) const;
    // Whether the item found by the chain is the referenced one.
    bool IsReferencedItem(CElementData* item, CFileData* file) const;
    CElementData* FindByReferenceId() const;

    std::string m_path;
    uint32_t m_referenceId = 0;
};

// Whether the bytes are a well-formed path: a data-file component, position components with an
// index that is not negative or caption components, each ended by a zero byte, and the
// closing zero byte.
bool IsWellFormedElementPath(const std::string& path);

// A new reference to the item (owned by the caller).
CElementPath* CreateElementReference(CElementData* item, bool withSelection);

// Asks the user whether the data file at path, which is not open, may be opened.
bool AskToOpenDataFile(const std::string& path);
