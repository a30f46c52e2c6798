#pragma once
// The arrange commands of the main window: Hoist, Lower, Place To Top, Place To Bottom and Move
// into the next or prior topic, with their enabling tests. Each acts on the current item or on
// the selector's multi-selection and records one undo step. "Up" is towards the first selector
// line, so the top of a topic is its highest child index.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

// The elements on the selector lines above and below an item's line; null without one.
CElementData* GetElementAbove(CSelectorLines& lines, CElementData* element);
CElementData* GetElementBelow(CSelectorLines& lines, CElementData* element);

// Moves a child within its topic and the same child in every clone member of the topic; false
// when the topic is read-only or an index is out of range.
bool MoveChildWithClones(CCollectionData* topic, int from, int to);

// One-line moves: the item is dropped directly below the element two lines above it (Hoist) or
// on the line below its last line (Lower), as the top child when that element is an expanded
// topic. Answer the item at its new place, the item when the move was refused, null when
// nothing could be tried.
CElementData* HoistChild(const CCommandScope& scope, CElementData* item);
CElementData* LowerChild(const CCommandScope& scope, CElementData* item);

// Moves the item into the visible sibling topic below (next) or above it, at that topic's top
// (next) or bottom; testOnly answers whether it could.
bool MoveIntoNeighbourTopic(const CCommandScope& scope, CElementData* item, bool next, bool testOnly);

bool CanHoist(const CCommandScope& scope, bool quiet);
bool CanLower(const CCommandScope& scope, bool quiet);
bool CanPlaceToTop(const CCommandScope& scope, bool quiet);
bool CanPlaceToBottom(const CCommandScope& scope, bool quiet);
bool CanMoveIntoTopic(const CCommandScope& scope, bool next);

void OnHoist(const CCommandScope& scope);
void OnLower(const CCommandScope& scope);
void OnPlaceToTop(const CCommandScope& scope);
void OnPlaceToBottom(const CCommandScope& scope);
void OnMoveIntoNextTopic(const CCommandScope& scope);
void OnMoveIntoPriorTopic(const CCommandScope& scope);
