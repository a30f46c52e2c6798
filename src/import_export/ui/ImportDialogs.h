#pragma once
// The dialogs of the import: the delimiter dialog, the list chooser, and the Import command of
// the main window with its file dialog.

#include <string>
#include <vector>

#include <wx/dialog.h>

class CMainFrame;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

// "Choose separation symbol": one of the listed delimiters, or one the user types.
class CdDelimiterChoose : public wxDialog
{
public:
    enum { IDD = 1358, IDC_DELIMITERS = 1357, IDC_USER_SYMBOL = 1359 };
    static constexpr int kHelpTopic = 180;

    explicit CdDelimiterChoose(wxWindow* parent);
    // The delimiter after OK; 0 before.
    char GetDelimiter() const { return m_delimiter; }

    wxChoice* DelimiterList() const { return m_list; }
    wxTextCtrl* SymbolEdit() const { return m_edit; }

private:
    void OnSelectDelimiter();
    void OnOK();

    std::vector<std::string> m_texts; // each entry's delimiter as text
    int m_selected = 0;
    char m_delimiter = 0;
    wxChoice* m_list = nullptr;
    wxTextCtrl* m_edit = nullptr;
};

// The list chooser: a caption, a message and lines, the first selected; a double click chooses.
class CdLister : public wxDialog
{
public:
    enum { IDD = 192, IDC_MESSAGE = 386, IDC_CHECK = 1035 };

    // lines separated by CR; checkText empty: no check box.
    CdLister(wxWindow* parent, const std::string& caption, const std::string& message, const std::string& lines,
             int helpTopic, const std::string& checkText = std::string());
    int GetSelectedIndex() const { return m_selected; }
    bool m_bCheck = false;

    wxListBox* Lines() const { return m_lines; }
    bool TransferDataFromWindow() override;

private:

    int m_helpTopic;
    int m_selected = -1;
    wxListBox* m_lines = nullptr;
    wxCheckBox* m_check = nullptr;
};

void InstallImportCommand(CMainFrame& frame);
