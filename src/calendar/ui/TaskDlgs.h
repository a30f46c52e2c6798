#pragma once
// The task dialogs: the execute options of a task ("Select the program to run on alarm") and
// "Snooze Task".

#include <string>

#include "platform/Time.h"

class CExec;
class wxWindow;

// IDOK 1, IDCANCEL 2 or 1133 (Remove); text and exec hold what the dialog ended with.
int EditExecTaskOptions(wxWindow* parent, std::string& text, CExec& exec);
// The snooze span in seconds chosen from the offered one; false on Cancel.
bool AskSnoozeTask(wxWindow* parent, CTime base, long offered, long& chosen);
// The time of day that the snooze dialog shows for a time.
std::string SnoozeTimeText(CTime time);
