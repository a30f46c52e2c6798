#pragma once
// CLookupDialog: "Lookup Help", a database column's frequent cell texts to choose from for the
// current cell, with "&As default" to make the choice the column's default text.

#include <string>
#include <vector>

#include "foundation/ui/FixPosDialog.h"

class wxCheckBox;
class wxListBox;

class CLookupDialog : public CFixPosDialog
{
public:
    enum { IDD = 1196, IDC_LIST = 1212, IDC_FIELD = 1213, IDC_AS_DEFAULT = 1220 };

    // texts: the list in the order shown; the first is selected.
    CLookupDialog(wxWindow* parent, const std::string& caption, const std::vector<std::string>& texts);

    // After OK: the selected text (empty when none was) and the check box.
    std::string m_text;
    bool m_asDefault = false;

private:
    void PlaceByDefault() override { CentreOnParent(); }
    void OnOk();

    std::vector<std::string> m_texts;
    wxListBox* m_list;
    wxCheckBox* m_default;
};

// Runs the dialog over the main window; true after OK with an entry selected.
bool RunLookupDialog(const std::string& caption, const std::vector<std::string>& texts, std::string& text,
                     bool& asDefault);
