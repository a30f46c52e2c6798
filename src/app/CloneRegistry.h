#pragma once
// What the application does with the element model's clone groups: the change of one member
// taken over by every other member, and the choice between versions that disagree after a data
// file was read. The groups, interned identifiers and replay depths belong to the element model
// and the topics (InternGuid, GetCloneGroup, Begin/EndCloneReplay, SuppressCloneReplay).

#include <functional>
#include <vector>

#include "platform/Guid.h"

class CElementData;

const GUID* InternCloneKey(const GUID* key); // null for null
// Empty when the item has no clone identifier; otherwise the item is a member afterwards.
std::vector<CElementData*> AddToCloneList(CElementData* item);
bool IsFirstOfCloneGroup(const CElementData* item);

// Every other member of the item's group takes over its attributes and parts, and all members
// get a new clone version. Nothing happens while a replay runs or replay is suspended.
void PropagateCloneChange(CElementData* item);

// The caption of the root topic that keeps the versions not chosen.
inline constexpr const char* kConflictingClonesCaption = "Conflicting Clones";

// After a data file was read: for each group whose members disagree, the chosen version goes
// to every member and each differing one survives as a copy in the root topic "Conflicting
// Clones". AppHost().cloneVersions chooses the version to keep.
void ResolveCloneConflicts();
