#pragma once
// Clone Selected Item and De-Clone: a clone of the target placed on the line above it as one
// undo step, and a clone taken out of its clone group after a question. View clones shows the
// target's clone group in filter mode; Shows all clones every item that has a clone.

#include <span>

#include "commands/CommandFrame.h"

namespace CloneCmd {
constexpr int Clone = 61532;
constexpr int DeClone = 61694;
constexpr int ViewClones = 61552;
constexpr int ShowAllClones = 61683;
} // namespace CloneCmd

// The undo code of an inserted clone ("Insert Clone").
constexpr int kUndoInsertClone = 100;

// The item may be cloned: its parent is writable, it lies in no calendar and is bound to no
// external file.
bool IsCloneable(CElementData* item);

void OnCloneSelectedItem();
void OnDeClone();
void OnViewClones();

std::span<const CMainCommand> CloneCommands();
