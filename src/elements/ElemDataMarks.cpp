// Visitors applied to subtrees and the selection, bookmarks, checkmarks and the default-template
// switch.

#include <set>

#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/WaitCursor.h"
#include "foundation/CommandIds.h"

namespace {

enum : int { kItalicCommand = ID_ITALIC, kStrikeoutCommand = ID_STRIKEOUT, kUnderlineCommand = ID_UNDERLINE, kBoldCommand = ID_BOLD };
constexpr int kStyleOnBit = 0x8000;

int IntArg(void* arg) { return arg ? *static_cast<const int*>(arg) : 0; }

void ResetParentColumns(CElementData* item)
{
    if (CElementData* parent = item->GetParentElement()) parent->ResetLayoutArrays();
}

} // namespace

// ---- Frames ------------------------------------------------------------------------------------

void CElementData::SetFrameStateForWalk(bool maximized)
{
    ExitEditMode();
    const uint32_t bit = IsPinnedUp() ? LayoutFlag::PinnedMaximized : LayoutFlag::Maximized;
    if (maximized)
        m_dwLayoutFlags |= bit;
    else
        m_dwLayoutFlags &= ~bit;
    if (m_pView) {
        IElementViewHost& host = ElementsHost().views.Get();
        if (IsPinnedUp()) {
            host.SetViewMaximized(m_pView, maximized);
            host.UpdateViewGeometry(this);
        } else if (host.IsViewMaximized(m_pView) != maximized) {
            CloseView(0); // opened again in its new state
        }
    }
    SetModified(true);
}

bool CElemVisitorOps::MaximizeFrameVisitor(void*)
{
    Self()->SetFrameStateForWalk(true);
    return true;
}

bool CElemVisitorOps::RestoreFrameVisitor(void*)
{
    Self()->SetFrameStateForWalk(false);
    return true;
}

// ---- Filter marks --------------------------------------------------------------------------------

bool CElemVisitorOps::MarkVisitor(void*)
{
    if (!Self()->m_pParent) return true;
    SetFilterMark(true);
    if (ElementsHost().application.Get().IsFilterModeOn() && !IsInSelector()) ElementsHost().selector.Get().AddChildLines(Self());
    return true;
}

bool CElemVisitorOps::UnmarkVisitor(void*)
{
    auto& self = *Self();
    if (!IsFilterMarked() || !self.m_pParent) return true;
    SetFilterMarkRaw(false);
    if (!ElementsHost().application.Get().IsFilterModeOn()) {
        ElementsHost().selector.Get().RefreshSelectorLine(&self);
        return true;
    }
    if (!IsInSelector()) return true;
    CElementData* parent = self.m_pParent;
    const int index = parent->IndexOfChild(&self);
    RemoveFromSelector();
    if (CElementData::CurrentElement != &self) return true;
    // The next shown sibling (the line below), else the one above, else the parent.
    CElementData* next = nullptr;
    for (int i = index - 1; i >= 0 && !next; --i)
        if (CElementData* c = parent->GetChildAt(i); c && c->IsInSelector()) next = c;
    for (int i = index + 1; i < parent->GetChildCount() && !next; ++i)
        if (CElementData* c = parent->GetChildAt(i); c && c->IsInSelector()) next = c;
    (next ? next : parent)->MakeCurrent(false, false, 0);
    return true;
}

// ---- Appearance ------------------------------------------------------------------------------------

bool CElemVisitorOps::ApplyTextStyleVisitor(void* style)
{
    const int value = IntArg(style);
    const bool on = (value & kStyleOnBit) != 0;
    switch (value & ~kStyleOnBit) {
    case kItalicCommand: SetItalic(on); break;
    case kStrikeoutCommand: SetStrikeout(on); break;
    case kUnderlineCommand: SetUnderline(on); break;
    case kBoldCommand: SetBold(on); break;
    default: ASSERT_FAILED(); return true;
    }
    ResetParentColumns(Self());
    return true;
}

bool CElemVisitorOps::SetBackgroundColorVisitor(void* index)
{
    SetBackgroundColor(IntArg(index));
    return true;
}

bool CElemVisitorOps::SetCaptionColorVisitor(void* index)
{
    SetCaptionColor(IntArg(index));
    return true;
}

bool CElemVisitorOps::ResizeByVisitor(void* size)
{
    const int by = IntArg(size);
    ResizeBy(by, by);
    return true;
}

bool CElemVisitorOps::SetLayoutUnitVisitor(void* value)
{
    SetLayoutUnit(IntArg(value), IntArg(value));
    return true;
}

bool CElemVisitorOps::SetCaptionPositionVisitor(void* position)
{
    Self()->SetCaptionPosition(IntArg(position) & 3);
    return true;
}

bool CElemVisitorOps::CopyAppearanceVisitor(void* sourceArg)
{
    auto& self = *Self();
    auto* source = static_cast<CElementData*>(sourceArg);
    if (!source || source == &self || self.IsPinnedUp()) return true;
    self.SetCaptionPosition(source->GetCaptionPosition());
    self.m_dwLayoutFlags &= ~LayoutFlag::RectPlaced;
    SetBackgroundColor(source->GetBackgroundColorIndex());
    if (HasFrameOfItsOwn()) {
        ExitEditMode();
        if (source->IsFrameMaximized() != self.IsFrameMaximized()) self.SetFrameStateForWalk(source->IsFrameMaximized());
    }
    const RECT& from = source->GetRect();
    self.m_Rect.right = self.m_Rect.left + (from.right - from.left);
    self.m_Rect.bottom = self.m_Rect.top + (from.bottom - from.top);
    const bool showsMaximized = self.m_pView ? ElementsHost().views.Get().IsViewMaximized(self.m_pView) : ComputeMaximized();
    if (!showsMaximized) CloseView(0);
    self.SetModified(true);
    return true;
}

bool CElemVisitorOps::ResetAppearanceVisitor(void* options)
{
    if (!(uint32_t(IntArg(options)) & 0x100u)) return true;
    const uint32_t reset = GetElementOptions().appearanceReset;
    if (reset & (1u << 1)) SetBackgroundColor(DEFAULT_COLOR_INDEX);
    if (reset & (1u << 3)) SetBold(false);
    if (reset & (1u << 4)) SetItalic(false);
    if (reset & (1u << 5)) SetUnderline(false);
    if (reset & (1u << 6)) SetStrikeout(false);
    if (reset & (1u << 7)) SetSubscript(false);
    if (reset & (1u << 8)) SetSuperscript(false);
    ResetParentColumns(Self());
    return true;
}

// ---- To-do marks and unread items --------------------------------------------------------------

bool CElemVisitorOps::SetTodoVisitor(void*)
{
    auto& self = *Self();
    if (self.IsReadOnly(false)) return true;
    ElementsHost().undo.Get().RecordUndo(126, &self);
    SetTodo(false);
    ElementsHost().selector.Get().RefreshSelectorLine(&self);
    return true;
}

bool CElemVisitorOps::FindUnreadAfter(void* itemArg)
{
    auto** after = static_cast<CElementData**>(itemArg);
    if (!after) return true;
    if (!*after) return !(AsEMail() && Self()->HasAttr(Attr::Todo));
    if (*after == Self()) *after = nullptr;
    return true;
}

bool CElemVisitorOps::CollectAddressesVisitor(void* list)
{
    if (list) ExtractEmailAddresses(Self()->m_strCaption, *static_cast<std::set<std::string>*>(list));
    return true;
}

// ---- Bookmarks ----------------------------------------------------------------------------------

CElementData* CElemIdentityOps::FindNextBookmark(CElementData* topic, bool flag)
{
    auto& self = *Self();
    if (topic) return self.HasAttr(Attr::Bookmark) && self.IsShownInSelector() ? &self : nullptr;
    return self.m_pParent ? self.m_pParent->FindNextBookmark(&self, flag) : nullptr;
}

CElementData* CElemIdentityOps::FindBookmarks(bool forward)
{
    auto& self = *Self();
    COurWaitCursor wait("Looking for Bookmarks ...");
    CElementData* found = self.m_pParent ? self.m_pParent->FindNextBookmark(&self, forward) : nullptr;
    if (!found) {
        // Round again: from the top below the root, or upwards from the bottom to the root.
        CElementData* root = CElementModel::GetRootFile();
        if (root) found = forward ? root->FindNextBookmark(root, true) : root->FindNextBookmark(nullptr, false);
    }
    if (!found) {
        ElementsHost().application.Get().Beep();
        return nullptr;
    }
    found->MakeCurrent(false, false, 0);
    return found;
}

void CElementData::ToggleBookmark()
{
    {
        CElementAutoLock lock(this);
        ElementsHost().undo.Get().RecordUndo(140, this);
        m_dwAttributes ^= Attr::Bookmark;
        SetModified(true);
    }
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.RefreshSelectorLine(this);
    selector.RedrawSelector();
}

// ---- Checkmarks and the default template ------------------------------------------------------

bool CElementData::ToggleCheckmarkTicked()
{
    if (HasAttr(Attr::CheckmarkShown) && !IsReadOnly(true)) {
        {
            CElementAutoLock lock(this);
            m_dwAttributes ^= Attr::CheckmarkChecked;
        }
        SetChanged(true, true);
    }
    return HasAttr(Attr::CheckmarkChecked);
}

void CElementData::SetDefaultTemplateFlag(bool on)
{
    const ElementKindInfo* kind = FindElementKind(GetRuntimeClass()->m_lpszClassName);
    if (!kind || !kind->takesPartInTemplates || HasDefaultTemplate() == on) return;
    const int index = GetDefaultTemplateIndex();
    if (index < 0 || index >= DEFTPL_COUNT) return;
    DefaultTemplates[index] = on ? this : nullptr;
    SetChanged(false, true);
    if (on && !AsForm()) ResetSavedPos();
}
