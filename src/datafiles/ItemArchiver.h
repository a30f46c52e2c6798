#pragma once
// Archiving of old items: the items of a topic that match item types and a date range go as a
// filtered copy into a new data file, and a move then removes them from the tree. Serves the
// Archive Data dialog and the automatic archiving of data files.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class CElementData;
class CFileData;

// The type code that stands for grids: topics shown with two or more selector columns.
constexpr int32_t kArchiveGridTypeCode = 48;

class CItemArchiver
{
public:
    bool move = false;
    time_t from = 0, to = 0; // to: the last day, taken whole
    bool includeSubFiles = false;
    bool excludeToDoAndTicklers = false;
    bool allTypes = false;
    CElementData* root = nullptr;
    std::vector<int32_t> typeCodes;

    bool Qualifies(CElementData* item) const;
    // A new item, owned by the caller: the copy of root holding exactly the items to archive and
    // the topics that lead to them (the copy of a data file is a plain topic).
    CElementData* MakeFilteredCopy();
    // Removes the archived items under root as one undo step; root and data files stay.
    void RemoveArchivedItems();

private:
    void Mark(CElementData* item);
    void IncludeAncestors(CElementData* item);
    bool RemoveIfArchived(CElementData* item);
    CElementData* CopyMarked(CElementData* item) const;
    bool IsFileBelowRoot(CElementData* item) const;
};

// Only plain topics are searched into: not forms, calendars or topics with selector columns.
bool IsPlainTopic(CElementData* item);
// The date an item is judged by: its own for a plain topic, the newest of the subtree for other
// topics.
time_t GetArchiveItemDate(CElementData* item);

// "C:/Data/Notes.kvb" -> "C:/Data/Notes.archive.kvb".
std::string DefaultArchivePath(const std::string& path);
// The first of location's name + ".0", ".1" ... + its extension that names no file or folder.
std::string NextArchiveFilePath(const std::string& location);
// The date-and-time text of archive captions: the short date, " at ", the time of day.
std::string ArchiveDateText(time_t now);

// A new data-file item with the caption holding content as its only child, written to path.
// Errors go through HandleError; code receives the result (negative on failure).
std::unique_ptr<CFileData> WriteArchiveFile(CElementData* content, const std::string& caption,
                                            const std::string& path, int32_t& code);
