#pragma once
// Change type: one handler for the 26 commands that convert items into another kind. The
// command acts on the current item, on the shown children of an expanded topic, or on every
// selected item; the conversion of one item is the item's own.

#include <string>

#include "commands/CommandSupport.h"

// Kinds only this command uses besides the element type codes.
enum : int {
    KIND_GRID = 48,
    KIND_SHARED_FILE = 49,
    KIND_SELECTOR_GRID = 50,
    KIND_LOCAL_MAIL = 51,
    KIND_FORM_REPLY = 57,
    KIND_SYNCBASE = 58,
};

struct CChangeTypeCommand {
    int command;
    int kind;
    const char* kindName;
};
// The 26 commands in table order.
const CChangeTypeCommand* GetChangeTypeCommands(int& count);

// The kind a command converts into, 0 for an id outside the family.
int ChangeKindOfCommand(int command);
// The kind's name as the messages use it; empty for a kind without one.
std::string GetChangeKindName(int kind);

// The item has a parent and it, its topic and the kind allow the change.
bool CanChangeInto(CElementData* item, int kind);
// -1 unless the item is an expanded topic with shown children (and no form, calendar topic or
// task, or folder link); else how many shown children can change (stopping at the first one
// unless countAll).
int CountChildrenChangeableInto(CElementData* item, int kind, bool countAll);
// True while CountChildrenChangeableInto counts.
bool IsChangeTypeCounting();

bool OnUpdateChangeType(const CCommandScope& scope, int command);
void OnChangeType(const CCommandScope& scope, int command);
