#include "commands/InsertCommands.h"

#include <algorithm>
#include <iterator>

#include "commands/CommandsHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

// A new item is opened for editing, except kinds that have nothing to type into.
bool OpensAfterInsertion(CElementData* element)
{
    const int type = element->GetTypeCode();
    return !element->AsEMail() && type != ET_DIVIDER && type != ET_EMAIL_GRID_HEADER;
}

// The new item's caption is edited in the selector.
void OpenForEditing(CElementData* element) { CommandsHost().selector.Get().BeginCaptionEdit(element); }

CCollectionData* TopicOfCurrent()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return nullptr;
    return current->AsCollection() ? current->AsCollection() : current->GetParent();
}

void RunNewTopic(int) { InsertNewTopic(nullptr); }
void RunNewNote(int) { InsertNewNote(true); }

void RunNewFormReplyNote(int)
{
    CDocData* note = InsertNewNote(false);
    if (!note)
        return;
    note->SetListed(true);
    CreateUndoRecord(note, nullptr, -1, kUndoInsertFormReplyNote, false, nullptr);
}

const CMainCommand kInsertCommands[] = {
    {InsertCmd::NewNote, &RunNewNote, &OnUpdateInsert},
    {InsertCmd::NewTopic, &RunNewTopic, &OnUpdateInsert},
    {InsertCmd::NewTopicAlias, &RunNewTopic, &OnUpdateInsert},
    {InsertCmd::NewFormReplyNote, &RunNewFormReplyNote, &OnUpdateInsert},
};

// The field commands that stay open while a form receives the items.
bool IsFieldCommand(int command)
{
    static const int kFields[] = {778, 779, 850, 1205, 1351, 1539, 61671};
    return std::find(std::begin(kFields), std::end(kFields), command) != std::end(kFields);
}

} // namespace

int InsertElementHere(CElementData* element, CCollectionData* parent, bool makeCurrent)
{
    if (!element)
        return 0;
    if (!parent) {
        delete element;
        return INSERT_REFUSED;
    }
    CommandsHost().selector.Get().EndEdit();
    const bool open = OpensAfterInsertion(element);
    const bool intoTopic = GetContextMenuElement() != nullptr;
    // The opening is done here, after the insertion, rather than by the topic.
    const int answer = InsertChecked(parent, element, intoTopic, false, false, makeCurrent);
    if (answer < INSERT_NO_SELECTOR_ROOM) {
        delete element;
        return answer;
    }
    if (answer == INSERT_OK && open && makeCurrent)
        OpenForEditing(element);
    return answer;
}

CCollectionData* GetInsertTopic()
{
    CElementData* context = GetContextMenuElement();
    if (context && context->AsCollection())
        return context->AsCollection();
    return CElementData::CurrentElement ? GetInsertionTarget() : nullptr;
}

CCollectionData* GetWritableInsertTopic()
{
    CCollectionData* topic = GetInsertTopic();
    if (!topic)
        return nullptr;
    if (ElementsHost().dataFiles.Get().RaiseSavingPriority(topic)) {
        ElementsHost().application.Get().Beep();
        return nullptr;
    }
    if (topic->IsReadOnly(true))
        return nullptr;
    return topic;
}

void InsertNewTopic(const char* caption)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create new topic \" inside ", topic);
    CCollectionData* newTopic = NewTopicElement();
    if (InsertElementHere(newTopic, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(newTopic, nullptr, -1, kUndoInsertTopic, false, nullptr);
    newTopic->SetExpanded(false);
    if (caption)
        newTopic->SetCaption(caption);
}

CDocData* InsertNewNote(bool plainNote)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return nullptr;
    TraceCommand(plainNote ? "Create new Note inside " : "Insert Form Reply Note inside ", topic);
    CDocData* note = NewDocumentElement();
    if (InsertElementHere(note, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;
    if (plainNote)
        CreateUndoRecord(note, nullptr, -1, kUndoInsertNote, false, nullptr);
    return note;
}

void OnUpdateInsert(int command, CItemCommandState& state)
{
    state.enabled = false;
    CCollectionData* current = TopicOfCurrent();
    if (!current || current == ElementsHost().application.Get().GetRecycleBin())
        return;
    CCollectionData* topic = GetInsertTopic();
    if (!topic)
        return;
    if (topic->GetTypeCode() == ET_FORM && !IsFieldCommand(command))
        return;
    state.enabled = topic->CanDo(Op::HoldChildType);
}

std::span<const CMainCommand> InsertCommands() { return kInsertCommands; }
