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
