// A note holding a comma-separated table changed into a database or a grid: the first line names
// the text columns, the other lines are the records.

#include <memory>

#include "commands/InsertCommands.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ElemTypes.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"
#include "grid/DBWizard.h"
#include "grid/GridInstall.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kToDatabaseUndo = 12;

const char kNoRoomText[] = "There is not enough room in the Selector for the item inserted,\r\nso it's parent was "
                           "collapsed. To see the item, make your topics\r\nsmaller.";

bool IsBlankRow(const std::vector<std::string>& row)
{
    // A row whose fields are all empty counts as blank, as does one with no fields at all.
    for (const std::string& field : row)
        if (!field.empty())
            return false;
    return true;
}

// The rows of the note's visible text, blank lines left out; empty when it names no column.
CTableRows ReadNoteTable(CDocData& note)
{
    // The text is copied because stripping changes it, and the note must stay as it is should the
    // conversion stop. End markers go before the split, or the last field would carry them.
    std::string plain = note.GetTextRef();
    StripFormatting(plain);
    while (!plain.empty() && plain.back() == kEndMarker)
        plain.pop_back();
    CTableRows rows;
    // The first row kept becomes the column names, so blank lines above the heading do no harm: a
    // blank line, "Name,City" and "Ann,Rome" give two rows, a heading and one record.
    for (std::vector<std::string>& row : SplitDelimitedText(plain, ','))
        if (!IsBlankRow(row))
            rows.push_back(std::move(row));
    return rows;
}

void DeleteUnrecorded(CElementData* item)
{
    // The suspender has to live until the delete is done, so that discarding a half-made element
    // leaves nothing to undo.
    CUndoSuspender quiet;
    delete item;
}

// The database is built apart and the note leaves its topic only in the last step, so every
// earlier return keeps the note in place. The result is 1 also when no table was found or the loss
// of attachments was declined; 0 means there was no parent or the database could not be made or
// inserted.
int ConvertNoteToDatabase(CDocData& note, bool grid)
{
    StepStatusProgress(1);
    CCollectionData* parent = note.GetParent();
    if (!parent)
        return 0;
    note.EnsureTextLoaded();
    const CTableRows rows = ReadNoteTable(note);
    if (rows.empty()) {
        SafeMessageBox("Could not find table.", Msg::Ok | Msg::IconInformation);
        return 1;
    }
    // Asked only once a table is known to exist, so nobody confirms a loss for nothing.
    if (!note.ConfirmAttachmentsLost())
        return 1;

    std::unique_ptr<CElementData> made(NewDatabaseElement());
    CDatabaseData* database = made ? made->AsDatabase() : nullptr;
    if (!database)
        return 0;
    {
        // Building records no undo steps. The block ends before the exchange below, which needs
        // its own undo record.
        CUndoSuspender quiet;
        // The qualified name runs the base class's copy, since the source is a note and not
        // another database.
        database->CElementData::CopyFrom(note, false, true);
        if (database->IsGrid() != grid) {
            database->SetModified(true);
            database->SetGridFlag(grid);
        }
        if (!database->BuildFromRows(rows, true)) {
            SafeMessageBox("Failed to create Database.", Msg::Ok | Msg::IconInformation);
            DeleteUnrecorded(made.release());
            return 0;
        }
    }
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(&note);
        // The database takes the note's own index; a note its parent does not list counts as a
        // refused insertion.
        const int index = parent->IndexOf(&note, 1);
        database->SetStamp(note.GetStamp());
        const int inserted = index < 0 ? int(INSERT_REFUSED) : parent->InsertChildWithClones(index, database, false);
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            if (inserted == INSERT_TOO_MANY)
                SafeMessageBox("Out of room in topic.", Msg::Ok | Msg::IconStop);
            else
                SafeMessageBox("Database is not compatible with current Topic", Msg::Ok | Msg::IconStop);
            // The stamp stays with the note, so the database gives it up before it is deleted.
            database->SetStamp(0);
            DeleteUnrecorded(made.release());
            return 0;
        }
        // The parent owns the database from here on.
        made.release();
        if (inserted == INSERT_NO_SELECTOR_ROOM)
            SafeMessageBox(kNoRoomText, Msg::Ok | Msg::IconInformation);
        database->SetChanged(true, true);
        // The undo record keeps the note and puts it back in the database's place.
        recorded = CreateUndoRecord(&note, parent, index, kToDatabaseUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // With an undo record the note is only taken out, since the record keeps it; without one
    // nothing else holds it and it is deleted.
    parent->RemoveChildWithClones(&note, !recorded);
    return 1;
}

// A plain note changes into a database or a grid; the other kinds go to the conversions
// installed before.
class CTableNoteConversions final : public INoteConversions
{
public:
    bool ConvertsNote(CDocData& note, int typeCode) override
    {
        // For these two types the answer is final: another kind of note gets false and the next
        // converter is not asked.
        if (typeCode == ET_DATABASE || typeCode == ET_GRID)
            return note.GetTypeCode() == ET_NOTE;
        return next && next->ConvertsNote(note, typeCode);
    }
    bool ConvertNote(CDocData& note, int typeCode, int& result) override
    {
        if (typeCode != ET_DATABASE && typeCode != ET_GRID)
            return next && next->ConvertNote(note, typeCode, result);
        // True tells the caller that the request was handled here, even when the result is 0 for a
        // note of another kind.
        result = note.GetTypeCode() == ET_NOTE ? ConvertNoteToDatabase(note, typeCode == ET_GRID) : 0;
        return true;
    }

    INoteConversions* next = nullptr;
};

CTableNoteConversions& Conversions()
{
    static CTableNoteConversions conversions;
    return conversions;
}

} // namespace

INoteConversions& GetTableNoteConversions() { return Conversions(); }

void InstallTableNoteConversions()
{
    INoteConversions* previous = DocumentHost().conversions.Install(&Conversions());
    // A second installation gets this same object back. Linking it to itself would make the calls
    // for other types recurse without end.
    if (previous != &Conversions())
        Conversions().next = previous;
}
