#pragma once
// The rules of the calendar window's task commands without a window: the delete question's
// buttons, a task's link (its id or its bracketed text), the warning rows and the colours.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CalDate.h"
#include "foundation/Messages.h"

class CTask;

// The delete question's answers beside Yes (6), No (2) and Help.
constexpr int kDeleteLinkOnly = 7;
constexpr int kDeleteOnlyThisDate = 5;
constexpr int kDeleteTaskHelpTopic = 136;

// "&Yes", "&Link Only" (linked: the default), "&Only this date" (a recurring task occurring on
// date that is not its own start date), "&No", "&Help".
std::vector<CMessageButton> DeleteTaskButtons(const CTask& task, const CCalDate& date);

// The bracketed link of a text: from its first "[" to the next "]" after it. False without both.
bool FindBracketedLink(const std::string& text, std::size_t& open, std::size_t& close);
// The text between the brackets, line feeds removed; empty without a bracketed link.
std::string BracketedLinkText(const std::string& text);
// A link id, or a bracketed link in a task that is not an empty slot.
bool HasTaskLink(const CTask& task);
// The link id cleared, or else the bracketed link cut out with its brackets; false when there
// was nothing to remove.
bool RemoveTaskLink(CTask& task);

// The warning commands 16384 + row.
constexpr int kWarningCommandBase = 16384;
constexpr int kWarningRowCount = 16;
struct TaskWarningRow {
    const char* text;
    int kind;
    int amount;
};
const TaskWarningRow& WarningRow(int row);
// Whether the row changes the task: a tickler takes only None, Custom and the rows of a day and
// longer; an empty slot takes none.
bool WarningRowApplies(const CTask& task, int row);
// Kind and amount of the row; false when the row does not apply.
bool ApplyWarningRow(CTask& task, int row);

// The colour commands 12288 + n; n above 15 names the default task colour (16).
constexpr int kColorCommandBase = 12288;
constexpr int kDefaultTaskColorIndex = 16;
int ColorIndexOfCommand(int command);
void SetTaskColorIndex(CTask& task, int index);

// The task New Task offers in its dialog: a copy of the template (the current line or task, an
// empty slot giving its times) or, without one, an hour from the day's begin on date (hours and
// minutes of dayBegin); "New Task", no longer an empty slot, with the new-task defaults.
CTask NewTaskFromTemplate(const CTask* templateTask, const CCalDate& date, long dayBegin, int colorIndex,
                          const CTask& defaults);
// The copy that takes the link id: an empty slot without a link becomes a real "Untitled" task
// with the new-task defaults first.
CTask LinkedTaskCopy(const CTask& task, std::uint32_t linkId, int colorIndex, const CTask& defaults);
