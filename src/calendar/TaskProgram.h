#pragma once
// Starting a task's program or document. A program comes from files, clipboards and imports, so
// it runs only once the user confirmed that program, with those parameters and that folder, on
// this machine; the confirmations are kept in the user's registry store.

#include <string>
#include <vector>

class CExec;

// The parameters split at blanks; double quotes group and are dropped.
std::vector<std::string> SplitTaskParameters(const std::string& text);
// The folder the program starts in: its own when the object says so, else the start folder.
std::string GetTaskProgramFolder(const CExec& exec);
// Program, parameters and folder as the confirmation question shows them.
std::string DescribeTaskProgram(const CExec& exec);
bool IsTaskProgramConfirmed(const CExec& exec);
void ConfirmTaskProgram(const CExec& exec);
// Starts the object's program (a document opens with the desktop's handler). Unconfirmed, the
// user is asked first; confirmedNow (the dialog's "Test running") counts as the confirmation.
// False when nothing started: no object, nothing to run, not confirmed, a missing file.
bool RunTaskProgram(const CExec* exec, bool confirmedNow = false);
