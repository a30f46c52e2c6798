/*
 * Shows the program's items as lines of a list and keeps that list in step with
 * CElementData::CurrentElement in both directions. A click or key moves the current line, and
 * CanSelectLine then makes the line's item current. A change from elsewhere is picked up by
 * CSelectorBox on idle or by its timer, where SyncSelection rebuilds the lines if due and moves to
 * the active item. The mouse and key handlers tell CanSelectLine what kind of move is coming
 * through m_mouseClick and m_shiftMove, which must be set before the move. Editing by a second
 * click is delayed: ArmClickToEdit notes item and time, and SyncSelection opens the editor once
 * ClickToEditDue agrees.
 */
#include "selector/ui/Selector.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>

#include "app/AppSettings.h"
#include "app/SelectorSize.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "platform/Types.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxKeys.h"
#include "foundation/AppUtil.h"
#include "foundation/ui/DataTip.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/FontOptionsPage.h"
#include "selector/ui/SelectorIcons.h"
#include "selector/ui/XEdit.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"
#include "views/ViewsHost.h"

namespace {

COLORREF FromWx(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// User-interface thread only.
CSelectorBox* g_mainSelectorBox = nullptr;
constexpr int kSizeBarArea = 100; // pixels at the right of a line
constexpr unsigned kCommandContextMenu = 936;

// A desktop that doesn't report the metric gives a value of zero or less, and 500 ms is taken
// instead. The icon toggling and the click-to-edit delay both depend on this time.
DWORD DoubleClickTime()
{
    const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return DWORD(ms > 0 ? ms : 500);
}

// The views' global update fits the main selector's size while it follows the active item.
// The main selector's size follows the active item in the views' update.
class CMainSelectorFit : public ISelectorFit
{
public:
    // Answers false without touching the selector when there is no main box or the animated size
    // is switched off. checkOnly is handed on, so a caller can ask whether a fit is due.
    bool FitSelector(bool checkOnly) override
    {
        return g_mainSelectorBox && theAppSettings.animatedSelector != 0 &&
               g_mainSelectorBox->Selector().FitSizeToActiveItem(false, checkOnly);
    }
};
// A static object, so the pointer that CSelectorBox::Create installs stays valid until the box's
// destructor uninstalls it.
CMainSelectorFit g_mainSelectorFit;

// Icons a topic answers by expanding or collapsing.
bool IsExpandIcon(int icon) { return icon == 2 || icon == 9 || icon == 10 || icon == 11 || icon == 12 || (icon >= 108 && icon <= 111); }

} // namespace

CSelectorBox* GetMainSelectorBox() { return g_mainSelectorBox; }

// The box is created as a child of the pane, filling it. If that fails the half-made box is
// destroyed here and the caller gets null.
wxWindow* CreateSelectorPane(wxWindow* pane)
{
    auto* box = new CSelectorBox;
    if (!box->Create(pane, wxRect(wxPoint(0, 0), pane->GetClientSize()))) {
        box->Destroy();
        return nullptr;
    }
    return box;
}

// ---- CSelector -------------------------------------------------------------------------------------

CSelector::CSelector() : m_lines(*this) {}

CSelector::~CSelector()
{
    delete m_dataTip; // a window of the frame that holds the list, not of the list
    RemoveSelectorSpellEditor(this);
    ForgetLinesUnfreed();
}

bool CSelector::Create(wxWindow* parent, wxWindowID id)
{
    if (!XListBox::Create(parent, id, wxDefaultPosition, parent->GetClientSize()))
        return false;
    ApplyColours();
    SetListFont(SelectorFontFromSettings());
    m_dataTip = new TFXDataTip;
    if (m_dataTip->Create(this, wxPoint(15, 0)))
        m_dataTip->EnableTip(true);
    // The press just takes the focus and drops a waiting caption edit; selecting and the menu wait
    // for the release in HandleRightUp.
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        ArmClickToEdit(nullptr);
        SetFocus();
        event.Skip(false);
    });
    Bind(wxEVT_RIGHT_UP, &CSelector::HandleRightUp, this);
    // The keyboard's menu: the Menu key here, Shift+F10 through the main window's command.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (event.GetPosition() == wxDefaultPosition)
            ShowKeyboardContextMenu();
        else
            event.Skip();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowKeyboardContextMenu(); }, CommandToWxId(kCommandContextMenu));
    // Finishes what OnLineClicked put off: a plain press on one of several selected lines narrows
    // the selection to that line here. m_singleOnRelease is cleared first, so it serves one
    // release, and it counts only if the line is still current and selected.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        m_pressLine = -1;
        const int line = m_singleOnRelease;
        m_singleOnRelease = -1;
        if (line >= 0 && line == XListBox::GetCurLine() && MultiSelection().IsLineSelected(line)) {
            MultiSelection().SelectSingle(line);
            Refresh(false);
        }
    });
    InstallDropTarget();
    InstallSelectorSpellEditor(this);
    // The tab stop is five quarters of the dialog base unit, at least 1: a unit of 8 gives 8 * 5 =
    // 40, and 40 >> 2 = 10.
    m_metrics.tabStops = {-1, std::max((m_metrics.dialogBaseUnitX * 5) >> 2, 1)};
    return true;
}

// The list stores untyped pointers; they are put in as CElementData* by InsertLines, which makes
// this cast valid. Callers test the result for null.
CElementData* CSelector::GetLineElement(int line) const { return static_cast<CElementData*>(GetLineData(line)); }

bool CSelector::InsertLines(int index, const std::vector<CElementData*>& elements)
{
    return InsertLineRange(index, std::vector<void*>(elements.begin(), elements.end()));
}

std::string CSelector::GetDisplayLine(int line)
{
    // Before a pending rebuild a line may name an item that another thread took away.
    CElementData* element = m_lines.IsRebuildPending() ? nullptr : GetLineElement(line);
    if (!element)
        return std::string();
    CSelectorLineContext context;
    const int width = GetClientSize().x;
    // The room is twice the characters that fit the width, but at least 255: 1200 pixels at 6 per
    // character give 400, while 300 pixels give 100 and so 255.
    context.room = std::max(2 * width / std::max(m_metrics.averageCharWidth, 1), 255);
    context.highlighted = line == XListBox::GetCurLine() || MultiSelection().IsLineSelected(line);
    // While GetEditRect measures, the line is rendered as if it weren't being edited, so that its
    // caption is there to be measured.
    context.editing = IsEditing() && line == GetEditedLine() && !m_measuringCaption;
    if (line == XListBox::GetCurLine())
        context.currentColumn = m_lines.GetCurrentColumn();
    return element->GetIndentedText(context);
}

// Decides whether the current line may move to this one and, when it may, brings the
// multi-selection, the active item and the column along. False refuses the move.
bool CSelector::CanSelectLine(int line)
{
    // The flag set by OnShiftMove is good for one move. It is taken and cleared before the first
    // return, so a refused move can't turn a later one into an extension.
    const bool shiftMove = m_shiftMove;
    m_shiftMove = false;
    if (!XListBox::CanSelectLine(line))
        return false;
    CElementData* element = GetLineElement(line);
    if (!element)
        return false;
    CElementData* old = GetCurrentElement();
    CMultieSelection& multi = MultiSelection();
    if (multi.HasMultiSelection()) {
        Refresh(false);
        m_bFullRepaint = true;
    } else if (!old || old->GetParentElement() != element->GetParentElement()) {
        // Despite its name, m_bFullRepaint set to false means that the size bars are due for
        // repainting; RepaintSizeBarsIfDue does it and sets it back. The bars show for the active
        // item's siblings, so a new parent changes which lines have them.
        m_bFullRepaint = false;
    }
    if (shiftMove) {
        if (!multi.Extend(line, true))
            return false;
        // A move with m_mouseClick set leaves an existing selection alone, because OnLineClicked
        // or HandleRightUp has arranged it already. Other moves select the new line by itself.
        Refresh(false);
    } else if (multi.Count() == 0 || !m_mouseClick) {
        multi.SelectSingle(line);
    }
    if (CElementData::CurrentElement != element)
        element->MakeCurrent(false, false, 0);
    // Columns belong to the lines under one parent, so the column is kept between siblings and
    // starts at 0 under another parent. The clamp then fits it to the new item.
    if (!old || old->GetParentElement() != element->GetParentElement())
        m_lines.SetCurrentColumn(0);
    m_lines.ClampCurrentColumn(element);
    return true;
}

// Finds the caption's place by rendering the line into a scratch bitmap and reading
// theLastRenderedLine. Caption left 40 in a line at x 0, 200 wide, gives offset 43: the edit box
// starts at 43 and is 157 wide. A remainder under 20 pixels becomes width 0.
wxRect CSelector::GetEditRect()
{
    const int line = GetEditedLine() >= 0 ? GetEditedLine() : XListBox::GetCurLine();
    wxRect rect = GetLineRect(line);
    rect.height += 1;
    // The caption starts where the line's focus starts when it is drawn as current.
    wxBitmap scratch(std::max(rect.width, 1), std::max(rect.height, 1));
    wxMemoryDC dc(scratch);
    dc.SetFont(GetListFont());
    // Rendering overwrites the shared theLastRenderedLine, so it is saved here and put back after
    // the measurement; otherwise code that reads it would see the scratch drawing.
    CLastRenderedLine kept = theLastRenderedLine;
    m_measuringCaption = true;
    RenderLine(dc, line, rect.width, rect.height, 1, false, -1);
    m_measuringCaption = false;
    const int offset = std::max(int(theLastRenderedLine.caption.left) + 3, 0);
    theLastRenderedLine = kept;
    rect.x += offset;
    rect.width -= offset;
    if (rect.width < 20)
        rect.width = 0;
    return rect;
}

bool CSelector::IsElementSelected(const void* datum)
{
    return MultiSelection().IsElementSelected(static_cast<const CElementData*>(datum));
}

bool CSelector::IsLineSelected(int line) { return MultiSelection().IsLineSelected(line); }

COLORREF CSelector::GetBackgroundColor() const { return ColorSetColorRef(kColorSelectorBackground); }
COLORREF CSelector::GetTextColor() const { return ColorSetColorRef(kColorSelectorText); }

// The editor uses the edited item's own caption colour; the selector's text colour is the fallback
// handed to the palette lookup, with index -1 when no line is being edited.
COLORREF CSelector::GetEditTextColor() const
{
    const CElementData* item = GetEditedLine() >= 0 ? GetElementAt(GetEditedLine()) : nullptr;
    return FromWx(PaletteColourOr(item ? item->GetCaptionColorIndex() : -1, ColorSetColour(kColorSelectorText)));
}

void CSelector::DrawFocus(wxDC& dc, const wxRect& rect, bool selected)
{
    // The caption editor counts as part of the list, so the frame keeps its focused colour while
    // the user types. For an unselected line the frame takes the background colour and doesn't
    // show.
    const bool focused = HasFocus() || (GetEdit() && GetEdit()->HasFocus());
    const int row = !selected ? kColorSelectorBackground : focused ? kColorSelectorHighlightText : kColorSelectorHighlight;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ColorSetColour(row), 1));
    dc.DrawRectangle(rect);
}

// Draws a line's share of size as a bar in the rightmost 100 pixels. Lines get one when they have
// the same parent as the active item and that parent is not a folder link.
void CSelector::DrawLineExtras(wxDC& dc, const RECT& band, int line)
{
    if (!theAppSettings.showSelectorSizeBar || band.right - band.left < kSizeBarArea || line < 0 ||
        line >= GetLineCount())
        return;
    CElementData* item = GetElementAt(line);
    CElementData* parent = item ? item->GetParentElement() : nullptr;
    CElementData* active = CElementData::CurrentElement;
    if (!parent || !active || parent->AsFolderLink())
        return;
    // An active item may be represented by another child of its parent, so the siblings are
    // compared with the one that stands for it.
    if (CElementData* activeParent = active->GetParentElement())
        active = activeParent->ResolveGridChild(active);
    if (!active || active->GetParentElement() != parent)
        return;
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const int left = band.right - kSizeBarArea;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColorSetColour(kColorSelectorSizeBarBackground)));
    dc.DrawRectangle(left, band.top, kSizeBarArea, band.bottom - band.top);
    // The share is a percentage, limited to 0 to 100 before scaling to pixels: 37 gives a bar 37
    // pixels long, and 140 is drawn as 100. In a band from 10 to 30 the 2-pixel bar sits at 10 +
    // (20 - 2) / 2 = 19.
    const int share = std::clamp(item->GetSizeShare(), 0, 100) * kSizeBarArea / 100;
    if (share > 0) {
        dc.SetBrush(wxBrush(ColorSetColour(kColorSelectorSizeBar)));
        dc.DrawRectangle(band.right - share, band.top + (band.bottom - band.top - 2) / 2, share, 2);
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    dc.DrawLine(left, band.top, left, band.bottom);
    dc.SetPen(pen);
    dc.SetBrush(brush);
}

// Runs on idle, so several changes of the active item between two idles cost one repaint. Only the
// strip of the bars is invalidated, and a client area no wider than the strip needs none.
void CSelector::RepaintSizeBarsIfDue()
{
    if (!theAppSettings.showSelectorSizeBar || m_bFullRepaint)
        return;
    const wxSize client = GetClientSize();
    if (client.x > kSizeBarArea)
        RefreshRect(wxRect(client.x - kSizeBarArea, 0, kSizeBarArea, client.y), false);
    m_bFullRepaint = true;
}

bool CSelector::FitSizeToActiveItem(bool force, bool checkOnly) { return FitSelectorSizeToActiveItem(force, checkOnly); }

// Call this after the colour set changes. The icon set follows the darkness of the background, and
// an open caption editor is recoloured too, since it keeps colours of its own.
void CSelector::ApplyColours()
{
    SetIcons(SelectorIconSet(IsDarkColour(ColorSetColour(kColorSelectorBackground))), {});
    if (wxWindow* box = GetParent())
        box->SetBackgroundColour(ColorSetColour(kColorSelectorBackground));
    if (XEdit* edit = GetEdit()) {
        const COLORREF text = GetEditTextColor();
        edit->SetBackgroundColour(ColorSetColour(kColorSelectorBackground));
        edit->SetForegroundColour(wxColour(GetRValue(text), GetGValue(text), GetBValue(text)));
        edit->Refresh();
    }
    Refresh(false);
    if (GetParent())
        GetParent()->Refresh();
}

int CSelector::DrawItemIcon(wxDC& /*dc*/, int line, int /*x*/, int /*y*/)
{
    // Items answer no shell icon here; the pen still moves past the icon's place.
    return GetLineElement(line) ? 0 : -1;
}

// Topics expand or collapse on their expand icons; a press on another icon, or on another kind of
// item, is passed to the item itself as a key.
bool CSelector::OnIconClicked(int line, int icon)
{
    CElementData* element = GetLineElement(line);
    if (!element)
        return false;
    CCollectionData* topic = element->AsCollection();
    if (topic && IsExpandIcon(icon)) {
        // Remembers the topic's state from before the first press of a possible double click; a
        // second press within the time keeps that value. HandleLeftDouble compares with it. The
        // ticks are subtracted unsigned, so the difference holds when the counter wraps.
        if (topic != m_iconToggled || GetTickCount() - m_iconToggleTick >= DoubleClickTime())
            m_expandedBeforeIcon = topic->IsExpandedInCurrentMode();
        m_iconToggled = topic;
        m_iconToggleTick = GetTickCount();
        m_lines.ToggleExpand(topic);
        return true;
    }
    const bool handled = element->OnSelectorKey(icon);
    Refresh(false);
    return handled;
}

void CSelector::OnLineClicked(int line, bool ctrl, bool shift)
{
    // A mouse click is never a keyboard extension, so a flag left by an earlier OnShiftMove is
    // dropped.
    m_shiftMove = false;
    CMultieSelection& multi = MultiSelection();
    if (!ctrl && !shift) {
        // A press on a selected line keeps the selection for a drag; the button's release
        // selects the line alone.
        if (multi.HasMultiSelection() && multi.IsLineSelected(line)) {
            m_mouseClick = true;
            SetCurLine(line);
            m_mouseClick = false;
            m_singleOnRelease = line;
            return;
        }
        // Moving to another line selects it through CanSelectLine. When the line is current
        // already, or the move is refused, that doesn't happen, and the selection is made here.
        if (XListBox::GetCurLine() == line || SetCurLine(line) < 0) {
            multi.SelectSingle(line);
            Refresh(false);
        }
        return;
    }
    // The selection is extended before the line moves, and m_mouseClick then stops CanSelectLine
    // from reducing it to one line. If Extend refuses, the current line stays too.
    if (!multi.Extend(line, shift))
        return;
    m_mouseClick = true;
    SetCurLine(line);
    m_mouseClick = false;
    Refresh(false);
}

void CSelector::OnLineOpened(int line)
{
    CElementData* element = GetLineElement(line);
    if (CCollectionData* topic = element ? element->AsCollection() : nullptr)
        m_lines.OpenTopic(topic);
    else if (element)
        element->OpenItem();
}

void CSelector::OnShiftMove(int /*line*/) { m_shiftMove = true; }

std::string CSelector::GetIconTipText(int line, int icon)
{
    CElementData* element = GetLineElement(line);
    return element && icon != 1000 ? element->GetIconTip(icon) : std::string();
}

// Chooses the tip under the pointer: an icon's own tip first, else the full caption, but only when
// the line is drawn wider than its rectangle and so is cut off. While a rebuild is pending no item
// is asked, since the line's pointer may be stale.
std::string CSelector::DataTipText(const wxPoint& point)
{
    const int line = LineFromPoint(point);
    CElementData* element = line >= 0 ? GetLineElement(line) : nullptr;
    if (!element || m_lines.IsRebuildPending())
        return std::string();
    const int icon = HitTestIcon(point);
    if (icon > 0) {
        const std::string tip = GetIconTipText(line, icon);
        if (!tip.empty())
            return tip;
    }
    if (GetLineDrawnWidth(line) > GetLineRect(line).width)
        return element->GetDisplayCaptionDefault();
    return std::string();
}

// ---- CSelectorBox ----------------------------------------------------------------------------------

CSelectorBox::CSelectorBox() = default;

// The globals are taken back while the child list still exists; it is destroyed later, by the base
// window. Without this the views and the line interface would point into a selector that is gone.
CSelectorBox::~CSelectorBox()
{
    if (g_mainSelectorBox == this) {
        ViewsHost().selectorFit.Uninstall();
        InstallSelectorLines(nullptr);
        g_mainSelectorBox = nullptr;
    }
}

bool CSelectorBox::Create(wxWindow* parent, const wxRect& rect)
{
    if (!wxPanel::Create(parent, ID_SELECTOR_BOX, rect.GetPosition(), rect.GetSize(), wxCLIP_CHILDREN, "SelectorBox"))
        return false;
    m_selector = new CSelector;
    if (!m_selector->Create(this, ID_SELECTOR_LIST))
        return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_selector, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_IDLE, &CSelectorBox::OnIdle, this);
    m_captionEditTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SyncSelection(); });
    // The box becomes the main selector only now that its list exists, as Lines() needs it. An
    // earlier failure leaves the globals as they were.
    g_mainSelectorBox = this;
    InstallSelectorLines(&m_selector->Lines());
    ViewsHost().selectorFit.Install(&g_mainSelectorFit);
    return true;
}

// Fills the list anew from the root file and returns to the active item's line. Redrawing is held
// off from the first LockRedraw to the second, so the two must stay paired on every path.
void CSelectorBox::Rebuild()
{
    wxBusyCursor wait;
    CSelectorLines& lines = m_selector->Lines();
    m_selector->LockRedraw(false);
    // Noted even when it is null: RebuildIfDue compares the root with it to see whether another
    // root has taken its place.
    m_builtRoot = CElementModel::GetRootFile();
    lines.Rebuild(m_builtRoot);
    const int line = lines.FindElementLine(CElementData::CurrentElement, 1);
    if (line >= 0) {
        m_selector->SetCurLineQuiet(line);
        lines.MultiSelection().SelectSingle(line);
    }
    m_selector->LockRedraw(true);
    // A pending scroll position wins; without one the current line is centred, but only if it
    // isn't fully visible, so the list doesn't jump needlessly.
    if (!lines.ApplyPendingScroll() && line >= 0 && !m_selector->IsLineFullyVisible(line))
        m_selector->CentreCurrentLine();
}

void CSelectorBox::SyncSelection()
{
    CSelectorLines& lines = m_selector->Lines();
    // The rebuild comes first, because the steps below read items through the lines, and those may
    // name items that are gone.
    RebuildIfDue();
    CElementData* active = CElementData::CurrentElement;
    // An item without a line of its own (a record's field in record view) is shown by the line
    // that stands for it.
    CElementData* shown = active;
    if (shown && !shown->IsInSelector())
        if (CElementData* parent = shown->GetParentElement())
            shown = parent->ResolveGridChild(shown);
    CElementData* lineItem = lines.GetCurrentElement();
    if (shown && shown != lineItem && shown->IsInSelector()) {
        const int line = lines.FindElementLine(shown, 1);
        if (line >= 0) {
            // Compared with the item of the old line, fetched before the move. Another parent
            // means that other lines carry size bars, so they are marked due.
            if (!lineItem || lineItem->GetParentElement() != shown->GetParentElement())
                m_selector->m_bFullRepaint = false;
            m_selector->SetCurLineQuiet(line);
            lines.MultiSelection().SelectSingle(line);
            lines.ClampCurrentColumn(shown);
        }
    }
    if (shown && lines.GetCurrentElement() == shown)
        lines.ApplyPendingScroll();
    lines.RepaintDirtyLines();
    // ClickToEditDue must stay last: it uses up the armed click when its time has passed, so it
    // may be asked only after the other conditions hold.
    if (m_captionEditPending && active && lines.GetCurrentElement() == active && !m_selector->IsEditing() &&
        ClickToEditDue(active)) {
        m_captionEditPending = false;
        m_selector->BeginEdit();
    }
}

bool CSelectorBox::RebuildIfDue()
{
    // A root opened or replaced after the last build is shown too.
    if (!m_selector->Lines().IsRebuildPending() && CElementModel::GetRootFile() == m_builtRoot)
        return false;
    Rebuild();
    return true;
}

// For callers that must not set off a pending rebuild: it answers false then and does nothing. A
// changed root file can still cause one inside SyncSelection.
bool CSelectorBox::SyncSelectionIfBuilt()
{
    if (m_selector->Lines().IsRebuildPending())
        return false;
    SyncSelection();
    return true;
}

// The timer fires 30 ms after the double-click time, at 530 ms for a time of 500, so
// ClickToEditDue no longer finds the click too recent. A new request restarts the wait.
void CSelectorBox::RequestCaptionEdit()
{
    m_captionEditPending = true;
    m_captionEditTimer.StartOnce(int(DoubleClickTime()) + 30);
}

void CSelectorBox::RemoveElementLine(CElementData* element) { m_selector->Lines().ForgetElement(element); }

void CSelectorBox::OnIdle(wxIdleEvent& event)
{
    // A size due for a new active item: the lines wait for it (the views' update gives it), and
    // are painted once.
    CElementData* active = CElementData::CurrentElement;
    // The item is remembered once a fit was found due, so painting is held for it just once, even
    // if the size doesn't change afterwards. The test passes checkOnly and leaves the fitting to
    // the views.
    const bool fit = theAppSettings.animatedSelector != 0 && active != m_idleFitChecked &&
                     m_selector->FitSizeToActiveItem(false, true);
    if (fit) {
        m_idleFitChecked = active;
        m_selector->LockRedraw(false);
    }
    SyncSelection();
    if (fit)
        m_selector->LockRedraw(true);
    m_selector->RepaintSizeBarsIfDue();
    event.Skip();
}

// ---- Keys and mouse ------------------------------------------------------------------------------

namespace {

// Letters, digits and Backspace reach the selector as characters, not as keys.
unsigned VirtualKeyOf(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == '[')
        return VK_OEM_4;
    if (key == ']')
        return VK_OEM_6;
    if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
        key == WXK_BACK || key == WXK_WINDOWS_MENU)
        return 0;
    return static_cast<unsigned>(WxKeyToVirtualKey(key));
}

// Kept for the program's life: a weak reference must not outlive the reference registry.
CElementRef& ClickToEditRef()
{
    static CElementRef* armed = new CElementRef;
    return *armed;
}
// Zero means that no click is armed.
DWORD g_clickToEditTick = 0;

} // namespace

void ArmClickToEdit(CElementData* element)
{
    ClickToEditRef() = element;
    // A tick count that happens to be 0 is stored as 1, since 0 is kept for "not armed".
    g_clickToEditTick = element ? std::max<DWORD>(GetTickCount(), 1) : 0;
    CSelectorBox* box = GetMainSelectorBox();
    if (!element) {
        if (box)
            box->CancelCaptionEdit();
        return;
    }
    if (box)
        box->RequestCaptionEdit();
}

// Tells whether a caption edit may open now. With nothing armed it agrees, so a request made
// directly through RequestCaptionEdit isn't blocked. With a double-click time of 500, a click
// armed at tick 1000 is refused at 1400; at 1530 it is used up and agrees only if the element is
// the armed one.
bool ClickToEditDue(CElementData* element)
{
    if (g_clickToEditTick == 0)
        return true;
    if (GetTickCount() - g_clickToEditTick < DoubleClickTime())
        return false;
    CElementData* armed = ClickToEditRef().Get();
    ClickToEditRef() = nullptr;
    g_clickToEditTick = 0;
    return armed == element;
}

// Sends a program command to the top-level window as a menu event, the way a menu choice arrives.
// Commands without a wx id are dropped.
void CSelector::SendCommand(int command)
{
    const int id = CommandToWxId(uint32_t(command));
    wxWindow* top = wxGetTopLevelParent(this);
    if (id < 0 || !top)
        return;
    wxCommandEvent send(wxEVT_MENU, id);
    send.SetEventObject(this);
    top->ProcessWindowEvent(send);
}

// True means the key is used up; false leaves it to the caller. m_keys gets the key first and may
// either finish it or ask for a Shift extension, which is carried out here.
bool CSelector::HandleListKey(wxKeyEvent& event)
{
    const unsigned vk = VirtualKeyOf(event);
    if (vk == 0)
        return false;
    CSelectorKey key{vk, event.ShiftDown(), event.ControlDown(), event.AltDown()};
    const bool handled = m_keys.OnKeyDown(key);
    if (handled) {
        SetFocus();
        return true;
    }
    if (m_keys.IsShiftExtending()) {
        // The engine's move runs now, so that its line change extends the selection.
        const int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
        if (step != 0)
            MoveCurrent(step, true);
        else {
            const int page = std::max(GetVisibleLineCount() - 1, 1);
            const int target = std::clamp(XListBox::GetCurLine() + (vk == VK_PRIOR ? -page : page), 0, GetLineCount() - 1);
            // Must come before SetCurLine: CanSelectLine reads the flag during the move and
            // extends the selection instead of replacing it.
            OnShiftMove(target);
            SetCurLine(target);
        }
        m_keys.EndShiftExtend();
        Refresh(false);
        return true;
    }
    if (vk == VK_PRIOR || vk == VK_NEXT)
        Refresh(false);
    return false;
}

// Renders the line off screen to learn where its columns fall, and returns the column under the
// point or -1 outside them. With rules at 40, 120 and 200 and an end at 260, x = 130 is column 1,
// while 30 and 260 give -1. A line without rules has column 0 alone, from its caption's left edge
// to the end of what is drawn.
int CSelector::ColumnFromPoint(int line, const wxPoint& point)
{
    CElementData* element = GetLineElement(line);
    if (!element)
        return -1;
    wxBitmap scratch(std::max(GetClientSize().x, 1), std::max(GetLineRect(line).height, 1));
    wxMemoryDC dc(scratch);
    dc.SetFont(GetListFont());
    // As in GetEditRect, the shared record of the last drawn line is put back after the trial
    // drawing.
    CLastRenderedLine kept = theLastRenderedLine;
    RenderLine(dc, line, GetClientSize().x, GetLineRect(line).height, line == XListBox::GetCurLine() ? 1 : 0, false, -1);
    const CLastRenderedLine drawn = theLastRenderedLine;
    theLastRenderedLine = kept;
    if (drawn.columnRules.empty())
        return point.x >= drawn.caption.left && point.x < std::max(int(drawn.caption.right), drawn.endX) ? 0 : -1;
    if (point.x < drawn.columnRules.front() || point.x >= drawn.endX)
        return -1;
    int column = 0;
    for (size_t i = 1; i < drawn.columnRules.size(); ++i)
        if (point.x >= drawn.columnRules[i])
            column = int(i);
    return column;
}

void CSelector::HandleLeftDown(wxMouseEvent& event)
{
    ArmClickToEdit(nullptr);
    // The state before the press is noted now, because the base class's handling below moves the
    // line and may change the active item. The item is held as a reference, since it may go away
    // meanwhile.
    const bool wasEditing = IsEditing();
    CElementRef previous(CElementData::CurrentElement);
    const int previousColumn = m_lines.GetCurrentColumn();
    const int previousLine = XListBox::GetCurLine();
    if (CElementData* active = CElementData::CurrentElement)
        active->ExitEditMode();

    // CancelMouseMode raises this counter. If it ran during the base class's handling, the press
    // is over, and going on would start a drag or an edit that was just cancelled.
    const unsigned cancels = m_mouseModeCancels;
    XListBox::HandleLeftDown(event); // moves the line and the multi-selection (OnLineClicked)
    if (m_mouseModeCancels != cancels)
        return;

    const int line = LineFromPoint(event.GetPosition());
    CElementData* clicked = GetLineElement(line);
    m_pressLine = -1;
    if (!clicked) {
        m_lines.SetCurrentColumn(0);
        return;
    }
    LogUserAction(("Activating element via mouse click in Selector: <" + clicked->GetTypeName() + ">").c_str());
    // A press on the current line may become a drag of its item.
    if (line == XListBox::GetCurLine() && clicked == CElementData::CurrentElement && !IsEditing()) {
        m_pressLine = line;
        m_pressPoint = event.GetPosition();
    }
    const int column = ColumnFromPoint(line, event.GetPosition());
    const bool modifiers = event.ControlDown() || event.ShiftDown();
    if (column < 0) {
        if (IsEditing())
            EndEdit();
        return;
    }
    // A press in another column ends the edit in the old one and moves the column. If the same
    // item was being edited, the editor opens again in the new column, so the user can click from
    // column to column.
    if (column != previousColumn) {
        if (IsEditing())
            EndEdit();
        m_lines.SetCurrentColumn(column);
        m_lines.ClampCurrentColumn(clicked);
        InvalidateLine(line);
        if (clicked == previous.Get() && wasEditing)
            BeginEdit();
        return;
    }
    // A caption edit needs a second plain press: the same item on the same line and column, no
    // editing before it, no Ctrl or Shift, and no multi-selection. It is only armed here, so that
    // a double click can still cancel it.
    if (clicked == previous.Get() && line == previousLine && !wasEditing && !modifiers &&
        !MultiSelection().HasMultiSelection())
        ArmClickToEdit(clicked);
}

// Forgets the half-done press, the put-off selection and the armed edit together, so that a later
// release or timer finds nothing to act on.
void CSelector::CancelMouseMode()
{
    ++m_mouseModeCancels;
    m_pressLine = -1;
    m_singleOnRelease = -1;
    ArmClickToEdit(nullptr);
    if (HasCapture())
        ReleaseMouse();
}

void CSelector::HandleLeftDouble(wxMouseEvent& event)
{
    ArmClickToEdit(nullptr);
    // On a topic's icon its presses toggled it already (GTK may send one or two of them): the
    // double click leaves it the other way round from before the first press.
    const int line = LineFromPoint(event.GetPosition());
    CElementData* element = GetLineElement(line);
    CCollectionData* topic = element ? element->AsCollection() : nullptr;
    if (topic && topic == m_iconToggled && IsExpandIcon(HitTestIcon(event.GetPosition()))) {
        // If the topic was expanded, one press leaves it collapsed, which is already the wanted
        // result. Two presses leave it expanded again, equal to the remembered state, and it is
        // toggled once more. Both ways end collapsed.
        if (topic->IsExpandedInCurrentMode() == m_expandedBeforeIcon)
            m_lines.ToggleExpand(topic);
        m_iconToggled = nullptr;
        return;
    }
    XListBox::HandleLeftDouble(event);
}

// Activates the item under the pointer and opens its menu. Leaving edit mode, moving the line and
// activating can each run code that removes items, so items are held as references and checked
// again before use.
void CSelector::HandleRightUp(wxMouseEvent& event)
{
    ArmClickToEdit(nullptr);
    CElementRef previous(CElementData::CurrentElement);
    CElementRef previousParent(previous.Get() ? previous->GetParentElement() : nullptr);
    if (CElementData* active = previous.Get())
        active->ExitEditMode();
    const wxPoint point = event.GetPosition();
    const int line = LineFromPoint(point);
    CElementRef item(GetLineElement(line));
    if (!item.Get())
        return;
    LogUserAction(("Activating element via RCM in Selector: <>; element name: <" + item->GetTypeName() + ">").c_str());
    int column = previous.Get() ? ColumnFromPoint(line, point) : 0;
    CMultieSelection& multi = MultiSelection();
    // A right click inside a multi-selection keeps it, so the menu is opened with the selection in
    // place; outside it the clicked line is selected alone.
    if (multi.IsLineSelected(line)) {
        if (IsEditing() && column >= 0 && column != m_lines.GetCurrentColumn())
            EndEdit();
    } else {
        multi.SelectSingle(line);
        Refresh(false);
    }
    // Tells CanSelectLine to leave the selection as it was arranged above.
    m_mouseClick = true;
    SetCurLine(line);
    m_mouseClick = false;
    if (CElementData* element = item.Get(); element && CElementData::CurrentElement != element)
        element->Activate();
    if (!item.Get())
        return;
    // Beside the columns the present column is kept if the item has the same parent as the one
    // before, and is 0 otherwise.
    if (column < 0)
        column = previousParent.Get() == item->GetParentElement() ? m_lines.GetCurrentColumn() : 0;
    if (column != m_lines.GetCurrentColumn()) {
        m_lines.SetCurrentColumn(column);
        m_lines.ClampCurrentColumn(item.Get());
        RefreshElement(item.Get(), false);
    }
    if (point.x > GetLineDrawnWidth(line))
        return; // right of the line's content: activated, no menu
    const wxPoint screen = ClientToScreen(point);
    ShowItemContextMenu(item.Get(), POINT{screen.x, screen.y});
    SetFocus();
}

void CSelector::ShowKeyboardContextMenu()
{
    LogUserAction("Selector - view context menu");
    CElementRef item(CElementData::CurrentElement);
    const int line = XListBox::GetCurLine();
    // The menu opens only when the current line shows the active item; before the next
    // SyncSelection the two may differ, and the menu would stand at the wrong line.
    if (!item.Get() || line < 0 || GetLineElement(line) != item.Get())
        return;
    const wxRect rect = GetLineRect(line);
    const wxPoint screen = ClientToScreen(wxPoint(rect.x + 10, rect.y + 10));
    ShowItemContextMenu(item.Get(), POINT{screen.x, screen.y});
    SetFocus();
}

namespace {

// A copy of a menu bar's menu (the bar keeps its own), with the same commands and pictures.
wxMenu* CopyMenu(const wxMenu& source)
{
    auto* copy = new wxMenu;
    for (const wxMenuItem* item : source.GetMenuItems()) {
        if (item->IsSeparator()) {
            copy->AppendSeparator();
            continue;
        }
        if (item->GetSubMenu()) {
            copy->AppendSubMenu(CopyMenu(*item->GetSubMenu()), item->GetItemLabel());
            continue;
        }
        auto* entry = new wxMenuItem(copy, item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
        if (item->GetBitmap().IsOk())
            entry->SetBitmap(item->GetBitmap());
        // The picture is set before the entry is appended, but its check mark and enabled state
        // after it, because under wxGTK the native item they act on exists only from then on.
        copy->Append(entry);
        if (item->IsCheckable())
            entry->Check(item->IsChecked());
        entry->Enable(item->IsEnabled());
    }
    return copy;
}

} // namespace

// Pops up a copy of the menu bar's "Insert" menu just below the current line. Without a frame, a
// menu bar or a menu of that title it does nothing.
void CSelector::OpenInsertMenu()
{
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    const int index = bar ? bar->FindMenu("Insert") : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return;
    // A menu attached to a menu bar can't be used as a popup, hence the copy. PopupMenu returns
    // after the menu has closed, and the copy is deleted at the end of the function.
    std::unique_ptr<wxMenu> menu(CopyMenu(*bar->GetMenu(size_t(index))));
    // The chosen command goes to the main window as a menu choice does.
    const wxRect line = GetLineRect(XListBox::GetCurLine());
    // PopupMenu takes coordinates of the window it is called on, so the list's point goes through
    // the screen's coordinates to the frame's.
    const wxPoint at = frame->ScreenToClient(ClientToScreen(wxPoint(line.x + 10, line.GetBottom())));
    frame->PopupMenu(menu.get(), at);
}
