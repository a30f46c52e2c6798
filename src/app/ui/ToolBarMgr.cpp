/*
 * Draws the button bars above a frame's content and keeps them in step with the saved settings.
 * The manager turns its shown flags and the band table into windows inside one rebar, and deals
 * the button list out over a main toolbar plus overflow toolbars when the width is too small. A
 * click becomes a wxEVT_MENU command sent up from the toolbar, while right-click edits go back to
 * the manager, which changes the list and rebuilds. Dragging a gripper reorders the rebar's bands,
 * and the manager then reads them back into the table. A band must leave the rebar before its
 * window is destroyed, because each layout resizes the children of the bands it still holds.
 */
#include "app/ui/ToolBarMgr.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/CommandPrompts.h"
#include "app/ToolbarButtons.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/KvIcons.h"
#include "foundation/AppUtil.h"
#include "foundation/ui/ColorPalette.h"
#include "foundation/ui/MenuCheck.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kMargin = 2;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kSeparatorWidth = 8;
constexpr int kGripperWidth = 8;
constexpr int kBandGap = 2;

// Gives an empty string, not null, for a command that has no entry in the button table, so callers
// can build a std::string from it.
const char* ButtonName(std::uint32_t command)
{
    int index = FindButtonIndex(command);
    return index < 0 ? "" : GetToolbarButton(index).name;
}

}  // namespace

XToolBar::XToolBar(wxWindow* parent, CToolBarMgr* manager, int bandId)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 30), wxFULL_REPAINT_ON_RESIZE, "ToolBar"),
      m_manager(manager), m_bandId(bandId)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style; it also stops the system from erasing the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &XToolBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &XToolBar::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &XToolBar::OnMouse, this);
    Bind(wxEVT_MOTION, &XToolBar::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &XToolBar::OnMouse, this);
    // wxWidgets expects a window that captures the mouse to handle losing it. The press is dropped
    // here, so a later release fires no command.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_pressed = -1; Refresh(); });
    Bind(wxEVT_RIGHT_UP, &XToolBar::OnRightUp, this);
    // Binds a whole id range, from the remove to the insert-separator command, so the ids the menu
    // uses must lie between these two after conversion. The same holds for the show commands
    // below.
    Bind(wxEVT_MENU, &XToolBar::OnContextCommand, this, CommandToWxId(ID_REMOVE_BUTTON), CommandToWxId(ID_INSERT_SEPARATOR));
    Bind(wxEVT_MENU, &XToolBar::OnContextCommand, this, ID_SHOW_TOOLBAR, ID_SHOW_TICKLER_BAR);
    // Answered here so that the update event does not climb to the frame, where another handler
    // could decide the state of these edit items.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, CommandToWxId(ID_REMOVE_BUTTON),
         CommandToWxId(ID_INSERT_SEPARATOR));
    // Without a manager both values stay false and the show items are disabled. The check is set
    // just for items that can carry one.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        bool enabled = false, checked = false;
        if (m_manager)
            m_manager->UpdateShowCommand(event.GetId(), enabled, checked);
        event.Enable(enabled);
        if (CanShowCheck(event))
            event.Check(checked);
    }, ID_SHOW_TOOLBAR, ID_SHOW_TICKLER_BAR);
}

void XToolBar::DeleteAllButtons()
{
    m_buttons.clear();
    // Both are indices into the list just cleared, so they must not outlive it.
    m_hot = m_pressed = -1;
    Refresh();
}

void XToolBar::AddButton(std::uint32_t command, int image, const char* name)
{
    // A null name makes NameOf look the name up in the button table by command. Command 0 marks a
    // separator throughout this class.
    m_buttons.push_back(Button{command, image, name});
    Refresh();
}

void XToolBar::RemoveLastButton()
{
    // RebuildToolbars uses this to take back the button that made the bar too wide.
    if (!m_buttons.empty())
        m_buttons.pop_back();
    Refresh();
}

const char* XToolBar::NameOf(const Button& button) const
{
    return button.name ? button.name : ButtonName(button.command);
}

// The command's own tip wins; the button's name stands in when that tip is empty.
std::string XToolBar::TipOf(const Button& button) const
{
    std::string tip = GetCommandTip(button.command);
    return tip.empty() ? std::string(NameOf(button)) : tip;
}

// Returns the first match, or -1, which SetButtonImage accepts and ignores. Asking for command 0
// finds the first separator.
int XToolBar::CommandToIndex(std::uint32_t command) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].command == command)
            return static_cast<int>(i);
    return -1;
}

void XToolBar::SetButtonImage(int position, int image)
{
    // An unchanged image returns early too, so repeated calls cost no repaint.
    if (position < 0 || position >= GetButtonCount() || m_buttons[static_cast<std::size_t>(position)].image == image)
        return;
    m_buttons[static_cast<std::size_t>(position)].image = image;
    RefreshRect(GetButtonRect(position));
}

int XToolBar::GetButtonImage(int position) const
{
    return position >= 0 && position < GetButtonCount() ? m_buttons[static_cast<std::size_t>(position)].image : -1;
}

wxRect XToolBar::GetButtonRect(int position) const
{
    // Walks over the items before this one, adding 24 for a button and 8 for a separator. With
    // button, separator, button, the third rect starts at 2 + 24 + 8 = 34. A position equal to the
    // count is allowed: it gives the place just after the last item, which GetNeededSize relies
    // on.
    int x = kMargin;
    for (int i = 0; i < position && i < GetButtonCount(); ++i)
        x += m_buttons[static_cast<std::size_t>(i)].command ? kButtonWidth : kSeparatorWidth;
    int width = position < GetButtonCount() && m_buttons[static_cast<std::size_t>(position)].command ? kButtonWidth
                                                                                                      : kSeparatorWidth;
    return wxRect(x, kMargin, width, kButtonHeight);
}

bool XToolBar::IsButtonEnabled(int position) const
{
    return position >= 0 && position < GetButtonCount() && m_buttons[static_cast<std::size_t>(position)].enabled;
}

wxSize XToolBar::GetNeededSize() const
{
    // The left edge of the place after the last item is the end of the content. Two buttons and a
    // separator end at 2 + 24 + 24 + 8 = 58, so the bar needs 60 by 26 pixels.
    wxRect last = GetButtonRect(GetButtonCount());
    return wxSize(last.x + kMargin, kButtonHeight + 2 * kMargin);
}

int XToolBar::HitTest(const wxPoint& point) const
{
    // Separators count as hits, since the context menu can remove and move them. Callers that want
    // a real button must also test the command.
    for (int i = 0; i < GetButtonCount(); ++i)
        if (GetButtonRect(i).Contains(point))
            return i;
    return -1;
}

void XToolBar::UpdateWindowUI(long flags)
{
    // The buttons are not windows, so the base class does not know them. Each one gets its own
    // update event below, sent from this window so that the frame's handlers can answer as they do
    // for menu items.
    wxWindow::UpdateWindowUI(flags);
    for (int i = 0; i < GetButtonCount(); ++i) {
        Button& button = m_buttons[static_cast<std::size_t>(i)];
        if (!button.command)
            continue;
        wxUpdateUIEvent event(CommandToWxId(button.command));
        event.SetEventObject(this);
        // With no handler for the command, the button keeps the state it had.
        if (!ProcessWindowEvent(event))
            continue;
        // Just what the handler really set is taken over. A handler that calls Enable but not
        // Check leaves the old check state alone.
        bool enabled = event.GetSetEnabled() ? event.GetEnabled() : button.enabled;
        int check = event.GetSetChecked() ? (event.GetChecked() ? 1 : 0) : button.check;
        if (enabled != button.enabled || check != button.check) {
            button.enabled = enabled;
            button.check = check;
            // A button disabled while held down loses its press, so letting go of the mouse sends
            // nothing.
            if (!enabled && m_pressed == i)
                m_pressed = -1;
            RefreshRect(GetButtonRect(i));
        }
    }
}

void XToolBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    for (int i = 0; i < GetButtonCount(); ++i) {
        const Button& button = m_buttons[static_cast<std::size_t>(i)];
        wxRect rect = GetButtonRect(i);
        if (!button.command) {
            dc.SetPen(wxPen(face.ChangeLightness(70)));
            dc.DrawLine(rect.x + rect.width / 2, rect.y + 2, rect.x + rect.width / 2, rect.GetBottom() - 2);
            continue;
        }
        // A checked button is drawn sunken like a pressed one. A disabled button never looks down
        // or hot, whatever its check state.
        const bool down = button.enabled && (i == m_pressed || button.check == 1);
        if (button.enabled && (i == m_hot || down)) {
            dc.SetPen(wxPen(face.ChangeLightness(down ? 55 : 75)));
            dc.SetBrush(wxBrush(face.ChangeLightness(down ? 85 : 110)));
            dc.DrawRectangle(rect);
        }
        // The owner's picture source is asked first; the built-in picture, which also gets the
        // button's name, fills in when there is no source or it gives no valid bitmap.
        wxBitmap picture = m_pictures ? m_pictures(button.image) : wxBitmap();
        if (!picture.IsOk())
            picture = ToolbarPictureBitmap(button.image, NameOf(button));
        if (!button.enabled)
            picture = picture.ConvertToDisabled();
        // Pictures are placed as 16 by 16: in a 24 by 22 button that leaves 4 pixels at the left
        // and 3 at the top. A sunken button shifts its picture by one pixel to look pushed in.
        int offset = down ? 1 : 0;
        dc.DrawBitmap(picture, rect.x + (rect.width - 16) / 2 + offset, rect.y + (rect.height - 16) / 2 + offset, true);
    }
}

void XToolBar::OnMouse(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition());
    // Only the highlight goes. A press survives leaving the window, because the captured mouse may
    // come back before the release.
    if (event.Leaving()) {
        m_hot = -1;
        Refresh();
        return;
    }
    if (event.Moving() || event.Dragging()) {
        // Tip and repaint follow a change of item, not each mouse move. Over a separator or empty
        // space the tip is cleared.
        if (hit != m_hot) {
            m_hot = hit;
            const bool isButton = hit >= 0 && m_buttons[static_cast<std::size_t>(hit)].command;
            SetToolTip(isButton ? CodePageToWx(TipOf(m_buttons[static_cast<std::size_t>(hit)])) : wxString());
            Refresh();
        }
        return;
    }
    if (event.LeftDown()) {
        if (hit >= 0 && m_buttons[static_cast<std::size_t>(hit)].command && IsButtonEnabled(hit)) {
            m_pressed = hit;
            // With the mouse captured, the release arrives here even when it happens outside the
            // window, so m_pressed cannot stay set.
            if (!HasCapture())
                CaptureMouse();
            Refresh();
        }
        return;
    }
    if (event.LeftUp()) {
        // The press is copied and cleared before the command goes out, and nothing touches the
        // toolbar after the command is sent, since its handler may rebuild the buttons.
        const int pressed = m_pressed;
        m_pressed = -1;
        if (HasCapture())
            ReleaseMouse();
        Refresh();
        // The release must fall on the button that was pressed, and that button must still be
        // enabled. Sliding off before letting go therefore cancels the click.
        if (pressed >= 0 && pressed == hit && IsButtonEnabled(hit)) {
            wxCommandEvent command(wxEVT_MENU, CommandToWxId(m_buttons[static_cast<std::size_t>(hit)].command));
            command.SetEventObject(this);
            ProcessWindowEvent(command);
        }
    }
}

void XToolBar::OnRightUp(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    // A toolbar without a manager has no list to edit, so it offers nothing but the hide menu.
    if (!m_manager) {
        wxMenu menu;
        AppendHideContextMenu(menu);
        PopupMenu(&menu, point);
        return;
    }
    int position = HitTest(point);
    bool onItem = position >= 0;
    if (!onItem && GetButtonCount() > 0) {
        // The nearest item, or the place after it when the point lies to its right.
        int nearest = 0, best = INT32_MAX;
        // The distance is horizontal only, and 0 inside an item's columns. With three buttons
        // whose right edges are 25, 49 and 73, a click at x = 90 gives 65, 41 and 17. The third is
        // nearest, and as 90 lies past it the position becomes 3, the end of the bar.
        for (int i = 0; i < GetButtonCount(); ++i) {
            wxRect rect = GetButtonRect(i);
            int distance = point.x < rect.x ? rect.x - point.x : std::max(0, point.x - rect.GetRight());
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        position = nearest + (point.x > GetButtonRect(nearest).GetRight() ? 1 : 0);
    }
    // Reached with -1 when the bar has no items: an insert then goes to the bar's start.
    if (position < 0)
        position = 0;
    // Turns the place on this bar into an index in the whole button list. If an overflow bar
    // begins at list entry 30, its third item is entry 32. OnContextCommand reads the member after
    // the user picks from the menu.
    m_menuPosition = m_listOffset + position;
    const int listCount = static_cast<int>(m_manager->GetButtonListSize());

    wxMenu menu;
    menu.Append(CommandToWxId(ID_INSERT_BUTTON), "Insert &Button");
    menu.Append(CommandToWxId(ID_INSERT_SEPARATOR), "Insert &Separator");
    if (onItem) {
        const bool separator = !m_buttons[static_cast<std::size_t>(position)].command;
        menu.Append(CommandToWxId(ID_REMOVE_BUTTON), separator ? "Re&move Separator" : "Re&move Button");
        // The limits are those of the whole list, not of this bar, so an item at the edge of one
        // bar can move on to the neighbouring bar.
        if (m_menuPosition > 0)
            menu.Append(CommandToWxId(ID_MOVE_BUTTON_LEFT), "Move to The &Left");
        if (m_menuPosition < listCount - 1)
            menu.Append(CommandToWxId(ID_MOVE_BUTTON_RIGHT), "Move to The &Right");
    }
    menu.Append(ID_CUSTOMIZE_TOOLBAR, "&Customize Toolbar Buttons");
    m_manager->AppendViewMenu(menu);
    PopupMenu(&menu, point);
}

void XToolBar::OnContextCommand(wxCommandEvent& event)
{
    const int id = static_cast<int>(WxIdToCommand(event.GetId()));
    if (id >= ID_SHOW_TOOLBAR && id <= ID_SHOW_TICKLER_BAR) {
        // Run after the menu has closed: hiding the toolbar destroys this window.
        if (!m_manager)
            return;
        // The lambda holds the manager and not this window, which may be gone when it runs. The
        // manager itself must still exist at that moment.
        CToolBarMgr& manager = *m_manager;
        wxTheApp->CallAfter([&manager, id] { manager.OnShowCommand(id); });
        return;
    }
    if (!m_manager)
        return;
    // A rebuild may destroy this overflow toolbar: edit after the menu has closed.
    CToolBarMgr& manager = *m_manager;
    // Copied now, because m_menuPosition belongs to a window that may no longer exist when the
    // edit runs.
    const int position = m_menuPosition;
    wxTheApp->CallAfter([&manager, id, position] { manager.EditButtonList(id, position); });
}

CRebar::CRebar(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "Rebar")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CRebar::OnPaint, this);
    Bind(wxEVT_SIZE, &CRebar::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CRebar::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CRebar::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CRebar::OnMotion, this);
    // Ends the drag without moving the band, as no drop position is known.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_dragBand = -1;
        SetCursor(wxNullCursor);
    });
}

void CRebar::AddBand(wxWindow* child, int bandId, int height, bool newRow, bool atFront)
{
    // The child's present width becomes the band's minimum width, so the child must be sized
    // before it is added.
    const Band band{child, bandId, child->GetSize().x, height, newRow};
    if (atFront)
        m_bands.insert(m_bands.begin(), band);
    else
        m_bands.push_back(band);
    LayoutBands();
}

void CRebar::DeleteBand(int bandId)
{
    // Removes just the band. The child window stays alive and its destruction is the caller's job,
    // after this call. An unknown id is reported and changes nothing.
    auto band = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band& b) { return b.bandId == bandId; });
    if (band == m_bands.end()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    m_bands.erase(band);
    LayoutBands();
}

// Records the sizes without laying anything out, so several bands can be changed before a single
// LayoutBands call. An unknown id is ignored.
void CRebar::SetBandSize(int bandId, int minWidth, int height)
{
    for (Band& band : m_bands)
        if (band.bandId == bandId) {
            band.minWidth = minWidth;
            band.height = height;
        }
}

void CRebar::KeepBandWidth(int bandId, bool keep)
{
    for (Band& band : m_bands)
        if (band.bandId == bandId)
            band.keepWidth = keep;
    LayoutBands();
}

bool CRebar::HasBand(int bandId) const
{
    return std::any_of(m_bands.begin(), m_bands.end(), [&](const Band& b) { return b.bandId == bandId; });
}

// Places the bands from left to right and wraps to a new row when one does not fit. At width 500
// with minimum widths 200, 150 and 180, the first takes 0 to 208 and the second starts at 210. The
// third no longer fits beside them, so the second child grows from 150 to 282 and ends at 500,
// while the third opens a new row.
void CRebar::LayoutBands()
{
    const int width = GetClientSize().x;
    int x = 0, y = 0, rowHeight = 0;
    // Grippers are rebuilt in band order, so gripper i belongs to band i. The mouse handlers and
    // GetGripperRect depend on that.
    m_grippers.clear();
    m_rows.clear();
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        Band& band = m_bands[i];
        const int bandWidth = kGripperWidth + band.minWidth;
        // The first band is exempt from wrapping, even when it is too wide or asks for a new row.
        // So m_rows already has an entry here, and no empty row comes before the first band.
        if (i > 0 && (band.newRow || x + bandWidth > width)) {
            m_rows.back().bottom = y + rowHeight;
            y += rowHeight + kBandGap;
            x = rowHeight = 0;
        }
        if (x == 0)
            m_rows.push_back(CRebarRow{y, y, {}, {}, {}});
        // The last band of a row takes the rest of the row, unless it keeps its own width.
        const bool lastInRow = i + 1 == m_bands.size() || m_bands[i + 1].newRow ||
                               x + bandWidth + kGripperWidth + m_bands[i + 1].minWidth > width;
        const int childWidth =
            lastInRow && !band.keepWidth ? std::max(band.minWidth, width - x - kGripperWidth) : band.minWidth;
        m_grippers.emplace_back(x, y, kGripperWidth, band.height);
        band.child->SetSize(x + kGripperWidth, y, childWidth, band.height);
        // Keeps the width really given, gripper included. GetBandStates reports this one, not the
        // minimum width.
        band.width = kGripperWidth + childWidth;
        CRebarRow& row = m_rows.back();
        row.bands.push_back(static_cast<int>(i));
        row.lefts.push_back(x);
        row.rights.push_back(x + band.width);
        x += kGripperWidth + childWidth + kBandGap;
        rowHeight = std::max(rowHeight, band.height);
    }
    if (!m_rows.empty())
        m_rows.back().bottom = y + rowHeight;
    const int height = m_bands.empty() ? 0 : y + rowHeight + kBandGap;
    // The parent is laid out only when the height changes. That layout resizes this bar and so
    // comes back here, and the check ends the cycle.
    if (GetMinSize().y != height) {
        SetMinSize(wxSize(-1, height));
        // Within the bar's own size event GTK is placing the windows, so the new height is
        // laid out just after it.
        if (m_sizing)
            CallAfter([this] {
                if (GetParent())
                    GetParent()->Layout();
            });
        else if (GetParent())
            GetParent()->Layout();
    }
    Refresh();
}

// Lists the bands in their present order; drops and the band table both work from this snapshot.
std::vector<CRebarBandState> CRebar::GetBandStates() const
{
    std::vector<CRebarBandState> states;
    for (const Band& band : m_bands)
        states.push_back(CRebarBandState{band.bandId, band.width, band.newRow});
    return states;
}

wxRect CRebar::GetGripperRect(int bandId) const
{
    for (std::size_t i = 0; i < m_bands.size() && i < m_grippers.size(); ++i)
        if (m_bands[i].bandId == bandId)
            return m_grippers[i];
    return wxRect();
}

void CRebar::OnLeftDown(wxMouseEvent& event)
{
    // Presses outside a gripper are skipped on to other handlers. The index stored is also the
    // band's index.
    for (std::size_t i = 0; i < m_grippers.size(); ++i)
        if (m_grippers[i].Contains(event.GetPosition())) {
            m_dragBand = static_cast<int>(i);
            SetCursor(wxCursor(wxCURSOR_SIZING));
            if (!HasCapture())
                CaptureMouse();
            return;
        }
    event.Skip();
}

void CRebar::OnMotion(wxMouseEvent& event)
{
    // During a drag the cursor chosen in OnLeftDown stays as it is.
    if (m_dragBand < 0) {
        const bool onGripper = std::any_of(m_grippers.begin(), m_grippers.end(),
                                           [&](const wxRect& r) { return r.Contains(event.GetPosition()); });
        SetCursor(onGripper ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    }
    event.Skip();
}

// The drop: the band goes to its new place, the rows are laid out again and the owner reads
// the bands back.
void CRebar::OnLeftUp(wxMouseEvent& event)
{
    const int from = m_dragBand;
    m_dragBand = -1;
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
    // No drag was under way, or the band list has become shorter since it began.
    if (from < 0 || from >= static_cast<int>(m_bands.size())) {
        event.Skip();
        return;
    }
    std::vector<CRebarBandState> states = GetBandStates();
    // DropRebarBand works on the snapshot, so when it returns false the real bands are untouched.
    if (!DropRebarBand(states, m_rows, from, event.GetPosition().x, event.GetPosition().y))
        return;
    std::vector<Band> moved;
    for (const CRebarBandState& state : states) {
        // The result is used without a check: the ids in states must be those that GetBandStates
        // put there. Child, sizes and the keep-width flag come along from the old band, and just
        // the row flag is taken from the drop.
        auto band = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band& b) { return b.bandId == state.bandId; });
        moved.push_back(*band);
        moved.back().newRow = state.newRow;
    }
    m_bands = std::move(moved);
    // Layout comes before the callback, because the owner reads back the widths that it sets.
    LayoutBands();
    if (m_dragEnd)
        m_dragEnd();
}

void CRebar::OnSize(wxSizeEvent& event)
{
    // Tells LayoutBands that it runs inside a size event, so that it postpones the parent's
    // layout.
    m_sizing = true;
    LayoutBands();
    m_sizing = false;
    event.Skip();
}

void CRebar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    dc.SetPen(wxPen(face.ChangeLightness(65)));
    for (const wxRect& gripper : m_grippers)
        for (int y = gripper.y + 4; y < gripper.GetBottom() - 3; y += 3) {
            dc.DrawPoint(gripper.x + 3, y);
            dc.DrawPoint(gripper.x + 5, y + 1);
        }
}

CToolBarMgr::CToolBarMgr(wxWindow* frame, CBarSettings& settings, InsertButtonChooser chooser)
    : m_frame(frame), m_settings(settings), m_chooser(std::move(chooser)), m_ticklerData(TicklerBarDataFromSettings())
{
    // The band table says whether the folder band was shown when the bars were last kept.
    for (const CBandRecord& record : m_settings.bands) {
        // A zero tag ends the table; records after it do not count.
        if (!record.tag)
            break;
        if (record.tag == kBandTagFolders)
            m_foldersShown = true;
        if (record.tag == kBandTagPalette)
            m_paletteShown = true;
    }
}

CToolBarMgr::~CToolBarMgr() = default;  // the windows belong to the frame

std::size_t CToolBarMgr::GetButtonListSize() const { return m_settings.buttons.size(); }

XToolBar* CToolBarMgr::CreateToolbar(int bandId)
{
    // The rebar is the parent, so it must exist before this is called. The size is set at once
    // because AddBand takes the band's width from it.
    auto* toolbar = new XToolBar(m_rebar, this, bandId);
    toolbar->SetSize(toolbar->GetNeededSize());
    return toolbar;
}

// Brings the windows in line with the shown flags, and is the common path for showing and hiding
// bars. It makes the rebar when a first bar is wanted, adds or removes single bands, and destroys
// the rebar when none is left. Calling it again without a change adds and removes nothing.
void CToolBarMgr::LayoutRebar()
{
    // Calls made during a layout, such as the one from RebuildToolbars for an empty list, are
    // dropped rather than nested.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // An empty button list hides the toolbar but leaves its flag set, so the bar returns once the
    // list has entries.
    const bool toolbarWanted = m_toolbarShown && !m_settings.buttons.empty();
    const bool wanted = toolbarWanted || m_paletteShown || IsFolderBandWanted() || IsTicklerBandWanted();
    bool toolbarAdded = false;
    if (wanted && !m_rebar) {
        m_rebar = new CRebar(m_frame);
        if (m_frame->GetSizer())
            m_frame->GetSizer()->Prepend(m_rebar, 0, wxEXPAND);
        // The sizer has not placed the new rebar yet, and the bands added below need a width to
        // lay out against.
        m_rebar->SetSize(m_frame->GetClientSize().x, 30);
        // A band moved by the user: the band table follows the rebar and is kept.
        m_rebar->SetDragEndHandler([this] {
            ReadBackBandTable(m_rebar->GetBandStates(), m_settings.bands);
            if (m_changed)
                m_changed();
        });
        // Skip lets the rebar's own size handler run as well. The rebuild waits until after the
        // event, and the comparison with the last rebuild's width keeps it from starting again
        // when just the height changed.
        m_rebar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            if (m_toolbar && AvailableWidth(m_toolbar) != m_rebuildWidth)
                m_rebar->CallAfter([this] { RebuildToolbars(); });
            // The folder tabs wrap at the new width.
            if (m_folderPane)
                m_rebar->CallAfter([this] { UpdateFolderBand(); });
        });
        // Bands follow the band table; tags of bars this program does not have yet create nothing.
        for (int i = 0; i < kBandRecords && m_settings.bands[static_cast<std::size_t>(i)].tag; ++i) {
            // Each branch also tests that its window does not exist yet, so a tag that occurs
            // twice in the table creates one bar.
            const std::uint32_t tag = m_settings.bands[static_cast<std::size_t>(i)].tag;
            if (tag == kBandTagToolbar && toolbarWanted && !m_toolbar) {
                AddToolbarBand(CreateToolbar(kMainToolbarBandId), i);
                toolbarAdded = true;
            }
            else if (tag == kBandTagPalette && m_paletteShown && !m_palette)
                AddPaletteBand(i);
            else if (tag == kBandTagFolders && IsFolderBandWanted() && !m_folderPane)
                AddFolderBand(i);
            else if (tag == kBandTagTickler && IsTicklerBandWanted() && !m_ticklerPane)
                AddTicklerBand(i);
        }
    }
    if (wanted && m_rebar) {
        // The bands follow the shown flags.
        if (toolbarWanted && !m_toolbar) {
            // Here -1 means that the band does not come from a known table position. This covers
            // bars missing from the table and bars switched on while the rebar already exists.
            AddToolbarBand(CreateToolbar(kMainToolbarBandId), -1);
            toolbarAdded = true;
        } else if (!toolbarWanted && m_toolbar) {
            RemoveToolbarBands();
        }
        if (m_paletteShown && !m_palette)
            AddPaletteBand(-1);
        else if (!m_paletteShown && m_palette)
            RemovePaletteBand();
        if (IsFolderBandWanted() && !m_folderPane)
            AddFolderBand(-1);
        else if (!IsFolderBandWanted() && m_folderPane)
            RemoveFolderBand();
        if (IsTicklerBandWanted() && !m_ticklerPane)
            AddTicklerBand(-1);
        else if (!IsTicklerBandWanted() && m_ticklerPane)
            RemoveTicklerBand();
        // A new main toolbar is filled at once.
        if (toolbarAdded)
            RebuildToolbars();
    } else if (!wanted && m_rebar) {
        // Child windows go with their parent, so each pointer to them has to be cleared here.
        m_rebar->Destroy();  // with the bars in it
        m_rebar = nullptr;
        m_toolbar = nullptr;
        m_palette = nullptr;
        m_folderPane = nullptr;
        m_ticklerPane = nullptr;
        m_overflow.clear();
    }
    m_frame->Layout();
    m_inLayout = false;
}

void CToolBarMgr::RemoveToolbarBands()
{
    // DeleteBand lays out the remaining bands at once, so each band goes first and its window
    // after it.
    for (XToolBar* toolbar : m_overflow) {
        m_rebar->DeleteBand(toolbar->GetBandId());
        toolbar->Destroy();
    }
    m_overflow.clear();
    m_rebar->DeleteBand(m_toolbar->GetBandId());
    m_toolbar->Destroy();
    m_toolbar = nullptr;
}

void CToolBarMgr::SetFolderPaneFactory(FolderPaneFactory factory)
{
    m_folderFactory = std::move(factory);
    LayoutRebar();
}

void CToolBarMgr::ShowFolderBand()
{
    // When the flag is set but there is no pane, the call goes on and tries the layout again.
    if (m_foldersShown && m_folderPane)
        return;
    m_foldersShown = true;
    LayoutRebar();
}

void CToolBarMgr::AddFolderBand(int tableIndex)
{
    IFolderBandPane* pane = m_folderFactory(*this, m_rebar);
    if (!pane) {
        TraceOut("Failed to create folder pane\n");
        // Clearing the flag keeps the menus and the wanted state in line with what is really
        // there.
        m_foldersShown = false;
        return;
    }
    m_folderPane = pane;
    wxWindow* window = pane->GetPaneWindow();
    // Sized before the next two steps, which read the window's width for the table and for the
    // band.
    window->SetSize(pane->GetIdealWidth(), pane->GetBandHeight());
    const bool newRow = BandTableRow(kBandTagFolders, tableIndex, window->GetSize().x);
    m_rebar->AddBand(window, kFolderBandId, window->GetSize().y, newRow);
    pane->OnBandCreated();
    // Asks the pane for its size again, now that OnBandCreated has run and the pane sits in the
    // rebar.
    UpdateFolderBand();
}

// Tells whether a band starts a new row. A table index decides directly; with -1 the record with
// this tag is used. If there is none, one is made and the band joins the current row. For a table
// with the toolbar, the palette and then a zero tag, a new tag goes into the third record and the
// fourth is cleared to mark the end. A full table gets no record.
bool CToolBarMgr::BandTableRow(std::uint32_t tag, int tableIndex, int width)
{
    auto& bands = m_settings.bands;
    auto entry = std::find_if(bands.begin(), bands.end(), [tag](const CBandRecord& r) { return r.tag == tag; });
    if (tableIndex >= 0)
        return (bands[static_cast<std::size_t>(tableIndex)].flags & kBandNewRow) != 0;
    // Shown after the rebar was made (the program gives the pane later): the table's row.
    if (entry != bands.end())
        return (entry->flags & kBandNewRow) != 0;
    // A new band takes the first free entry; the one after it ends the table.
    auto free = std::find_if(bands.begin(), bands.end(), [](const CBandRecord& r) { return r.tag == 0; });
    if (free != bands.end()) {
        *free = CBandRecord{tag, static_cast<std::uint32_t>(width), 0};
        if (free + 1 != bands.end())
            *(free + 1) = CBandRecord{};
    }
    if (m_changed)
        m_changed();
    return false;
}

void CToolBarMgr::SetTicklerPaneFactory(TicklerPaneFactory factory)
{
    m_ticklerFactory = std::move(factory);
    LayoutRebar();
}

void CToolBarMgr::SetTicklerBarData(const TicklerBarData& data)
{
    // Equal data is not enough to stop: if the pane's presence does not match what is wanted, the
    // work below still has to run.
    if (data == m_ticklerData && (m_ticklerPane != nullptr) == IsTicklerBandWanted())
        return;
    m_ticklerData = data;
    StoreTicklerBarDataInSettings(data);
    // This handles a pane that already exists. Creating or removing one is left to LayoutRebar
    // further down, which reads the data stored just above.
    if (m_ticklerPane && m_ticklerPane->GetData() != data) {
        // The bar takes its size from the record: the band follows it.
        m_ticklerPane->SetData(data);
        const wxSize size = m_ticklerPane->GetBandSize();
        m_ticklerPane->GetPaneWindow()->SetSize(size);
        m_rebar->SetBandSize(ID_SET_SELECTION_TICKLER, size.x, size.y);
        m_rebar->LayoutBands();
    }
    LayoutRebar();
    if (m_changed)
        m_changed();
}

void CToolBarMgr::AddTicklerBand(int tableIndex)
{
    ITicklerBandPane* pane = m_ticklerFactory(m_rebar, m_ticklerData);
    if (!pane) {
        TraceOut("Failed to create tickler bar\n");
        m_ticklerData.m_bShowBar = 0;
        return;
    }
    m_ticklerPane = pane;
    wxWindow* window = pane->GetPaneWindow();
    // The bar keeps its own size, also as the last band of its row.
    const wxSize size = pane->GetBandSize();
    window->SetSize(size);
    const bool newRow = BandTableRow(kBandTagTickler, tableIndex, size.x);
    m_rebar->AddBand(window, ID_SET_SELECTION_TICKLER, size.y, newRow);
    // The layout inside AddBand may already have stretched the window, so the wanted size is
    // recorded again. KeepBandWidth then lays the bands out with it.
    m_rebar->SetBandSize(ID_SET_SELECTION_TICKLER, size.x, size.y);
    m_rebar->KeepBandWidth(ID_SET_SELECTION_TICKLER, true);
}

void CToolBarMgr::RemoveTicklerBand()
{
    wxWindow* window = m_ticklerPane->GetPaneWindow();
    // The pointer is cleared first, so that code run by the layout in DeleteBand no longer finds
    // the pane. The table is read back last, when the band is gone.
    m_ticklerPane = nullptr;
    m_rebar->DeleteBand(ID_SET_SELECTION_TICKLER);
    window->Destroy();
    ReadBackBandTable(m_rebar->GetBandStates(), m_settings.bands);
    if (m_changed)
        m_changed();
}

void CToolBarMgr::UpdateShowCommand(int command, bool& enabled, bool& checked) const
{
    // The tickler bar needs the program's factory.
    enabled = command == ID_SHOW_TOOLBAR || command == ID_SHOW_SMART_FOLDERS || command == ID_SHOW_PALETTE ||
              (command == ID_SHOW_TICKLER_BAR && m_ticklerFactory);
    // The toolbar follows its flag, so it can show as checked while an empty list keeps it hidden.
    // The other three are checked only while their window exists.
    checked = (command == ID_SHOW_TOOLBAR && m_toolbarShown) || (command == ID_SHOW_PALETTE && m_palette) ||
              (command == ID_SHOW_SMART_FOLDERS && m_foldersShown && m_folderPane) ||
              (command == ID_SHOW_TICKLER_BAR && m_ticklerPane);
}

void CToolBarMgr::RemoveFolderBand()
{
    wxWindow* window = m_folderPane->GetPaneWindow();
    m_folderPane = nullptr;
    m_rebar->DeleteBand(kFolderBandId);
    window->Destroy();
    ReadBackBandTable(m_rebar->GetBandStates(), m_settings.bands);
    if (m_changed)
        m_changed();
}

void CToolBarMgr::UpdateFolderBand()
{
    // Needed because the size handler queues this call, and the rebar's folder pane may have been
    // removed before it runs.
    if (!m_rebar || !m_folderPane)
        return;
    const int width = m_folderPane->GetIdealWidth();
    const int height = m_folderPane->GetBandHeight();
    m_rebar->SetBandSize(kFolderBandId, width, height);
    m_rebar->LayoutBands();
}

wxRect CToolBarMgr::GetRebarClientRect() const
{
    if (!m_rebar)
        return wxRect();
    // The bands' gripper takes its part of the width.
    wxRect rect(wxPoint(0, 0), m_rebar->GetClientSize());
    // A rebar 800 pixels wide gives 792 here, and the result never goes below zero.
    rect.width = std::max(0, rect.width - kGripperWidth);
    return rect;
}

void CToolBarMgr::AddToolbarBand(XToolBar* toolbar, int tableIndex)
{
    bool newRow = false;
    if (toolbar->GetBandId() == kMainToolbarBandId) {
        m_toolbar = toolbar;
        auto& bands = m_settings.bands;
        auto entry = std::find_if(bands.begin(), bands.end(), [](const CBandRecord& r) { return r.tag == kBandTagToolbar; });
        if (tableIndex >= 0)
            newRow = (bands[static_cast<std::size_t>(tableIndex)].flags & kBandNewRow) != 0;
        else if (entry == bands.end()) {
            // A new band takes the first free entry; the one after it ends the table.
            auto free = std::find_if(bands.begin(), bands.end(), [](const CBandRecord& r) { return r.tag == 0; });
            if (free != bands.end()) {
                *free = CBandRecord{kBandTagToolbar, static_cast<std::uint32_t>(toolbar->GetSize().x), 0};
                if (free + 1 != bands.end())
                    *(free + 1) = CBandRecord{};
            }
        }
    } else {
        // Overflow bars start their own row and get no record in the band table, as they are made
        // afresh from the button list.
        newRow = true;
    }
    m_rebar->AddBand(toolbar, toolbar->GetBandId(), toolbar->GetNeededSize().y, newRow);
}

// The rebar's width: a toolbar's own width follows its band, so it would keep a narrowed rebar wide.
int CToolBarMgr::AvailableWidth(const XToolBar*) const
{
    int width = m_rebar->GetClientSize().x;
    // A rebar that has no real width yet would leave no room for buttons, so the frame's width
    // stands in for it.
    if (width <= kGripperWidth)
        width = m_frame->GetClientSize().x;
    return width - kGripperWidth;
}

void CToolBarMgr::FitBand(XToolBar* toolbar)
{
    // Recorded as the band's minimum; the caller must run LayoutBands for it to take effect.
    wxSize needed = toolbar->GetNeededSize();
    m_rebar->SetBandSize(toolbar->GetBandId(), needed.x, needed.y);
}

// Fills the bars in list order and opens a further bar when a button does not fit. Buttons need 4
// + 24n pixels, so with 100 available four fit exactly; the fifth would need 124 and starts an
// overflow bar with list offset 4. Existing overflow bars are reused before new ones are made.
void CToolBarMgr::RebuildToolbars()
{
    // Adding and deleting bands lays out the rebar, which can lead back here; the guard keeps the
    // loop below from being entered twice.
    if (!m_toolbar || m_inRebuild)
        return;
    m_inRebuild = true;
    std::vector<int>& list = m_settings.buttons;
    NormalizeButtonList(list);
    if (list.empty()) {
        // Released before LayoutRebar, which removes the toolbar because the list is empty.
        m_inRebuild = false;
        LayoutRebar();
        return;
    }
    m_toolbar->DeleteAllButtons();
    for (XToolBar* toolbar : m_overflow)
        toolbar->DeleteAllButtons();

    XToolBar* current = m_toolbar;
    std::size_t used = 0;
    int available = AvailableWidth(current);
    // The size handler compares against this to see whether a rebuild is needed at all.
    m_rebuildWidth = available;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TOOLBAR_BUTTON& button = GetToolbarButton(list[i]);
        current->AddButton(button.command, button.image);
        // A first button stays even when it is too wide, so the main bar is never left empty.
        if (current->GetNeededSize().x <= available || current->GetButtonCount() == 1)
            continue;
        current->RemoveLastButton();
        if (current != m_toolbar)
            FitBand(current);
        if (used == m_overflow.size()) {
            XToolBar* toolbar = CreateToolbar(kFirstOverflowBandId + static_cast<int>(used));
            m_overflow.push_back(toolbar);
            AddToolbarBand(toolbar, -1);
        }
        current = m_overflow[used++];
        // Links the bar's first item to its list index, which the context menu adds to the clicked
        // position.
        current->SetListOffset(static_cast<int>(i));
        current->AddButton(button.command, button.image);
    }
    // The used bars are the first ones in the vector, so the surplus is taken off the end.
    while (m_overflow.size() > used) {
        XToolBar* toolbar = m_overflow.back();
        m_overflow.pop_back();
        m_rebar->DeleteBand(toolbar->GetBandId());
        toolbar->Destroy();
    }
    FitBand(m_toolbar);
    for (XToolBar* toolbar : m_overflow)
        FitBand(toolbar);
    m_rebar->LayoutBands();
    m_inRebuild = false;
}

// Applies one context menu command to the list. The position is an index in the whole list, not on
// a single bar. Rebuild and change notice follow only when a helper reports a real change.
void CToolBarMgr::EditButtonList(int command, int position)
{
    std::vector<int>& list = m_settings.buttons;
    bool changed = false;
    switch (command) {
    case ID_REMOVE_BUTTON: changed = RemoveButtonAt(list, position); break;
    case ID_MOVE_BUTTON_LEFT: changed = MoveButtonLeft(list, position); break;
    case ID_MOVE_BUTTON_RIGHT: changed = MoveButtonRight(list, position); break;
    case ID_INSERT_SEPARATOR: changed = InsertButtonAt(list, position, kFirstSeparatorButton); break;
    case ID_INSERT_BUTTON: {
        if (list.size() >= kToolbarButtonCount || !m_chooser)
            break;
        // The dialog also opens with nothing to offer: OK then does nothing.
        const std::vector<int> offered = ButtonsOffToolbar(list);
        const int chosen = m_chooser(m_frame, offered);
        // Any answer that was not among the offered buttons leaves the list as it is.
        if (std::find(offered.begin(), offered.end(), chosen) != offered.end())
            changed = InsertButtonAt(list, position, chosen);
        break;
    }
    default: break;
    }
    if (!changed)
        return;
    RebuildToolbars();
    if (m_changed)
        m_changed();
}

// The button may sit on any of the bars, so all are asked. A bar without the command gets position
// -1 and does nothing.
void CToolBarMgr::SetButtonImage(std::uint32_t command, int image)
{
    if (m_toolbar)
        m_toolbar->SetButtonImage(m_toolbar->CommandToIndex(command), image);
    for (XToolBar* toolbar : m_overflow)
        toolbar->SetButtonImage(toolbar->CommandToIndex(command), image);
}

void CToolBarMgr::AppendViewMenu(wxMenu& menu) const
{
    // The separator sets these items off from what the caller has already put in; an empty menu
    // gets none.
    if (menu.GetMenuItemCount() > 0)
        menu.AppendSeparator();
    menu.AppendCheckItem(ID_SHOW_TOOLBAR, "Show &Toolbar");
    menu.AppendCheckItem(ID_SHOW_SMART_FOLDERS, "Show Smart &Folders");
    menu.AppendCheckItem(ID_SHOW_PALETTE, "Show &Palette");
    menu.AppendCheckItem(ID_SHOW_TICKLER_BAR, "Show T&ickler bar");
    menu.Check(ID_SHOW_TOOLBAR, m_toolbarShown);
    menu.Check(ID_SHOW_SMART_FOLDERS, m_foldersShown && m_folderPane);
    menu.Check(ID_SHOW_PALETTE, m_palette != nullptr);
    menu.Check(ID_SHOW_TICKLER_BAR, m_ticklerPane != nullptr);
}

void CToolBarMgr::OnShowCommand(int command)
{
    if (command == ID_SHOW_TICKLER_BAR) {
        // Works on a copy, because SetTicklerBarData compares the new data with the member and
        // would see no difference if the member had been changed directly.
        TicklerBarData data = m_ticklerData;
        data.m_bShowBar = !data.m_bShowBar;
        SetTicklerBarData(data);
        return;
    }
    if (command == ID_SHOW_SMART_FOLDERS) {
        m_foldersShown = !m_foldersShown;
        LayoutRebar();
        return;
    }
    if (command == ID_SHOW_PALETTE) {
        m_paletteShown = !m_paletteShown;
        LayoutRebar();
        return;
    }
    if (command != ID_SHOW_TOOLBAR)
        return;
    m_toolbarShown = !m_toolbarShown;
    LayoutRebar();
}

const std::vector<int>& CToolBarMgr::GetButtonList() const { return m_settings.buttons; }

void CToolBarMgr::SetButtonList(const std::vector<int>& list)
{
    m_settings.buttons = list;
    // Runs first, since it creates the toolbar for a list that was empty, or removes it for one
    // that has become empty. The rebuild then refills a bar that already existed, and does nothing
    // if there is none.
    LayoutRebar();
    RebuildToolbars();
    if (m_changed)
        m_changed();
}

void CToolBarMgr::SetShownBars(bool toolbar, bool folders, bool palette)
{
    if (toolbar == m_toolbarShown && folders == m_foldersShown && palette == m_paletteShown)
        return;
    // All three flags are set before the one layout, so switching from one bar to another does not
    // destroy the rebar in between.
    m_toolbarShown = toolbar;
    m_foldersShown = folders;
    m_paletteShown = palette;
    LayoutRebar();
    if (m_changed)
        m_changed();
}

void CToolBarMgr::AddPaletteBand(int tableIndex)
{
    // Four by eight dialog units are one average character. If that is 6 by 13 pixels, the palette
    // is created 96 wide and 13 * 10 / 8 = 16 high.
    const wxSize units = m_rebar->ConvertDialogToPixels(wxSize(4, 8));
    auto* palette = new CColorPalette;
    if (!palette->Create(0, 0, units.x * 16, units.y * 10 / 8, m_rebar, ID_SET_SELECTION_COLOR, true)) {
        TraceOut("Failed to create color palette\n");
        // Creation failed, so there is no window to Destroy and the object is deleted directly.
        delete palette;
        m_paletteShown = false;
        return;
    }
    m_palette = palette;
    // The palette is its own owner, so its pick arrives at the handler bound on the next line.
    palette->SetOwner(palette);
    palette->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPalettePick(); });
    // Its ideal width: nine times "Default" in 12-point Arial, and the margins.
    wxClientDC dc(palette);
    dc.SetFont(wxFont(wxFontInfo(12).FaceName("Arial")));
    // If the word measures 50 pixels, this gives 50 * 9 + 16 = 466. The band's minimum width below
    // is the larger of this and the created width.
    const int ideal = dc.GetTextExtent("Default").x * 9 + 16;
    const bool newRow = BandTableRow(kBandTagPalette, tableIndex, ideal);
    m_rebar->AddBand(palette, ID_SET_SELECTION_COLOR, palette->GetSize().y, newRow);
    m_rebar->SetBandSize(ID_SET_SELECTION_COLOR, std::max(units.x * 16, ideal), palette->GetSize().y);
}

void CToolBarMgr::RemovePaletteBand()
{
    CColorPalette* palette = m_palette;
    // Same order as for the other bars: pointer, band, window, and then the table.
    m_palette = nullptr;
    m_rebar->DeleteBand(ID_SET_SELECTION_COLOR);
    palette->Destroy();
    ReadBackBandTable(m_rebar->GetBandStates(), m_settings.bands);
    if (m_changed)
        m_changed();
}

// A pick is the colour command of whatever the user works in, read from this palette.
void CToolBarMgr::OnPalettePick()
{
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(static_cast<std::uint32_t>(ID_SET_SELECTION_COLOR)));
    command.SetEventObject(m_frame);
    // Set just while the frame handles the command. ProcessWindowEvent returns after the handlers
    // have run, so the flag covers this one pick and no later command.
    m_paletteSending = true;
    m_frame->ProcessWindowEvent(command);
    m_paletteSending = false;
}
