// The item's window: the stored rectangle in layout units and its pixels, maximised frames,
// pin-ups, rolled-up pin-ups, collapse, and making and closing the view.

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <strings.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "elements/FrameState.h"
#include "foundation/AppUtil.h"

namespace {
// Converts between an item's stored rectangle and its window, and carries the item through its
// maximised, collapsed, rolled-up and pinned-up states. Positions are stored in layout units taken
// from the topmost ancestor; GetFrameRect turns them into pixels with the frame added, and
// SetRectFromWindow goes the opposite way. Layout flags hold the lasting state, and the view host
// is told after they change. Pinning swaps the stored position with the saved one and makes the
// view anew.
int g_cellX = 1;
int g_cellY = 1;
std::atomic<uint64_t> g_pinnedUpReads{0};

// Half a unit away from zero, then truncated.
LONG RoundToUnits(LONG pixels, int unit)
{
    if (unit <= 1)
        return pixels;
    // With a unit of 8, 19 gives 2 and 20 gives 3, while -20 gives -3. Adding the half unit to
    // negative values too would round them towards zero.
    return pixels > 0 ? (pixels + unit / 2) / unit : (pixels - unit / 2) / unit;
}
} // namespace

// Added by GetFrameRect and taken off again by the PixelsToStored methods; both must use the same
// origin.
int CElementData::LayoutOriginX = 5;
int CElementData::LayoutOriginY = 5;
int CElementData::FormFrameExtra = 4;

void CElementData::SetLayoutCell(int unitX, int unitY)
{
    // At least 1, because the units are used as divisors.
    g_cellX = std::max(unitX, 1);
    g_cellY = std::max(unitY, 1);
}

// Climbs to the topmost ancestor, so all items below it share one unit unless a kind answers
// differently.
int CElemWindowOps::GetUnitX() { return Self()->m_pParent ? Self()->m_pParent->GetUnitX() : g_cellX; }
int CElemWindowOps::GetUnitY() { return Self()->m_pParent ? Self()->m_pParent->GetUnitY() : g_cellY; }

int CElementData::GetCaptionBand()
{
    const bool formFont = m_pParent && m_pParent->AsForm();
    return 2 * std::max(ElementsHost().views.Get().GetCaptionUnit(formFont), 1);
}

CElementData* CElementData::GetGridParent() const
{
    return m_pParent && m_pParent->IsShownAsGrid() ? m_pParent : nullptr;
}

bool CElemWindowOps::CanCollapse() { return Self()->GetGridParent() && SupportsCollapse() && !Self()->IsPinnedUp(); }
// The state bit may stay set while the item cannot collapse, for example after its parent leaves
// the grid; it takes effect again when it can.
bool CElementData::IsCollapsed() { return CanCollapse() && HasState(State::Collapsed); }

void CElemWindowOps::SetCollapsed(bool on)
{
    auto& self = *Self();
    self.SetStateBits(State::Collapsed, on);
    if (self.m_pView) {
        IElementViewHost& views = ElementsHost().views.Get();
        views.UpdateViewGeometry(&self);
        // Asks IsCollapsed and not just on, since the bit alone does not collapse an item that
        // cannot collapse.
        if (on && self.IsCollapsed())
            views.UpdateTransparencyBuffer(self.m_pView);
        else
            views.ReleaseTransparencyBuffer(self.m_pView);
        RedrawView();
    }
}

// ---- Frame allowances ---------------------------------------------------------------------------

namespace {
// A maximised item has no allowance unless it is pinned up. The Add and Remove methods all ask
// this, which keeps them exact inverses as long as the state does not change in between.
bool NoFrameAllowance(CElementData* e)
{
    return (!e->IsPinnedUp() && e->IsMaximizedNow()) || e->IsCollapsed();
}
} // namespace

void CElemWindowOps::AddHorzFrame(LONG& left, LONG& right)
{
    auto& self = *Self();
    if (NoFrameAllowance(&self))
        return;
    // Content from 100 to 200 in a form layout becomes 98 to 206; a left caption 30 wide moves the
    // left edge on to 68. RemoveHorzFrame must undo the same steps.
    left -= 2;
    right += 2;
    if (!self.IsPinnedUp() && self.UsesFormLayout())
        right += CElementData::FormFrameExtra;
    if (self.HasCaptionAtLeft())
        left -= self.GetLeftCaptionWidth();
}

void CElemWindowOps::RemoveHorzFrame(LONG& left, LONG& right)
{
    auto& self = *Self();
    if (NoFrameAllowance(&self))
        return;
    left += 2;
    right -= 2;
    if (!self.IsPinnedUp() && self.UsesFormLayout())
        right -= CElementData::FormFrameExtra;
    if (self.HasCaptionAtLeft())
        left += self.GetLeftCaptionWidth();
}

void CElemWindowOps::AddVertFrame(LONG& top, LONG& bottom)
{
    auto& self = *Self();
    if (NoFrameAllowance(&self))
        return;
    // A pin-up gets no top and bottom border here, though it does get the side borders in
    // AddHorzFrame.
    if (!self.IsPinnedUp()) {
        top -= 2;
        bottom += 2;
    }
    if (self.HasCaptionOnTop())
        top -= self.GetCaptionBand();
}

void CElemWindowOps::RemoveVertFrame(LONG& top, LONG& bottom)
{
    auto& self = *Self();
    if (NoFrameAllowance(&self))
        return;
    if (!self.IsPinnedUp()) {
        top += 2;
        bottom -= 2;
    }
    if (self.HasCaptionOnTop())
        top += self.GetCaptionBand();
}

void CElementData::WindowToContentX(LONG& left, LONG& right) { RemoveHorzFrame(left, right); }
void CElementData::WindowToContentY(LONG& top, LONG& bottom) { RemoveVertFrame(top, bottom); }
void CElementData::ContentToWindowX(LONG& left, LONG& right) { AddHorzFrame(left, right); }
void CElementData::ContentToWindowY(LONG& top, LONG& bottom) { AddVertFrame(top, bottom); }

// ---- Stored rectangle and pixels ----------------------------------------------------------------

RECT CElementData::GetFrameRect()
{
    const int unitX = GetUnitX(), unitY = GetUnitY();
    // The position is always in units, but the size is in units only with KeepsUnits, else in
    // pixels. With unit 8 and a stored 10 to 30, the content runs from 85 to 245, or to 105
    // without it.
    const int sizeX = KeepsUnits() ? unitX : 1;
    const int sizeY = KeepsUnits() ? unitY : 1;
    RECT r;
    r.left = m_Rect.left * unitX + LayoutOriginX;
    r.right = r.left + (m_Rect.right - m_Rect.left) * sizeX;
    r.top = m_Rect.top * unitY + LayoutOriginY;
    r.bottom = r.top + (m_Rect.bottom - m_Rect.top) * sizeY;
    AddHorzFrame(r.left, r.right);
    AddVertFrame(r.top, r.bottom);
    return r;
}

RECT CElementData::GetDisplayRect()
{
    if (!IsPinnedUp() && IsMaximizedNow())
        return ElementsHost().views.Get().GetParentClientRect(this);
    return GetFrameRect();
}

// Inverse of the position in GetFrameRect: 85 less the origin 5 is 80, and with unit 8 that is 10.
LONG CElementData::PixelsToStoredHorz(LONG pixels) { return RoundToUnits(pixels - LayoutOriginX, GetUnitX()); }
LONG CElementData::PixelsToStoredVert(LONG pixels) { return RoundToUnits(pixels - LayoutOriginY, GetUnitY()); }

void CElementData::SetRectFromWindow(const RECT& window)
{
    // The window then covers the parent's area, and storing it would lose the rectangle the item
    // returns to.
    if (!IsPinnedUp() && IsMaximizedNow())
        return;
    RECT px = window;
    RemoveHorzFrame(px.left, px.right);
    RemoveVertFrame(px.top, px.bottom);
    RECT stored;
    stored.left = PixelsToStoredHorz(px.left);
    stored.top = PixelsToStoredVert(px.top);
    const int unitX = KeepsUnits() ? GetUnitX() : 1;
    const int unitY = KeepsUnits() ? GetUnitY() : 1;
    // Rounds the size to the nearest unit by itself, not the right edge: with unit 8, a width of
    // 163 gives 20 and 164 gives 21.
    stored.right = stored.left + (px.right - px.left + unitX / 2) / unitX;
    stored.bottom = stored.top + (px.bottom - px.top + unitY / 2) / unitY;
    if (CRect(stored) == CRect(m_Rect))
        return;
    // Compares sizes only, so a mere move is stored without marking the item as modified here.
    const bool resized = stored.right - stored.left != m_Rect.right - m_Rect.left ||
                         stored.bottom - stored.top != m_Rect.bottom - m_Rect.top;
    m_Rect = stored;
    if (resized)
        SetModified(false);
}

void CElementData::MoveWindowToRect(const RECT& window)
{
    SetRectFromWindow(window);
    if (m_dwLayoutFlags & LayoutFlag::RoundUnits) {
        // The frame never grows beyond the rectangle it came from.
        const RECT frame = GetFrameRect();
        // Rounding can overshoot: 164 pixels at unit 8 are stored as 21 units, or 168 pixels, and
        // one unit less brings the frame back inside.
        if (frame.right > window.right)
            m_Rect.right -= 1;
        if (frame.bottom > window.bottom)
            m_Rect.bottom -= 1;
    }
    m_dwLayoutFlags |= LayoutFlag::RectPlaced;
    if (m_pView)
        ElementsHost().views.Get().UpdateViewGeometry(this);
    CaptureContextForFile(false, false);
}

// ---- Maximised frames ---------------------------------------------------------------------------

bool CElementData::IsFrameMaximized() const
{
    // The pinned and the unpinned state have a bit each, so a change made in one does not touch
    // the other.
    const uint32_t bit = IsPinnedUp() ? LayoutFlag::PinnedMaximized : LayoutFlag::Maximized;
    return (m_dwLayoutFlags & bit) != 0;
}

// A collection counts as maximised without its bit being set, as long as windows are not nested.
bool StaysMaximized(CElementData& item) { return item.AsCollection() && !GetElementOptions().nestWindows; }

bool CanRestoreFrame(CElementData& item)
{
    return item.IsPinupRolledUp() || (item.IsFrameMaximized() && !StaysMaximized(item));
}

bool CElemIdentityOps::ComputeMaximized()
{
    auto& self = *Self();
    if (StaysMaximized(self))
        return true;
    // From here the bit is set and the parent decides whether it takes effect. It does without a
    // parent, for a divider, and under a parent that is neither form nor grid.
    if (!self.IsFrameMaximized())
        return false;
    if (!self.m_pParent || GetTypeCode() == ET_DIVIDER)
        return true;
    if (!self.m_pParent->AsForm() && !self.m_pParent->IsShownAsGrid())
        return true;
    if (!self.m_pParent->AsEMail())
        return false;
    // Inside an e-mail the bit holds for every part but the one captioned "Message", in any case
    // of letters. Changing that caption therefore changes the layout.
    return strcasecmp(self.m_strCaption.c_str(), "Message") != 0;
}

bool CElementData::IsMaximizedNow()
{
    // While a view exists its own state decides; the stored bits count only without one.
    return m_pView ? ElementsHost().views.Get().IsViewMaximized(m_pView) : ComputeMaximized();
}

void CElementData::SetFrameMaximized(bool on)
{
    if (IsFrameMaximized() == on)
        return;
    ExitEditMode();
    const uint32_t bit = IsPinnedUp() ? LayoutFlag::PinnedMaximized : LayoutFlag::Maximized;
    if (on)
        m_dwLayoutFlags |= bit;
    else
        m_dwLayoutFlags &= ~bit;
    SetModified(true);
    if (!m_pView)
        return;
    IElementViewHost& host = ElementsHost().views.Get();
    // The view may already be in the wanted state, for instance when the change began there, and
    // is then left alone.
    if (host.IsViewMaximized(m_pView) != on) {
        host.SetViewMaximized(m_pView, on);
        host.UpdateViewGeometry(this);
    }
}

CElementView* CElementData::MaximizeFrame()
{
    SetFrameMaximized(true);
    return m_pView;
}

void CElementData::RestoreFrame() { SetFrameMaximized(false); }

void CElementData::ToggleMaximize()
{
    if (m_pParent && m_pParent->AsForm())
        return;
    // A rolled-up pin-up is unrolled first; another toggle is needed to maximise it.
    if (IsMaximizedNow() || IsPinupRolledUp())
        RestorePinupSize();
    else
        SetFrameMaximized(true);
}

bool CElemConversionOps::MaximizeInParent()
{
    auto& self = *Self();
    if (self.m_pParent && self.m_pParent->AsForm())
        return false;
    if (self.IsPinupRolledUp()) {
        self.UnrollPinup();
        return true;
    }
    self.SetFrameMaximized(true);
    return true;
}

// ---- Pin-ups ------------------------------------------------------------------------------------

CElementData* CElementData::GetPinupAncestor()
{
    // Begins with the item itself, so a pinned item is its own nearest pin-up.
    for (CElementData* e = this; e; e = e->m_pParent)
        if (e->IsPinnedUp())
            return e;
    return nullptr;
}

bool CElementData::IsPinupRolledUp() const { return IsPinnedUp() && (m_dwLayoutFlags & LayoutFlag::RolledUp); }

void CElementData::SetPinupRolledUp(bool on)
{
    if (!IsPinnedUp())
        return;
    if (on)
        m_dwLayoutFlags |= LayoutFlag::RolledUp;
    else
        m_dwLayoutFlags &= ~LayoutFlag::RolledUp;
}

void CElementData::RollUpPinup()
{
    ASSERT(IsPinnedUp());
    // Repeats the assertion, since ASSERT may be compiled out.
    if (!IsPinnedUp() || IsPinupRolledUp())
        return;
    SetPinupRolledUp(true);
    SetModified(true);
    if (m_pView)
        ElementsHost().views.Get().UpdateViewGeometry(this);
}

void CElementData::UnrollPinup()
{
    // For an item that is not pinned, unrolling means restoring its maximised frame.
    if (!IsPinnedUp()) {
        RestoreFrame();
        return;
    }
    ASSERT(IsPinupRolledUp());
    if (!IsPinupRolledUp())
        return;
    SetPinupRolledUp(false);
    SetModified(true);
    if (m_pView)
        ElementsHost().views.Get().UpdateViewGeometry(this);
}

void CElementData::RestorePinupSize()
{
    if (IsPinupRolledUp())
        UnrollPinup();
    else
        RestoreFrame();
}

bool CElemWindowOps::PinUp()
{
    auto& self = *Self();
    // Refuses an item that is pinned or lies within a pin-up, so pin-ups do not nest.
    if (self.GetPinupAncestor())
        return false;
    IElementViewHost& host = ElementsHost().views.Get();
    const bool hadSavedPos = self.HasSavedPos();
    // Kept before m_Rect is changed; it becomes the saved position that UnpinNearest returns the
    // item to.
    const POINT placeInTopic{self.m_Rect.left, self.m_Rect.top};
    RECT frame;
    if (!hadSavedPos) {
        // A window around the item's content size (a maximised one: a quarter of the main
        // window wide and half of it high), centred over the main window. The size is taken
        // with the pin-up's own frame so that the content keeps its size.
        const RECT main = host.GetMainWindowRect();
        // Must be asked before the next lines clear the bits and the view's state.
        const bool wasMaximized = self.IsMaximizedNow();
        self.m_dwLayoutFlags &= ~(LayoutFlag::Maximized | LayoutFlag::PinnedMaximized);
        if (self.m_pView)
            host.SetViewMaximized(self.m_pView, false);
        // Set just for the measurement, so that GetFrameRect adds a pin-up's allowances, and taken
        // back because the old view has still to be closed as an unpinned one.
        self.m_dwLayoutFlags |= LayoutFlag::PinnedUp;
        const RECT own = self.GetFrameRect();
        self.m_dwLayoutFlags &= ~LayoutFlag::PinnedUp;
        LONG width = std::max<LONG>(own.right - own.left, 1);
        LONG height = std::max<LONG>(own.bottom - own.top, 1);
        if (wasMaximized) {
            // In a main window of 1600 by 1000 this gives 400 by 500, placed 600 from its left and
            // 250 from its top.
            width = std::max<LONG>((main.right - main.left) / 4, 1);
            height = std::max<LONG>((main.bottom - main.top) / 2, 1);
        }
        width = std::min<LONG>(width, main.right - main.left);
        frame.left = main.left + ((main.right - main.left) - width) / 2;
        frame.top = main.top + ((main.bottom - main.top) - height) / 2;
        frame.right = frame.left + width;
        frame.bottom = frame.top + height;
    } else {
        const POINT pinPlace = self.GetSavedPos();
        // The saved position is the place of the last pin-up; only the place changes and the size
        // stays.
        self.m_Rect = RECT{pinPlace.x, pinPlace.y, pinPlace.x + (self.m_Rect.right - self.m_Rect.left),
                      pinPlace.y + (self.m_Rect.bottom - self.m_Rect.top)};
        self.m_dwLayoutFlags |= LayoutFlag::PinnedUp;
        frame = self.GetFrameRect();
        self.m_dwLayoutFlags &= ~LayoutFlag::PinnedUp;
    }
    if (self.m_pView)
        CloseView(1 | 2);
    // Set before the rectangle is stored, so that the frame taken off is the same one that was
    // added, and the test for maximised windows does not turn it away.
    self.m_dwLayoutFlags |= LayoutFlag::PinnedUp;
    self.SetRectFromWindow(frame);
    self.SetSavedPosRaw(placeInTopic);
    ElementsHost().selector.Get().RefreshSelectorLine(&self);
    // Made last, so that the view finds the flag and the rectangle already in their final state.
    CreateView();
    SetChanged(false, true);
    return true;
}

CElementData* CElementData::UnpinNearest(bool redraw)
{
    ExitEditMode();
    CElementData* pinned = GetPinupAncestor();
    if (!pinned)
        return nullptr;
    // Read before the saved position is overwritten with the pin-up's place, which the next PinUp
    // uses.
    const POINT topicPlace = pinned->GetSavedPos();
    const RECT r = pinned->m_Rect;
    pinned->SetSavedPosRaw(POINT{r.left, r.top});
    // A pin-up at (50,60) to (90,100) with the saved place (10,20) goes to (10,20) to (50,60). Its
    // size is kept, including any change made while pinned. Without a saved place the rectangle
    // stays.
    if (topicPlace.x != g_NoSavedPosX || topicPlace.y != g_NoSavedPosY)
        pinned->m_Rect = RECT{topicPlace.x, topicPlace.y, topicPlace.x + (r.right - r.left),
                              topicPlace.y + (r.bottom - r.top)};
    // The item still counts as pinned here, so CloseView needs flag 1 to let it go.
    if (pinned->m_pView)
        pinned->CloseView(1 | 2);
    pinned->m_dwLayoutFlags &= ~(LayoutFlag::PinnedUp | LayoutFlag::RolledUp);
    // Back in its topic the item gets a view only if the parent is shown.
    if (pinned->m_pParent && pinned->m_pParent->GetView())
        pinned->CreateView();
    if (redraw) {
        ElementsHost().selector.Get().RefreshSelectorLine(pinned);
        ElementsHost().selector.Get().RedrawSelector();
    }
    pinned->SetChanged(false, false);
    return pinned;
}

bool CElemWindowOps::UnpinIfPinned() { return !Self()->IsPinnedUp() || Self()->UnpinNearest(true) != nullptr; }

uint64_t GetPinnedUpReadCount() { return g_pinnedUpReads.load(std::memory_order_relaxed); }
// Relaxed order is enough for a plain count, but it must not be used to synchronise other data.
void NotePinnedUpRead() { g_pinnedUpReads.fetch_add(1, std::memory_order_relaxed); }

void CElemWindowOps::CreateAllPinups()
{
    // A view whose window cannot be made is taken back by the view host.
    if (Self()->IsPinnedUp() && !Self()->m_pView)
        CreateView();
}

void CElementData::TogglePinup()
{
    CElementData* target = GetPinupAncestor();
    if (!target)
        target = this;
    // Tested before the undo record is made, so a refused pin-up leaves no empty undo step.
    // Unpinning is possible even when CanPinUp is false.
    if (!target->GetPinupAncestor() && !target->CanPinUp())
        return;
    ElementsHost().undo.Get().RecordUndo(130, target);
    if (target->GetPinupAncestor())
        target->UnpinNearest(true);
    else
        target->PinUp();
}

// ---- Making and closing the view ----------------------------------------------------------------

CElementView* CElemWindowOps::CreateView()
{
    auto& self = *Self();
    if (self.m_pView)
        return self.m_pView;
    return ElementsHost().views.Get().CreateView(&self);
}

void CElemWindowOps::RedrawView()
{
    if (Self()->m_pView)
        ElementsHost().views.Get().RedrawView(Self()->m_pView);
}

void CElemWindowOps::CloseView(int flags)
{
    auto& self = *Self();
    if (!self.m_pView)
        return;
    // Flag 1 allows a pin-up to be closed and flag 2 an item without a parent. Lacking its flag,
    // the first stays open and the second is only redrawn.
    if (self.IsPinnedUp() && !(flags & 1))
        return;
    if (!self.m_pParent && !(flags & 2)) {
        RedrawView();
        return;
    }
    self.DestroyView();
}

void CElementData::DestroyView()
{
    ASSERT(m_pView != nullptr);
    if (!m_pView)
        return;
    // The parent hears of it while m_pView is still valid; the pointer is cleared only after the
    // host has destroyed the view.
    if (m_pParent)
        m_pParent->OnChildViewClosed(this);
    ElementsHost().views.Get().DestroyView(this);
    m_pView = nullptr;
}

std::string CElementData::GetPrintCaptionText()
{
    if (AsField() || AsColumn() || AsListField() || AsCheckBoxField())
        return std::string();
    return GetOutlineCaption(-1, true);
}

void CElemWindowOps::SetBold(bool on) { Self()->SetStyleBit(Attr::Bold, on); }
bool CElemWindowOps::IsBold() const { return Self()->HasAttr(Attr::Bold); }
void CElemWindowOps::SetUnderline(bool on) { Self()->SetStyleBit(Attr::Underline, on); }
bool CElemWindowOps::IsUnderline() const { return Self()->HasAttr(Attr::Underline); }
void CElemWindowOps::SetItalic(bool on) { Self()->SetStyleBit(Attr::Italic, on); }
bool CElemWindowOps::IsItalic() const { return Self()->HasAttr(Attr::Italic); }
void CElemWindowOps::SetStrikeout(bool on) { Self()->SetStyleBit(Attr::Strikeout, on); }
bool CElemWindowOps::IsStrikeout() const { return Self()->HasAttr(Attr::Strikeout); }
void CElemWindowOps::SetSubscript(bool on) { Self()->SetStyleBit(Attr::Subscript, on); }
bool CElemWindowOps::IsSubscript() const { return Self()->HasAttr(Attr::Subscript); }
void CElemWindowOps::SetSuperscript(bool on) { Self()->SetStyleBit(Attr::Superscript, on); }
bool CElemWindowOps::IsSuperscript() const { return Self()->HasAttr(Attr::Superscript); }
void CElemWindowOps::SetRetainEditState(bool on) { Self()->SetStyleBit(Attr::RetainEditState, on); }
bool CElemWindowOps::GetRetainEditState() const { return Self()->HasAttr(Attr::RetainEditState); }
bool CElemWindowOps::HasHorzScrollBar() const { return Self()->HasState(State::HorzScrollBar); }
bool CElemWindowOps::HasVertScrollBar() const { return Self()->HasState(State::VertScrollBar); }
bool CElemWindowOps::HasView() const { return Self()->m_pView != nullptr; }
// A stored state bit that TogglePinup asks for; PinUp itself does not check it, so a direct caller
// must.
bool CElemWindowOps::CanPinUp() const { return Self()->HasState(State::CanPinUp); }
