#pragma once
// The database wizard's model: the sample tables, the list of field types, the seven pages'
// sequence and button rules, what each page gathers into the result table, and the database
// built from it. The sheet's windows (ui/DBWizardSheet) keep no state of their own beyond their
// controls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabaseData;

// One field of a table description: the column's caption, its field kind and, for a field of an
// imported database, the display position of its source column (-1 otherwise).
struct CSampleField {
    std::string name;
    int32_t kind = 0;
    int32_t index = -1;
};

struct CSampleTable {
    std::string name;
    std::vector<CSampleField> fields;
};

using CaSampleTable = std::vector<CSampleTable>;

// Empties the list and appends the four sample tables in their order.
void BuildSampleTables(CaSampleTable& tables);

// One entry of the list of field types offered by the constructor page.
struct CFieldType {
    int32_t kind = 0;
    std::string name;
};
// The seven field types, "Text" first.
const std::vector<CFieldType>& GetFieldTypes();
// The index of the type of exactly that name, -1 when none.
int FindFieldType(const std::string& name);
// The field-type dialog's OK rule: the index names a type of a kind; otherwise it tells "Please
// select Field type first." and answers false.
bool CheckFieldTypeChoice(int index);

enum EDBWizardPage : int {
    DBW_PAGE_START,
    DBW_PAGE_SELECT_WAY,
    DBW_PAGE_SAMPLES,
    DBW_PAGE_CONSTRUCTOR,
    DBW_PAGE_IMPORT,
    DBW_PAGE_ENTER_NAME,
    DBW_PAGE_FINISH,
    DBW_PAGE_COUNT,
    DBW_PAGE_NONE = -1,
};

enum EDBWizardWay : int { DBW_WAY_SAMPLE = 0, DBW_WAY_CONSTRUCTOR = 1, DBW_WAY_IMPORT = 2 };

// The wizard buttons a page shows enabled.
struct CDBWizardButtons {
    bool back = false;
    bool next = false;
    bool finish = false;
    bool operator==(const CDBWizardButtons&) const = default;
};

// An entry of a new-fields list: its text and its data (samples: table x 65536 + field; import:
// the position in the import's table description).
struct CWizardListItem {
    std::string text;
    int32_t data = 0;
};

// A row of the constructor page's field grid.
struct CFieldRow {
    std::string name;
    std::string type;
};

class CDBWizardModel
{
public:
    CDBWizardModel();
    ~CDBWizardModel();
    CDBWizardModel(const CDBWizardModel&) = delete;
    CDBWizardModel& operator=(const CDBWizardModel&) = delete;

    // ---- navigation --------------------------------------------------------------------------
    int GetWay() const { return m_way; }
    // Any value may come from the radio group; only 0, 1 and 2 lead on.
    void SetWay(int way) { m_way = way; }
    int NextPage(int page) const;
    int PreviousPage(int page) const;
    CDBWizardButtons Buttons(int page) const;
    const CSampleTable& GetResult() const { return m_result; }

    // ---- samples page ------------------------------------------------------------------------
    const CaSampleTable& GetSamples() const { return m_samples; }
    void RebuildSamples() { BuildSampleTables(m_samples); }
    const std::vector<CWizardListItem>& GetNewFields() const { return m_newFields; }
    const std::string& GetSuggestedName() const { return m_suggestedName; }
    // ">": false (with its message) when nothing is selected or the field is already listed.
    bool AddSampleField(int table, int field);
    // ">>": the table's fields not listed yet, without messages.
    void AddAllSampleFields(int table);
    // "<" (nothing without a selection) and "<<".
    void RemoveNewField(int item);
    void ClearNewFields() { m_newFields.clear(); }
    // A label edited in place; the text becomes the field's name.
    void RenameNewField(int item, const std::string& text);
    void SamplesNext();

    // ---- constructor page --------------------------------------------------------------------
    // The grid's rows, row 1 first.
    std::vector<CFieldRow>& GetRows() { return m_rows; }
    // "&Add Field" and "&Insert Field" (before the 1-based row; 0 is taken as 1, -1 or past the
    // end appends): the new row's number.
    int AddRow();
    int InsertRow(int currentRow);
    // "&Delete Field": the row that becomes current (the one above when the removed row was 2 or
    // more, else 0), or -1 with its message when the row is not one of the grid.
    int DeleteRow(int currentRow);
    // Next: false, with its message, when no row has a letter or digit in its name.
    bool ConstructorNext();

    // ---- import page -------------------------------------------------------------------------
    bool GetStructureOnly() const { return m_structureOnly; }
    void SetStructureOnly(bool on) { m_structureOnly = on; }
    // A successful import: the database replaces the one imported before, the table description
    // and the list are rebuilt from its columns.
    void TakeImportedDatabase(std::unique_ptr<CDatabaseData> database);
    CDatabaseData* GetImportedDatabase() const { return m_imported.get(); }
    const CSampleTable& GetImportTable() const { return m_importTable; }
    const std::vector<CWizardListItem>& GetImportFields() const { return m_importFields; }
    const std::string& GetRecordCountText() const { return m_recordCountText; }
    const std::string& GetTableNameText() const { return m_tableNameText; }
    void RemoveImportField(int item);
    void RenameImportField(int item, const std::string& text);
    void ImportNext();

    // ---- enter-table-name page -----------------------------------------------------------------
    // The edit's text: the result's name the first time the page is shown, then what it holds.
    const std::string& ShowNamePage();
    void SetNameText(const std::string& text) { m_nameText = text; }
    const std::string& GetNameText() const { return m_nameText; }
    void EnterNameNext() { m_result.name = m_nameText; }

    // A new database of the result table (caller-owned, in no topic): columns and one empty
    // record; imported with its data, the imported records come first.
    CDatabaseData* BuildDatabase() const;

private:
    int PageOfWay() const;

    int m_way = DBW_WAY_CONSTRUCTOR;
    CSampleTable m_result;
    CaSampleTable m_samples;
    std::vector<CWizardListItem> m_newFields;
    std::string m_suggestedName;
    std::vector<CFieldRow> m_rows;
    bool m_structureOnly = true;
    std::unique_ptr<CDatabaseData> m_imported;
    CSampleTable m_importTable;
    std::vector<CWizardListItem> m_importFields;
    std::string m_recordCountText;
    std::string m_tableNameText;
    std::string m_nameText;
    bool m_nameShown = false;
};

// The least import of a database file: tab- or comma-separated text (double quotes group a
// field) whose first line holds the captions; columns whose cells all read as dates or numbers
// take that kind. The caption is the file's name without extension. Null, after the file error
// or the table's own refusal was shown, when nothing could be read.
std::unique_ptr<CDatabaseData> ImportDelimitedDatabase(const std::string& path);
// The rows of such a text; with a delimiter given, fields are split at it alone.
std::vector<std::vector<std::string>> SplitDelimitedText(const std::string& text, char delimiter = 0);
