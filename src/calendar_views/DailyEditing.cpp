/*
 * Decides what edits, toggles, pastes, warning choices and drops do to calendar tasks, without
 * touching a window. Edits of a line are built on a copy of its task, which is returned to the
 * caller to put in place. A placeholder line is a task with the empty bit; CommittedCopy and
 * ToggledTaskCopy turn it into a real one and give it the new-task defaults through
 * ApplyNewTaskDefaults. Column numbers, heading buttons, keys and hints share the numbering of
 * ColumnAction, so their tables must stay in step.
 */
#include "calendar_views/DailyEditing.h"

#include <algorithm>
#include <memory>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "platform/AsciiText.h"

void ApplyNewTaskDefaults(CTask& task, int colorIndex, const CTask& defaults)
{
    std::uint32_t flags = (task.GetFlags() & ~TF_COLOR_MASK) | (std::uint32_t(colorIndex) & TF_COLOR_MASK);
    task.SetFlags(flags);
    const CTaskRecurrence* recurrence = defaults.GetRecurrence();
    // The recurrence is cloned because the task owns its own; null removes one the task already
    // had.
    task.SetRecurrence(recurrence && !task.IsTickler() ? std::make_unique<CTaskRecurrence>(*recurrence) : nullptr);
    if (task.IsTickler()) {
        // A tickler stops here: its alarm, monthly, e-mail and selector bits stay as they were.
        task.SetWarning(WU_NONE, 0);
        return;
    }
    task.SetWarning(defaults.GetWarningUnit(), defaults.GetWarningCount());
    if (defaults.GetWarningUnit() == WU_CUSTOM)
        task.SetCustomWarningSpan(defaults.GetCustomWarningSpan());
    constexpr std::uint32_t kCopied = TF_ALARM | TF_MONTHLY;
    // Clears before setting, so a bit that is off in the template is also turned off in the task.
    task.SetFlags((task.GetFlags() & ~kCopied) | (defaults.GetFlags() & kCopied));
    task.SetFlags2((task.GetFlags2() & ~3u) | (defaults.GetFlags2() & 3u));
}

LineCommit CommitOfLineText(const CTask& task, const std::string& text)
{
    if (text.empty())
        return task.IsEmpty() ? LineCommit::Nothing : LineCommit::Delete;
    return LineCommit::Replace;
}

CTask CommittedCopy(const CTask& task, const std::string& text, int colorIndex, const CTask& defaults)
{
    CTask copy(task);
    // Asked before the empty bit is cleared below; afterwards a placeholder could not be told from
    // a real task.
    if (copy.IsEmpty())
        ApplyNewTaskDefaults(copy, colorIndex, defaults);
    copy.SetText(text);
    copy.SetFlags(copy.GetFlags() & ~TF_EMPTY);
    return copy;
}

std::string TaskTextFromClipboardText(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skips the LF of a pair: "a\r\nb\r\n" becomes "a\rb\r" and, after the last step, "a\rb".
        // An LF without a CR before it is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return out;
}

void InsertedTaskTimes(const CCalDate& shown, const CTask* current, long rangeBegin, long interval, CTime& start,
                       CTime& end)
{
    const CTime midnight = LocalMidnight(shown);
    long offset = rangeBegin;
    if (current) {
        const CTime at = current->GetStart();
        const CTime itsMidnight = LocalMidnight(current->GetStartDate());
        // Seconds since the current task's own midnight: a start of 09:30:45 gives 34245, cut to
        // 34200 below, so the new task starts at 09:30 on the shown date.
        offset = long(at - itsMidnight);
    }
    // The hour and minute only.
    offset = offset / 60 * 60;
    start = midnight + offset;
    end = start + interval;
}

PastePlacement PlacePastedTask(CTask& pasted, const CTask* target, const CCalDate& shown)
{
    // Without a target the pasted task keeps its own tickler bit, and only its date is set here.
    if (!target) {
        pasted.MoveToDate(shown);
        return PastePlacement::Add;
    }
    const bool tickler = target->IsTickler();
    pasted.SetFlags(tickler ? pasted.GetFlags() | TF_TICKLER : pasted.GetFlags() & ~TF_TICKLER);
    const CTime start = target->GetStartTimeOn(shown);
    // A tickler has no time of its own: its end is its start.
    pasted.SetTimes(start, tickler ? start : target->GetEndTimeOn(shown));
    pasted.MoveToDate(shown);
    return target->IsEmpty() ? PastePlacement::ReplacePlaceholder : PastePlacement::Add;
}

int DailyColumnAt(int x, const std::vector<int>& stops)
{
    // Stops are exclusive right edges: with stops 20 and 40, x = 19 is column 0, x = 20 is column
    // 1 and x = 40 falls through to 9.
    for (int column = 0; column < int(stops.size()) && column < 9; ++column)
        if (x < stops[std::size_t(column)])
            return column;
    return 9;
}

std::string DailyColumnHint(int column)
{
    static const char* const kHints[10] = {
        "Click to toggle the event as done",
        "Click to display task in monthly view",
        "Click to setup a recurring event",
        "Click to toggle alarm at the time of event",
        "Click to setup an executable event",
        "Click to toggle \"Send task by E-mail on Alarm\"",
        "Click to toggle \"Display Task In Selector on alarm\"",
        "Click to choose a warning time for an alarm",
        "When this event occurs",
        "Click to edit this task",
    };
    return column >= 0 && column < 10 ? kHints[column] : std::string();
}

// ---- the column actions ---------------------------------------------------------------------------

namespace {
// The index is the action number, which ColumnActionOfCommand returns; the image numbers follow an
// order of their own.
constexpr ColumnHeadingButton kHeadingButtons[kColumnHeadingCount] = {
    {1189, 0, "Mark the event as Done"},
    {1188, 4, "Display task in monthly view"},
    {1191, 1, "Setup a recurring event"},
    {1192, 3, "Toggle alarm at the time of event"},
    {1520, 6, "Setup an Executable event"},
    {1421, 8, "Toggle \"Send task by E-mail on Alarm\""},
    {1552, 9, "Display Task In Selector on alarm"},
    {1415, 7, "Setup warning"},
};
constexpr std::uint32_t kFlags2EMail = 1u << 0;
constexpr std::uint32_t kFlags2ShowInSelector = 1u << 1;
} // namespace

const ColumnHeadingButton& GetColumnHeadingButton(int k)
{
    // An index out of range yields the first button, so the reference is always valid.
    return kHeadingButtons[k >= 0 && k < kColumnHeadingCount ? k : 0];
}

int ColumnActionOfCommand(int command)
{
    // The buttons stand in the order of the actions.
    for (int k = 0; k < kColumnHeadingCount; ++k)
        if (kHeadingButtons[k].command == command)
            return k;
    return -1;
}

int ColumnActionOfKey(int key)
{
    // A letter's place is its action: E gives 4, the executable event, and L gives 5, the e-mail
    // option.
    static const char kKeys[] = "DMRAELSW";
    // The range check comes before the cast, which would otherwise cut a key code such as 0x144
    // down to 'D'.
    if (key >= 0 && key < 0x80)
        key = UpperAscii(static_cast<char>(key));
    for (int action = 0; kKeys[action]; ++action)
        if (kKeys[action] == key)
            return action;
    return -1;
}

int ListTaskCommandAction(int command)
{
    switch (command) {
    case 768: return kActionDone;
    case 812: return kActionMonthly;
    case 770: return kActionRecurrence;
    case 793: return kActionAlarm;
    default: return -1;
    }
}

void ListTaskCommandState(int command, const CTask* task, bool& enabled, bool& checked)
{
    const int action = ListTaskCommandAction(command);
    // Null and placeholder lines fail here, which also keeps the tests below from reading through
    // a null task.
    const bool real = task && !task->IsEmpty();
    enabled = real && (action == kActionDone || action == kActionMonthly || !task->IsTickler());
    checked = real && ((action == kActionDone && (task->GetFlags() & TF_DONE)) ||
                       (action == kActionMonthly && (task->GetFlags() & TF_MONTHLY)));
}

std::vector<HeadingSpan> LayoutColumnHeadings(int width, const std::vector<int>& stops)
{
    std::vector<HeadingSpan> spans(kColumnHeadingCount);
    const int warningWidth = stops.size() > 7 ? stops[7] - stops[6] : 0;
    const int each = std::max(0, (width - warningWidth) / 7);
    for (int k = 0; k < 7; ++k)
        spans[std::size_t(k)] = {k * each, each};
    // The last button takes the rounding remainder: with width 205 and a warning column of 60,
    // seven buttons get 145 / 7 = 20 each and the eighth starts at 140 with width 65.
    spans[7] = {7 * each, std::max(0, width - 7 * each)};
    return spans;
}

CTask UntitledTaskFrom(const CTask& placeholder, int colorIndex, const CTask& defaults)
{
    CTask task(placeholder);
    task.SetText("Untitled");
    task.SetFlags(task.GetFlags() & ~TF_EMPTY);
    ApplyNewTaskDefaults(task, colorIndex, defaults);
    return task;
}

bool IsToggleAction(int action)
{
    return action == kActionDone || action == kActionMonthly || action == kActionAlarm || action == kActionEMail ||
           action == kActionSelector;
}

bool SendsByEMail(const CTask& task) { return (task.GetFlags2() & kFlags2EMail) != 0; }

CTask ToggledTaskCopy(const CTask& task, int action, const CCalDate& date, bool ask, int colorIndex,
                      const CTask& defaults)
{
    // Remembered now, since UntitledTaskFrom clears the empty bit.
    const bool made = task.IsEmpty();
    CTask copy = made ? UntitledTaskFrom(task, colorIndex, defaults) : CTask(task);
    // A new task may already have the bit from the template. With the alarm on there, a flip would
    // switch off the very alarm that was clicked, so the bit is set instead.
    const auto flip = [&](std::uint32_t flags, std::uint32_t bit) { return made ? flags | bit : flags ^ bit; };
    switch (action) {
    // Done is judged for the given date, not for the task as a whole, which matters for a
    // recurring task.
    case kActionDone: copy.MarkDone(made || !copy.IsDoneOn(date), date, ask); break;
    case kActionMonthly: copy.SetFlags(flip(copy.GetFlags(), TF_MONTHLY)); break;
    case kActionAlarm: copy.SetFlags(flip(copy.GetFlags(), TF_ALARM)); break;
    case kActionEMail: copy.SetFlags2(flip(copy.GetFlags2(), kFlags2EMail)); break;
    case kActionSelector: copy.SetFlags2(flip(copy.GetFlags2(), kFlags2ShowInSelector)); break;
    // Other actions change no flag, but a placeholder still comes back as an "Untitled" task.
    default: break;
    }
    return copy;
}

// ---- the warning menu ----------------------------------------------------------------------------

namespace {
// WarningMenuEntries relies on these positions: None and Custom... at 0 and 1, minutes and hours
// from 2, days and weeks from 12.
constexpr WarningPreset kPresets[kWarningPresetCount] = {
    {"None", 16384, WU_NONE, 0},        {"Custom...", 16385, WU_CUSTOM, 0}, {"5 Minutes", 16386, WU_MINUTES, 5},
    {"10 Minutes", 16387, WU_MINUTES, 10}, {"15 Minutes", 16388, WU_MINUTES, 15}, {"20 Minutes", 16389, WU_MINUTES, 20},
    {"30 Minutes", 16390, WU_MINUTES, 30}, {"45 Minutes", 16391, WU_MINUTES, 45}, {"1 Hour", 16392, WU_HOURS, 1},
    {"2 Hours", 16393, WU_HOURS, 2},    {"4 Hours", 16394, WU_HOURS, 4},    {"8 Hours", 16395, WU_HOURS, 8},
    {"1 Day", 16396, WU_DAYS, 1},       {"2 Days", 16397, WU_DAYS, 2},      {"4 Days", 16398, WU_DAYS, 4},
    {"1 Week", 16399, WU_WEEKS, 1},
};
}

// An entry out of range counts as None, so ApplyWarningPreset would then remove the warning.
const WarningPreset& GetWarningPreset(int entry) { return kPresets[entry >= 0 && entry < kWarningPresetCount ? entry : 0]; }

std::vector<int> WarningMenuEntries(bool tickler)
{
    std::vector<int> entries{0, 1};
    // Ticklers begin at "1 Day"; the minute and hour presets are left out for them.
    for (int entry = tickler ? 12 : 2; entry < kWarningPresetCount; ++entry)
        entries.push_back(entry);
    return entries;
}

bool IsWarningPresetChecked(int entry, const CTask& task)
{
    const WarningPreset& preset = GetWarningPreset(entry);
    if (preset.unit != task.GetWarningUnit())
        return false;
    // The unit must match as well as the amount: a warning of 60 minutes does not check "1 Hour".
    // None and Custom... match by unit alone.
    return preset.unit == WU_CUSTOM || preset.unit == WU_NONE || preset.amount == task.GetWarningCount();
}

void ApplyWarningPreset(CTask& task, int entry)
{
    const WarningPreset& preset = GetWarningPreset(entry);
    if (preset.unit == WU_CUSTOM)
        return;
    task.SetWarning(preset.unit, preset.amount);
}

// ---- drops on a date -------------------------------------------------------------------------------

DateDropKind DecideDateDropKind(const DateDropOffer& offer)
{
    if (offer.readOnly)
        return DateDropKind::None;
    // A dragged program item settles the matter: an unusable one is refused even if the drag also
    // offers an event or files.
    if (offer.itemDragged)
        return offer.itemUsable ? DateDropKind::Item : DateDropKind::None;
    if (offer.hasEvent)
        return DateDropKind::Task;
    if (offer.hasFiles)
        return DateDropKind::Files;
    return DateDropKind::None;
}

int DateDropEffect(DateDropKind kind, bool onDate, bool ownTaskStartsThere)
{
    if (!onDate)
        return kDropEffectNone;
    switch (kind) {
    // Dropping a task on the date where it already starts would move nothing, so it is refused.
    case DateDropKind::Task: return ownTaskStartsThere ? kDropEffectNone : kDropEffectMove;
    case DateDropKind::Item: return kDropEffectLink;
    // The desktop's file drags offer copy and move, never link.
    case DateDropKind::Files: return kDropEffectCopy;
    case DateDropKind::None: break;
    }
    return kDropEffectNone;
}

CTask NewTicklerTaskOn(const CCalDate& date, const CTask& defaults)
{
    CTask task(defaults);
    const CTime at = LocalMidnight(date) + 8 * 3600L;
    task.SetTimes(at, at);
    // The copy brings along whatever the template holds, so recurrence, executable and link id are
    // removed to leave a plain single tickler.
    task.SetRecurrence(nullptr);
    task.SetExec(nullptr);
    task.SetLinkIdValue(0);
    task.SetFlags((task.GetFlags() & ~(TF_EMPTY | TF_DONE)) | TF_TICKLER | TF_ALARM);
    return task;
}

std::string FileTitleOf(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Only the last extension goes: "/tmp/report.tar.gz" gives "report.tar". A dot in first place
    // is no extension, so ".profile" stays whole.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
