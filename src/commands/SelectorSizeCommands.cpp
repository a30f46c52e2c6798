/*
 * Moves the selector between collapsed, normal and expanded, and can put its whole layout back to
 * defaults. A command from the table at the end reaches RunSelectorSizeCommand, which first hands
 * the current item to the host's layout and then picks a handler. The size handlers end in SetMode
 * and Apply, which store the resulting width in the settings and have the host apply it. The reset
 * writes the settings itself and calls the host directly. The enabled test reads its mode through
 * the same LayoutFor step.
 */
#include "commands/SelectorSizeCommands.h"

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/MainLayout.h"
#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {

// Shares of the layout extent that Normal restores: short, long, still.
constexpr int kShortShare = 25;
constexpr int kLongShare = 90;
constexpr int kStillShare = 30;

CElementData* Current() { return CElementData::CurrentElement; }

// The layout follows the current item's kind before every mode change and test.
CMainLayout& LayoutFor(ISelectorSizeHost& host)
{
    CMainLayout& layout = host.GetLayout();
    SetLayoutItem(layout, Current());
    return layout;
}

void Trace(const char* text) { LogUserAction(text, true); }

// Every mode change ends here.
void Apply(ISelectorSizeHost& host, CMainLayout& layout)
{
    // The wanted width is read after SetMode has changed the mode and stored before the host
    // resizes, so keep this order.
    layout.GetSettings().selectorWidth = layout.GetWantedSelectorWidth();
    host.ApplySelectorSize();
}

void SetMode(ISelectorSizeHost& host, CMainLayout& layout, int mode)
{
    layout.SetSelectorMode(mode);
    Apply(host, layout);
}

void Maximize(ISelectorSizeHost& host, CMainLayout& layout)
{
    Trace("Maximize Selector");
    SetMode(host, layout, SELECTOR_EXPANDED);
}

void TurnOff(ISelectorSizeHost& host, CMainLayout& layout)
{
    Trace("Turn Selector Off");
    SetMode(host, layout, SELECTOR_COLLAPSED);
}

void Normal(ISelectorSizeHost& host, CMainLayout& layout)
{
    Trace("Set width of Selector to normal");
    CAppSettings& s = layout.GetSettings();
    const bool animated = layout.GetCurrentKind() != SelectorKind::None && s.animatedSelector != 0;
    // Normal chosen while already in the fixed mode restores the default shares; coming from
    // collapsed or expanded, the stored widths are left alone. With an extent of 1000 the animated
    // selector gets 250 and 900, the still one 300; fractions are cut off.
    if (layout.GetSelectorMode() == SELECTOR_FIXED) {
        const int extent = layout.GetExtent();
        if (animated) {
            s.shortSelectorWidth = extent * kShortShare / 100;
            s.longSelectorWidth = extent * kLongShare / 100;
            layout.SetPercent(1, kShortShare);
            layout.SetPercent(2, kLongShare);
        } else {
            s.stillSelectorWidth = extent * kStillShare / 100;
            layout.SetPercent(0, kStillShare);
        }
    }
    // A negative normal width selects SELECTOR_FIXED; zero or more is itself passed on as the
    // mode.
    SetMode(host, layout, layout.GetNormalWidth() >= 0 ? layout.GetNormalWidth() : SELECTOR_FIXED);
}

void ResetLayout(ISelectorSizeHost& host)
{
    Trace("Reset Selector layout");
    CElementData* root = CElementModel::GetRootFile();
    // Editing ends before the root becomes current, because Current() would then return another
    // item.
    if (CElementData* current = Current())
        current->ExitEditMode();
    if (root)
        root->MakeCurrent(false, false, 0);
    // Filter mode is left before the expansion test below, which asks about the mode then in
    // force.
    if (ElementsHost().application.Get().IsFilterModeOn())
        ElementsHost().application.Get().LeaveFilterMode(false);
    if (CCollectionData* topic = root ? root->AsCollection() : nullptr)
        if (!topic->IsExpandedInCurrentMode())
            topic->SetExpanded(true);
    CMainLayout& layout = host.GetLayout();
    CAppSettings& s = layout.GetSettings();
    s.selectorLocation = SELECTOR_LEFT;
    const int w = host.GetClientWidth();
    // Widths come from the client width here, not the layout extent: 1000 gives 250 short and 750
    // long, with the long one in use, or 250 when not animated.
    if (s.animatedSelector != 0) {
        s.shortSelectorType = SELECTOR_FIXED;
        s.longSelectorType = SELECTOR_FIXED;
        s.shortSelectorWidth = w / 4;
        s.longSelectorWidth = 3 * w / 4;
        s.selectorWidth = 3 * w / 4;
    } else {
        s.selectorWidth = w / 4;
    }
    UserSelectorWidth() = s.selectorWidth;
    host.ApplySelectorSize();
}

} // namespace

bool RunSelectorSizeCommand(int command, ISelectorSizeHost& host)
{
    CMainLayout& layout = LayoutFor(host);
    const int mode = layout.GetSelectorMode();
    switch (command) {
    case ID_SELECTOR_MAXIMIZE: Maximize(host, layout); return true;
    case ID_SELECTOR_OFF: TurnOff(host, layout); return true;
    case ID_SELECTOR_NORMAL: Normal(host, layout); return true;
    case ID_SELECTOR_SHORTEN:
        Trace("Shorten Selector");
        // One step at a time: expanded goes to normal, fixed to collapsed. Normal is never entered
        // from the fixed mode here, so stepping doesn't reset the widths. At the end of the range
        // nothing changes, yet the command counts as handled.
        if (mode == SELECTOR_FIXED)
            TurnOff(host, layout);
        else if (mode == SELECTOR_EXPANDED)
            Normal(host, layout);
        return true;
    case ID_SELECTOR_WIDEN:
        Trace("Widen selector");
        if (mode == SELECTOR_FIXED)
            Maximize(host, layout);
        else if (mode == SELECTOR_COLLAPSED)
            Normal(host, layout);
        return true;
    case ID_LAYOUT_RESET: ResetLayout(host); return true;
    default: return false;
    }
}

bool IsSelectorOff(ISelectorSizeHost& host) { return LayoutFor(host).GetSelectorMode() == SELECTOR_COLLAPSED; }

bool IsSelectorSizeCommandEnabled(int command, ISelectorSizeHost& host)
{
    const int mode = LayoutFor(host).GetSelectorMode();
    switch (command) {
    case ID_SELECTOR_MAXIMIZE:
    case ID_SELECTOR_WIDEN: return mode != SELECTOR_EXPANDED;
    case ID_SELECTOR_OFF:
    case ID_SELECTOR_SHORTEN: return mode != SELECTOR_COLLAPSED;
    // Stays enabled in the fixed mode too, where it restores the default shares.
    case ID_SELECTOR_NORMAL:
    case ID_LAYOUT_RESET: return true;
    default: return false;
    }
}

namespace {

void RunSize(int command) { RunSelectorSizeCommand(command, AppHost().selectorSize.Get()); }
void UpdateSize(int command, CItemCommandState& state)
{
    state.enabled = IsSelectorSizeCommandEnabled(command, AppHost().selectorSize.Get());
}

// A new command needs an entry here and a case in both switches above, whose defaults leave it
// unhandled and disabled.
const CMainCommand kSelectorSizeCommands[] = {
    {ID_SELECTOR_MAXIMIZE, &RunSize, &UpdateSize}, {ID_SELECTOR_NORMAL, &RunSize, &UpdateSize},
    {ID_SELECTOR_OFF, &RunSize, &UpdateSize},      {ID_SELECTOR_WIDEN, &RunSize, &UpdateSize},
    {ID_SELECTOR_SHORTEN, &RunSize, &UpdateSize},  {ID_LAYOUT_RESET, &RunSize, &UpdateSize},
};

} // namespace

std::span<const CMainCommand> SelectorSizeCommands() { return kSelectorSizeCommands; }
