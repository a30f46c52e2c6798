#pragma once
// The Join and Split commands of the main window with their enabling tests. Join merges the
// current item with the item on the line below it, the shown children of an expanded topic into
// its top child, or the selected items into the first of them. Split cuts a note at the note
// delimiter (or at every line), gives the items a filter shows in a topic to a new topic beside
// it, or makes one topic of each part of an empty topic's caption. Each is one undo step.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

// Join of the multi-selection: at least two entries, no two of one clone group, and every
// further item and the first accept each other.
bool CanJoinSelection(const CCommandScope& scope);

bool OnUpdateJoin(const CCommandScope& scope);
bool OnUpdateSplit(const CCommandScope& scope);
void OnJoin(const CCommandScope& scope);
void OnSplit(const CCommandScope& scope);

// The kinds of split. With no receiving topic they are the command itself (they ask, record undo
// and leave filter mode); with one they are a step of a topic's split.
void SplitNote(CElementData* note);
void SplitFilteredTopic(CCollectionData* topic, CCollectionData* receiving);
