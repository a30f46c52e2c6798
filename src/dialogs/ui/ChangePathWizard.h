#pragma once
// The wizard that moves the paths of chosen file links to another drive letter or folder.

#include <wx/wizard.h>

#include <vector>

class CElementData;
class CFileLinkData;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CChangePathPage0 : public wxWizardPageSimple
{
public:
    enum { IDD = 1551, IDC_LIST = 476, IDC_SELECT = 1581, IDC_NONE = 1580 };

    CChangePathPage0(wxWizard* wizard, CElementData* root);

    // The links of the selected rows, in list order.
    std::vector<CFileLinkData*> GetSelectedLinks() const;
    wxListCtrl* GetList() const { return m_list; }
    void UpdateButtons();

private:
    wxListCtrl* m_list;
    std::vector<CFileLinkData*> m_links;
};

class CChangePathPage1 : public wxWizardPageSimple
{
public:
    enum { IDD = 23109, IDC_DRIVE_MODE = 1548, IDC_FOLDER_MODE = 1549, IDC_DRIVE = 1550, IDC_FOLDER = 23047,
           IDC_BROWSE = 1551 };

    explicit CChangePathPage1(wxWizard* wizard);

    int GetMode() const;
    std::string GetDrive() const;
    std::string GetFolder() const;
    void UpdateButtons();

private:
    void Browse();

    wxRadioButton* m_driveMode;
    wxRadioButton* m_folderMode;
    wxChoice* m_drive;
    wxTextCtrl* m_folder;
    wxWindow* m_browse;
};

class CChangePathPage2 : public wxWizardPageSimple
{
public:
    enum { IDD = 23110, IDC_ICON = 1342 };
    explicit CChangePathPage2(wxWizard* wizard);
};

class CChangePathWizard : public wxWizard
{
public:
    // Lists the file links in the tree under root.
    explicit CChangePathWizard(CElementData* root, const wxString& title = "Change Path");

    // Runs the wizard from page 0; true when Finish changed the paths.
    bool Run();

    CChangePathPage0* GetLinksPage() const { return m_page0; }
    CChangePathPage1* GetOptionsPage() const { return m_page1; }
    CChangePathPage2* GetConfirmPage() const { return m_page2; }

private:
    void OnPageShown(wxWizardEvent& event);
    void OnFinished(wxWizardEvent& event);

    CChangePathPage0* m_page0;
    CChangePathPage1* m_page1;
    CChangePathPage2* m_page2;
};
