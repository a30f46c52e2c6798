/*
 * Looks up main-window commands, decides whether they may run, runs them and picks the item they
 * act on. The right-click item comes from two places, and RunMainCommand empties both after each
 * attempt, so that a later accelerator falls back to the current item. A selection counts as
 * multiple only from two lines up.
 */
#include "commands/CommandFrame.h"

#include "app/CommandRouting.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

const CMainCommand* FindMainCommand(int command)
{
    for (const CMainCommand& entry : GetMainCommands())
        if (entry.command == command)
            return &entry;
    return nullptr;
}

CItemCommandState UpdateMainCommand(const CMainCommand& entry)
{
    CItemCommandState state;
    // The state goes back as constructed, disabled, without asking the entry's own rule.
    if (!entry.multiSelection && HasMultiSelection() && !IsMultiSelectionCommand(entry.command))
        return state;
    if (!entry.update) {
        state.enabled = entry.run != nullptr;
        return state;
    }
    entry.update(entry.command, state);
    return state;
}

bool RunMainCommand(const CMainCommand& entry)
{
    // The enabling is worked out afresh at this moment; a refused command still reaches the
    // clearing below.
    const bool enabled = entry.run && UpdateMainCommand(entry).enabled;
    if (enabled)
        entry.run(entry.command);
    ClearContextMenuElement();
    return enabled;
}

CElementData* GetContextMenuElement()
{
    if (CElementData* element = GetContextElement())
        return element;
    return ContextMenuItem;
}

void ClearContextMenuElement()
{
    SetContextElement(nullptr);
    ContextMenuItem = nullptr;
}

std::vector<CElementData*> GetSelectedItems()
{
    std::vector<CElementData*> items = CommandsHost().selector.Get().GetSelectedItems();
    // One selected line gives an empty list, so callers can use empty() to tell a single target
    // from several.
    if (items.size() < 2)
        items.clear();
    return items;
}

bool HasMultiSelection() { return CommandsHost().selector.Get().GetSelectedItems().size() > 1; }

CElementData* ResolveGridChild(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (parent && (parent->GetTopicFlags() & CCollectionData::TF_GRID) && !parent->IsExpandedInCurrentMode())
        return parent;
    return item;
}

CElementData* GetCurrentTarget() { return ResolveGridChild(CElementData::CurrentElement); }

CElementData* GetContextOrCurrentTarget()
{
    CElementData* context = GetContextMenuElement();
    return context ? context : GetCurrentTarget();
}

void TraceCommand(const char* text, CElementData* item)
{
    std::string line = text;
    if (item)
        line += item->GetTypeName();
    LogUserAction(line.c_str());
}
