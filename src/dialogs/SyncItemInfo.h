#pragma once
// The texts the sync item info dialog shows for one sync record.

#include <string>
#include <utility>
#include <vector>

class CSyncItem;
class CElementData;

struct CSyncItemInfoTexts
{
    std::string syncBaseId; // "%Xh"
    std::string id, modCounter, moveCounter;
    std::string ambiguousDel, ambiguousMod, ambiguousMove; // "1" or "0"
    bool showHistory = false;                              // a root record's
    std::vector<std::pair<std::string, std::string>> history; // base id "%Xh", counter
};

CSyncItemInfoTexts SyncItemInfoTexts(const CSyncItem& record);

// The item's sync record, or null when it has none.
const CSyncItem* FindSyncRecord(const CElementData* item);
