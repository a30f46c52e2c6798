#pragma once
// A dialog that asks for one of a boxed group of radio choices over OK (id 1), Cancel and Help.
// While it lives its help topic is the current one; Help shows that topic.

#include <wx/dialog.h>

#include <vector>

class wxRadioButton;

class CRadioChoiceDlg : public wxDialog
{
public:
    // OK keeps its resource id 1: with wxID_OK GTK would give it the stock mnemonic "O", which
    // a choice may share. Help is wxID_HELP (57670 is no valid window id).
    enum { IDC_OK = 1, IDC_HELP = wxID_HELP };

    // A hidden choice leaves the group and the dialog shrinks to the rest; a disabled one stays.
    enum class EShown { Shown, Disabled, Hidden };
    struct CChoice
    {
        int id;
        wxString text;
        EShown shown = EShown::Shown;
    };
    struct CLayout
    {
        int dialogId;
        wxString title;
        int groupId;
        wxString group;
        int helpTopic;
        // "&OK" and "&Cancel".
        bool mnemonics;
    };

    CRadioChoiceDlg(wxWindow* parent, const CLayout& layout, const std::vector<CChoice>& choices);
    ~CRadioChoiceDlg() override;

protected:
    wxRadioButton* ChoiceButton(size_t index) const { return m_buttons[index]; }
    size_t ChoiceCount() const { return m_buttons.size(); }

private:
    std::vector<wxRadioButton*> m_buttons;
    int m_previousHelpTopic;
};
