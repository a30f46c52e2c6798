#pragma once
// The report wizard's windows over CReportWizardModel: the select, source, pattern and the two
// report data pages, moved between by dialog number, and the two insert dialogs of the pattern
// page. InstallReportCommands gives the main window the make-report commands.

#include <map>

#include <wx/dialog.h>
#include <wx/wizard.h>

#include "grid/ReportWizard.h"

class CODListBox;
class CMainFrame;
class CReportWizard_PropertySheet;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

enum EReportWizardIds {
    IDC_RW_DESTINATION = 1315,
    IDC_RW_MARKER = 1316,
    IDC_RW_FORM = 1317,
    IDC_RW_NOTE = 1318,
    IDC_RW_DATABASE = 1319,
    IDC_RW_HELP_TEXT = 1322,
    IDC_RW_RESULT = 1324,
    IDC_RW_INSERT = 1325,
    IDC_RW_REMOVE = 1326,
    IDC_RW_FIELD_NAME = 1327,
    IDC_RW_FIELD_TYPE = 1329,
    IDC_RW_FIELDS = 1331,
    IDC_RW_INSERT_MARKER = 1332,
    IDC_RW_MARKER_NAME = 1336,
    IDC_RW_TEXT = 1337,
    IDC_RW_TO = 1129,
    IDC_RW_CC = 1130,
    IDC_RW_BCC = 1131,
    IDC_RW_SUBJECT = 1002,
};

class CReportWizardPage : public wxWizardPage
{
public:
    CReportWizardPage(CReportWizard_PropertySheet* sheet, int dialog);

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;
    // Called when the page is shown.
    virtual void Enter() {}

protected:
    CReportWizardModel& Model() const;
    // The page a move forward or back leads to; 0 for none.
    virtual int NextPage() { return 0; }
    virtual int PrevPage() const { return 0; }
    // Keeps what the page shows before it is left.
    virtual void Leave(bool forward) { (void)forward; }
    void OnChanging(wxWizardEvent& event);
    bool TransferDataFromWindow() override;

    CReportWizard_PropertySheet* m_sheet;
    int m_next = 0;
};

class CPage_ReportWizardSelect : public CReportWizardPage
{
public:
    explicit CPage_ReportWizardSelect(CReportWizard_PropertySheet* sheet);
    void Enter() override;

private:
    int NextPage() override;
    void UpdateMarker();
    int ChosenKind() const;

    wxChoice* m_destination;
    wxTextCtrl* m_marker;
    wxRadioButton* m_note;
    wxRadioButton* m_database;
    wxRadioButton* m_form;
};

class CPage_ReportWizardSelectDB : public CReportWizardPage
{
public:
    explicit CPage_ReportWizardSelectDB(CReportWizard_PropertySheet* sheet);
    void Enter() override;

private:
    int NextPage() override;
    int PrevPage() const override { return CReportWizardModel::kSelectPage; }
    void Leave(bool forward) override;

    wxStaticText* m_help;
    wxStaticBoxSizer* m_group;
    CODListBox* m_list;
    std::vector<CElementData*> m_items;
};

class CPage_ReportWizardDB : public CReportWizardPage
{
public:
    explicit CPage_ReportWizardDB(CReportWizard_PropertySheet* sheet);
    void Enter() override;

private:
    int NextPage() override;
    int PrevPage() const override { return CReportWizardModel::kSelectPage; }
    void Leave(bool forward) override;
    void OnInsert();
    void OnRemove();

    wxListBox* m_list;
};

class CPage_ReportWizardFinish : public CReportWizardPage
{
public:
    CPage_ReportWizardFinish(CReportWizard_PropertySheet* sheet, bool email);
    void Enter() override;

private:
    int PrevPage() const override { return Model().BackFromData(); }
    void Leave(bool forward) override;
    void OnInsertMarker();

    bool m_email;
    wxListBox* m_fields;
    wxTextCtrl* m_text;
    wxTextCtrl* m_to = nullptr;
    wxTextCtrl* m_cc = nullptr;
    wxTextCtrl* m_bcc = nullptr;
    wxTextCtrl* m_subject = nullptr;
};

class CReportWizard_PropertySheet : public wxWizard
{
public:
    explicit CReportWizard_PropertySheet(wxWindow* parent);

    CReportWizardModel& GetModel() { return m_model; }
    wxWizardPage* PageOf(int dialog) const;
    // Runs the wizard modally from the page the model starts on; true when it ended with Finish.
    bool Run();

private:
    void OnPageChanged(wxWizardEvent& event);

    CReportWizardModel m_model;
    std::map<int, CReportWizardPage*> m_pages;
};

// The pattern page's "Insert Field" dialog: a name and a type.
class CInsertFieldDlg : public wxDialog
{
public:
    explicit CInsertFieldDlg(wxWindow* parent);
    wxString name;
    int type = -1;

private:
    void OnOK();
    wxTextCtrl* m_name;
    wxChoice* m_type;
};

// The pattern page's "Insert Note Marker" dialog.
class CInsertMarkerDlg : public wxDialog
{
public:
    explicit CInsertMarkerDlg(wxWindow* parent);
    wxString name;

private:
    void OnOK();
    wxTextCtrl* m_name;
};

// The wizard as the make-report commands run it, and the commands on the main window.
void InstallReportCommands(CMainFrame& frame);
