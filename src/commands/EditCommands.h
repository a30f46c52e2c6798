#pragma once
// The Edit commands that work on items as wholes: undo and redo of item edits.

#include <span>
#include <string>

#include "commands/CommandFrame.h"

namespace EditCmd {
constexpr int Undo = 57643;
constexpr int Redo = 57644;
} // namespace EditCmd

// Undo and Redo answer the status text they leave: the step's name with " undone" or
// " redone", or "Undo failed" / "Redo failed"; empty when there was nothing to do.
std::string PerformUndo();
std::string PerformRedo();

std::span<const CMainCommand> EditCommands();
