#pragma once
// The editing rules of a calendar's window without the windows: what a committed line text does,
// the defaults of new tasks, the tasks made by Insert and by a paste onto a line, the warning
// menu's presets, and what a drop on a date of the grid means.

#include <string>
#include <vector>

#include "foundation/CalDate.h"
#include "platform/Time.h"

class CTask;

// ---- the day's list ----------------------------------------------------------------------------

// The colour index, recurrence (none for ticklers), warning, alarm, shown-in-grid and the alarm's
// mail and selector options of a new task, from the template of new tasks.
void ApplyNewTaskDefaults(CTask& task, int colorIndex, const CTask& defaults);

enum class LineCommit { Delete, Nothing, Replace };
// What the text typed into a line does to its task.
LineCommit CommitOfLineText(const CTask& task, const std::string& text);
// The copy that replaces the line's task: a placeholder's gets the new-task defaults; the text set
// and the empty bit cleared.
CTask CommittedCopy(const CTask& task, const std::string& text, int colorIndex, const CTask& defaults);

// Clipboard text as a task's text: CR LF pairs become CR, one trailing CR goes.
std::string TaskTextFromClipboardText(std::string text);

// The times of the task Insert makes: the shown date at the current task's start time (at the
// range begin without one), one interval long.
void InsertedTaskTimes(const CCalDate& shown, const CTask* current, long rangeBegin, long interval, CTime& start,
                       CTime& end);

enum class PastePlacement { Add, ReplacePlaceholder };
// Places a pasted task for the target line (null: none) on the shown date: with a target it takes
// the target's tickler bit, start and (unless a tickler) end.
PastePlacement PlacePastedTask(CTask& pasted, const CTask* target, const CCalDate& shown);

// The list's column under x (the tab stops 0..8 of the list; at or right of stop 8's end 9).
int DailyColumnAt(int x, const std::vector<int>& stops);
// The status bar's hint for the column under the mouse (0..9); empty for another.
std::string DailyColumnHint(int column);

// ---- the column actions ---------------------------------------------------------------------------

// The task actions, numbered like the list's columns.
enum ColumnAction : int {
    kActionDone = 0, kActionMonthly = 1, kActionRecurrence = 2, kActionAlarm = 3, kActionExec = 4, kActionEMail = 5,
    kActionSelector = 6, kActionWarning = 7, kActionTimes = 8, kActionText = 9,
};
// The buttons of the column headings, left to right: seven over the icon columns, the eighth over
// the warning column. image: the list's mark (0-based).
struct ColumnHeadingButton {
    int command;
    int image;
    const char* tip;
};
constexpr int kColumnHeadingCount = 8;
const ColumnHeadingButton& GetColumnHeadingButton(int k);
// The action of a heading's command, -1 for another command.
int ColumnActionOfCommand(int command);
// The action of a key on the list (D M R A E L S W, either case), -1 for another key.
int ColumnActionOfKey(int key);
// The list's own task commands (768 done, 812 monthly, 770 recurrence, 793 alarm): their action, -1
// for another command; enabled on a task line (recurrence and alarm not on a tickler), checked by
// the task's done or monthly bit.
int ListTaskCommandAction(int command);
void ListTaskCommandState(int command, const CTask* task, bool& enabled, bool& checked);
// The left edges and widths of the heading buttons in a heading width wide: the first seven
// (width - warning column) / 7 each from the left, the eighth over the warning column (stops 6..7).
struct HeadingSpan {
    int left = 0;
    int width = 0;
};
std::vector<HeadingSpan> LayoutColumnHeadings(int width, const std::vector<int>& stops);
// A placeholder made a real task: "Untitled", no longer empty, with the new-task defaults.
CTask UntitledTaskFrom(const CTask& placeholder, int colorIndex, const CTask& defaults);
// The copy a toggling action (done, shown in the grid, alarm, e-mail on alarm, Selector on alarm)
// makes of the task on date: a placeholder becomes an "Untitled" task first and gets the flag set
// rather than toggled. Done asks its questions of a recurring task when ask is set.
bool IsToggleAction(int action);
CTask ToggledTaskCopy(const CTask& task, int action, const CCalDate& date, bool ask, int colorIndex,
                      const CTask& defaults);
// Whether the task sends itself by e-mail on alarm.
bool SendsByEMail(const CTask& task);

// ---- the warning menu ----------------------------------------------------------------------------

struct WarningPreset {
    const char* text;
    int command;
    int unit;
    int amount;
};
constexpr int kWarningPresetCount = 16;
const WarningPreset& GetWarningPreset(int entry);
// The entries a task's menu offers: None, Custom..., then 2..15 for a timed task, 12..15 for a
// tickler.
std::vector<int> WarningMenuEntries(bool tickler);
bool IsWarningPresetChecked(int entry, const CTask& task);
// Sets a preset's warning (not Custom..., which asks for its time first).
void ApplyWarningPreset(CTask& task, int entry);

// ---- drops on a date of the grid ---------------------------------------------------------------------

enum class DateDropKind { None, Task, Item, Files };
struct DateDropOffer {
    bool readOnly = false;
    bool itemDragged = false; // an item of the program is being dragged
    bool itemUsable = false;  // that item is not read-only or already has a link id
    bool hasEvent = false;    // "Korvane Event"
    bool hasFiles = false;    // a file list
};
DateDropKind DecideDateDropKind(const DateDropOffer& offer);
constexpr int kDropEffectNone = 0;
constexpr int kDropEffectCopy = 1;
constexpr int kDropEffectMove = 2;
constexpr int kDropEffectLink = 4;
// The effect over a point (move for a task, link for an item, copy for files): onDate whether it
// is a date, ownTaskStartsThere whether the task
// dragged out of this grid starts on that date.
int DateDropEffect(DateDropKind kind, bool onDate, bool ownTaskStartsThere);
// A tickler at 08:00 local time on the date made from the template of new tasks, with the alarm.
CTask NewTicklerTaskOn(const CCalDate& date, const CTask& defaults);
// A file's name without its folder and extension.
std::string FileTitleOf(const std::string& path);
