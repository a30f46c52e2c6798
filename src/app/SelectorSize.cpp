#include "app/SelectorSize.h"

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "elements/ElemData.h"

namespace {

// Kept for the program's life: a weak reference must not outlive the reference registry.
CElementRef& LastFitted()
{
    static CElementRef* fitted = new CElementRef;
    return *fitted;
}

CElementData* ActiveAsPresented()
{
    CElementData* active = CElementData::CurrentElement;
    CElementData* parent = active ? active->GetParentElement() : nullptr;
    return parent ? parent->ResolveGridChild(active) : active;
}

} // namespace

bool IsShortKind(CElementData* item) { return item && !item->AsCollection(); }

SelectorKind SelectorKindOf(CElementData* item)
{
    return !item ? SelectorKind::None : IsShortKind(item) ? SelectorKind::Short : SelectorKind::Long;
}

bool HasOwnWindow(CElementData* item) { return item && (item->AsForm() || item->AsCalendar()); }

void SetLayoutItem(CMainLayout& layout, CElementData* item)
{
    layout.SetCurrentKind(SelectorKindOf(item), HasOwnWindow(item));
}

CMainLayout& ISelectorSizeHost::GetLayout()
{
    static CMainLayout* layout = new CMainLayout{theAppSettings};
    return *layout;
}

bool FitSelectorSizeToActiveItem(bool force, bool checkOnly)
{
    CElementData* active = ActiveAsPresented();
    ISelectorSizeHost& host = AppHost().selectorSize.Get();
    CMainLayout& layout = host.GetLayout();
    if (!active || layout.GetArea().IsRectEmpty() || (!force && LastFitted().Get() == active))
        return false;
    if (!checkOnly)
        LastFitted() = active;
    const SelectorKind kept = layout.GetCurrentKind();
    const bool keptOwnWindow = layout.GetCurrentHasOwnWindow();
    SetLayoutItem(layout, active);
    const int wanted = layout.GetWantedSelectorWidth();
    CAppSettings& settings = layout.GetSettings();
    if (checkOnly)
        layout.SetCurrentKind(kept, keptOwnWindow);
    if (wanted == settings.selectorWidth)
        return false;
    if (checkOnly)
        return true;
    settings.selectorWidth = wanted;
    host.ApplySelectorSize();
    return true;
}
