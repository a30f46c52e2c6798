#pragma once
// The template chooser: a list of names, an edit that finds the first name beginning with
// the typed text, and OK for the selected name.

#include <wx/dialog.h>

#include <string>

class wxListBox;
class wxTextCtrl;

class CdTemplate : public wxDialog
{
public:
    enum { IDD = 217, IDC_PROMPT = 1099, IDC_NAME = 463, IDC_LIST = 476 };
    static constexpr int kHelpTopic = 58;

    // names holds each name followed by a carriage return.
    CdTemplate(wxWindow* parent, const std::string& prompt, const std::string& names);
    ~CdTemplate() override;

    // The chosen name's position after OK, else -1.
    int m_chosen = -1;

private:
    void OnEditChanged();
    void OnListChosen();
    void UpdateOk();
    void TryOk();
    bool TransferDataFromWindow() override;

    wxTextCtrl* m_edit;
    wxListBox* m_list;
    int m_previousHelpTopic;
    bool m_copying = false;
};

// Runs the chooser modally; answers the chosen name's position, or -1 when cancelled.
int ChooseTemplateName(const std::string& prompt, const std::string& names);
