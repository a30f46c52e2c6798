/*
 * Command handlers that switch the search filter on and off, move items in and out of it, and
 * build filters by item kind or by due tickler. The switches change the mode through
 * EnterFilterMode and LeaveFilterMode and read it back through IsFiltering, so the menu state
 * follows the application. The views by kind all meet in ViewItemsByType, which sets the marks
 * first and enters filter mode afterwards. One table, built at start-up, pairs each command id
 * with a run handler and, for most ids, an update handler.
 */
#include "commands/FilterCommands.h"

#include <algorithm>
#include <iterator>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/SelectionOps.h"
#include "elements/ElemTickler.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/RegularExpression.h"
#include "foundation/CalDate.h"
#include "foundation/Messages.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"

namespace {

bool IsShiftHeld() { return CommandsHost().window.Get().IsShiftHeld(); }
bool IsFiltering() { return ElementsHost().application.Get().IsFilterModeOn(); }

// The multi-selection keeps only the items the filter shows.
void DropUnfilteredFromSelection()
{
    ICommandSelector& selector = CommandsHost().selector.Get();
    for (CElementData* item : selector.GetSelectedItems())
        if (!item->IsFilterMarked())
            selector.RemoveFromSelection(item);
}

void OnToggleFilter(int)
{
    LogUserAction("Toggle search filter");
    // With Shift held, turning off makes the same call as OnFilterOffKeepCurrent; without it, the
    // same call as OnFilterOffStay.
    if (IsFiltering()) {
        LeaveFilterMode(IsShiftHeld());
    } else {
        EnterFilterMode(true, false, true);
        // An item left selected without a filter mark would be hidden from the user but still be
        // reached by later commands on the selection.
        DropUnfilteredFromSelection();
    }
}

void OnUpdateToggleFilter(int, CItemCommandState& state)
{
    state.enabled = CElementModel::GetRootFile() != nullptr;
    state.checked = IsFiltering();
    state.text = ToggleFilterMenuText(state.checked);
    // The button's picture follows the mode: the table starts with the unfiltered one.
    static bool filterPictureShown = false;
    // The button is touched only when the mode differs from the picture last set. Going from
    // unfiltered to filtered sets picture 25 once, and later updates with the filter still on skip
    // the call.
    if (state.checked != filterPictureShown) {
        filterPictureShown = state.checked;
        FoundationHost().appServices.Get().SetToolbarButtonImage(ID_TOGGLE_FILTER, state.checked ? kFilterOnPicture : kFilterOffPicture);
    }
}

void OnFilterOffStay(int)
{
    LogUserAction("Turn search filter off");
    LeaveFilterMode(false);
}

void OnUpdateFilterOffStay(int, CItemCommandState& state)
{
    state.enabled = IsFiltering();
    state.checked = false;
}

void OnFilterOffKeepCurrent(int)
{
    LogUserAction("Turn search filter off and maintain the current item selection");
    LeaveFilterMode(true);
}

void OnUpdateFilterOffKeepCurrent(int, CItemCommandState& state)
{
    // Filtering alone is not enough here: a multi-selection disables this command, while
    // OnUpdateFilterOffStay ignores the selection.
    state.enabled = IsFiltering() && !HasMultiSelection();
}

void OnFilterOn(int)
{
    LogUserAction("Turn search filter on");
    // Unlike the toggle, this command does not take unmarked items out of the multi-selection.
    EnterFilterMode(false, false, true);
}

void OnUpdateFilterOn(int, CItemCommandState& state)
{
    state.enabled = CElementModel::GetRootFile() != nullptr;
    state.checked = IsFiltering();
}

// "-> Filter" and "<- Filter": the selected items, else the current item.
void OnFilterInOut(int command)
{
    // Any id other than ID_FILTER_FORWARD counts as taking out, so a further command bound to this
    // handler would remove items.
    const bool into = command == ID_FILTER_FORWARD;
    // The log names the current item only. With no current item the log line is left out, and the
    // action still runs on the command scope.
    if (CElementData* item = GetCurrentTarget())
        LogUserAction(("Place " + item->GetTypeName() + (into ? " into Filter" : " out of Filter")).c_str());
    into ? AddSelectionToFilter(GetCommandScope()) : RemoveSelectionFromFilter(GetCommandScope());
}

// The items whose texts hold a due text tickler become the filter; their markers are marked.
void OnFindTicklers(int)
{
    LogUserAction("Search for ticklers");
    CElementData* root = CElementModel::GetRootFile();
    if (!root) return;
    bool found = false;
    {
        // The inner block ends the wait cursor's life before the message box can open.
        COurWaitCursor wait("Searching for ticklers...");
        found = FilterDueTextTicklers(root, CCalDate::Today());
    }
    if (!found) {
        SafeMessageBox("No Ticklers were found.", Msg::IconInformation);
        return;
    }
    if (CElementData* first = SelectFirstFilteredItem(); first && first != root)
        first->MakeCurrent(false, false, 0);
}

void OnUpdateAlways(int, CItemCommandState& state) { state.enabled = true; }

void OnViewByType(int command) { ViewItemsByType({command}); }

void OnUpdateViewByType(int, CItemCommandState& state) { state.enabled = CElementModel::GetRootFile() != nullptr; }

void OnViewByTypeDialog(int)
{
    std::vector<int> commands;
    // The chosen ids go over in one call so that their marks add up; one call for each id would
    // leave only the last kind. A false answer from the dialog changes nothing.
    if (CommandsHost().dialogs.Get().ChooseViewByType(commands))
        ViewItemsByType(commands);
}

// These ids share one handler pair. A new view by kind needs its id in this list and must be one
// that ApplyViewFilter understands.
constexpr int kViewByTypeCommands[] = {
    ID_VIEW_UNREAD_EMAIL, ID_VIEW_DELIVERIES, ID_VIEW_FILES, ID_VIEW_OPEN_FILES, ID_VIEW_PINUPS,
    ID_VIEW_CALENDARS, ID_VIEW_DATABASES, ID_VIEW_OLE_OBJECTS, ID_VIEW_RECYCLE_BINS, ID_VIEW_ATTACHMENTS,
    ID_VIEW_WORKSPACE_GRIDS, ID_VIEW_REPORTS, ID_VIEW_EMAIL_FILTERS, ID_VIEW_TEMPLATES, ID_VIEW_TODO,
    ID_VIEW_FORM_REPLIES, ID_VIEW_DATA_SOURCES, ID_VIEW_READ_ONLY, ID_VIEW_IMAGES, ID_VIEW_FILE_LINKS,
    ID_VIEW_NEWSGROUPS, ID_VIEW_TICKLERS, ID_VIEW_LOCAL_MAIL, ID_VIEW_DEFAULT_TEMPLATES, ID_VIEW_CHECKMARKS,
    ID_VIEW_SEARCH_BARRIERS, ID_VIEW_WEB_PAGES, ID_VIEW_SELECTOR_GRIDS, ID_VIEW_RECEIVED_EMAIL,
    ID_VIEW_SENT_EMAIL, ID_VIEW_READY_EMAIL, ID_VIEW_SPAM_FILTERS, ID_VIEW_UNSENT_EMAIL, ID_VIEW_ALL_EMAIL,
    ID_VIEW_BOOKMARKS,
};

// Built once by the lambda and const afterwards, so the span that FilterCommands hands out keeps
// pointing at the same rows.
const std::vector<CMainCommand> kFilterCommands = [] {
    std::vector<CMainCommand> table = {
        {ID_TOGGLE_FILTER, OnToggleFilter, OnUpdateToggleFilter, true, true},
        {ID_FILTER_OFF_STAY, OnFilterOffStay, OnUpdateFilterOffStay, true, true},
        {ID_FILTER_OFF_KEEP_CURRENT, OnFilterOffKeepCurrent, OnUpdateFilterOffKeepCurrent, false, true},
        {ID_FILTER_ON, OnFilterOn, OnUpdateFilterOn, true, true},
        {ID_VIEW_BY_TYPE, OnViewByTypeDialog, OnUpdateViewByType, false, true},
        {ID_FILTER_FORWARD, OnFilterInOut, nullptr, false, true},
        {ID_FIND_TICKLERS, OnFindTicklers, OnUpdateAlways, false, true},
        {ID_FILTER_BACK, OnFilterInOut, nullptr, false, true},
    };
    for (int command : kViewByTypeCommands)
        table.push_back({command, OnViewByType, OnUpdateViewByType, false, true});
    return table;
}();

} // namespace

const char* ToggleFilterMenuText(bool filtering)
{
    return filtering ? "V&iew All Items\tF4" : "V&iew Filtered Items\tF4";
}

void ViewItemsByType(const std::vector<int>& commands)
{
    LogUserAction("View items by type");
    COurWaitCursor wait;
    CElementData* root = CElementModel::GetRootFile();
    CCollectionData* topic = root ? root->AsCollection() : nullptr;
    if (!topic)
        return;
    std::vector<int> views;
    // ID_VIEW_NOT_AMBIGUOUS is no kind to mark. It is left out here, and the difference in size
    // between the two lists tells later on that it was chosen.
    for (int command : commands)
        if (command != ID_VIEW_NOT_AMBIGUOUS) views.push_back(command);
    // With ID_VIEW_FILES and ID_VIEW_NOT_AMBIGUOUS, views has 1 entry against 2: the files are
    // shown and the duplicate check follows. With ID_VIEW_NOT_AMBIGUOUS alone it is 0 against 1,
    // and this block is skipped. An empty command list gives 0 against 0 and enters filter mode
    // with no kind applied.
    if (!views.empty() || views.size() == commands.size()) {
        topic->SetFilterMark(true);
        ClearFilterMarks(topic);
        // The last argument is false for the first view, which starts the marks afresh, and true
        // for later ones, which add to them.
        for (size_t i = 0; i < views.size(); ++i)
            ApplyViewFilter(topic, views[i], false, false, i > 0);
        EnterFilterMode(true, true, true);
    }
    // The duplicate check sets its own filter over the current Syncbase.
    if (views.size() != commands.size()) CommandsHost().syncViews.Get().CheckDuplicates();
}

std::span<const CMainCommand> FilterCommands() { return kFilterCommands; }
