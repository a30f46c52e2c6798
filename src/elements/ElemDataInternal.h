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

// Whether an undo snapshot is being taken on this thread (the copy keeps the stamp).
bool IsTakingUndoSnapshot();

} // namespace elements_detail

// Raised while an undo snapshot copies elements (undo records find items by stamp).
void SetTakingUndoSnapshot(bool on);
