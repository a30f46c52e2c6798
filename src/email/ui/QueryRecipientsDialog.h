#pragma once
// The recipient chooser: the address book's correspondents in a list sorted by a click on a
// column head, up to three recipient lists filled from it or by a typed address, and the
// correspondents taken out of the address book. The state lives in CRecipientChooser.

#include <wx/dialog.h>
#include <wx/imaglist.h>

#include <vector>

class CRecipientChooser;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class CAddressBookListCtrl;

class CQueryRecipientsDialog : public wxDialog
{
public:
    enum {
        IDD = 1257,
        IDC_BOOK = 1227,
        IDC_TO_LIST = 1228,
        IDC_CC_LIST = 1229,
        IDC_BCC_LIST = 1230,
        IDC_TO = 1129,
        IDC_CC = 1130,
        IDC_BCC = 1131,
        IDC_NEW = 1132,
        IDC_DELETE = 1133,
        IDC_PROPERTIES = 1134,
        IDC_SEARCH = 1323,
        IDC_ADDRESS = 1544,
        IDC_ADDRESS_LABEL = 1545,
    };

    // The chooser is opened (filled) already.
    CQueryRecipientsDialog(wxWindow* parent, CRecipientChooser& chooser);

    wxListCtrl* GetBookList() const;
    wxListCtrl* GetRecipientList(int list) const { return m_lists[list]; }
    // The indexes of the selected items of a list.
    static std::vector<size_t> SelectedItems(const wxListCtrl* list);

private:
    void FillBook();
    void FillRecipients(int list);
    void ShowSortIndicator();
    void UpdateCcAndBcc();
    int ListOfControl(int id) const;

    void OnAdd(wxCommandEvent& event);
    void OnBookActivated(wxListEvent& event);
    void OnBookSelection(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnRecipientKey(wxListEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);

    CRecipientChooser& m_chooser;
    CAddressBookListCtrl* m_book = nullptr;
    wxListCtrl* m_lists[3] = {};
    wxButton* m_buttons[3] = {};
    wxTextCtrl* m_address = nullptr;
    wxImageList m_icons;
    int m_focusBeforeDelete = 0;
};

// Runs the chooser's dialog modally; answers ChooserResult's values.
int RunQueryRecipientsDialog(CRecipientChooser& chooser);
