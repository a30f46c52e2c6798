/*
 * Holds the decisions behind the task commands: the delete question's buttons, links, warnings,
 * colours and new or linked tasks. A task can be linked in two ways, by a link id or by text in
 * square brackets, and the link id is looked at first. Colour and the empty and tickler states
 * share one flags word, so changes to it have to keep the other bits.
 */
#include "calendar_views/TaskCommands.h"

#include <algorithm>

#include "calendar/CalDataTask.h"
#include "calendar_views/DailyEditing.h"

std::vector<CMessageButton> DeleteTaskButtons(const CTask& task, const CCalDate& date)
{
    const bool linked = task.GetLinkId() != 0;
    // The third value is true on one button: Link Only for a task with a link id, Yes otherwise. A
    // bracketed link in the text does not count here.
    std::vector<CMessageButton> buttons{{"&Yes", Msg::IdYes, !linked}};
    if (linked)
        buttons.push_back({"&Link Only", kDeleteLinkOnly, true});
    if (task.IsRepeating() && task.OccursOn(date) && date != task.GetStartDate())
        buttons.push_back({"&Only this date", kDeleteOnlyThisDate, false});
    buttons.push_back({"&No", Msg::IdCancel, false});
    buttons.push_back({"&Help", Msg::IdHelp, false, kDeleteTaskHelpTopic});
    return buttons;
}

// Takes the first opening bracket and the first closing one after it: "a] [b]" gives 3 and 5. Use
// open and close only when the result is true. Empty brackets also count as a link.
bool FindBracketedLink(const std::string& text, std::size_t& open, std::size_t& close)
{
    open = text.find('[');
    if (open == std::string::npos)
        return false;
    close = text.find(']', open + 1);
    return close != std::string::npos;
}

std::string BracketedLinkText(const std::string& text)
{
    std::size_t open = 0, close = 0;
    if (!FindBracketedLink(text, open, close))
        return {};
    std::string link = text.substr(open + 1, close - open - 1);
    // A link broken over several lines is joined again.
    link.erase(std::remove(link.begin(), link.end(), '\n'), link.end());
    return link;
}

bool HasTaskLink(const CTask& task)
{
    if (task.IsEmpty())
        return false;
    std::size_t open = 0, close = 0;
    return task.GetLinkId() != 0 || FindBracketedLink(task.GetText(), open, close);
}

// Removes one link per call: a task with both a link id and a bracketed link loses the id first
// and still has a link afterwards.
bool RemoveTaskLink(CTask& task)
{
    if (task.GetLinkId() != 0) {
        task.SetLinkIdValue(0);
        return true;
    }
    std::size_t open = 0, close = 0;
    if (!FindBracketedLink(task.GetText(), open, close))
        return false;
    std::string text = task.GetText();
    text.erase(open, close - open + 1);
    // A task whose whole text was its link stays a task (an empty one would not be saved).
    const std::uint32_t flags = task.GetFlags();
    task.SetText(text);
    task.SetFlags(flags);
    return true;
}

namespace {
// The order matters: WarningRowApplies relies on None and Custom being rows 0 and 1 and on the day
// rows starting at 12. A row inserted before those shifts its limits.
constexpr TaskWarningRow kWarningRows[kWarningRowCount] = {
    {"None", WU_NONE, 0},      {"Custom...", WU_CUSTOM, 0}, {"5 Minutes", WU_MINUTES, 5}, {"10 Minutes", WU_MINUTES, 10},
    {"15 Minutes", WU_MINUTES, 15}, {"20 Minutes", WU_MINUTES, 20}, {"30 Minutes", WU_MINUTES, 30},
    {"45 Minutes", WU_MINUTES, 45}, {"1 Hour", WU_HOURS, 1},     {"2 Hours", WU_HOURS, 2},
    {"4 Hours", WU_HOURS, 4},       {"8 Hours", WU_HOURS, 8},     {"1 Day", WU_DAYS, 1},
    {"2 Days", WU_DAYS, 2},         {"4 Days", WU_DAYS, 4},       {"1 Week", WU_WEEKS, 1},
};
}

const TaskWarningRow& WarningRow(int row) { return kWarningRows[std::clamp(row, 0, kWarningRowCount - 1)]; }

bool WarningRowApplies(const CTask& task, int row)
{
    if (row < 0 || row >= kWarningRowCount || task.IsEmpty())
        return false;
    // A tickler has no time of day: a warning shorter than a day means nothing on it.
    return !task.IsTickler() || row <= 1 || row >= 12;
}

bool ApplyWarningRow(CTask& task, int row)
{
    if (!WarningRowApplies(task, row))
        return false;
    task.SetWarning(WarningRow(row).kind, WarningRow(row).amount);
    return true;
}

int ColorIndexOfCommand(int command)
{
    const int n = command - kColorCommandBase;
    // Offsets 0 to 15 are the colour itself, higher ones mean the default colour, and commands
    // below the base give 0.
    return n > 15 ? kDefaultTaskColorIndex : std::max(0, n);
}

void SetTaskColorIndex(CTask& task, int index)
{
    // The index is or-ed into the flags unshifted, so without the clamp -1 would set every bit.
    const auto bits = static_cast<std::uint32_t>(std::clamp(index, 0, kDefaultTaskColorIndex));
    task.SetFlags((task.GetFlags() & ~TF_COLOR_MASK) | bits);
}

CTask NewTaskFromTemplate(const CTask* templateTask, const CCalDate& date, long dayBegin, int colorIndex,
                          const CTask& defaults)
{
    CTask task;
    if (templateTask) {
        task = *templateTask;
    } else {
        // The day begin is cut to the full minute: 30659 seconds becomes 30600, which is 8:30.
        // Both date and dayBegin count just without a template; a template keeps its own times.
        const CTime start = LocalMidnight(date) + dayBegin / 60 * 60;
        task = CTask(start, start + 3600);
        task.SetFlags(task.GetFlags() & ~TF_TICKLER);
    }
    task.SetText("New Task");
    task.SetFlags(task.GetFlags() & ~TF_EMPTY);
    ApplyNewTaskDefaults(task, colorIndex, defaults);
    return task;
}

CTask LinkedTaskCopy(const CTask& task, std::uint32_t linkId, int colorIndex, const CTask& defaults)
{
    // A blank task without a link id is replaced by an untitled one, others are copied as they
    // are. The given task stays unchanged, and linkId replaces an id the copy brought along.
    CTask copy = task.IsEmpty() && task.GetLinkId() == 0 ? UntitledTaskFrom(task, colorIndex, defaults) : CTask(task);
    copy.SetLinkIdValue(linkId);
    return copy;
}
