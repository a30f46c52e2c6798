#pragma once
// The database wizard's sheet: seven pages with a header band of our own over the wizard's
// model (grid/DBWizard). The pages show and change the model; Finish leaves the result in it,
// from which BuildDatabase makes the new item.

#include <array>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/wizard.h>

#include "grid/DBWizard.h"

class CDatabaseData;
class CDBWizardPS;
class CFieldGridList;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxListBox;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// Window ids of the pages and their controls.
enum EDBWizardIds {
    IDD_DBW_START = 1352,
    IDD_DBW_SELECT_WAY = 1354,
    IDD_DBW_SAMPLES = 23096,
    IDD_DBW_CONSTRUCTOR = 23090,
    IDD_DBW_IMPORT = 23095,
    IDD_DBW_ENTER_NAME = 23091,
    IDD_DBW_FINISH = 1353,
    IDD_SELECT_FIELD_TYPE = 1563,
    IDC_DBW_TITLE = 1343,
    IDC_DBW_WAY_SAMPLE = 1346,
    IDC_DBW_WAY_CONSTRUCTOR = 1348,
    IDC_DBW_WAY_IMPORT = 1347,
    IDC_DBW_TABLES = 1344,
    IDC_DBW_FIELDS = 1354,
    IDC_DBW_NEW_FIELDS = 1343,
    IDC_DBW_ADD = 1129,
    IDC_DBW_ADD_ALL = 1130,
    IDC_DBW_REMOVE_ALL = 1132,
    IDC_DBW_REMOVE = 1131,
    IDC_DBW_GRID = 1351,
    IDC_DBW_INSERT_FIELD = 1325,
    IDC_DBW_HINT = 1580,
    IDC_DBW_CHANGE_FIELD = 1581,
    IDC_DBW_IMPORT_BUTTON = 1352,
    IDC_DBW_STRUCTURE_ONLY = 1353,
    IDC_DBW_TABLE_NAME = 1355,
    IDC_DBW_RECORD_COUNT = 1356,
    IDC_DBW_EDIT_FIELD_NAME = 1580,
    IDC_DBW_NAME = 1349,
    IDC_SFT_NAME = 1327,
    IDC_SFT_TYPE = 1329,
};

class CDBWizardPP : public wxWizardPage
{
public:
    CDBWizardPP(CDBWizardPS* sheet, int page, int id);

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;
    int GetPageNumber() const { return m_page; }
    // The wizard buttons from the model's rule for this page.
    void UpdateButtons();
    // Each time the page is shown; the first time it is initialised.
    virtual void OnShown(bool first) { (void)first; }
    // Before the page is left; false stays on it.
    virtual bool OnLeaving(bool forward) { (void)forward; return true; }

protected:
    CDBWizardModel& Model();
    // The header band (title, subtitle) above the page's controls.
    void AddHeader(wxSizer* sizer, const char* title, const char* subtitle);

    CDBWizardPS* m_sheet;
    int m_page;
};

class CDBWizardPP_Start : public CDBWizardPP
{
public:
    explicit CDBWizardPP_Start(CDBWizardPS* sheet);
};

class CDBWizardPP_SelectWay : public CDBWizardPP
{
public:
    explicit CDBWizardPP_SelectWay(CDBWizardPS* sheet);
    void OnShown(bool first) override;

private:
    void ReadWay();
    std::array<wxRadioButton*, 3> m_ways{};
};

class CDBWizardPP_Samples : public CDBWizardPP
{
public:
    explicit CDBWizardPP_Samples(CDBWizardPS* sheet);
    void OnShown(bool first) override;
    bool OnLeaving(bool forward) override;
    wxListBox* GetTables() const { return m_tables; }
    wxListBox* GetFields() const { return m_fields; }
    wxListCtrl* GetNewFields() const { return m_newFields; }

private:
    void ShowTable();
    void AddField();
    void FillNewFields(int select);

    wxListBox* m_tables = nullptr;
    wxListBox* m_fields = nullptr;
    wxListCtrl* m_newFields = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_removeAll = nullptr;
};

class CDBWizardPP_Constructor : public CDBWizardPP
{
public:
    explicit CDBWizardPP_Constructor(CDBWizardPS* sheet);
    ~CDBWizardPP_Constructor() override;
    void OnShown(bool first) override;
    bool OnLeaving(bool forward) override;
    void SetHint(const std::string& text);
    wxGrid* GetGrid() const;

private:
    void AddField(bool insert);
    void DeleteField();
    void ChangeField();
    int CurrentRow() const;
    void MakeRowCurrent(int row, bool edit);
    void FitColumns();

    CFieldGridList* m_grid = nullptr;
    wxStaticText* m_hint = nullptr;
};

class CDBWizardPP_Import : public CDBWizardPP
{
public:
    explicit CDBWizardPP_Import(CDBWizardPS* sheet);
    void OnShown(bool first) override;
    bool OnLeaving(bool forward) override;
    // Imports the file at path (UTF-8) as the button does after its file dialog.
    void ImportFile(const std::string& path);

private:
    void ChooseFile();
    void FillFields(int select);

    wxCheckBox* m_structureOnly = nullptr;
    wxStaticText* m_tableName = nullptr;
    wxStaticText* m_recordCount = nullptr;
    wxListCtrl* m_fields = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_delete = nullptr;
};

class CDBWizardPP_EnterTableName : public CDBWizardPP
{
public:
    explicit CDBWizardPP_EnterTableName(CDBWizardPS* sheet);
    void OnShown(bool first) override;
    bool OnLeaving(bool forward) override;

private:
    wxTextCtrl* m_name = nullptr;
};

class CDBWizardPP_Finish : public CDBWizardPP
{
public:
    explicit CDBWizardPP_Finish(CDBWizardPS* sheet);
};

class CDBWizardPS : public wxWizard
{
public:
    explicit CDBWizardPS(wxWindow* parent);

    // Runs the sheet modally from the start page; true when it ended with Finish.
    bool Run();
    // A new database of what the pages gathered (caller-owned, in no topic).
    CDatabaseData* BuildDatabase() const { return m_model.BuildDatabase(); }

    CDBWizardModel& GetModel() { return m_model; }
    CDBWizardPP* GetPage(int page) const;
    const wxFont& GetTitleFont() const { return m_titleFont; }

private:
    void OnChanging(wxWizardEvent& event);
    void OnChanged(wxWizardEvent& event);

    CDBWizardModel m_model;
    wxFont m_titleFont;
    std::array<CDBWizardPP*, DBW_PAGE_COUNT> m_pages{};
    std::array<bool, DBW_PAGE_COUNT> m_shown{};
};

// The field name and type dialog.
class CdSelectFieldType : public wxDialog
{
public:
    CdSelectFieldType(wxWindow* parent, const std::string& name, int type);
    const std::string& GetFieldName() const { return m_name; }
    int GetFieldType() const { return m_type; }

private:
    wxTextCtrl* m_nameEdit = nullptr;
    wxChoice* m_typeChoice = nullptr;
    std::string m_name;
    int m_type = -1;
};
