/*
 * Holds the logic of a wizard that creates a database from sample fields, from fields typed in
 * rows, or from an imported database. The chosen way decides which page follows the selection
 * page, and that page's Next method fills m_result with a name and a field list. The samples and
 * import pages work on lists of text plus a number, so a field can be renamed without losing its
 * source. ShowNamePage picks up the name from m_result, and BuildDatabase finally turns m_result
 * into a new database, so a page's Next method has to run before it.
 */
#include "grid/DBWizard.h"

#include <algorithm>
#include <cstdio>

#include "cells/CellProperty.h"
#include "commands/InsertCommands.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/SearchKey.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

void Inform(const char* text) { SafeMessageBox(text, Msg::Ok | Msg::IconInformation); }

// A sample field is stored as table * 65536 + field: table 2, field 5 is 131077, and dividing
// gives 2 with remainder 5. This holds as long as a table has fewer than 65536 fields.
constexpr int32_t kTableShift = 65536;

// Used to drop rows whose name is empty or consists of blanks and punctuation alone.
bool HasLetterOrDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return IsCodePageAlnum(c); });
}

} // namespace

// Replaces whatever tables holds. The order of tables and fields matters, because list items refer
// to them by position; it must not change while such items exist.
void BuildSampleTables(CaSampleTable& tables)
{
    tables.clear();
    tables.push_back({"Clients",
                      {{"Code", FK_NUMERIC},
                       {"Name", FK_TEXT},
                       {"Phone", FK_TEXT},
                       {"Fax", FK_TEXT},
                       {"Address", FK_TEXT},
                       {"Company", FK_TEXT},
                       {"Notes", FK_TEXT},
                       {"Date of birth", FK_DATE}}});
    tables.push_back({"Goods",
                      {{"Code of goods", FK_TEXT},
                       {"Description of goods", FK_TEXT},
                       {"Serial number", FK_TEXT},
                       {"Price", FK_CURRENCY},
                       {"In stock", FK_NUMERIC},
                       {"Provider", FK_TEXT},
                       {"Brand", FK_TEXT}}});
    tables.push_back({"Recipes",
                      {{"Recipe Name", FK_TEXT},
                       {"Recipe description", FK_TEXT},
                       {"Componentry", FK_TEXT},
                       {"Directions", FK_TEXT},
                       {"Source", FK_TEXT},
                       {"Sort of food", FK_TEXT},
                       {"Number of portions", FK_NUMERIC},
                       {"Calories per portion", FK_NUMERIC}}});
    tables.push_back({"Books",
                      {{"Book code", FK_TEXT},
                       {"Title", FK_TEXT},
                       {"Writer", FK_TEXT},
                       {"ISBN", FK_TEXT},
                       {"Publication date", FK_DATE},
                       {"Publisher", FK_TEXT},
                       {"Translator", FK_TEXT},
                       {"Edition", FK_TEXT},
                       {"Number of pages", FK_NUMERIC},
                       {"Notes", FK_TEXT}}});
}

// Built once and shared by later calls. The first entry is the default type of new rows and the
// fallback for an unknown type name.
const std::vector<CFieldType>& GetFieldTypes()
{
    static const std::vector<CFieldType> types = {
        {FK_TEXT, "Text"},  {FK_NUMERIC, "Numeric"},  {FK_CURRENCY, "Currency"}, {FK_DATE, "Date"},
        {FK_LIST, "Combo box"}, {FK_CHECK, "Check"}, {FK_IMAGE, "Image"},
    };
    return types;
}

// Exact, case-sensitive match that returns the position in GetFieldTypes, or -1.
int FindFieldType(const std::string& name)
{
    const auto& types = GetFieldTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].name == name)
            return int(i);
    return -1;
}

// Tells the user when index is out of range or its kind is 0, so callers need no message of their
// own.
bool CheckFieldTypeChoice(int index)
{
    const auto& types = GetFieldTypes();
    if (index >= 0 && index < int(types.size()) && types[size_t(index)].kind != 0)
        return true;
    Inform("Please select Field type first.");
    return false;
}

// ---- navigation ------------------------------------------------------------------------------

CDBWizardModel::CDBWizardModel() = default;
// Defined here, where CDatabaseData is a complete type, as destroying m_imported requires.
CDBWizardModel::~CDBWizardModel() = default;

// Gives DBW_PAGE_NONE until a way is chosen; Buttons uses that to block the way on from the
// selection page.
int CDBWizardModel::PageOfWay() const
{
    switch (m_way) {
    case DBW_WAY_SAMPLE: return DBW_PAGE_SAMPLES;
    case DBW_WAY_CONSTRUCTOR: return DBW_PAGE_CONSTRUCTOR;
    case DBW_WAY_IMPORT: return DBW_PAGE_IMPORT;
    default: return DBW_PAGE_NONE;
    }
}

int CDBWizardModel::NextPage(int page) const
{
    switch (page) {
    case DBW_PAGE_START: return DBW_PAGE_SELECT_WAY;
    case DBW_PAGE_SELECT_WAY: return PageOfWay();
    case DBW_PAGE_SAMPLES:
    case DBW_PAGE_CONSTRUCTOR:
    case DBW_PAGE_IMPORT: return DBW_PAGE_ENTER_NAME;
    case DBW_PAGE_ENTER_NAME: return DBW_PAGE_FINISH;
    default: return DBW_PAGE_NONE;
    }
}

// The mirror of NextPage. The three ways meet at the name page, so going back from there has to
// ask PageOfWay which of them was taken.
int CDBWizardModel::PreviousPage(int page) const
{
    switch (page) {
    case DBW_PAGE_SELECT_WAY: return DBW_PAGE_START;
    case DBW_PAGE_SAMPLES:
    case DBW_PAGE_CONSTRUCTOR:
    case DBW_PAGE_IMPORT: return DBW_PAGE_SELECT_WAY;
    case DBW_PAGE_ENTER_NAME: return PageOfWay();
    case DBW_PAGE_FINISH: return DBW_PAGE_ENTER_NAME;
    default: return DBW_PAGE_NONE;
    }
}

// The first flag allows going back, the second going on, the third finishing. Going on needs a
// chosen way, at least one field on the samples and import pages, or a non-empty name. The
// constructor page always allows it, because ConstructorNext does its own check and can refuse.
CDBWizardButtons CDBWizardModel::Buttons(int page) const
{
    switch (page) {
    case DBW_PAGE_START: return {false, true, false};
    case DBW_PAGE_SELECT_WAY: return {true, PageOfWay() != DBW_PAGE_NONE, false};
    case DBW_PAGE_SAMPLES: return {true, !m_newFields.empty(), false};
    case DBW_PAGE_CONSTRUCTOR: return {true, true, false};
    case DBW_PAGE_IMPORT: return {true, !m_importFields.empty(), false};
    case DBW_PAGE_ENTER_NAME: return {true, !m_nameText.empty(), false};
    case DBW_PAGE_FINISH: return {true, false, true};
    default: return {};
    }
}

// ---- samples page ----------------------------------------------------------------------------

bool CDBWizardModel::AddSampleField(int table, int field)
{
    if (table < 0 || table >= int(m_samples.size()) || field < 0 ||
        field >= int(m_samples[size_t(table)].fields.size())) {
        Inform("Please select a Field in the list first.");
        return false;
    }
    // The first field taken into an empty list decides the suggested name; fields added later from
    // other tables do not change it.
    if (m_newFields.empty())
        m_suggestedName = m_samples[size_t(table)].name;
    const int32_t data = table * kTableShift + field;
    // Duplicates are recognised by their source, not by their text. "Notes" from Clients is 6 and
    // "Notes" from Books is 196617, so both may be added, while a renamed field still counts as
    // already added.
    if (std::any_of(m_newFields.begin(), m_newFields.end(), [data](const auto& item) { return item.data == data; })) {
        Inform("This field has already been added.");
        return false;
    }
    m_newFields.push_back({m_samples[size_t(table)].fields[size_t(field)].name, data});
    return true;
}

// Works like AddSampleField for a whole table, but passes over fields already in the list without
// a message.
void CDBWizardModel::AddAllSampleFields(int table)
{
    if (table < 0 || table >= int(m_samples.size()))
        return;
    if (m_newFields.empty())
        m_suggestedName = m_samples[size_t(table)].name;
    const auto& fields = m_samples[size_t(table)].fields;
    for (size_t field = 0; field < fields.size(); ++field) {
        const int32_t data = table * kTableShift + int32_t(field);
        if (std::none_of(m_newFields.begin(), m_newFields.end(), [data](const auto& item) { return item.data == data; }))
            m_newFields.push_back({fields[field].name, data});
    }
}

void CDBWizardModel::RemoveNewField(int item)
{
    if (item >= 0 && item < int(m_newFields.size()))
        m_newFields.erase(m_newFields.begin() + item);
}

void CDBWizardModel::RenameNewField(int item, const std::string& text)
{
    if (item >= 0 && item < int(m_newFields.size()))
        m_newFields[size_t(item)].text = text;
}

// Rebuilds the result's fields from the list, so it can run again after the user goes back. The
// name comes from the list item, which may have been renamed, while kind and index come from the
// sample it points to.
void CDBWizardModel::SamplesNext()
{
    m_result.fields.clear();
    for (const CWizardListItem& item : m_newFields) {
        CSampleField field;
        field.name = item.text;
        const size_t table = size_t(item.data / kTableShift), index = size_t(item.data % kTableShift);
        if (table < m_samples.size() && index < m_samples[table].fields.size()) {
            field.kind = m_samples[table].fields[index].kind;
            field.index = m_samples[table].fields[index].index;
        }
        m_result.fields.push_back(field);
    }
    // An existing name is kept, so a second pass through this page does not replace it.
    if (m_result.name.empty())
        m_result.name = m_suggestedName;
}

// ---- constructor page ------------------------------------------------------------------------

int CDBWizardModel::AddRow()
{
    // Returns the number of the new row; rows count from 1 here, while m_rows counts from 0.
    m_rows.push_back({"", GetFieldTypes().front().name});
    return int(m_rows.size());
}

int CDBWizardModel::InsertRow(int currentRow)
{
    // No current row, or one past the end, means appending.
    if (currentRow < 0 || currentRow > int(m_rows.size()))
        return AddRow();
    // Row 0 is treated as row 1. With current row 3 of 4, the new row goes to index 2, is returned
    // as 3, and the old row 3 becomes row 4.
    const int row = std::max(currentRow, 1);
    m_rows.insert(m_rows.begin() + (row - 1), CFieldRow{"", GetFieldTypes().front().name});
    return row;
}

// Returns the row to make current: the one above the deleted row, 0 after deleting row 1, or -1
// when nothing was deleted.
int CDBWizardModel::DeleteRow(int currentRow)
{
    if (currentRow < 1 || currentRow > int(m_rows.size())) {
        Inform("Please select a Field from the list first.");
        return -1;
    }
    m_rows.erase(m_rows.begin() + (currentRow - 1));
    return currentRow >= 2 ? currentRow - 1 : 0;
}

bool CDBWizardModel::ConstructorNext()
{
    // Collected in a local list first, so a refusal leaves m_result as it was.
    std::vector<CSampleField> fields;
    for (const CFieldRow& row : m_rows) {
        if (!HasLetterOrDigit(row.name))
            continue;
        // A type name that is not found falls back to the first type. The index of -1 marks a
        // field without a source column.
        const int type = FindFieldType(row.type);
        fields.push_back({row.name, GetFieldTypes()[size_t(type < 0 ? 0 : type)].kind, -1});
    }
    if (fields.empty()) {
        Inform("Please add Fields first.");
        return false;
    }
    m_result.fields = std::move(fields);
    if (m_result.name.empty())
        m_result.name = "Database 1";
    return true;
}

// ---- import page -----------------------------------------------------------------------------

void CDBWizardModel::TakeImportedDatabase(std::unique_ptr<CDatabaseData> database)
{
    // A null database leaves an earlier import in place.
    if (!database)
        return;
    m_imported = std::move(database);
    m_importTable = {m_imported->GetCaption(), {}};
    const int columns = m_imported->GetColumnCount();
    // Columns are kept last-displayed-first: the first displayed is the last child.
    for (int position = 0; position < columns; ++position) {
        // With three columns, position 0 reads child 2. The position, not the child index, is
        // stored in the field, and CloneImportedColumn reverses it the same way.
        CColumnData* column = m_imported->GetColumn(columns - 1 - position);
        m_importTable.fields.push_back({column->GetCaption(), column->GetKind(), position});
    }
    m_importFields.clear();
    for (size_t i = 0; i < m_importTable.fields.size(); ++i) {
        const std::string& name = m_importTable.fields[i].name;
        m_importFields.push_back({name.empty() ? "<Unnamed>" : name, int32_t(i)});
    }
    char count[16];
    // An int takes at most 11 characters, so 16 bytes are enough.
    std::snprintf(count, sizeof count, "%i", m_imported->GetRecordCount());
    m_recordCountText = count;
    m_tableNameText = m_imported->GetCaption();
}

void CDBWizardModel::RemoveImportField(int item)
{
    if (item >= 0 && item < int(m_importFields.size()))
        m_importFields.erase(m_importFields.begin() + item);
}

void CDBWizardModel::RenameImportField(int item, const std::string& text)
{
    if (item >= 0 && item < int(m_importFields.size()))
        m_importFields[size_t(item)].text = text;
}

// Unlike the other two ways, this sets the name on each call, to the imported caption or to
// nothing without an import.
void CDBWizardModel::ImportNext()
{
    m_result.name = m_imported ? m_imported->GetCaption() : std::string();
    m_result.fields.clear();
    for (const CWizardListItem& item : m_importFields) {
        if (item.data < 0 || item.data >= int32_t(m_importTable.fields.size()))
            break;
        CSampleField field = m_importTable.fields[size_t(item.data)];
        field.name = item.text == "<Unnamed>" ? std::string() : item.text;
        m_result.fields.push_back(field);
    }
}

// ---- enter-table-name page -------------------------------------------------------------------

const std::string& CDBWizardModel::ShowNamePage()
{
    // The name is taken from m_result only on the first showing; later calls return m_nameText as
    // it stands.
    if (!m_nameShown) {
        m_nameShown = true;
        m_nameText = m_result.name;
    }
    return m_nameText;
}

// ---- the database ----------------------------------------------------------------------------

namespace {

// The imported column at that display position, its cells placed at the new database's records
// 0 .. count-1 (storage order) and empty cells for the records the new database had before.
CColumnData* CloneImportedColumn(CDatabaseData& source, int position, CDatabaseData& target)
{
    const int columns = source.GetColumnCount();
    // Also covers fields that carry -1 because they have no source column.
    if (position < 0 || position >= columns)
        return nullptr;
    CColumnData* original = source.GetColumn(columns - 1 - position);
    auto* clone = static_cast<CColumnData*>(original->Clone());
    // Emptying first drops the cells that came with the clone, so records without a source cell do
    // not keep old content.
    clone->SetCellCount(0);
    clone->SetCellCount(target.GetRecordCount());
    const int records = std::min(source.GetRecordCount(), target.GetRecordCount());
    for (int record = 0; record < records; ++record) {
        // Each database maps a record to a cell in its own way, so both indexes are looked up
        // separately and checked before the copy.
        const int from = source.GetRecordCellIndex(record);
        const int to = target.GetRecordCellIndex(record);
        if (from >= 0 && from < original->GetCellCount() && to >= 0 && to < clone->GetCellCount())
            clone->GetCell(to) = original->GetCellConst(from);
    }
    return clone;
}

} // namespace

// Returns a new database that the caller has to take over, or null when no database element could
// be made. Imported columns are cloned with their cells; a structure-only import and the other two
// ways just add empty columns by kind and name.
CDatabaseData* CDBWizardModel::BuildDatabase() const
{
    CElementData* made = NewDatabaseElement();
    CDatabaseData* database = made ? made->AsDatabase() : nullptr;
    if (!database) {
        delete made;
        return nullptr;
    }
    // The insertion of the whole item is the one step undo takes back.
    CUndoSuspender quiet;
    database->SetCaption(m_result.name);
    // The records have to exist before the columns are cloned, because a clone gets as many cells
    // as the target has records at that moment.
    if (m_way == DBW_WAY_IMPORT && !m_structureOnly && m_imported) {
        if (m_imported->GetRecordCount() > 0)
            database->InsertRecords(0, m_imported->GetRecordCount(), false, false);
        for (const CSampleField& field : m_result.fields) {
            CColumnData* clone = CloneImportedColumn(*m_imported, field.index, *database);
            if (!clone)
                continue;
            clone->SetCaption(field.name);
            // Inserting at 0 keeps the display order, as children are stored last-displayed-first:
            // A, B, C end up as C, B, A. A clone that was refused and has no parent still belongs
            // to this method and is deleted; one with a parent belongs to the database.
            if (database->InsertChildWithClones(0, clone) < INSERT_NO_SELECTOR_ROOM && !clone->GetParentElement())
                delete clone;
        }
    } else {
        for (const CSampleField& field : m_result.fields)
            database->AddColumn(field.kind, field.name, false);
    }
    database->SetRecordView(true);
    // Runs in both branches, so an import with data ends up with a record more than were copied.
    database->AddRecords(1, false);
    return database;
}
