#pragma once
// The Edit commands that work on items as wholes: undo and redo of item edits, caption editing.

#include <span>
#include <string>

#include "commands/CommandFrame.h"
#include "foundation/CommandIds.h"

class CCollectionData;

namespace EditCmd {
constexpr int Undo = ID_EDIT_UNDO;
constexpr int Redo = ID_EDIT_REDO;
constexpr int CaptionEdit = 788;
constexpr int Restore = 1400;
constexpr int ShowAsSelectorGrid = 1504;
} // namespace EditCmd

// Undo and Redo answer the status text they leave: the step's name with " undone" or
// " redone", or "Undo failed" / "Redo failed"; empty when there was nothing to do.
std::string PerformUndo();
std::string PerformRedo();

// Caption Edit: the target's caption is edited in place in the selector; with the selector
// turned off the current item enters edit mode in its window instead.
void OnCaptionEdit();
void OnUpdateCaptionEdit(int command, CItemCommandState& state);

// Restore (1400): the selected items, the shown children of a Recycle Bin, or the one item,
// back to their former places.
void OnRestoreFromRecycleBin();

// The topic "Show e-mail messages as selector grid..." works on: the item whose menu was opened,
// else the current item, when it is a topic that may change and may show a grid; null otherwise.
CCollectionData* SelectorGridTarget();

std::span<const CMainCommand> EditCommands();
