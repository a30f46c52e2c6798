/*
 * Draws the entries of theFolderList as tabs in a toolbar band and carries out the mouse, keyboard
 * and menu commands on them. m_counts and m_rightEdges run parallel to the global list by index,
 * and m_current is the tab the commands act on, with -1 for none. OnPaint computes m_layout, and
 * the mouse handlers test their hits against that last painted layout. Commands change a folder,
 * bring the counts up to date and end in RefreshFolders, which repaints and lets the toolbar
 * manager adjust the band; OnIdle picks up changes made elsewhere. A shared CFolderPaneState
 * remembers the current folder's name from one pane to the next.
 */
#include "selector/ui/FolderPane.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <mutex>

#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/ui/KvIcons.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/FontOptionsPage.h"
#include "selector/ui/Selector.h"
#include "selector/ui/FolderPaneCursor.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"

namespace {

constexpr int kToggleFolder = 813;
constexpr int kNewFolder = 815;
constexpr int kDeleteFolder = 806;
constexpr int kShowFolder = 811;
constexpr int kGoNextFolder = 808;
constexpr int kUpdateFolders = 809;
constexpr int kClearFolder = 61508;
constexpr int kFolderProperties = 61557;
constexpr int kAddFiltered = 61693;
// Not bound as a menu command in the constructor; OnKeyDown passes it to RunCommand for the menu
// key and Shift+F10.
constexpr int kContextMenuKey = 936;
constexpr int kFolderHelpTopic = 70;
constexpr int kMaxFontHeight = 14;

// User-interface thread only.
CFolderPane* g_pane = nullptr;

using CListLock = std::lock_guard<std::recursive_mutex>;

int FolderCount()
{
    CListLock lock(theFolderListLock);
    return int(theFolderList.size());
}

CElementData* CurrentTarget() { return FolderTargetItem(CElementData::CurrentElement); }

// The current item when it can take folder entries: not inside a foreign Recycle Bin.
CElementData* ToggleTarget()
{
    CElementData* item = CurrentTarget();
    return item && !item->IsInForeignRecycleBin() ? item : nullptr;
}

wxColour ToWx(COLORREF color) { return wxColour(GetRValue(color), GetGValue(color), GetBValue(color)); }
COLORREF FromWx(const wxColour& color) { return RGB(color.Red(), color.Green(), color.Blue()); }

} // namespace

CFolderPane* GetFolderPane() { return g_pane; }

FolderPaneFactory MakeFolderPaneFactory()
{
    // One state object for the factory's lifetime: the lambda holds it, so each pane it makes
    // finds what the previous one left there.
    auto state = std::make_shared<CFolderPaneState>();
    return [state](CToolBarMgr& manager, wxWindow* rebar) -> IFolderBandPane* {
        return new CFolderPane(&manager, rebar, kFolderBandId, state);
    };
}

const wxCursor& FolderDragCursor()
{
    // Made on the first call and kept from then on. The themed names are tried in order, and the
    // stock hand serves when the theme has neither.
    static const wxCursor cursor = [] {
        for (const char* name : {"dnd-move", "grabbing"}) {
            const wxCursor themed = ThemeCursor(name);
            if (themed.IsOk())
                return themed;
        }
        return wxCursor(wxCURSOR_HAND);
    }();
    return cursor;
}

wxMenu* FolderMenuToWx(const CKorvaneMenu& model)
{
    // The caller owns the returned menu; ShowFolderMenu puts it into a unique_ptr.
    auto* menu = new wxMenu;
    for (const CKorvaneMenu::CEntry& entry : model.Entries()) {
        if (entry.type == CKorvaneMenu::CEntry::Separator) {
            menu->AppendSeparator();
            continue;
        }
        auto* item = new wxMenuItem(menu, CommandToWxId(uint32_t(entry.command)), CodePageToWx(entry.text));
        // Image 0 means no icon. An icon that cannot be loaded leaves a plain text entry. The
        // bitmap is set before Append, because some wxWidgets ports build the native item at that
        // point.
        if (entry.image)
            if (const wxBitmap bitmap = MenuIconBitmap(entry.image); bitmap.IsOk())
                item->SetBitmap(bitmap);
        menu->Append(item);
    }
    return menu;
}

CFolderPane::CFolderPane(CToolBarMgr* manager, wxWindow* parent, wxWindowID id,
                         std::shared_ptr<CFolderPaneState> state)
    : CBasePane(parent, id, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, "FolderPane", false), m_manager(manager),
      m_state(state ? std::move(state) : std::make_shared<CFolderPaneState>()), m_current(m_state->current)
{
    g_pane = this;
    // The tab that was current when the band hid, wherever its folder is now.
    if (!m_state->currentName.empty()) {
        // Folders may have been moved or deleted while no pane existed, so the name is tried
        // before the index. If the name is gone, the index is capped to the last folder: index 5
        // with three folders left becomes 2, and with no folders it becomes -1.
        const int found = FindFolderByName(m_state->currentName);
        m_current = found >= 0 ? found : std::min(m_current, FolderCount() - 1);
    }
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CFolderPane::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CFolderPane::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &CFolderPane::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CFolderPane::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CFolderPane::OnMotion, this);
    Bind(wxEVT_SET_FOCUS, &CFolderPane::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CFolderPane::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &CFolderPane::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CFolderPane::OnChar, this);
    Bind(wxEVT_IDLE, &CFolderPane::OnIdle, this);
    // wxWidgets expects a window that captures the mouse to handle losing it. The capture is
    // already gone here, which is why EndDrag tests HasCapture before releasing.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
    // Each command gets the same two handlers; they turn the wx id back into the command number,
    // so a new command needs an entry here and in IsCommandEnabled and RunCommand.
    for (int command : {kToggleFolder, kNewFolder, kDeleteFolder, kShowFolder, kGoNextFolder, kUpdateFolders,
                        kClearFolder, kFolderProperties, kAddFiltered}) {
        Bind(wxEVT_MENU, &CFolderPane::OnMenuCommand, this, CommandToWxId(command));
        Bind(wxEVT_UPDATE_UI, &CFolderPane::OnUpdateMenuCommand, this, CommandToWxId(command));
    }
    // The base pane's right-button handler would open its own menu; ours comes first.
    Bind(wxEVT_RIGHT_UP, &CFolderPane::OnRightUp, this);
}

CFolderPane::~CFolderPane()
{
    // With no current tab the name is empty, and the next pane then skips the search by name.
    m_state->currentName = FolderName(m_current);
    // A window must not be destroyed while it holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
    // Cleared only if it still points here, so a newer pane that registered itself before this one
    // went away stays known.
    if (g_pane == this) g_pane = nullptr;
}

// ---- Folders -------------------------------------------------------------------------------------

CFolderData* CFolderPane::FolderAt(int index) const
{
    // The lock covers the lookup only. FolderName and IsFolderEmpty take it themselves first, so
    // the list cannot change while they read the folder. An index out of range, -1 included, gives
    // null.
    CListLock lock(theFolderListLock);
    return index >= 0 && index < int(theFolderList.size()) ? theFolderList[std::size_t(index)] : nullptr;
}

std::string CFolderPane::FolderName(int index) const
{
    // Held until the name is copied. FolderAt locks again on the same thread, which works because
    // the mutex is recursive.
    CListLock lock(theFolderListLock);
    CFolderData* folder = FolderAt(index);
    return folder ? folder->m_strName : std::string();
}

int CFolderPane::GetMemberCount(int index) const
{
    // m_counts can be shorter than the folder list until the next count; a tab without an entry
    // counts as having no members.
    return index >= 0 && index < int(m_counts.size()) ? m_counts[std::size_t(index)] : 0;
}

void CFolderPane::CountFolder(int index)
{
    const int count = FolderCount();
    // Resizing keeps the counts of the other folders and gives new entries 0; an index out of
    // range does no more than this.
    m_counts.resize(std::size_t(count), 0);
    if (index >= 0 && index < count) m_counts[std::size_t(index)] = CountFolderMembers(CElementModel::GetRootFile(), FolderName(index));
}

void CFolderPane::CountAll()
{
    const int count = FolderCount();
    m_counts.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) CountFolder(i);
}

void CFolderPane::RefreshFolders(bool recount)
{
    if (recount) CountAll();
    Refresh();
    // The band is updated as well as the pane, because a changed name, highlight or number of
    // folders can change the room the tabs need.
    if (m_manager) m_manager->UpdateFolderBand();
}

bool CFolderPane::IsFolderEmpty(int index)
{
    CListLock lock(theFolderListLock);
    CFolderData* folder = FolderAt(index);
    if (!folder) return true;
    // A differing length shows that folders came or went since the last count, so the numbers are
    // taken afresh before they are used.
    if (int(m_counts.size()) != FolderCount()) CountAll();
    // A folder without members still isn't empty when it has conditions of its own.
    return GetMemberCount(index) == 0 && folder->empty();
}

void CFolderPane::SetCurrentFolder(int index)
{
    // -1 is accepted and means no current tab. Anything else out of range is reported and leaves
    // the current tab unchanged.
    if (index < -1 || index >= FolderCount()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    MakeCurrent(index);
}

void CFolderPane::MakeCurrent(int index)
{
    if (index == m_current) return;
    m_current = index;
    // OnPaint uses m_current only while the pane has the focus; without it the drawing would come
    // out the same.
    if (HasFocus()) Refresh();
}

bool CFolderPane::ShowFolderAsked(int index)
{
    CFolderData* folder = FolderAt(index);
    if (!folder) return false;
    // The question comes only for an empty folder; answering no gives false, just like a folder
    // that does not exist.
    if (IsFolderEmpty(index) &&
        !AskYesNo("This Folder is empty.\nDo you wish to activate Folder anyway?", Msg::IdiQuestion, true))
        return false;
    return ActivateFolder(folder, nullptr);
}

void CFolderPane::ActivateAgainWhenShown(int index)
{
    // Activates the folder again only when it is the filter now in force, so the filtered view
    // takes in the change. Other folders must not be activated as a side effect of an edit.
    if (CFolderData* folder = FolderAt(index); folder && IsActiveFilterList(folder)) ActivateFolder(folder, nullptr);
}

void CFolderPane::AfterFolderChange(int index, bool recount)
{
    // The count comes before the refresh, because the tab's fill colour depends on it. Callers
    // that have set the count themselves, such as ClearFolderAsked, pass false.
    if (recount) CountFolder(index);
    RefreshFolders(false);
    ActivateAgainWhenShown(index);
}

void CFolderPane::ToggleItems(int index, int add)
{
    const std::string name = FolderName(index);
    if (name.empty()) return;
    {
        COurWaitCursor wait("Processing...");
        CSelectorBox* box = GetMainSelectorBox();
        std::vector<CElementData*> items;
        // A multiple selection takes precedence over the current item. The items are collected
        // first and changed afterwards in one call; selection entries whose element no longer
        // resolves are skipped.
        if (box && box->Selector().MultiSelection().HasMultiSelection()) {
            for (const CMultieSelection::CSingleSelection& entry : box->Selector().MultiSelection().Entries())
                if (CElementData* item = entry.element.Get()) items.push_back(item);
        } else if (CElementData* item = CurrentTarget()) {
            items.push_back(item);
        }
        ToggleFolderItems(items, name, add);
    }
    AfterFolderChange(index, true);
    if (CSelectorBox* box = GetMainSelectorBox()) box->Selector().Refresh();
}

bool CFolderPane::ClearFolderAsked(int index)
{
    const std::string name = FolderName(index);
    if (name.empty()) return false;
    if (!AskYesNo(name + "\nClear Folder?\n\nNote: items assigned to Folder will not be deleted.\nOnly static items "
                         "which were assigned to Folder manually will be removed.",
                  Msg::IdiQuestion, false, kFolderHelpTopic))
        return false;
    // Folder names travel as a list in which \x01 ends each name, so even a single name gets its
    // terminator.
    if (CElementData* root = CElementModel::GetRootFile()) root->RemoveFromFolders(name + '\x01');
    RemoveFolderInUndoRecords(name);
    // The new count is known to be 0, so it is written directly instead of walking the tree again;
    // the resize makes sure the entry exists.
    m_counts.resize(std::size_t(FolderCount()), 0);
    if (index < int(m_counts.size())) m_counts[std::size_t(index)] = 0;
    AfterFolderChange(index, false);
    return true;
}

bool CFolderPane::DeleteFolderAsked(int index)
{
    const std::string name = FolderName(index);
    // Tested by index rather than by name, so a folder with an empty name can still be deleted.
    if (index < 0 || index >= FolderCount()) return false;
    if (!AskYesNo(name + "\nDelete Folder ?\n\nNote: Items in folder will not be deleted.", Msg::IdiQuestion, false,
                  kFolderHelpTopic))
        return false;
    // Worked out before the deletion, since it needs the old number of folders.
    m_current = CurrentAfterFolderDelete(m_current, index, FolderCount());
    DeleteFolder(index, true);
    // The folders behind the deleted one move down by one index, so the counts no longer line up
    // and are all taken again.
    RefreshFolders(true);
    return true;
}

void CFolderPane::NewFolder()
{
    LogUserAction("New folder");
    // The current tab, or -1 for none, tells CreateFolder where the new folder goes. A negative
    // result leaves the current tab as it was.
    const int index = CreateFolder(m_current >= 0 ? m_current : -1);
    if (index >= 0) m_current = index;
    RefreshFolders(true);
}

void CFolderPane::GoNext()
{
    const std::string name = FolderName(m_current);
    if (name.empty()) return;
    COurWaitCursor wait("Looking for " + name + " ...");
    // The search starts from the current item; when it finds nothing, the current item stays.
    if (CElementData* found = FindNextFolderMember(CurrentTarget(), CElementModel::GetRootFile(), name))
        found->MakeCurrent(false, false, 0);
}

void CFolderPane::UpdateFolders()
{
    std::string names;
    {
        COurWaitCursor wait("Updating Folder List ...");
        GetFolderNames(names);
        // The separator ends the last name too, so that names collected from the tree can follow;
        // an empty list gets none.
        if (!names.empty()) names += '\x01';
        if (CElementData* root = CElementModel::GetRootFile()) root->CollectFolders(names);
    }
    SelectorHost().folderDialogs.Get().UpdateFolders(this, names);
    // The pane can be destroyed while the dialog is open. The destructor clears g_pane, so this
    // comparison tells whether the pane still exists without touching its members.
    if (g_pane == this) RecountAndRefresh();
}

void CFolderPane::AddFiltered()
{
    const std::string name = FolderName(m_current);
    if (name.empty()) return;
    AddFolderToShownItems(CElementModel::GetRootFile(), name);
    AfterFolderChange(m_current, true);
}

void CFolderPane::Beep() { wxBell(); }

// ---- Commands ------------------------------------------------------------------------------------

bool CFolderPane::IsCommandEnabled(int command)
{
    switch (command) {
    case kNewFolder:
    case kUpdateFolders:
    case kContextMenuKey: return true;
    // Needs an item as well as a tab: with no current item, or one in a foreign Recycle Bin, the
    // command is disabled, and BuildFolderMenu leaves it out for the same reason.
    case kToggleFolder: return m_current >= 0 && ToggleTarget();
    case kDeleteFolder:
    case kShowFolder:
    case kGoNextFolder:
    case kClearFolder:
    case kFolderProperties:
    case kAddFiltered: return m_current >= 0 && m_current < FolderCount();
    default: return false;
    }
}

void CFolderPane::RunCommand(int command)
{
    struct Trace { int command; const char* text; };
    static constexpr Trace kTraces[] = {
        {kNewFolder, "New folder"},          {kDeleteFolder, "Delete folder"},
        {kShowFolder, "Show folder"},        {kToggleFolder, "Folder - toggle"},
        {kGoNextFolder, "Folder - go next"}, {kUpdateFolders, "Update folders"},
        {kClearFolder, "Clear folder"},      {kFolderProperties, "Folder Properties"},
        {kAddFiltered, "Add filtered items to Folder"},
    };
    // Handled ahead of the trace loop because NewFolder logs for itself; the Insert key calls it
    // directly, and passing through the loop would log it twice.
    if (command == kNewFolder) {
        // CreateFolder writes nothing; the trace is the pane's.
        NewFolder();
        return;
    }
    for (const Trace& trace : kTraces)
        if (trace.command == command) LogUserAction(trace.text);
    if (command == kUpdateFolders) {
        UpdateFolders();
        return;
    }
    if (command == kContextMenuKey) {
        // The menu opens at the right edge of the current tab, halfway down the pane. The edges
        // come from the latest layout, so a tab that has not been laid out yet opens no menu.
        if (m_current >= 0 && m_current < int(m_rightEdges.size()))
            ShowFolderMenu(ClientToScreen(wxPoint(m_rightEdges[std::size_t(m_current)], GetClientSize().y / 2)));
        return;
    }
    // The commands above work without a tab; those below act on m_current, which may have become
    // invalid since the menu was built.
    if (m_current < 0 || m_current >= FolderCount()) return;
    switch (command) {
    case kDeleteFolder: DeleteFolderAsked(m_current); break;
    case kShowFolder: ShowFolderAsked(m_current); break;
    case kToggleFolder:
        // The item is tested again, as the current one can have changed between the menu and this
        // delayed call.
        if (ToggleTarget()) ToggleItems(m_current, -1);
        break;
    case kGoNextFolder: GoNext(); break;
    case kClearFolder: ClearFolderAsked(m_current); break;
    case kFolderProperties: {
        CFolderData* folder = FolderAt(m_current);
        // Noted before the dialog opens, so that a folder shown at that time is activated again
        // with its edited properties. A cancelled dialog changes nothing.
        const bool shown = IsActiveFilterList(folder);
        if (EditFolder(m_current)) {
            if (shown) ActivateFolder(folder, nullptr);
            RefreshFolders(true);
        }
        break;
    }
    case kAddFiltered: AddFiltered(); break;
    default: break;
    }
}

void CFolderPane::OnMenuCommand(wxCommandEvent& event)
{
    // After the menu has closed: a command may ask questions or change the bands.
    const int command = int(WxIdToCommand(event.GetId()));
    // wxWidgets drops the pending calls of a window that is destroyed in the meantime, so the
    // captured pane is still there when this runs.
    CallAfter([this, command] { RunCommand(command); });
}

void CFolderPane::OnUpdateMenuCommand(wxUpdateUIEvent& event)
{
    event.Enable(IsCommandEnabled(int(WxIdToCommand(event.GetId()))));
}

CKorvaneMenu CFolderPane::BuildFolderMenu()
{
    CKorvaneMenu menu;
    const auto add = [&menu](const char* text, int command) {
        const bool badge = theBarSettings.markNewFeatures && IsNewFeatureCommand(uint32_t(command));
        menu.AppendItem(text, command, badge ? kNewFeatureIcon : 0);
    };
    // Without a current tab, as after a right click beside the tabs, only New and Update are
    // offered.
    const bool hasTab = m_current >= 0 && m_current < FolderCount();
    if (hasTab)
        if (CElementData* item = ToggleTarget())
            add(item->IsInFolder(FolderName(m_current)) ? "Remove from &Tab" : "&Toggle", kToggleFolder);
    if (hasTab) {
        add("&Search", kShowFolder);
        add("&Go Next", kGoNextFolder);
        add("&Add Filtered", kAddFiltered);
        menu.AppendSeparator();
        add("&Clear", kClearFolder);
        add("&Delete", kDeleteFolder);
        add("&Properties...", kFolderProperties);
        menu.AppendSeparator();
    }
    add("&New...", kNewFolder);
    add("&Update...", kUpdateFolders);
    return menu;
}

void CFolderPane::ShowFolderMenu(const wxPoint& screenPoint)
{
    // PopupMenu returns only after the menu has closed, so the menu lives long enough here; the
    // chosen command runs later through OnMenuCommand.
    std::unique_ptr<wxMenu> menu(FolderMenuToWx(BuildFolderMenu()));
    const wxPoint client = ScreenToClient(screenPoint);
    BuildContextMenu(client, menu.get());
    PopupMenu(menu.get(), client);
}

void CFolderPane::RunContextMenu(const wxPoint& point) { ShowFolderMenu(ClientToScreen(point)); }

// ---- Layout and painting -------------------------------------------------------------------------

wxFont CFolderPane::PaneFont() const
{
    wxFont font = SelectorFontFromSettings();
    if (!font.IsOk()) font = GetFont();
    // Larger fonts are cut to 14 pixels so the band stays low: a 20 pixel font is drawn at 14, a
    // 12 pixel one stays. Width 0 lets the width follow the height.
    if (font.GetPixelSize().GetHeight() > kMaxFontHeight) font.SetPixelSize(wxSize(0, kMaxFontHeight));
    return font;
}

int CFolderPane::BaseUnitHeight() const
{
    // Eight vertical dialog units are the height of one character, which makes the tab layout
    // scale with the interface font.
    return const_cast<CFolderPane*>(this)->ConvertDialogToPixels(wxSize(0, 8)).GetHeight();
}

std::vector<CFolderPane::CTabState> CFolderPane::TabStates() const
{
    std::vector<CTabState> states;
    CElementData* current = CurrentTarget();
    // Held for the whole loop, so the states form one consistent snapshot in the order of
    // theFolderList. The text widths, the layout and m_counts are matched to them by index.
    CListLock lock(theFolderListLock);
    for (std::size_t i = 0; i < theFolderList.size(); ++i) {
        const CFolderData* folder = theFolderList[i];
        CTabState state;
        state.name = folder->m_strName;
        state.shown = IsActiveFilterList(folder);
        // Highlighted means that the folder is the filter in force or holds the current item, so
        // several tabs can be highlighted at once.
        state.highlighted = state.shown || (current && current->IsInFolder(folder->m_strName));
        state.conditions = !folder->empty();
        // Conditions alone are enough: a folder with 0 counted members but a condition is drawn as
        // filled.
        state.filled = GetMemberCount(int(i)) > 0 || state.conditions;
        states.push_back(state);
    }
    return states;
}

std::vector<CFolderTabInput> CFolderPane::TabInputs(wxDC& dc, const std::vector<CTabState>& states) const
{
    std::vector<CFolderTabInput> inputs;
    // Measured with the font OnPaint draws with; another font would give widths that do not fit
    // the text.
    dc.SetFont(PaneFont());
    for (const CTabState& state : states)
        inputs.push_back(CFolderTabInput{dc.GetTextExtent(CodePageToWx(state.name)).GetWidth(), state.highlighted});
    return inputs;
}

int CFolderPane::GetIdealWidth()
{
    wxClientDC dc(this);
    dc.SetFont(PaneFont());
    std::vector<int> widths;
    for (const CFolderTabInput& input : TabInputs(dc, TabStates())) widths.push_back(input.textWidth);
    const int rebarWidth = m_manager ? m_manager->GetRebarClientRect().width : 0;
    // The width of the placeholder text is passed along for the case without folders, and a pane
    // without a manager passes a rebar width of 0.
    return FolderIdealWidth(widths, dc.GetTextExtent("No Folders").GetWidth(), rebarWidth);
}

int CFolderPane::GetBandHeight()
{
    wxClientDC dc(this);
    const wxRect rebar = m_manager ? m_manager->GetRebarClientRect() : wxRect();
    const CRect area(rebar.x, rebar.y, rebar.x + rebar.width, rebar.y + rebar.height);
    const std::vector<CFolderTabInput> inputs = TabInputs(dc, TabStates());
    // Lays the tabs out in the rebar's client area rather than the pane's own, since the band is
    // still to be sized. The right edges are stored on the way, so the keyboard menu has a
    // position before the next paint.
    m_rightEdges = LayoutFolderTabs(area, BaseUnitHeight(), PaneFont().GetPixelSize().GetHeight(), inputs).rightEdges;
    return FolderBandHeight(area, BaseUnitHeight(), PaneFont().GetPixelSize().GetHeight(), inputs);
}

// Left empty on purpose: OnPaint fills the whole background in its buffer, and erasing first would
// make the pane flicker.
void CFolderPane::OnEraseBackground(wxEraseEvent&) {}

void CFolderPane::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // Reset before the early return, so that the mouse handlers do not test against tabs of an
    // earlier paint.
    m_layout = CFolderTabLayout{};
    if (size.x <= 0 || size.y <= 0) return;
    const wxFont font = PaneFont();
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const std::vector<CTabState> states = TabStates();
    const std::vector<CFolderTabInput> inputs = TabInputs(dc, states);
    const int fontHeight = font.GetPixelSize().GetHeight() > 0 ? font.GetPixelSize().GetHeight() : dc.GetCharHeight();
    // The insertion marker appears only once a drag has really moved; pressing the button on a tab
    // shows none.
    const int dropPosition = m_drag.IsDragging() && m_drag.HasMoved() ? m_drag.GetDropPosition() : -1;
    m_layout = LayoutFolderTabs(CRect(0, 0, size.x, size.y), BaseUnitHeight(), fontHeight, inputs, dropPosition);
    m_rightEdges = m_layout.rightEdges;
    if (states.empty()) {
        dc.SetTextForeground(grey);
        dc.DrawText("No Folders", 8, m_layout.textY);
        return;
    }
    const wxColour active = ColorSetColour(kColorFolderActiveBackground);
    const wxBrush emptyBrush(ColorSetColour(kColorFolderEmptyBackground));
    const wxBrush activeBrush(active);
    const wxBrush lightBrush(ToWx(FolderLightColor(FromWx(active))));
    const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
    const bool focused = HasFocus();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const CTabState& state = states[i];
        const CFolderTab& tab = m_layout.tabs[i];
        // Room for five corners, so the layout must not give a tab more outline points than that.
        wxPoint points[5];
        for (int p = 0; p < tab.points; ++p) points[p] = wxPoint(tab.outline[p].x, tab.outline[p].y);
        dc.SetPen(shadow);
        // Three fills: the empty colour for a folder without members and conditions, the active
        // colour for a highlighted one, and a lighter shade of it for the rest.
        dc.SetBrush(state.filled ? (state.highlighted ? activeBrush : lightBrush) : emptyBrush);
        dc.DrawPolygon(tab.points, points);
        // The tab's left, top and slanted right side once more: red marks folders with conditions.
        wxColour edge = *wxWHITE;
        // Bright red needs both a four-point tab and the folder being shown; other folders with
        // conditions get dark red, and those without keep the white edge.
        if (state.conditions) edge = (tab.points == 4 && state.shown) ? wxColour(255, 0, 0) : wxColour(127, 0, 0);
        dc.SetPen(wxPen(edge, 1));
        dc.DrawLines(3, points);
        const bool currentTab = int(i) == m_current;
        // While the pane has the focus, the text colour points out the current tab for the
        // keyboard; otherwise it follows the highlight.
        const bool activeText = focused ? currentTab : state.highlighted;
        dc.SetTextForeground(state.filled ? ColorSetColour(activeText ? kColorFolderActiveText : kColorFolderEmptyText)
                                          : grey);
        dc.DrawText(CodePageToWx(state.name), tab.textX, tab.textY);
    }
    // Drawn after the tabs, so no tab covers it.
    if (m_layout.marker) {
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(m_layout.markerX, m_layout.markerBottom, m_layout.markerX, m_layout.markerTop);
    }
}

// ---- Mouse ---------------------------------------------------------------------------------------

void CFolderPane::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    // A click gives the pane the keyboard, so that Space and the keys reach it.
    if (!HasFocus()) SetFocus();
    const int tab = FolderTabAt(m_layout, CPoint(event.GetX(), event.GetY()));
    // A press beside the tabs takes the focus but keeps the current tab, unlike the right button,
    // which clears it.
    if (tab < 0) return;
    m_current = tab;
    Refresh();
    // The capture keeps motion and the release coming when the pointer leaves the pane; without it
    // a drag could stay open.
    if (m_drag.Begin(tab, FolderCount()) && !HasCapture()) CaptureMouse();
}

void CFolderPane::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint point = event.GetPosition();
    const bool inside = wxRect(GetClientSize()).Contains(point);
    const int tab = inside ? FolderTabAt(m_layout, CPoint(point.x, point.y)) : -1;
    // Read before the release is worked out, which is handed the drag object. EndDrag comes after
    // it because it clears the positions the release decision needs.
    const bool dragging = m_drag.IsDragging();
    const CFolderRelease release = ReleaseFolderTab(m_drag, inside, tab, FolderCount(),
                                                    [](int from, int to) { return MoveFolder(from, to); });
    if (dragging) EndDrag();
    // A negative value means that the release concerns no tab, so nothing changes.
    if (release.current < 0) return;
    // A moved folder keeps being the current tab at its new place.
    m_current = release.current;
    Refresh();
    if (release.activate >= 0) {
        const int index = release.activate;
        // Delayed until the mouse handling is over, because showing an empty folder asks a
        // question first.
        CallAfter([this, index] {
            LogUserAction("Show folder");
            ShowFolderAsked(index);
        });
    }
}

void CFolderPane::OnRightUp(wxMouseEvent& event)
{
    EndDrag();
    const int tab = FolderTabAt(m_layout, CPoint(event.GetX(), event.GetY()));
    // A click beside the tabs gives -1 here, which reduces the menu to New and Update.
    m_current = tab;
    Refresh();
    ShowFolderMenu(ClientToScreen(event.GetPosition()));
}

void CFolderPane::OnMotion(wxMouseEvent& event)
{
    if (!m_drag.IsDragging()) return;
    // The button went up without the pane receiving the release, so the drag is abandoned and no
    // folder moves.
    if (!event.LeftIsDown()) {
        EndDrag();
        return;
    }
    UpdateDropPosition(event.GetPosition());
}

void CFolderPane::UpdateDropPosition(const wxPoint& point)
{
    const bool inside = wxRect(GetClientSize()).Contains(point);
    const int tab = inside ? FolderTabAt(m_layout, CPoint(point.x, point.y)) : -1;
    if (!inside) {
        m_drag.Update(false, -1, FolderCount());
        SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
        return;
    }
    // Motion events come in quick succession; the pane is repainted only when the drag reports
    // true.
    if (m_drag.Update(true, tab, FolderCount())) {
        SetCursor(FolderDragCursor());
        Refresh();
    }
}

void CFolderPane::EndDrag()
{
    // May be called with no drag running, as OnRightUp does, or after the capture was lost.
    if (HasCapture()) ReleaseMouse();
    m_drag.End();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Refresh();
}

// ---- Focus and keyboard --------------------------------------------------------------------------

void CFolderPane::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    // Coming in by keyboard with no current tab picks the first one, so the keys have something to
    // act on.
    if (m_current < 0 && FolderCount() > 0) m_current = 0;
    Refresh();
}

void CFolderPane::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_drag.IsDragging()) EndDrag();
    Refresh();
    // The keyboard goes back to the active pane unless another window took it (a dialog).
    CallAfter([] {
        // Delayed because the new focus window is not settled during the kill-focus event. No
        // focus window at that time means that nothing in this program took the keyboard. The
        // lambda does not use the pane, so it need not exist any more.
        if (!wxWindow::FindFocus()) ElementsHost().application.Get().FocusActivePane();
    });
}

void CFolderPane::OnKeyDown(wxKeyEvent& event)
{
    const int count = FolderCount();
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        // The moves stop at the ends and do not wrap. With no current tab, Left does nothing and
        // Right goes from -1 to tab 0; with no folders the count test blocks Right and End.
        if (m_current > 0) MakeCurrent(m_current - 1);
        break;
    case WXK_RIGHT:
        if (m_current < count - 1) MakeCurrent(m_current + 1);
        break;
    case WXK_HOME:
        if (m_current > 0) MakeCurrent(0);
        break;
    case WXK_END:
        if (m_current < count - 1) MakeCurrent(count - 1);
        break;
    case WXK_INSERT: NewFolder(); break;
    case WXK_DELETE:
        if (m_current < 0)
            Beep();
        else
            DeleteFolderAsked(m_current);
        break;
    case WXK_WINDOWS_MENU: RunCommand(kContextMenuKey); return;
    case WXK_F10:
        if (event.ShiftDown()) {
            RunCommand(kContextMenuKey);
            return;
        }
        break;
    default: break;
    }
    // Skipping lets wxWidgets go on to produce the character event, so Space, Enter and Escape
    // reach OnChar. The two menu keys return earlier and end here.
    event.Skip();
}

void CFolderPane::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        const std::string name = FolderName(m_current);
        if (name.empty()) {
            Beep();
            return;
        }
        CElementData* root = CElementModel::GetRootFile();
        // Counted afresh from the root collection, before the filter mode changes, instead of
        // taken from m_counts. With no members the focus does not move to the selector.
        const int members = root && root->AsCollection() ? root->AsCollection()->CountInFolderNamed(name, false) : 0;
        EnterFilterMode(true, true, false);
        if (members > 0)
            if (CSelectorBox* box = GetMainSelectorBox()) box->Selector().SetFocus();
        return;
    }
    case WXK_ESCAPE:
        if (CSelectorBox* box = GetMainSelectorBox()) box->Selector().SetFocus();
        return;
    case WXK_SPACE:
        // Space does the same as the menu's toggle, with a beep when there is no tab to toggle
        // into.
        if (m_current < 0 || m_current >= FolderCount())
            Beep();
        else
            ToggleItems(m_current, -1);
        return;
    default: event.Skip();
    }
}

void CFolderPane::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The idle routine's part: counts after the tree changed, highlights after the current item did.
    // A root file loaded since the last count brings its items' folder entries.
    CElementData* root = CElementModel::GetRootFile();
    // Compares the pointers only: a different root object forces a recount even if nothing marked
    // the counts as stale.
    const bool rootChanged = root != m_lastRoot;
    m_lastRoot = root;
    // The stale check stands first, so it is called on each idle pass; the other way round, a
    // changed root would skip it and leave its answer for the next pass.
    if (TakeFolderCountsStale() || rootChanged) {
        // Remembered here as well, so the next idle event does not refresh again for the same
        // item.
        m_lastCurrentItem = CElementData::CurrentElement;
        RecountAndRefresh();
        return;
    }
    // The shown folder's tab follows the filter too.
    const void* shown = IsActiveFilterList(theActiveFolder) ? theActiveFolder : nullptr;
    // Moving to another item or changing the filter alters which tabs are highlighted but not the
    // counts, so this is a refresh without a recount. Saving both values first keeps idle events
    // from repeating it.
    if (m_lastCurrentItem != CElementData::CurrentElement || m_lastShownFolder != shown) {
        m_lastCurrentItem = CElementData::CurrentElement;
        m_lastShownFolder = shown;
        RefreshFolders(false);
    }
}
