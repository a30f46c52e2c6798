#pragma once
// The folder chooser of the folder commands ("Folders") and the reconciling of the folder pane
// with the folder names the items carry ("Update Folders").

#include <string>

#include <wx/dialog.h>

class CFolderPane;
class wxButton;
class wxListBox;

class CdFolders : public wxDialog
{
public:
    enum { IDD = 23168, IDC_OK = 1, IDC_LIST = 176, IDC_PROMPT = 343, IDC_HELP = wxID_HELP };
    static constexpr int kHelpTopic = 70;

    CdFolders(wxWindow* parent, CFolderPane& pane, int command);

    // The text after "Choose Folder " for a command, null for one the dialog does not serve.
    static const char* PromptOf(int command);

private:
    void UpdateOk();
    void OnOk();

    CFolderPane& m_pane;
    int m_command;
    wxListBox* m_list;
    wxButton* m_ok;
};

class CdfUpdate : public wxDialog
{
public:
    enum { IDD = 209, IDC_LIST = 176, IDC_SELECT_ALL = 1101, IDC_REMOVE = 1102, IDC_ADD = 1103,
           IDC_MOVE_RIGHT = 1104, IDC_MOVE_LEFT = 1105, IDC_HELP = wxID_HELP };
    static constexpr int kHelpTopic = 70;

    // names: separated by the byte 0x01.
    CdfUpdate(wxWindow* parent, const std::string& names);

    void UpdateButtons();
    void SelectAll();
    void RemoveFromList(bool confirmed);
    void AddToPane();
    void MoveSelected(int step);
    wxListBox* GetList() const { return m_list; }

private:
    wxListBox* m_list;
};

// Installs the folder dialogs as the selector's smart-folder dialogs.
void InstallSmartFolderDialogs();
