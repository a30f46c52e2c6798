#pragma once
// Delete Selection and Duplicate: the delete locks of the target and of every selected item,
// the count question of a selection, the one-item deletion through the element model, and the
// copy of the current item placed below it as one undo step.

#include <span>
#include <vector>

#include "commands/CommandFrame.h"
#include "foundation/CommandIds.h"

namespace DeleteCmd {
constexpr int DeleteSelection = ID_DELETE_SELECTION;
constexpr int Duplicate = 61458;
} // namespace DeleteCmd

// The undo code of a duplicate: recorded as the insertion a paste of the item would make.
constexpr int kUndoDuplicate = 82;

// A field of an e-mail or a report: neither deleted nor renamed by the commands.
bool IsProtectedField(CElementData* item);

// The body of Delete Selection; with ask clear no question and no dialog is shown.
void DeleteSelection(bool ask);
// The warning about delete-locked items, for one item or for a selection.
void ShowDeleteLockedWarning(bool several);
// The question before a selection is deleted, formatted with the count.
std::string DeleteSelectionQuestion(int count, bool permanent, bool filterMode);
// Deletes the items without questions, bottom line first, as one undo step: mode 0 the items,
// 3 only their links. Items that are delete-locked or read-only stay.
void DeleteItemsSilently(const std::vector<CElementData*>& items, int mode);

void OnUpdateDeleteSelection(int command, CItemCommandState& state);
void OnDuplicateItem(int command);

std::span<const CMainCommand> DeleteCommands();
