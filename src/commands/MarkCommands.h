#pragma once
// Marks set or cleared over several items: the toolbar's caption colour and tickler for the
// current item, the selected items or, after a question, a topic's children or descendants;
// Remove ToDo marks for a topic and everything below it, collapsed topics included.

#include <span>

#include "foundation/CommandIds.h"

class CCollectionData;
class CElementData;
class CTime;
struct CMainCommand;

// Whether the item counts as one item for group operations: every kind that is not a topic, and
// a form made only of fields.
bool CountsAsOneItem(CElementData* item);

// The palette's colour (0 to 17) for the selected items, else for the current item; an expanded
// topic asks "Set caption color?" for its children or all its descendants.
void SetSelectionColor(int colour);
// The same with the tickler box's time, or with none, which removes the ticklers ("Set tickler
// for?").
void SetSelectionTickler(const CTime* due);

// The topic Remove ToDo marks works on: the item whose menu was opened, else the current item,
// when it is a topic that may change; null otherwise.
CCollectionData* RemoveToDoMarksTarget();
// Clears the marks below topic and of topic itself, one undo record an item; read-only items
// keep theirs.
void RemoveToDoMarks(CCollectionData* topic);

std::span<const CMainCommand> MarkCommands();
