/*
 * Draws the contexts of the root file as folder tabs and lets the user select, move, create, edit,
 * save and delete them. OnPaint computes the tab layout and keeps it in m_tabs; the mouse handlers
 * and the menu test points against that last painted layout. A left press starts a possible drag,
 * motion moves the drop target, and the release either moves the context or selects the tab.
 * Commands that can change the tabs end in Refit, which asks the parent for another height when
 * the number of rows changes, and repaints.
 */
#include "selector/ui/ContextPane.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "selector/SelectorHost.h"
#include "selector/ui/ColorSet.h"

namespace {

wxString Label(const std::string& name) { return CodePageToWx(name); }

constexpr int kTabFontPixels = 12;

// The tabs' font: the pane's font, no higher than 12 pixels. A font's pixel height is found by
// measuring it: each font is capped once.
wxFont CappedTabFont(const wxFont& font)
{
    // Allocated once and not freed, so no cached wxFont is destroyed at program exit after
    // wxWidgets has shut down.
    static auto& capped = *new std::vector<std::pair<wxFont, wxFont>>;
    for (const auto& [from, to] : capped)
        if (from == font)
            return to;
    wxFont tab = font;
    if (tab.GetPixelSize().GetHeight() > kTabFontPixels)
        tab.SetPixelSize(wxSize(0, kTabFontPixels));
    capped.emplace_back(font, tab);
    return tab;
}

} // namespace

void PrepareContextPaneFont() { (void)CappedTabFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)); }

CContextPane::CContextPane(wxWindow* parent)
    : CBasePane(parent, IDW_CONTEXT_PANE, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE, "kvContextPane", false)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CContextPane::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CContextPane::OnLeftDown, this);
    // The second press of a double click arrives as a double-click event, not as a press; without
    // this binding it could not start a drag.
    Bind(wxEVT_LEFT_DCLICK, &CContextPane::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CContextPane::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CContextPane::OnMotion, this);
    // wxWidgets requires a window that captures the mouse to handle losing it; the drag cannot go
    // on without the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { CancelDrag(); });
    // A new width may change the rows; the parent lays out after the size event, once.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_refitPosted)
            return;
        m_refitPosted = true;
        CallAfter([this] {
            // Cleared before Refit, so a size event caused by its layout can post another pass.
            m_refitPosted = false;
            Refit();
        });
    });
    SetMinSize(wxSize(-1, GetNeededHeight()));
}

// Looked up anew at each use; the pointer is not kept between events. Null when there is no root
// file, so callers test it.
CRootFileData* CContextPane::Root() const
{
    CElementData* root = CElementModel::GetRootFile();
    CFileData* file = root ? root->AsFile() : nullptr;
    return file && file->IsRoot() ? static_cast<CRootFileData*>(file) : nullptr;
}

// Eight vertical dialog units are one character height of the pane's font; a quarter is added, so
// 16 pixels give a row of 20.
int CContextPane::RowHeight() { return ConvertDialogToPixels(wxSize(0, 8)).GetHeight() * 10 / 8; }

wxFont CContextPane::TabFont() const { return CappedTabFont(GetFont()); }

// One width per context, in context order. The tab font stays selected in the DC, and OnPaint
// relies on that when it draws the labels.
std::vector<int> CContextPane::LabelWidths(wxDC& dc) const
{
    std::vector<int> widths;
    CRootFileData* root = Root();
    dc.SetFont(TabFont());
    for (int i = 0; root && i < root->GetContextCount(); ++i)
        widths.push_back(dc.GetTextExtent(Label(root->GetContext(i)->name)).GetWidth());
    return widths;
}

// Measures against the parent's width, as the pane itself may not have been sized yet. While the
// parent has no width one row is assumed; two rows of 20 pixels ask for 40.
int CContextPane::GetNeededHeight()
{
    const int width = GetParent() ? GetParent()->GetClientSize().GetWidth() : 0;
    int rows = 1;
    if (width > 0) {
        wxClientDC dc(this);
        rows = LayoutContextTabs(CRect(0, 0, width - 4, 0), LabelWidths(dc), RowHeight(), -1).rows;
    }
    return rows * RowHeight();
}

void CContextPane::Refit()
{
    // Only a change of the asked height lays the parent out: a parent too small to give that
    // height would otherwise answer every layout with another size event.
    const int needed = GetNeededHeight();
    if (GetMinSize().GetHeight() != needed) {
        SetMinSize(wxSize(-1, needed));
        if (GetParent())
            GetParent()->Layout();
    }
    Refresh();
}

void CContextPane::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    CRootFileData* root = Root();
    const int current = root ? root->GetCurrentContextIndex() : -1;
    m_tabs = LayoutContextTabs(CRect(0, 0, size.x, size.y), LabelWidths(dc), RowHeight(), current);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const CContextTab& tab : m_tabs.tabs) {
        const bool active = tab.index == current;
        wxPoint points[5];
        for (int i = 0; i < tab.points; ++i)
            points[i] = wxPoint(tab.outline[i].x, tab.outline[i].y);
        dc.SetBrush(wxBrush(ColorSetColour(active ? kColorFolderActiveBackground : kColorFolderEmptyBackground)));
        dc.SetPen(wxPen(shadow, 1));
        dc.DrawPolygon(tab.points, points);
        dc.SetPen(*wxWHITE_PEN);
        // The first three points are drawn again in white over the shadow outline, as the lit
        // edge.
        dc.DrawLines(3, points);
        dc.SetTextForeground(ColorSetColour(active ? kColorFolderActiveText : kColorFolderEmptyText));
        // root is not tested here: without a root the width list is empty, and the layout must
        // then have no tabs.
        dc.DrawText(Label(root->GetContext(tab.index)->name), tab.left + 8, tab.top);
    }
    int markerX = 0, markerTop = 0;
    // The marker waits until the target has changed once, so a plain press shows none.
    if (m_dragSource >= 0 && m_targetChanged && root &&
        ContextDropMarker(m_tabs, m_dropTarget, root->GetContextCount(), markerX, markerTop)) {
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(markerX + 4, markerTop + 4, markerX + 4, markerTop + 8);
    }
    // A sunken edge along the top, an etched one along the bottom.
    dc.SetPen(wxPen(shadow));
    dc.DrawLine(0, 0, size.x, 0);
    dc.DrawLine(0, size.y - 2, size.x, size.y - 2);
    dc.SetPen(wxPen(light));
    dc.DrawLine(0, 1, size.x, 1);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

void CContextPane::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    CRootFileData* root = Root();
    const int tab = ContextTabAt(m_tabs, CPoint(event.GetX(), event.GetY()));
    // A single context has nowhere to move, so no drag starts; OnLeftUp still selects the tab, as
    // it tests the point itself.
    if (tab < 0 || !root || root->GetContextCount() < 2)
        return;
    m_dragSource = m_dropTarget = tab;
    m_targetChanged = false;
    if (!HasCapture())
        CaptureMouse();
}

void CContextPane::OnMotion(wxMouseEvent& event)
{
    if (m_dragSource < 0)
        return;
    if (event.LeftIsDown())
        UpdateDropTarget(event.GetPosition());
    else
        CancelDrag();
}

// Outside the pane the target is -1, so a release there moves nothing. m_targetChanged stays set
// until the drag ends, even when the pointer returns to the source. Only a new target repaints: a
// drag from tab 2 that meets the targets 2, 2, 3, 3 refreshes once.
void CContextPane::UpdateDropTarget(const wxPoint& point)
{
    CRootFileData* root = Root();
    int target = -1;
    if (root && wxRect(GetClientSize()).Contains(point)) {
        target = ContextDropTarget(m_tabs, root->GetContextCount(), CPoint(point.x, point.y));
        if (target != m_dropTarget) {
            m_targetChanged = true;
            SetCursor(wxCursor(wxCURSOR_HAND));
        }
    } else {
        SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
    }
    if (target != m_dropTarget) {
        m_dropTarget = target;
        Refresh();
    }
}

void CContextPane::OnLeftUp(wxMouseEvent& event)
{
    const int tab = ContextTabAt(m_tabs, CPoint(event.GetX(), event.GetY()));
    bool moved = false;
    if (m_dragSource >= 0) {
        UpdateDropTarget(event.GetPosition());
        CRootFileData* root = Root();
        // Has to come before CancelDrag, which resets both indexes to -1. If Context_Move returns
        // false, the release counts as a click and selects the tab under the pointer.
        if (root && m_dropTarget >= 0)
            moved = root->Context_Move(m_dragSource, m_dropTarget);
        CancelDrag();
    }
    if (tab >= 0 && !moved)
        SelectContext(tab);
    Refit();
}

// Also called when no drag is running, as from RunContextMenu; ReleaseMouse without the capture
// would assert, hence the test.
void CContextPane::CancelDrag()
{
    if (HasCapture())
        ReleaseMouse();
    m_dragSource = m_dropTarget = -1;
    m_targetChanged = false;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Refresh();
}

void CContextPane::RunContextMenu(const wxPoint& point)
{
    CancelDrag();
    RunMenu(point);
}

void CContextPane::RunMenu(const wxPoint& point)
{
    CRootFileData* root = Root();
    // The tab is fixed before the menu opens, and the chosen command works on that index wherever
    // the pointer goes meanwhile.
    const int tab = ContextTabAt(m_tabs, CPoint(point.x, point.y));
    wxMenu menu;
    auto add = [&menu](int command, const char* text) { menu.Append(CommandToWxId(command), text); };
    add(ID_CONTEXT_NEW, "&New...");
    if (tab >= 0) {
        menu.AppendSeparator();
        add(ID_CONTEXT_SELECT, "&Select");
        add(ID_CONTEXT_DELETE, "&Delete");
        if (root && tab == root->GetCurrentContextIndex())
            add(ID_CONTEXT_SAVE, "Sa&ve");
        add(ID_CONTEXT_PROPERTIES, "&Properties...");
    }
    menu.AppendSeparator();
    add(ID_HIDE_CONTEXT_PANE, "&Hide Context Pane");
    Raise();
    const int chosen = GetPopupMenuSelectionFromUser(menu, point);
    switch (chosen == wxID_NONE ? 0 : WxIdToCommand(chosen)) {
    case ID_CONTEXT_NEW: NewContext(tab); break;
    case ID_CONTEXT_SELECT: SelectContext(tab); break;
    case ID_CONTEXT_DELETE: DeleteContext(tab); break;
    case ID_CONTEXT_SAVE: SaveContext(tab); break;
    case ID_CONTEXT_PROPERTIES: EditContextProperties(tab); break;
    case ID_HIDE_CONTEXT_PANE:
        // Queued, not handled at once, so the menu code here finishes before the frame acts on the
        // command. The queue takes ownership of the event.
        if (wxWindow* frame = wxGetTopLevelParent(this))
            frame->GetEventHandler()->QueueEvent(
                new wxCommandEvent(wxEVT_MENU, CommandToWxId(ID_HIDE_CONTEXT_PANE)));
        break;
    default: break;
    }
}

void CContextPane::NewContext(int index)
{
    LogUserAction("New Context");
    CRootFileData* root = Root();
    CElementData::CContextID context;
    if (!root || !SelectorHost().contextDialog.Get().EditContext(this, context, true, root))
        return;
    {
        COurWaitCursor wait("Inserting Context...");
        context.EnsureGuid();
        if (ElementsHost().application.Get().IsFilterModeOn())
            context.flags |= CElementData::CContextID::FilterMode;
        // The filter flag is set first because it decides which of the two positions is filled.
        // The capture goes into the local context before that is inserted.
        auto& position = (context.flags & CElementData::CContextID::FilterMode) ? context.filterPosition
                                                                                 : context.normalPosition;
        position.Capture();
        // From the menu over tab 1 the new context is inserted at 1; over empty space index is -1
        // and it goes to the end.
        root->InsertContextAt(index >= 0 ? index : root->GetContextCount(), context);
    }
    Refit();
}

void CContextPane::SelectContext(int index)
{
    CRootFileData* root = Root();
    if (!root || !root->GetContext(index))
        return;
    LogUserAction("Select Context");
    // An element in edit mode leaves it while the old context is still current.
    if (CElementData* current = CElementData::CurrentElement; current && current->HasEditMode())
        current->ExitEditMode();
    {
        COurWaitCursor wait("Selecting Context...");
        root->Context_Select(index, true);
    }
    Refit();
}

void CContextPane::DeleteContext(int index)
{
    CRootFileData* root = Root();
    if (!root || !root->GetContext(index))
        return;
    LogUserAction("Delete Context");
    if (root->GetContextCount() == 1) {
        FoundationHost().messages.Get().ShowMessage("You cannot delete the last Context", Msg::IconInformation);
        return;
    }
    if (!AskYesNo(root->GetContext(index)->name + "\nDelete Context?\n\nNote: items in Context will not be deleted.",
                  Msg::IdiQuestion))
        return;
    {
        COurWaitCursor wait("Deleting Context...");
        root->DeleteContext(index);
    }
    Refit();
}

void CContextPane::EditContextProperties(int index)
{
    CRootFileData* root = Root();
    CElementData::CContextID* context = root ? root->GetContext(index) : nullptr;
    if (!context)
        return;
    LogUserAction("Context properties");
    // Read before the dialog, which edits the context in place.
    const bool wasManual = (context->flags & CElementData::CContextID::NotCapturedAutomatically) != 0;
    if (!SelectorHost().contextDialog.Get().EditContext(this, *context, false, root))
        return;
    root->SetModified(false);
    // Only the edited context's own state is captured: another current context that is stored
    // manually keeps what the user saved into it.
    const bool nowAutomatic = (context->flags & CElementData::CContextID::NotCapturedAutomatically) == 0;
    if (wasManual && nowAutomatic && index == root->GetCurrentContextIndex())
        root->CaptureContext(true);
    Refit();
}

void CContextPane::SaveContext(int index)
{
    CRootFileData* root = Root();
    // The menu offers Save for the current tab alone; the test repeats that because CaptureContext
    // is given no index.
    if (!root || !root->GetContext(index) || index != root->GetCurrentContextIndex())
        return;
    LogUserAction("Save Context");
    COurWaitCursor wait("Saving Context...");
    root->CaptureContext(true);
}

// The parent window owns the pane and deletes it.
wxWindow* CreateContextPane(wxWindow* parent) { return new CContextPane(parent); }
