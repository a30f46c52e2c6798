#pragma once
// Attribute toggles of the main window: Search Barrier, Checkmark, Todo, HotSpot, Retain Edit
// Position, Support Text Forms and Maximized Frame on the current item, on the selected items, or on an expanded
// topic's children after a question (one undo step each, except the topic-wide frame walk, whose
// question says it cannot be undone); Autosort opens the topic's automatic sorting, Bullets and
// Numbering the topic's numbering sheet.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

// -1 unless several lines are selected and one qualifies; else that item's bit.
int GetSelectionBarrierState(const CCommandScope& scope);
int GetSelectionCheckmarkState(const CCommandScope& scope);
int GetSelectionTodoState(const CCommandScope& scope);

// Enabling: answers whether the command is enabled; checked receives its check mark.
bool OnUpdateSearchBarrier(const CCommandScope& scope, bool& checked);
bool OnUpdateCheckmark(const CCommandScope& scope, bool& checked);
void OnSearchBarrier(const CCommandScope& scope);
void OnCheckmark(const CCommandScope& scope);
// Todo on the selected items (after a question) or on the current item.
bool OnUpdateTodo(const CCommandScope& scope, bool& checked);
void OnTodo(const CCommandScope& scope);
// HotSpot in the same two forms: the selected items after a question, or the current item.
int GetSelectionHotSpotState(const CCommandScope& scope);
bool OnUpdateHotSpot(const CCommandScope& scope, bool& checked);
void OnHotSpot(const CCommandScope& scope);

bool OnUpdateRetainEditPosition(const CCommandScope& scope, bool& checked);
bool OnUpdateSupportTextForms(const CCommandScope& scope, bool& checked);
bool OnUpdateMaximizedFrame(const CCommandScope& scope, bool& checked);
bool OnUpdateAutoSort(const CCommandScope& scope, bool& checked);
// Bullets and Numbering (1337) on a topic: its "Bullets and Numbering" sheet.
bool OnUpdateTopicNumbering(const CCommandScope& scope);
void OnTopicNumbering(const CCommandScope& scope);
void OnRetainEditPosition(const CCommandScope& scope);
void OnSupportTextForms(const CCommandScope& scope);
void OnMaximizedFrame(const CCommandScope& scope);
void OnAutoSort(const CCommandScope& scope);
