/*
 * Inserts copies of template items at the user's current place, chosen from the Template menu or
 * by name. Both routes resolve the choice to a slot of CElementData::TemplateList through
 * TemplateAt and end in InsertFromTemplate, which clones the template, adapts the copy, inserts it
 * and opens it for editing. The menu route can instead go to the template or pin it up, depending
 * on the keys held.
 */
#include "commands/TemplateCommands.h"

#include <ctime>
#include <vector>

#include "app/MenuMgr.h"
#include "app/TemplateNames.h"
#include "commands/CommandsHost.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemSummary.h"

namespace {

// The template in a slot of the list; null for a bad slot or an empty one.
CElementData* TemplateAt(int slot)
{
    const std::vector<CElementData*>& list = CElementData::TemplateList;
    // Slots can be empty, and an index of -1 or one past the end is refused too; with 5 entries
    // only 0 to 4 are accepted.
    if (slot < 0 || slot >= static_cast<int>(list.size()) || !list[slot]) {
        ASSERT_FAILED();
        return nullptr;
    }
    CElementData* templ = list[slot];
    ASSERT(templ->HasAttr(Attr::Template) && !templ->AsFile());
    return templ;
}

CCollectionData* TemplateTarget()
{
    if (!CElementData::CurrentElement)
        return nullptr;
    CCollectionData* target = GetInsertionTarget();
    // Forms may be nested, so this climbs to the nearest ancestor that is no form, or to null when
    // there is none.
    while (target && target->AsForm())
        target = target->GetParent();
    return target;
}

void RemoveFirstAmpersand(CElementData* copy)
{
    std::string caption = copy->GetCaption();
    // Only the first mark goes: "&Letter" becomes "Letter", while "A && B" becomes "A & B".
    if (const std::size_t at = caption.find('&'); at != std::string::npos) {
        caption.erase(at, 1);
        copy->SetCaption(caption);
    }
}

// The copy is opened where the user goes on: a topic's last shown child, an e-mail itself,
// anything else its caption.
void OpenInsertedCopy(CElementData* copy)
{
    if (CCollectionData* topic = copy->AsCollection()) {
        // A topic without a visible child has nothing to open here and falls through to the cases
        // below.
        const int last = topic->GetLastVisibleChild(1);
        if (last >= 0) {
            ElementsHost().selector.Get().RedrawSelector();
            topic->GetChild(last, 1)->EnterEditMode();
            return;
        }
    }
    if (copy->AsEMail()) {
        copy->EnterEditMode();
        return;
    }
    CommandsHost().selector.Get().BeginCaptionEdit(copy);
}

void RunTemplateCommand(int command) { RunTemplateMenuItem(command); }
void RunShowTemplates(int) { ShowTemplates(); }

void UpdateTemplateCommand(int command, CItemCommandState& state)
{
    state.enabled = CommandsHost().window.Get().GetTemplatesMenu() &&
                    CMenuMgr::GetItemObject(CommandsHost().window.Get().GetTemplatesMenu(), command) >= 0;
}

void UpdateShowTemplates(int, CItemCommandState& state) { state.enabled = !HasNoTemplates(); }

// The Template menu shows at most kTemplateMenuNames entries; the rest of the range stays free.
const std::vector<CMainCommand>& TemplateCommandTable()
{
    static const std::vector<CMainCommand> table = [] {
        std::vector<CMainCommand> entries;
        for (int i = 0; i < kTemplateMenuNames; ++i)
            entries.push_back({ID_TEMPLATE_FIRST + i, &RunTemplateCommand, &UpdateTemplateCommand});
        entries.push_back({ID_SHOW_TEMPLATES, &RunShowTemplates, &UpdateShowTemplates});
        return entries;
    }();
    return table;
}

} // namespace

CElementData* InsertFromTemplate(CElementData* templ)
{
    CCollectionData* target = TemplateTarget();
    if (!templ || !target)
        return nullptr;
    CElementData* copy = templ->Clone();
    if (!copy)
        return nullptr;
    if (copy->GetSyncItem())
        copy->DeleteSyncItem();
    // Read-only is lifted before the markers and the caption are changed and the user edits the
    // copy.
    copy->SetReadOnly(false);
    copy->FillStampMarkers(MakeStampValues(CElementData::CurrentElement, false, false, std::time(nullptr)));
    RemoveFirstAmpersand(copy);

    CommandsHost().selector.Get().EndEdit();
    // Until this call succeeds the copy belongs to this function, so a refusal deletes it and
    // leaves no undo record.
    const int answer = InsertChecked(target, copy, false, false, false, true);
    if (answer < INSERT_NO_SELECTOR_ROOM) {
        delete copy;
        return nullptr;
    }
    CreateUndoRecord(copy, nullptr, -1, kUndoInsertTemplate, false, nullptr);
    OpenInsertedCopy(copy);
    return copy;
}

bool RunTemplateMenuItem(int command)
{
    if (command == 0) {
        ASSERT_FAILED();
        return false;
    }
    ICommandWindow& host = CommandsHost().window.Get();
    const CBuiltMenu* menu = host.GetTemplatesMenu();
    if (!menu)
        return false;
    CElementData* templ = TemplateAt(CMenuMgr::GetItemObject(menu, static_cast<std::uint32_t>(command)));
    if (!templ)
        return false;
    // Shift wins when both keys are held. The true answer at the end means that the entry had a
    // template, even if the insertion was refused.
    if (host.IsShiftHeld()) {
        TraceCommand("Go to template ", templ);
        templ->MakeCurrent(true, false, 0);
    } else if (host.IsCtrlHeld()) {
        TraceCommand("Pin up template ", templ);
        templ->PinUp();
    } else {
        TraceCommand("Insert template ", templ);
        InsertFromTemplate(templ);
    }
    return true;
}

bool ShowTemplates()
{
    LogUserAction("Uses templates");
    const std::vector<CTemplateName> names = CollectTemplateNames();
    if (names.empty())
        return false;
    std::string text;
    for (const CTemplateName& name : names)
        text += name.name + '\r';
    const int chosen = CommandsHost().dialogs.Get().ChooseTemplate("Enter &template name:", text);
    if (chosen < 0 || chosen >= static_cast<int>(names.size()))
        return false;
    CElementData* templ = TemplateAt(names[chosen].index);
    return templ && InsertFromTemplate(templ);
}

// The table is a static that is not changed after it is built, so the span stays valid.
std::span<const CMainCommand> TemplateCommands() { return TemplateCommandTable(); }
