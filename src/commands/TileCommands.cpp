/*
 * Arranges the windows of a topic's children, either once or through the topic's keep-tiled
 * switch. Retile acts on the current item; Auto Arrange takes one of three ways: the selected
 * topics together, an expanded topic with its children after a question, or a single topic
 * switched over. In all three the undo record is made before the switch changes. The update
 * functions decide separately whether a command is enabled and checked.
 */
#include "commands/TileCommands.h"

#include <string>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoAutoArrange = 134;
constexpr int kUndoGroupAutoArrange = 44;
constexpr int kAllChildren = 0;

// A topic whose windows the switch may arrange: no form, no calendar topic.
CCollectionData* ArrangeableTopic(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->AsForm() || topic->GetTypeCode() == ET_CALENDAR_TOPIC)
        return nullptr;
    return topic;
}

int CountTopics(CElementData* element, void* context, int)
{
    if (element->AsCollection())
        ++*static_cast<int*>(context);
    return 1;
}

int SetKeepTiledOfTopic(CElementData* element, void* context, int)
{
    // context points to the caller's bool, which has to outlive the walk; forms and calendar
    // topics are passed over.
    if (CCollectionData* topic = ArrangeableTopic(element))
        topic->SetKeepTiled(*static_cast<bool*>(context));
    return 1;
}

// The first child topic from the top line down.
CCollectionData* TopChildTopic(CCollectionData* topic)
{
    // The top line has the highest index: with four children the walk goes 3, 2, 1, 0.
    for (int i = topic->GetChildCount(kAllChildren) - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, kAllChildren); child && child->AsCollection())
            return child->AsCollection();
    return nullptr;
}

void ArrangeSelection(const CCommandScope& scope)
{
    LogUserAction("Set Auto Arrange for multiple items");
    const std::vector<CElementData*> selected = SelectedElements(scope);
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    bool first = true;
    bool value = false;
    for (CElementData* item : selected) {
        CCollectionData* topic = item->AsCollection();
        if (!topic || topic->AsForm())
            continue; // stays selected
        CollapseTopic(scope, topic);
        // The first topic handled decides for all: if it is on and the next two are off, all three
        // end up off.
        if (first)
            value = !topic->IsKeepTiled();
        first = false;
        RecordUndo(topic, kUndoAutoArrange);
        topic->SetKeepTiled(value);
        // The line is looked up after the collapse, which can shift lines; a topic that is not
        // found has no line to deselect.
        if (const int line = scope.lines->FindElementLine(topic, 2); line >= 0)
            scope.lines->MultiSelection().Remove(line);
    }
    EndUndoStep();
}

void ArrangeTopicAndChildren(CCollectionData* topic)
{
    CCollectionData* child = TopChildTopic(topic);
    const bool childArranges = child && child->IsKeepTiled();
    // The top child topic sets the direction: if it arranges, the question is about switching off;
    // without a child topic it is about switching on.
    bool value = !childArranges;
    uint32_t options = FEC_CHILDREN;
    if (!topic->ApplyToChildrenConfirmed(kAllChildren, childArranges ? "Manually arrange?" : "Auto arrange?",
                                         FEC_SELF_FIRST | FEC_CHILDREN | FEC_RECURSIVE, options, CountTopics))
        return;
    BeginUndoStep();
    // The snapshot has to come before ForEachChild, while the old switches are still in place.
    RecordUndoSnapshot(topic, kUndoGroupAutoArrange);
    EndUndoStep();
    topic->ForEachChild(kAllChildren, SetKeepTiledOfTopic, &value, int(options));
}

void RunTileCommand(int command)
{
    if (command == ID_RETILE)
        OnRetile();
    else
        OnAutoArrange(GetCommandScope());
}

void UpdateTileCommand(int command, CItemCommandState& state)
{
    if (command == ID_RETILE)
        state.enabled = OnUpdateRetile();
    else
        state.enabled = OnUpdateAutoArrange(GetCommandScope(), state.checked);
}

const CMainCommand kTileCommands[] = {
    {ID_RETILE, &RunTileCommand, &UpdateTileCommand},
    {ID_AUTO_ARRANGE, &RunTileCommand, &UpdateTileCommand, true, true},
};

} // namespace

bool OnUpdateRetile()
{
    CElementData* target = GetCurrentTarget();
    CCollectionData* topic = target ? target->AsCollection() : nullptr;
    // Only a database shown as a grid rules Retile out; with no current item it stays enabled and
    // OnRetile does nothing.
    return !(topic && topic->AsDatabase() && topic->IsShownAsGrid());
}

void OnRetile()
{
    CElementData* target = GetCurrentTarget();
    if (!target)
        return;
    if (CCollectionData* topic = target->AsCollection()) {
        TraceCommand("Retile ", topic);
        topic->Retile();
    } else if (CCollectionData* parent = target->GetParent()) {
        // An item that is no topic retiles the topic it lies in.
        parent->Retile();
    }
}

bool OnUpdateAutoArrange(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (const std::vector<CElementData*> selected = SelectedElements(scope); !selected.empty()) {
        for (CElementData* item : selected)
            if (CCollectionData* topic = ArrangeableTopic(item)) {
                // The check mark follows the first arrangeable topic, whatever the others have.
                checked = topic->IsKeepTiled();
                return true;
            }
        return false;
    }
    CCollectionData* topic = ArrangeableTopic(GetContextOrCurrentTarget());
    if (!topic)
        return false;
    // Called from the topic's own context menu, even an expanded topic counts as a single one.
    // Otherwise the command will ask about the children, so no check mark is shown. OnAutoArrange
    // makes the same test; keep the two alike.
    const bool expandedFromMenu = topic->IsExpandedInCurrentMode() && GetContextMenuElement() != topic;
    checked = !expandedFromMenu && topic->IsKeepTiled();
    return true;
}

void OnAutoArrange(const CCommandScope& scope)
{
    if (!SelectedElements(scope).empty()) {
        ArrangeSelection(scope);
        return;
    }
    CElementData* target = GetContextOrCurrentTarget();
    if (!target)
        return;
    TraceCommand("Set Auto Arrange for ", target);
    CCollectionData* topic = target->AsCollection();
    if (!topic)
        return;
    if (topic->IsExpandedInCurrentMode() && GetContextMenuElement() != topic) {
        ArrangeTopicAndChildren(topic);
        return;
    }
    BeginUndoStep();
    RecordUndo(topic, kUndoAutoArrange);
    EndUndoStep();
    topic->SetKeepTiled(!topic->IsKeepTiled());
}

std::span<const CMainCommand> TileCommands() { return kTileCommands; }
