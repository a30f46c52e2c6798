#pragma once
// Running the search dialogs from the program.

class wxWindow;
class CFilterCondition;

// The Search dialog, modal; true after OK.
bool RunSearchDialog(wxWindow* parent);
// The filter conditions dialog on the condition; true after OK (the condition written).
bool RunFilterConditionDialog(wxWindow* parent, CFilterCondition& condition);
// The condition editor of the search host: the filter-command popup and the filter conditions
// dialog (null: the defaults).
void InstallFilterConditionEditor(bool install);
