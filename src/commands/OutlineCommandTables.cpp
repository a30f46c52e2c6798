/*
 * Binds the outline commands to their handlers through tables of command id, run function and
 * update function, handed out as spans. Commands of one group share a run and an update function,
 * which either branch on the id or pass it on to one common handler; the update function writes
 * its answer into the state it is given. A new command needs a table row and, where the shared
 * functions branch on the id, a case in both of them. The change type table is filled on the first
 * request, the others are plain arrays.
 */
#include "commands/OutlineCommandTables.h"

#include <vector>

#include "commands/ArrangeCommands.h"
#include "commands/AttributeToggles.h"
#include "commands/ChangeType.h"
#include "commands/ColumnCommands.h"
#include "commands/JoinSplit.h"
#include "commands/PromoteDemote.h"
#include "commands/SummaryCommands.h"
#include "commands/ViewCommands.h"

namespace {

// An id without a case does nothing here, so a row added to kArrangeCommands alone would give a
// command without effect.
void RunArrange(int command)
{
    const CCommandScope scope = GetCommandScope();
    switch (command) {
    case ID_HOIST: OnHoist(scope); break;
    case ID_LOWER: OnLower(scope); break;
    case ID_PLACE_TO_TOP: OnPlaceToTop(scope); break;
    case ID_PLACE_TO_BOTTOM: OnPlaceToBottom(scope); break;
    case ID_MOVE_INTO_NEXT_TOPIC: OnMoveIntoNextTopic(scope); break;
    case ID_MOVE_INTO_PRIOR_TOPIC: OnMoveIntoPriorTopic(scope); break;
    case ID_PROMOTE: OnPromote(scope); break;
    case ID_DEMOTE: OnDemote(scope); break;
    }
}

// An id without a case leaves state.enabled as the caller set it.
void UpdateArrange(int command, CItemCommandState& state)
{
    const CCommandScope scope = GetCommandScope();
    switch (command) {
    case ID_HOIST: state.enabled = CanHoist(scope, true); break;
    case ID_LOWER: state.enabled = CanLower(scope, true); break;
    case ID_PLACE_TO_TOP: state.enabled = CanPlaceToTop(scope, true); break;
    case ID_PLACE_TO_BOTTOM: state.enabled = CanPlaceToBottom(scope, true); break;
    // Both moves share one test, and its flag tells the direction: true for the next topic, false
    // for the prior one. It is not the same kind of flag as the true passed to the four tests
    // above.
    case ID_MOVE_INTO_NEXT_TOPIC: state.enabled = CanMoveIntoTopic(scope, true); break;
    case ID_MOVE_INTO_PRIOR_TOPIC: state.enabled = CanMoveIntoTopic(scope, false); break;
    case ID_PROMOTE: state.enabled = CanPromote(scope); break;
    case ID_DEMOTE: state.enabled = CanDemote(scope); break;
    }
}

// The command handlers run their enabling test themselves with the beep for a locked topic.
const CMainCommand kArrangeCommands[] = {
    {ID_PROMOTE, &RunArrange, &UpdateArrange},
    {ID_DEMOTE, &RunArrange, &UpdateArrange},
    {ID_PLACE_TO_TOP, &RunArrange, &UpdateArrange},
    {ID_PLACE_TO_BOTTOM, &RunArrange, &UpdateArrange},
    {ID_HOIST, &RunArrange, &UpdateArrange},
    {ID_LOWER, &RunArrange, &UpdateArrange},
    {ID_MOVE_INTO_NEXT_TOPIC, &RunArrange, &UpdateArrange},
    {ID_MOVE_INTO_PRIOR_TOPIC, &RunArrange, &UpdateArrange},
};

// One handler serves the whole group, so the id goes through unchanged for it to tell the commands
// apart.
void RunChangeType(int command) { OnChangeType(GetCommandScope(), command); }
void UpdateChangeType(int command, CItemCommandState& state) { state.enabled = OnUpdateChangeType(GetCommandScope(), command); }

void RunToggle(int command)
{
    const CCommandScope scope = GetCommandScope();
    switch (command) {
    case ID_SEARCH_BARRIER: OnSearchBarrier(scope); break;
    case ID_CHECKMARK: OnCheckmark(scope); break;
    case ID_TODO: OnTodo(scope); break;
    case ID_HOTSPOT: OnHotSpot(scope); break;
    case ID_RETAIN_EDIT_POSITION: OnRetainEditPosition(scope); break;
    case ID_SUPPORT_TEXT_FORMS: OnSupportTextForms(scope); break;
    case ID_MAXIMIZED_FRAME: OnMaximizedFrame(scope); break;
    case ID_AUTOSORT: OnAutoSort(scope); break;
    case ID_BULLETS_AND_NUMBERING: OnTopicNumbering(scope); break;
    }
}

// The toggle tests answer two things in one call: the return value becomes state.enabled, and
// state.checked goes along as the second argument for the check mark.
void UpdateToggle(int command, CItemCommandState& state)
{
    const CCommandScope scope = GetCommandScope();
    switch (command) {
    case ID_SEARCH_BARRIER: state.enabled = OnUpdateSearchBarrier(scope, state.checked); break;
    case ID_CHECKMARK: state.enabled = OnUpdateCheckmark(scope, state.checked); break;
    case ID_TODO: state.enabled = OnUpdateTodo(scope, state.checked); break;
    case ID_HOTSPOT: state.enabled = OnUpdateHotSpot(scope, state.checked); break;
    case ID_RETAIN_EDIT_POSITION: state.enabled = OnUpdateRetainEditPosition(scope, state.checked); break;
    case ID_SUPPORT_TEXT_FORMS: state.enabled = OnUpdateSupportTextForms(scope, state.checked); break;
    case ID_MAXIMIZED_FRAME: state.enabled = OnUpdateMaximizedFrame(scope, state.checked); break;
    case ID_AUTOSORT: state.enabled = OnUpdateAutoSort(scope, state.checked); break;
    // Numbering is no on/off attribute here: its test gets no state.checked, which stays as the
    // caller left it.
    case ID_BULLETS_AND_NUMBERING: state.enabled = OnUpdateTopicNumbering(scope); break;
    }
}

// The fourth value is true in exactly those rows whose test in UpdateToggle receives
// state.checked; keep the two in step when adding a command.
const CMainCommand kToggleCommands[] = {
    {ID_RETAIN_EDIT_POSITION, &RunToggle, &UpdateToggle, true},
    {ID_SEARCH_BARRIER, &RunToggle, &UpdateToggle, true},
    {ID_SUPPORT_TEXT_FORMS, &RunToggle, &UpdateToggle, true},
    {ID_MAXIMIZED_FRAME, &RunToggle, &UpdateToggle, true},
    {ID_AUTOSORT, &RunToggle, &UpdateToggle, true},
    {ID_CHECKMARK, &RunToggle, &UpdateToggle, true},
    {ID_TODO, &RunToggle, &UpdateToggle, true},
    {ID_HOTSPOT, &RunToggle, &UpdateToggle, true},
    {ID_BULLETS_AND_NUMBERING, &RunToggle, &UpdateToggle},
};

// ID_JOIN is the one id tested, so whatever else is routed here splits. A third row in
// kJoinSplitCommands would run OnSplit until it had a branch of its own.
void RunJoinSplit(int command)
{
    if (command == ID_JOIN)
        OnJoin(GetCommandScope());
    else
        OnSplit(GetCommandScope());
}

void UpdateJoinSplit(int command, CItemCommandState& state)
{
    // Chooses by the same rule as RunJoinSplit, so that the enabled state belongs to the handler
    // that would run.
    state.enabled = command == ID_JOIN ? OnUpdateJoin(GetCommandScope()) : OnUpdateSplit(GetCommandScope());
}

const CMainCommand kJoinSplitCommands[] = {
    {ID_JOIN, &RunJoinSplit, &UpdateJoinSplit},
    {ID_SPLIT, &RunJoinSplit, &UpdateJoinSplit},
};

// Sort and sum have handlers of their own; the other seven ids of kColumnCommands share
// OnColumnCommand, which gets the id as well.
void RunColumnCommand(int command)
{
    const CCommandScope scope = GetCommandScope();
    if (command == ID_SORT_COLUMN)
        OnSortColumn(scope);
    else if (command == ID_SUM_NUMBERS)
        OnSumColumn(scope);
    else
        OnColumnCommand(scope, command);
}

// Must branch as RunColumnCommand does. An id given its own handler there but not here would be
// enabled by the test of a different handler.
void UpdateColumnCommand(int command, CItemCommandState& state)
{
    const CCommandScope scope = GetCommandScope();
    if (command == ID_SORT_COLUMN)
        state.enabled = OnUpdateSortColumn(scope);
    else if (command == ID_SUM_NUMBERS)
        state.enabled = OnUpdateSumColumn(scope);
    else
        state.enabled = OnUpdateColumnCommand(scope, command);
}

const CMainCommand kColumnCommands[] = {
    {ID_SUM_NUMBERS, &RunColumnCommand, &UpdateColumnCommand},
    {ID_INSERT_COLUMN, &RunColumnCommand, &UpdateColumnCommand},
    {ID_DELETE_COLUMN, &RunColumnCommand, &UpdateColumnCommand},
    {ID_CLEAR_COLUMN, &RunColumnCommand, &UpdateColumnCommand},
    {ID_MOVE_COLUMN_RIGHT, &RunColumnCommand, &UpdateColumnCommand},
    {ID_MOVE_COLUMN_LEFT, &RunColumnCommand, &UpdateColumnCommand},
    {ID_JOIN_COLUMNS, &RunColumnCommand, &UpdateColumnCommand},
    {ID_SORT_COLUMN, &RunColumnCommand, &UpdateColumnCommand},
    {ID_ADD_COLUMN, &RunColumnCommand, &UpdateColumnCommand},
};

void RunGoto(int command) { OnGotoSpecialTopic(GetCommandScope(), command); }
// The test needs the id alone, while the run function also hands over the scope.
void UpdateGoto(int command, CItemCommandState& state) { state.enabled = OnUpdateGotoSpecialTopic(command); }

// The unread e-mail row names no update function, so that member keeps its default value; the goto
// rows share one pair of functions.
const CMainCommand kViewCommands[] = {
    {ID_FIND_NEXT_UNREAD_EMAIL, [](int) { OnFindNextUnreadEMail(GetCommandScope()); }},
    {ID_GOTO_INBOX, &RunGoto, &UpdateGoto},
    {ID_GOTO_OUTBOX, &RunGoto, &UpdateGoto},
    {ID_GOTO_SENT_ITEMS, &RunGoto, &UpdateGoto},
    {ID_GOTO_TICKLER_ITEMS, &RunGoto, &UpdateGoto},
    {ID_GOTO_TRANSPORTED_DATA, &RunGoto, &UpdateGoto},
};

// With a single command there is nothing to dispatch, so both lambdas ignore the id.
const CMainCommand kSummaryCommands[] = {
    {ID_SUMMARY, [](int) { OnSummary(GetCommandScope()); },
     [](int, CItemCommandState& state) { state.enabled = OnUpdateSummary(GetCommandScope()); }},
};

} // namespace

std::span<const CMainCommand> ArrangeCommands() { return kArrangeCommands; }

// The rows are derived from GetChangeTypeCommands, so an entry added to that list gets its command
// here without an edit.
std::span<const CMainCommand> ChangeTypeCommands()
{
    // Built once, on the first call. The returned span points into this vector, so it has to be
    // static: a local one would be gone when the caller reads the rows.
    static const std::vector<CMainCommand> table = [] {
        std::vector<CMainCommand> list;
        int count = 0;
        // The call reports the number of entries through count; 3 entries give 3 rows, and 0 gives
        // an empty table.
        const CChangeTypeCommand* commands = GetChangeTypeCommands(count);
        for (int i = 0; i < count; ++i)
            list.push_back({commands[i].command, &RunChangeType, &UpdateChangeType});
        return list;
    }();
    return table;
}

std::span<const CMainCommand> AttributeToggleCommands() { return kToggleCommands; }

std::span<const CMainCommand> JoinSplitCommands() { return kJoinSplitCommands; }

std::span<const CMainCommand> SelectorColumnCommands() { return kColumnCommands; }

std::span<const CMainCommand> SummaryCommands() { return kSummaryCommands; }

std::span<const CMainCommand> ViewCommands() { return kViewCommands; }
