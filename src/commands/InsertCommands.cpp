/*
 * Inserts new items, from notes and topics to databases, images and form fields, in answer to menu
 * commands. A typical run handler asks GetWritableInsertTopic for the place, creates the item,
 * passes it to InsertElementHere and then makes an undo record. InsertElementHere takes over the
 * new item: after an answer below INSERT_NO_SELECTOR_ROOM the item is deleted and must not be
 * touched again. Fields and records take another way, through FieldTarget and RecordTarget, and
 * are made by the form or the records service. Many update handlers start from OnUpdateInsert and
 * narrow its answer.
 */
#include "commands/InsertCommands.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "commands/CommandsHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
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
    // A topic answers for itself, another item with its parent, which may be null.
    return current->AsCollection() ? current->AsCollection() : current->GetParent();
}

void RunNewTopic(int) { InsertNewTopic(false, nullptr); }
void RunNewNote(int) { InsertNewNote(true); }

void RunNewFormReplyNote(int)
{
    CDocData* note = InsertNewNote(false);
    if (!note)
        return;
    note->SetListed(true);
    // InsertNewNote(false) made no undo record, so this is the note's only one and carries the
    // form-reply code.
    CreateUndoRecord(note, nullptr, -1, kUndoInsertFormReplyNote, false, nullptr);
}

constexpr int kUndoInsertWebPage = 73;

void RunNewWebPage(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Insert Web Page inside ", topic);
    CElementData* page = CreateElementOfType(ET_WEB_PAGE);
    if (!page)
        return;
    // Set before the insertion, because InsertElementHere may open the caption editor on the page
    // and the editor should start from this text.
    page->SetCaption("Web Page");
    if (InsertElementHere(page, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(page, nullptr, -1, kUndoInsertWebPage, false, nullptr);
}

void OnUpdateNewWebPage(int command, CItemCommandState& state)
{
    OnUpdateInsert(command, state);
    // The general rule has set the state already; the test of the kind can only switch the command
    // off, never on.
    state.enabled = state.enabled && IsCreatableCode(ET_WEB_PAGE);
}

constexpr int kUndoInsertRecycleBin = 70;
constexpr int kUndoInsertDivider = 89;

void RunNewDivider(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Add new divider inside", topic);
    CElementData* divider = CreateElementOfType(ET_DIVIDER);
    if (!divider) {
        TraceOut("CMainFrame::OnNewDivider: unable to create Divider item\n");
        return;
    }
    // The divider goes in without becoming current, so no caption editor opens either.
    if (InsertElementHere(divider, topic, false) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(divider, nullptr, -1, kUndoInsertDivider, false, nullptr);
}

void RunNewRecycleBin(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create Recycle Bin inside ", topic);
    CElementData* made = CreateElementOfType(ET_RECYCLE_BIN);
    CCollectionData* bin = made ? made->AsCollection() : nullptr;
    // Null here means that nothing was made or that the item is no topic. It was not inserted, so
    // it is still this handler's to delete, and delete on null does nothing.
    if (!bin) {
        delete made;
        return;
    }
    // The bin is named before the insertion, which may open the caption editor on it.
    ElementsHost().recycleBin.Get().NameNewRecycleBin(bin);
    if (InsertElementHere(bin, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(bin, nullptr, -1, kUndoInsertRecycleBin, false, nullptr);
    bin->SetExpanded(false);
}

// Not inside another Recycle Bin, not in the kinds that hold no topics, not while locked or
// read-only.
void OnUpdateNewRecycleBin(int, CItemCommandState& state)
{
    // Disabled first, so that the early return below leaves the command off.
    state.enabled = false;
    CCollectionData* topic = GetInsertTopic();
    if (!topic || topic->IsInForeignRecycleBin(false) || topic->AsCalendar() ||
        topic->GetTypeCode() == ET_CALENDAR_TOPIC || topic->IsReadOnlyQuick())
        return;
    static const int kRefused[] = {5, 6, 8, 19, 24, ET_RECYCLE_BIN};
    // Reaching the end of the list means that the topic's kind is not among the refused ones; the
    // bin itself must be creatable as well.
    state.enabled = std::find(std::begin(kRefused), std::end(kRefused), topic->GetTypeCode()) == std::end(kRefused) &&
                    IsCreatableCode(ET_RECYCLE_BIN);
}

constexpr int kUndoInsertFileManager = 72;

// A folder chosen by the user becomes a file manager in the insert topic.
void RunNewFileManager(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Insert File Manager inside ", topic);
    static std::string lastFolder; // the folder chosen last in this run
    // The dialog works on a copy, so a cancelled choice leaves the remembered folder alone.
    std::string folder = lastFolder;
    if (!CommandsHost().files.Get().ChooseFolderToManage(folder) || folder.empty())
        return;
    // Remembered before the file manager is made, so the next try is offered this folder even if
    // the creation or the insertion fails.
    lastFolder = folder;
    CElementData* manager = TopicsHost().fileLinks.Get().CreateFileManager(folder);
    if (!manager)
        return;
    if (InsertElementHere(manager, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(manager, nullptr, -1, kUndoInsertFileManager, false, nullptr);
}

void OnUpdateNewFileManager(int command, CItemCommandState& state)
{
    OnUpdateInsert(command, state);
    state.enabled = state.enabled && IsCreatableCode(ET_FILE_MANAGER);
}

void OnUpdateNewDivider(int command, CItemCommandState& state)
{
    OnUpdateInsert(command, state);
    state.enabled = state.enabled && IsCreatableCode(ET_DIVIDER);
}

constexpr int kUndoInsertImage = 69;

// Each chosen picture file becomes an image item at the current place.
void RunInsertImagesFromFiles(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Insert Image inside ", topic);
    std::vector<std::string> paths;
    if (!CommandsHost().files.Get().ChooseImageFiles(paths) || paths.empty())
        return;
    int tried = 0, failed = 0;
    std::vector<CElementData*> made;
    for (const std::string& path : paths) {
        ++tried;
        CElementData* image = CommandsHost().images.Get().NewImageFromFile(path);
        // A file that gives no image is counted and passed over; the remaining files are still
        // tried.
        if (!image) {
            ++failed;
            continue;
        }
        // The test of made, rather than of the loop position, lets the first image that goes in
        // become current even if earlier files failed. A refused insertion ends the loop; the
        // images already in stay and get their undo records below.
        if (InsertElementHere(image, topic, made.empty()) < INSERT_NO_SELECTOR_ROOM)
            break;
        made.push_back(image);
    }
    // Several images are bracketed as one undo step: three images give three records between
    // BeginUndoStep and EndUndoStep. A single image needs no bracket.
    if (made.size() > 1)
        BeginUndoStep();
    for (CElementData* image : made)
        CreateUndoRecord(image, nullptr, -1, kUndoInsertImage, false, nullptr);
    if (made.size() > 1)
        EndUndoStep();
    // The list of paths was not empty, so tried is at least 1 and equal counts mean that every
    // file tried has failed. Of 3 files, 3 failures give the stop message and 1 failure the milder
    // one. A refused insertion is not counted as a failure and shows no message here.
    if (failed == tried)
        SafeMessageBox("Could not open the selected file(s). Make sure they\nare not used by another program or "
                       "person\nand try again.",
                       Msg::IconStop);
    else if (failed > 0)
        SafeMessageBox("Some of the files could not be opened. Make sure\nthey are not used by another program or "
                       "person\nand try again.",
                       Msg::IconInformation);
}

void OnUpdateInsertImages(int command, CItemCommandState& state)
{
    OnUpdateInsert(command, state);
    state.enabled = state.enabled && IsCreatableCode(ET_IMAGE);
}

constexpr int kUndoInsertForm = 60;
constexpr int kUndoInsertField = 63;

// A copy of the user's default form when there is one, else a new form (printed as boxes).
CElementData* NewFormElement()
{
    // The default template's copy is used only if it really is a form; a copy of another kind is
    // deleted and a plain form is made instead.
    if (CElementData* copy = CopyOfDefaultTemplate(DEFTPL_FORM)) {
        if (copy->AsForm())
            return copy;
        delete copy;
    }
    return CreateElementOfType(ET_FORM);
}

void RunNewForm(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Add new form inside", topic);
    CElementData* made = NewFormElement();
    CCollectionData* form = made ? made->AsCollection() : nullptr;
    if (!form) {
        delete made;
        return;
    }
    if (InsertElementHere(form, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(form, nullptr, -1, kUndoInsertForm, false, nullptr);
    auto& selector = CommandsHost().selector.Get();
    // Read before EndEdit closes the editor that the insertion may have opened on the form. The
    // form becomes a template and is expanded with editing closed, and editing resumes only if it
    // was under way.
    const bool editing = selector.IsEditingInPlace();
    selector.EndEdit();
    form->SetTemplate(true);
    form->SetExpanded(true);
    if (editing)
        selector.BeginEdit();
    form->MakeCurrent(false, false, 0);
}

} // namespace

// A copy of the user's default calendar when there is one, else a new calendar.
CElementData* NewCalendarElement()
{
    if (CElementData* copy = CopyOfDefaultTemplate(DEFTPL_CALENDAR)) {
        if (copy->AsCalendar()) {
            // The copy starts out writable and with the present time as its creation time,
            // whatever the template held.
            copy->SetReadOnly(false);
            copy->SetCreatedTimeRaw(CTime::GetCurrentTime());
            return copy;
        }
        delete copy;
    }
    return CreateElementOfType(ET_CALENDAR);
}

namespace {

void RunNewCalendar(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Add new calendar inside ", topic);
    CElementData* calendar = NewCalendarElement();
    if (!calendar)
        return;
    if (InsertElementHere(calendar, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(calendar, nullptr, -1, kUndoInsertCalendar, false, nullptr);
    // Reached only when the calendar has stayed in the tree; after a refusal the pointer would be
    // dead.
    ElementsHost().calendar.Get().OnCalendarInserted(calendar);
}

void OnUpdateNewCalendar(int command, CItemCommandState& state)
{
    OnUpdateInsert(command, state);
    state.enabled = state.enabled && IsCreatableCode(ET_CALENDAR);
}

void RunNewDatabase(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create new database inside ", topic);
    CElementData* made = NewDatabaseElement();
    CCollectionData* database = made ? made->AsCollection() : nullptr;
    if (!database) {
        delete made;
        return;
    }
    // Undo record, expansion and making the database current all happen in there. The answer needs
    // no test, since a refused database is already deleted and nothing follows.
    InsertDatabaseHere(database, topic, true);
}

constexpr int kUndoInsertGrid = 64;

// A database of three text columns and three empty records, shown as a grid, its caption edited.
// It is filled before it is inserted, so that its first window is the grid's.
void RunNewGrid(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create new grid inside ", topic);
    CElementData* made = NewDatabaseElement();
    CCollectionData* database = made ? made->AsCollection() : nullptr;
    if (!database) {
        delete made;
        return;
    }
    // A column added without showing goes to the right of the others: "Field 1" ends up leftmost.
    for (const char* caption : {"Field 1", "Field 2", "Field 3"})
        database->NewStringField(false, caption);
    // The database is not in the tree yet, so a failed grid set-up has to delete it here. After
    // InsertElementHere that is no longer this handler's task.
    if (!CommandsHost().records.Get().MakeNewGrid(database)) {
        delete database;
        return;
    }
    if (InsertElementHere(database, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(database, nullptr, -1, kUndoInsertGrid, false, nullptr);
    database->SetExpanded(true);
}

constexpr int kUndoInsertDataSource = 78;

// A new ODBC database, with one empty text column to show until its statement first runs.
void RunNewDataSource(int)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Create Data Source inside ", topic);
    CElementData* made = CreateElementOfType(ET_DATA_SOURCE);
    CCollectionData* source = made ? made->AsCollection() : nullptr;
    if (!source) {
        delete made;
        return;
    }
    // A source that already has columns keeps them; the placeholder is added only to one without
    // any.
    if (source->GetChildCount(0) == 0)
        source->NewStringField(false, "Field 1");
    if (InsertElementHere(source, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(source, nullptr, -1, kUndoInsertDataSource, false, nullptr);
}

// Not into a folder link or file manager (type code 24).
void OnUpdateNewDataSource(int command, CItemCommandState& state)
{
    CCollectionData* topic = GetInsertTopic();
    if (topic && topic->GetTypeCode() == 24) {
        // Clears the whole state, not just the enabling, so that no check mark or menu text set
        // earlier remains.
        state = {};
        return;
    }
    OnUpdateInsert(command, state);
}

// The database of the current topic (the current item when it is a topic, else its parent).
CCollectionData* RecordTarget()
{
    // A right-clicked item plays no part here, unlike in FieldTarget: records go by the current
    // item alone.
    CCollectionData* topic = TopicOfCurrent();
    return topic && topic->AsDatabase() ? topic : nullptr;
}

void RunRecordCommand(int command)
{
    CCollectionData* database = RecordTarget();
    if (!database)
        return;
    // Three table rows lead here, and an id other than AddRecord means inserting.
    const bool add = command == InsertCmd::AddRecord;
    if (add) {
        TraceOut("Command: CMainFrame::OnAddRecord\n");
        TraceCommand("Add record into ", database);
    } else {
        TraceCommand("Insert record inside", database);
    }
    auto& records = CommandsHost().records.Get();
    // Adding asks the records service whether the data may be edited, while inserting asks the
    // database for its read-only state. Either refusal ends the command before anything is shown
    // or changed.
    if (add ? !records.CanEditData(database) : database->IsReadOnly(true))
        return;
    records.ShowRecordsOfAll(database);
    // A count of 0 means that the database has no field yet, so a record would have nothing to
    // hold.
    if (database->GetChildCount() == 0) {
        SafeMessageBox("Please add a field to the Database before adding records", Msg::Ok);
        return;
    }
    // Without a record there is nothing to undo, and the database does not enter edit mode.
    if (CElementData* record = records.InsertRecord(database, add)) {
        CreateUndoRecord(record, nullptr, -1, kUndoInsertRecord, false, nullptr);
        database->EnterEditMode();
    }
}

void OnUpdateInsertRecord(int, CItemCommandState& state)
{
    CCollectionData* database = RecordTarget();
    // The update handlers pass false to IsReadOnly where the run handlers pass true.
    state.enabled = database && !database->IsReadOnly(false);
}

// The form that receives a new field: the right-clicked item, else the current topic.
CCollectionData* FieldTarget()
{
    CElementData* context = GetContextMenuElement();
    // A right-clicked item decides alone: if it is no form the answer is null, and the current
    // topic is not tried instead.
    CElementData* target = context ? context : TopicOfCurrent();
    return target && target->AsForm() ? target->AsCollection() : nullptr;
}

// A row ties a command id to its trace text and to the CCollectionData method that makes the
// field, so RunNewField needs no switch. A new kind of field needs a row in kFieldCommands and
// another in kInsertCommands.
struct FieldCommand {
    int command;
    const char* trace;
    CElementData* (CCollectionData::*make)(bool, const std::string&);
};

const FieldCommand kFieldCommands[] = {
    {InsertCmd::NewTextField, "Add Text Field inside ", &CCollectionData::NewStringField},
    {InsertCmd::NewNumberField, "Add Numeric Field inside ", &CCollectionData::NewNumericField},
    {InsertCmd::NewDateField, "Add Date Field inside ", &CCollectionData::NewDateField},
    {InsertCmd::NewCurrencyField, "Add Currency Field inside ", &CCollectionData::NewCurrencyField},
    {InsertCmd::NewComboField, "Add Combo Field inside ", &CCollectionData::NewComboBoxField},
    {InsertCmd::NewCheckField, "Add Check Field inside ", &CCollectionData::NewCheckBoxField},
};

void RunNewField(int command)
{
    const auto kind = std::find_if(std::begin(kFieldCommands), std::end(kFieldCommands),
                                   [command](const FieldCommand& c) { return c.command == command; });
    CCollectionData* form = FieldTarget();
    // An id without a row must be caught here, because kind is dereferenced further down.
    if (kind == std::end(kFieldCommands) || !form || form->IsReadOnly(true))
        return;
    // A true answer stops the command with a beep before anything is made, as in
    // GetWritableInsertTopic.
    if (ElementsHost().dataFiles.Get().RaiseSavingPriority(form)) {
        ElementsHost().application.Get().Beep();
        return;
    }
    TraceCommand(kind->trace, form);
    // Calls the method named in the row, so the Date Field command runs NewDateField on the form.
    // The form makes the field itself, and InsertElementHere is not involved.
    CElementData* field = (form->*kind->make)(true, std::string());
    if (!field)
        return;
    CreateUndoRecord(field, nullptr, -1, kUndoInsertField, false, nullptr);
    // As with a new note, the caption typed next names the field; the Selector and the views
    // follow the field first, so that the caption editor opens where it stays. A database's new
    // column is not made current by the database: the editor moves to it, not to the database.
    if (CElementData::CurrentElement == field || (field->AsColumn() && field->GetCaption().empty())) {
        ElementsHost().views.Get().RefreshActiveView();
        OpenForEditing(field);
    }
}

// Not into e-mail or report items, only into forms that may be changed.
void OnUpdateInsertField(int, CItemCommandState& state)
{
    CCollectionData* form = FieldTarget();
    // The e-mail and report tests are needed in addition to FieldTarget, which lets through
    // whatever answers AsForm.
    state.enabled = form && !form->AsEMail() && !form->AsReport() && !form->IsReadOnly(false);
}

// Several ids may share a handler. RunRecordCommand and RunNewField then tell them apart by the id
// they are passed, while RunNewTopic ignores it. InsertRecordPlain has no update handler.
const CMainCommand kInsertCommands[] = {
    {InsertCmd::NewForm, &RunNewForm, &OnUpdateInsert},
    {InsertCmd::NewCalendar, &RunNewCalendar, &OnUpdateNewCalendar},
    {InsertCmd::NewDatabase, &RunNewDatabase, &OnUpdateInsert},
    {InsertCmd::NewGrid, &RunNewGrid, &OnUpdateInsert},
    {1265, &RunNewDataSource, &OnUpdateNewDataSource},
    {InsertCmd::InsertRecord, &RunRecordCommand, &OnUpdateInsertRecord},
    {InsertCmd::InsertRecordPlain, &RunRecordCommand, nullptr},
    {InsertCmd::AddRecord, &RunRecordCommand, &OnUpdateInsertRecord},
    {InsertCmd::NewTextField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewNumberField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewDateField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewCurrencyField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewComboField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewCheckField, &RunNewField, &OnUpdateInsertField},
    {InsertCmd::NewDivider, &RunNewDivider, &OnUpdateNewDivider},
    {InsertCmd::NewWebPage, &RunNewWebPage, &OnUpdateNewWebPage},
    {InsertCmd::NewRecycleBin, &RunNewRecycleBin, &OnUpdateNewRecycleBin},
    {InsertCmd::NewFileManager, &RunNewFileManager, &OnUpdateNewFileManager},
    {InsertCmd::InsertImageFromFile, &RunInsertImagesFromFiles, &OnUpdateInsertImages},
    {InsertCmd::NewNote, &RunNewNote, &OnUpdateInsert},
    {InsertCmd::NewTopic, &RunNewTopic, &OnUpdateInsert},
    {InsertCmd::NewTopicAlias, &RunNewTopic, &OnUpdateInsert},
    {InsertCmd::NewFormReplyNote, &RunNewFormReplyNote, &OnUpdateInsert},
};

// The field commands that stay open while a form receives the items.
bool IsFieldCommand(int command)
{
    // OnUpdateInsert reads this list when the insert topic is a form. A command that relies on
    // that rule stays disabled on forms unless its id stands here.
    static const int kFields[] = {778, 779, 850, 1205, 1351, 1539, 61671};
    return std::find(std::begin(kFields), std::end(kFields), command) != std::end(kFields);
}

} // namespace

// A copy of the user's default database when there is one, else a new database; it is listed.
CElementData* NewDatabaseElement()
{
    CElementData* made = CopyOfDefaultTemplate(DEFTPL_DATABASE);
    // A copy of another kind is deleted and the pointer cleared, so that the code below makes a
    // plain database instead.
    if (made && !made->AsDatabase()) {
        delete made;
        made = nullptr;
    }
    if (made) {
        made->SetReadOnly(false);
        made->SetCreatedTimeRaw(CTime::GetCurrentTime());
    } else {
        made = CreateElementOfType(ET_DATABASE);
    }
    // Copied and plain databases are both listed, but the creation may have given null, which then
    // goes back to the caller.
    if (made)
        CommandsHost().records.Get().ListNewDatabase(made);
    return made;
}

// Puts a finished database into the topic, makes its undo record, expands it and makes it current.
// On false the database has already been deleted by InsertElementHere. Caption editing is closed
// during the expansion; if it was under way, restartEditing decides whether it resumes.
bool InsertDatabaseHere(CCollectionData* database, CCollectionData* topic, bool restartEditing)
{
    if (InsertElementHere(database, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return false;
    CreateUndoRecord(database, nullptr, -1, kUndoInsertDatabase, false, nullptr);
    auto& selector = CommandsHost().selector.Get();
    const bool editing = selector.IsEditingInPlace();
    selector.EndEdit();
    database->SetExpanded(true);
    if (editing && restartEditing)
        selector.BeginEdit();
    database->MakeCurrent(false, false, 0);
    return true;
}

// Takes ownership of the element. A null parent or an answer below INSERT_NO_SELECTOR_ROOM deletes
// it, so callers compare with that constant before they use the pointer again; from that constant
// upwards the element is kept. A null element gives 0 and nothing is touched.
int InsertElementHere(CElementData* element, CCollectionData* parent, bool makeCurrent)
{
    if (!element)
        return 0;
    if (!parent) {
        delete element;
        return INSERT_REFUSED;
    }
    // An edit under way is ended before the tree changes beneath it.
    CommandsHost().selector.Get().EndEdit();
    const bool open = OpensAfterInsertion(element);
    const bool intoTopic = GetContextMenuElement() != nullptr;
    // The opening is done here, after the insertion, rather than by the topic.
    const int answer = InsertChecked(parent, element, intoTopic, false, false, makeCurrent);
    if (answer < INSERT_NO_SELECTOR_ROOM) {
        delete element;
        return answer;
    }
    // Only the full INSERT_OK opens the editor. An element kept with another answer stays
    // unopened, and so does one that was not to become current.
    if (answer == INSERT_OK && open && makeCurrent)
        OpenForEditing(element);
    return answer;
}

// A right-clicked topic wins over the current item. A right-clicked item that is no topic falls
// through to the general insertion target, which is asked only when there is a current item.
CCollectionData* GetInsertTopic()
{
    CElementData* context = GetContextMenuElement();
    if (context && context->AsCollection())
        return context->AsCollection();
    return CElementData::CurrentElement ? GetInsertionTarget() : nullptr;
}

// The gate that handlers pass before they create anything, so that a refusal leaves nothing to
// free. The answer is null without an insert topic, when RaiseSavingPriority answers true (with a
// beep), and for a read-only topic.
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

// Gives the new topic, or null if it was refused at any stage; by then a topic already made has
// been deleted.
CCollectionData* InsertNewTopic(bool syncbase, const char* caption)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return nullptr;
    TraceCommand(syncbase ? "Create new syncbase \" inside " : "Create new topic \" inside ", topic);
    // Tested before the new topic is made, so this way out has nothing to delete. Both a topic
    // with its own sync item and one lying inside a Syncbase are refused.
    if (syncbase && (topic->GetSyncItem() || topic->IsInSyncbase())) {
        SafeMessageBox("You cannot create a SyncBase inside another SyncBase.", Msg::IconStop);
        return nullptr;
    }
    CCollectionData* newTopic = NewTopicElement();
    // A fresh topic has neither a sync record nor children: it does not refuse.
    if (syncbase && !newTopic->CreateSyncBase()) {
        // The topic is not in the tree yet, so it is still this function's to delete.
        delete newTopic;
        return nullptr;
    }
    if (InsertElementHere(newTopic, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return nullptr;
    CreateUndoRecord(newTopic, nullptr, -1, kUndoInsertTopic, false, nullptr);
    newTopic->SetExpanded(false);
    // A null caption leaves the topic with the one it already has.
    if (caption)
        newTopic->SetCaption(caption);
    return newTopic;
}

// Makes the undo record only for a plain note. A caller that passes false must make its own, or
// the insertion has none.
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

// The general enabling rule, which other update handlers call first. It looks at two topics that
// can differ: after a right-click the current item's topic is tested against the main Recycle Bin,
// while the clicked topic is the one that must accept the item. A form takes only the commands in
// IsFieldCommand. Past these tests CanDo decides.
void OnUpdateInsert(int command, CItemCommandState& state)
{
    state.enabled = false;
    CCollectionData* current = TopicOfCurrent();
    if (!current || current == ElementsHost().recycleBin.Get().GetRecycleBin())
        return;
    CCollectionData* topic = GetInsertTopic();
    if (!topic)
        return;
    if (topic->GetTypeCode() == ET_FORM && !IsFieldCommand(command))
        return;
    state.enabled = topic->CanDo(Op::HoldChildType);
}

std::span<const CMainCommand> InsertCommands() { return kInsertCommands; }
