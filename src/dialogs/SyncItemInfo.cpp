/*
 * Turns one sync record into the strings its info dialog shows, and finds that record for an item.
 * FindSyncRecord comes first and may give null, so its result must be tested before it is
 * dereferenced for SyncItemInfoTexts.
 */
#include "dialogs/SyncItemInfo.h"

#include <cstdio>

#include "elements/ElemData.h"
#include "elements/SyncItem.h"

namespace {

// The record's state marks.
constexpr unsigned kAmbiguousMove = 1u << 0;
constexpr unsigned kAmbiguousModification = 1u << 1;
constexpr unsigned kDeletionPending = 1u << 3;

// 255 gives "FFh"; no leading zeros are added.
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", value);
    return text;
}

// Shown as signed, so 0xFFFFFFFF reads "-1".
std::string Number(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

const char* Mark(unsigned marks, unsigned bit) { return (marks & bit) ? "1" : "0"; }

} // namespace

CSyncItemInfoTexts SyncItemInfoTexts(const CSyncItem& record)
{
    CSyncItemInfoTexts texts;
    texts.syncBaseId = Hex(record.syncBaseId);
    texts.id = Number(record.id);
    texts.modCounter = Number(record.modCounter);
    texts.moveCounter = Number(record.moveCounter);
    texts.ambiguousDel = Mark(record.marks, kDeletionPending);
    texts.ambiguousMod = Mark(record.marks, kAmbiguousModification);
    texts.ambiguousMove = Mark(record.marks, kAmbiguousMove);
    texts.showHistory = record.IsRoot();
    // For a record that is not a root the history stays empty, even if the record holds entries.
    if (texts.showHistory)
        for (const CSyncItem::CHistoryEntry& entry : record.history)
            texts.history.emplace_back(Hex(entry.syncBaseId), Number(entry.counter));
    return texts;
}

// Null comes back for a null item, for an item without a sync item, and for a sync item of another
// type.
const CSyncItem* FindSyncRecord(const CElementData* item)
{
    return item ? dynamic_cast<const CSyncItem*>(item->GetSyncItem()) : nullptr;
}
