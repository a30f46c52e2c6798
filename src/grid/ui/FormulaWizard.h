#pragma once
// The formula wizard: page 1 picks a function of the catalogue by category, page 2 takes one value
// per parameter, each with a button that opens the range picker on the current database's cells.
// Finish gives the formula text without "=": 'NAME (a,b)'.

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/wizard.h>

#include "grid/FormulaCatalogue.h"

class CDatabaseData;
class CSTGridView;
class wxBitmapButton;
class wxGrid;
class wxListBox;
class wxStaticText;
class wxTextCtrl;
class wxBoxSizer;
class wxFlexGridSizer;
class wxSizer;

// Window ids of the wizard's pages and controls.
enum EFormulaWizardIds {
    IDD_FORMULA_SELECT_FUNCTION = 23097,
    IDD_FORMULA_ENTER_PARAM = 23098,
    IDD_SELECT_RANGE = 1328,
    IDC_FW_FUNCTIONS = 1313,
    IDC_FW_DESCRIPTION = 1314,
    IDC_FW_CATEGORIES = 1315,
    IDC_FW_RANGE_GRID = 1316,
    IDC_FW_LABEL = 1319,
    IDC_FW_VALUE = 1320,
    IDC_FW_FUNCTION_HELP = 1332,
    IDC_FW_PARAM_HELP = 1333,
    IDC_FW_RANGE_BUTTON = 1129,
    IDC_FW_OK = 1,
};

class CFormulaWizardPS;

class CFormulaWizardPP : public wxWizardPageSimple
{
public:
    CFormulaWizardPP(CFormulaWizardPS* sheet, int id);

protected:
    CFormulaWizardPS* m_sheet;
};

class CFormulaWizardPP_SelectFunction : public CFormulaWizardPP
{
public:
    explicit CFormulaWizardPP_SelectFunction(CFormulaWizardPS* sheet);

    void BuildCatalogue();
    const std::string& GetChosenText() const { return m_chosenText; }
    wxListBox* GetCategories() const { return m_categories; }
    wxListBox* GetFunctions() const { return m_functions; }
    wxTextCtrl* GetDescription() const { return m_description; }
    // Shows the category's functions and selects the first.
    void ShowCategory(int index);
    void ShowFunction();
    void UpdateButtons();

private:
    void OnChanging(wxWizardEvent& event);

    wxTextCtrl* m_description = nullptr;
    wxListBox* m_categories = nullptr;
    wxListBox* m_functions = nullptr;
    std::string m_chosenText;
    std::vector<std::unique_ptr<CaFunction>> m_catalogue;
};

class CFormulaWizardPP_EnterParam : public CFormulaWizardPP
{
public:
    explicit CFormulaWizardPP_EnterParam(CFormulaWizardPS* sheet);

    const std::vector<std::string>& GetParameterNames() const { return m_names; }
    const std::vector<std::string>& GetParameterValues() const { return m_values; }
    // The input boxes in row order (the template row's first) and their range buttons.
    std::vector<wxTextCtrl*> GetInputs() const;
    std::vector<wxBitmapButton*> GetRangeButtons() const;
    // Rebuilds the rows for the chosen function unless they were built for it; false refuses.
    bool Activate(const std::string& text);
    // Opens the range picker for the input box of that row.
    void PickRange(wxTextCtrl* target);

private:
    void OnChanging(wxWizardEvent& event);

    wxTextCtrl* m_paramHelp = nullptr;
    wxTextCtrl* m_functionHelp = nullptr;
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    std::string m_builtFor;
    wxStaticText* m_templateLabel = nullptr;
    wxTextCtrl* m_templateInput = nullptr;
    wxBitmapButton* m_templateButton = nullptr;
    std::vector<wxTextCtrl*> m_inputs;
    std::vector<wxStaticText*> m_labels;
    std::vector<wxBitmapButton*> m_buttons;
    wxFlexGridSizer* m_rows = nullptr;
    wxSizer* m_parameterBox = nullptr;
};

class CFormulaWizardPS : public wxWizard
{
public:
    static constexpr int kHelpTopic = 160;
    explicit CFormulaWizardPS(wxWindow* parent);
    ~CFormulaWizardPS() override;

    // Runs the wizard modally; true when it ended with Finish.
    bool Run();
    std::string GetFunctionName() const;
    std::string GetFormulaText() const;

    CFormulaWizardPP_SelectFunction* GetSelectPage() { return m_select; }
    CFormulaWizardPP_EnterParam* GetParamPage() { return m_params; }

private:
    CFormulaWizardPP_SelectFunction* m_select;
    CFormulaWizardPP_EnterParam* m_params;
    int m_previousHelpTopic;
};

// The range picker: a read-only grid of the database's shown cell texts; OK gives the selected
// block, or the current cell, as reference text.
class CdSelectRange : public wxDialog
{
public:
    explicit CdSelectRange(wxWindow* parent);
    // Must be set before the dialog runs.
    void SetDatabase(CDatabaseData* database);
    const std::string& GetRangeText() const { return m_rangeText; }
    wxGrid* GetGrid() const { return m_grid; }

private:
    void OnOk(wxCommandEvent& event);

    wxGrid* m_grid = nullptr;
    std::string m_rangeText;
    CDatabaseData* m_database = nullptr;
};

// The grid's "Insert Function in Grid" command: refuses on a read-only grid, runs the wizard and
// stores "=" and its formula in the current cell, then opens the cell editor.
void InsertFunctionInGrid(CSTGridView& view);
