#pragma once
// CPPLinearTree: a Syncbase tree flattened into the handheld storage's list (an item, then its
// children's subtrees from the last child to the first) and built back from it; and the
// conversion of a Syncbase into one that the handheld can hold (topics and plain-text notes).

#include <cstdint>
#include <string>

#include "sync/PPStorage.h"

class CCollectionData;
class CElementData;
class CPalmPilotFileData;

class CPPLinearTree : public CPPSBDataStorage
{
public:
    static constexpr size_t kMaxCaption = 4999;
    static constexpr size_t kMaxText = 32767;

    // Clears the list, then lists the topic at level 0.
    bool Flatten(CPalmPilotFileData* topic);
    // Appends the item's record and, for a topic, its subtree.
    bool AddItem(CElementData* item, uint16_t level);
    // Makes the topic (record 0) and its new children from the list; change tracking must be
    // off. Shows the empty-file message for an empty list.
    bool BuildTree(CPalmPilotFileData* topic);
    // Makes one item of record index under parent and its subtree, advancing index past them.
    bool BuildNode(CCollectionData* parent, int& index);
};

// The handheld note limit: 5000 until the conduit's version command tells the protocol version
// (3 or more: 32767).
int GetHandheldNoteLimit();
void SetHandheldNoteLimit(uint32_t protocolVersion);

// "%s: %s, size %d Bytes." of the item last handled by the conversion.
const std::string& GetLastConvertedDescription();

// The handheld replacement of item by its kind, inserted beside it; null when none was made.
CElementData* ConvertForHandheld(CElementData* item);
// The item holds data that the handheld cannot hold (decided by its kind).
bool NeedsHandheldConversion(CElementData* item);
// The conversion command's worker: the Syncbase of the current item converted.
bool ConvertCurrentSyncbase();
// Command 1247 "Convert Syncbase to Palm Organizer Data": asks, converts, reports a failure.
void RunConvertForHandheld();
// The converted copy put in the Syncbase's place (the source removed), or null (the source
// stays). Refused while change tracking is on.
CCollectionData* ConvertSyncbaseForHandheld(CElementData* syncbase);
bool ConvertChildrenForHandheld(CCollectionData* topic, CElementData* source);
// Whether the source Syncbase's item of item's identity carries the template mark.
bool GetSourceTemplateMark(CElementData* source, CElementData* item);
// A new note (text above the note limit) or topic ("caption: text") of a form or database
// record, not inserted; null without a sync record.
CElementData* ConvertRecordForHandheld(CElementData* element);

// The one key AutoConvertToPP of "SYNC settings", default 1.
bool IsAutoConvertToPP();
void SetAutoConvertToPP(bool on);
