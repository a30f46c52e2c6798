#pragma once
// Shared between the element model's units; not for other folders.

#include <cstdint>

class CElementData;
struct GUID;

namespace elements_detail {

// Live-element set.
void EnterLiveSet(CElementData* element, uint64_t serial);
bool LeaveLiveSet(CElementData* element);
uint64_t NextSerial();

// Lock pool: gives back everything an element still holds (destruction).
void ReleaseAllLockUses(CElementData* element);

// Stamps and ids read from records.
uint32_t CurrentSeconds();

// Recycle Bins: the kind test and the first Recycle Bin among an element's ancestors.
bool IsRecycleBinKind(const CElementData* element);
CElementData* FirstRecycleBinAbove(const CElementData* element);
// The first Recycle Bin above lies in the tree and is not the global one.
bool IsBelowForeignRecycleBin(const CElementData* element);

// Takes the element alone (not its descendants) out of its clone group.
void LeaveCloneGroup(CElementData* element);

// Whether an undo snapshot is being taken on this thread (the copy keeps the stamp).
bool IsTakingUndoSnapshot();

// The filter mark and the last filter result (layout bit 7) take a test's answer.
void SetFilterResult(CElementData* element, bool on);

} // namespace elements_detail

// Raised while an undo snapshot copies elements (undo records find items by stamp).
void SetTakingUndoSnapshot(bool on);
