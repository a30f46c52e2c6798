#pragma once
// The task dialogs: the execute options of a task ("Select the program to run on alarm"),
// "Snooze Task", the task properties and recurrence, and "Find Task".

#include <string>

#include "platform/Time.h"

class CCalDate;
class CExec;
class CTask;
class CTaskList;
class wxDateTime;
class wxWindow;

// IDOK 1, IDCANCEL 2 or 1133 (Remove); text and exec hold what the dialog ended with.
int EditExecTaskOptions(wxWindow* parent, std::string& text, CExec& exec);
// The snooze span in seconds chosen from the offered one; false on Cancel.
bool AskSnoozeTask(wxWindow* parent, CTime base, long offered, long& chosen);
// The time of day that the snooze dialog shows for a time.
std::string SnoozeTimeText(CTime time);

// "Task properties" on the working copy for the occurrence; true on OK (the copy edited).
// edited is the task of the list being edited (its conflicts leave it out).
bool EditTaskProperties(wxWindow* parent, const CCalDate& occurrence, CTask& working, const CTask* edited,
                        CTaskList* list, bool handheld);
// "Event Recurrence" on the task; true on OK (the task changed).
bool EditRecurrence(wxWindow* parent, CTask& task, const CTask* edited, CTaskList* list, bool handheld);
// "Find Task" with the text to look for; true on OK with the text typed.
bool AskFindTask(wxWindow* parent, std::string& text);
// "Customize Warning": the warning time before the alarm; true on OK.
bool AskCustomWarning(wxWindow* parent, CTime alarm, long length, CTime& warning);

// "Diary for <date>" on text (CR lines): 1 OK (text taken), 2 closed, 1133 Delete.
int EditDiaryText(wxWindow* parent, const CCalDate& date, std::string& text, bool readOnly);

// Between the model's times and the pickers'.
wxDateTime ToWxDateTime(CTime time);
CTime FromWxDateTime(const wxDateTime& time);
