// Edit mode: the passage of an item into and out of its window's keyboard input, with the
// question asked before an item bound to an external file inside a folder link is edited.

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

CElementData* CElementData::ConfirmedExternalItem = nullptr;
bool CElementData::PresentationRunning = false;
bool CElementData::KeepFocusOnExit = false;

namespace {
constexpr int kItemPane = 2;
constexpr int kSelectorPane = 1;

bool g_enterEditRequested = false;
bool g_exitEditRequested = false;

bool IsInEditModeNow(CElementData* item)
{
    return CElementData::CurrentElement == item && ElementsHost().application.Get().GetActivePane() == kItemPane;
}
} // namespace

bool CElementData::ConfirmEditExternalFile()
{
    if (PresentationRunning)
        return false;
    const bool bound = m_nExternalFileType != EXTERNAL_FILE_NONE || (m_nRecordFlags & RecFlag::ExternalBound);
    if (!bound || !IsInsideFolderLink())
        return true;
    if (ConfirmedExternalItem == this)
        return true;
    // Asked every time until the user says Yes for this item: an earlier answer, No included,
    // never lets a later edit through unasked.
    const std::string text = GetExternalFileName() + "\nAre you sure you want to edit the external file?";
    if (FoundationHost().messages.Get().ShowMessage(text, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    ConfirmedExternalItem = this;
    return true;
}

bool CElemWindowOps::EnterEditMode()
{
    auto& self = *Self();
    IElementHost& host = ElementsHost().application.Get();
    if (IsInEditModeNow(&self))
        return false;
    if (!HasEditMode() || !self.ConfirmEditExternalFile())
        return false;
    LogUserAction(("Enter Edit Mode for " + GetTypeName()).c_str());
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    if (CElementData::CurrentElement != &self) {
        if (self.GetPinupAncestor())
            selector.SetSelectorUpdateFlag(false);
        const bool noted = selector.GetSelectorUpdateFlag();
        self.MakeCurrent(false, false, 0);
        if (!noted)
            selector.SetSelectorUpdateFlag(false);
    }
    if (!self.m_pView)
        CreateView();
    if (!self.m_pView) {
        ASSERT_FAILED();
        return false;
    }
    bool readOnly = false;
    {
        CElementRef guard(&self);
        readOnly = self.IsReadOnly(true);
        if (!guard.Get()) {
            // Regaining write access reloaded the data file: go on with the reloaded copy.
            CElementData* reloaded = CElementData::CurrentElementReloaded ? CElementData::CurrentElement : nullptr;
            return reloaded ? reloaded->EnterEditMode() : false;
        }
    }
    if (readOnly && !EntersEditModeReadOnly())
        return false;
    if (!self.m_pView) {
        ASSERT_FAILED();
        return false;
    }
    OnEnterEditMode();
    ElementsHost().views.Get().OnViewEnterEdit(self.m_pView);
    NotifyParentChanged();
    host.SetActivePane(kItemPane);
    host.FocusActivePane();
    if (self.m_pParent && self.m_pParent->IsShownAsGrid())
        self.UpdateCollapse();
    return true;
}

bool CElemWindowOps::ExitEditMode()
{
    auto& self = *Self();
    IElementHost& host = ElementsHost().application.Get();
    if (!IsInEditModeNow(&self))
        return false;
    LogUserAction(("Exit Edit Mode for " + GetTypeName()).c_str());
    OnExitEditMode();
    if (self.m_pView)
        ElementsHost().views.Get().OnViewExitEdit(self.m_pView);
    host.SetActivePane(kSelectorPane);
    if (!CElementData::KeepFocusOnExit)
        host.FocusActivePane();
    if (!CElementData::KeepFocusOnExit && self.m_pParent) {
        CElementData* parent = self.m_pParent;
        if (parent->AsForm() && !parent->AsDatabase() && !self.GetPinupAncestor())
            parent->MakeCurrent(false, false, 0);
    }
    if (self.m_pParent && self.m_pParent->IsShownAsGrid())
        self.UpdateCollapse();
    return true;
}

void IElementHost::SetActivePane(int pane)
{
    ASSERT(pane == kSelectorPane || pane == kItemPane);
    m_activePane = pane;
    if (pane == kItemPane)
        g_enterEditRequested = false;
    else
        g_exitEditRequested = false;
}

void RequestEnterEditMode(bool refreshNow)
{
    g_enterEditRequested = true;
    g_exitEditRequested = false;
    if (refreshNow) {
        ElementsHost().views.Get().RefreshActiveView();
        if (CElementData* current = CElementData::CurrentElement)
            ElementsHost().selector.Get().ShowInSelector(current);
    }
}

void RequestExitEditMode()
{
    g_exitEditRequested = true;
    g_enterEditRequested = false;
}

bool IsEnterEditModeRequested() { return g_enterEditRequested; }
bool IsExitEditModeRequested() { return g_exitEditRequested; }

void CarryOutEditModeRequest()
{
    const bool enter = g_enterEditRequested, exit = g_exitEditRequested;
    g_enterEditRequested = g_exitEditRequested = false;
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return;
    if (enter)
        current->EnterEditMode();
    else if (exit)
        current->ExitEditMode();
}
