#pragma once
// "Remove Formatting": which text styles go back to their defaults, and whether the items' text,
// their captions or both are meant. OK resets the item (or the selected items) and remembers the
// styles as the next call's choice.

#include <wx/dialog.h>

#include <vector>

class CElementData;
class wxCheckBox;

class CDefaultAttributesDlg : public wxDialog
{
public:
    enum { IDD = 188, IDC_TEXT = 1313, IDC_CAPTION = 1314, IDC_CLEAR_ALL = 1325, IDC_HELP = wxID_HELP, kHelpTopic = 89 };

    // item: the item to reset; null for the selected items.
    CDefaultAttributesDlg(wxWindow* parent, CElementData* item);
    ~CDefaultAttributesDlg() override;

    wxCheckBox* GetStyleBox(int control) const;

private:
    void OnOk();
    uint32_t CheckedStyles() const;

    CElementData* m_item;
    std::vector<wxCheckBox*> m_styles;
    wxCheckBox* m_text = nullptr;
    wxCheckBox* m_caption = nullptr;
    int m_previousHelpTopic = 0;
};

// Runs the dialog for the main window's command; true after OK.
bool ShowRemoveFormattingDialog(CElementData* item);
