/*
 * Runs a modal dialog that searches correspondents by name and address and lists what it finds.
 * Search turns the controls into a query and keeps the answer in m_found; a list row carries its
 * index into that vector, so rows and vector have to be refilled and cleared together. The dialog
 * ends with OK, which collects several items, or with Properties, which hands back one item under
 * a result code of its own. RunSearchInABDlg copies both results out before the dialog is
 * destroyed.
 */
#include "email/ui/SearchInABDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "email/AddressBookSearch.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

enum {
    IDD = 1336,
    IDC_NAME = 1099,
    IDC_NAME_CONDITION = 1325,
    IDC_ADDRESS = 1319,
    IDC_ADDRESS_CONDITION = 1328,
    IDC_AND = 1329,
    IDC_OR = 1330,
    IDC_ADDRESS_BOOK = 1326,
    IDC_ALL_DELIVERIES = 1327,
    IDC_RESULTS = 1321,
    IDC_SEARCH = 1129,
    IDC_CLEAR_ALL = 1324,
    IDC_HELP = wxID_HELP, // 57670 lies above the toolkit's id range
};
constexpr int kHelpTopic = 212;
// Both image numbers are positions in m_icons and must match the order in which the constructor
// adds the icons.
constexpr int kPersonImage = 0;
constexpr int kGroupImage = 1;

wxBitmap PeopleIcon(int people)
{
    wxBitmap bitmap(16, 16, 24);
    {
        // The DC lives only in this scope, so the bitmap is released before the mask reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 128, 0)));
        dc.Clear();
        const wxColour colour = people > 1 ? wxColour(200, 120, 60) : wxColour(70, 120, 200);
        dc.SetPen(wxPen(colour.ChangeLightness(60)));
        dc.SetBrush(wxBrush(colour));
        for (int i = 0; i < people; ++i) {
            // A single figure stands at x 8; two stand at 5 and 11, so that both fit into 16
            // pixels.
            const int x = people > 1 ? 5 + 6 * i : 8;
            dc.DrawCircle(x, 5, 3);
            // The arc from 0 to 180 degrees is the upper half of the ellipse, drawn as shoulders
            // just below the head.
            dc.DrawEllipticArc(x - 5, 9, 10, 10, 0, 180);
        }
    }
    bitmap.SetMask(new wxMask(bitmap, wxColour(0, 128, 0)));
    return bitmap;
}

class CSearchInABDlg final : public wxDialog
{
public:
    explicit CSearchInABDlg(wxWindow* parent)
        : wxDialog(parent, IDD, "Search", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_icons(16, 16, true, 2)
    {
        SetHelpTopic(kHelpTopic);
        m_icons.Add(PeopleIcon(1));
        m_icons.Add(PeopleIcon(2));
        // The order matters: Search takes selection 1 of either choice as "doesn't contain".
        const wxString conditions[] = {"contains", "doesn't contain"};
        auto* grid = new wxFlexGridSizer(3, 6, 6);
        grid->AddGrowableCol(2);
        m_nameCondition = new wxChoice(this, IDC_NAME_CONDITION, wxDefaultPosition, wxDefaultSize, 2, conditions);
        m_name = new wxTextCtrl(this, IDC_NAME);
        grid->Add(new wxStaticText(this, wxID_ANY, "&Name"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_nameCondition);
        grid->Add(m_name, 1, wxEXPAND);
        m_addressCondition = new wxChoice(this, IDC_ADDRESS_CONDITION, wxDefaultPosition, wxDefaultSize, 2, conditions);
        m_address = new wxTextCtrl(this, IDC_ADDRESS);
        grid->Add(new wxStaticText(this, wxID_ANY, "E-&Mail"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_addressCondition);
        grid->Add(m_address, 1, wxEXPAND);
        m_nameCondition->SetSelection(0);
        m_addressCondition->SetSelection(0);

        auto* options = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP starts a group here and again at the address-book button, so the And/Or pair
        // and the scope pair are switched independently.
        m_and = new wxRadioButton(this, IDC_AND, "And", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_or = new wxRadioButton(this, IDC_OR, "Or");
        options->Add(m_and, 0, wxRIGHT, 8);
        options->Add(m_or, 0, wxRIGHT, 24);
        m_addressBook = new wxRadioButton(this, IDC_ADDRESS_BOOK, "Address Book", wxDefaultPosition, wxDefaultSize,
                                          wxRB_GROUP);
        m_all = new wxRadioButton(this, IDC_ALL_DELIVERIES, "All deliveries");
        options->Add(m_addressBook, 0, wxRIGHT, 8);
        options->Add(m_all);
        m_and->SetValue(true);
        m_addressBook->SetValue(true);

        // Without the single-selection style several rows can be selected, which OK relies on.
        m_results = new wxListCtrl(this, IDC_RESULTS, wxDefaultPosition, wxSize(FromDIP(420), FromDIP(180)),
                                   wxLC_REPORT | wxBORDER_SUNKEN);
        // SetImageList leaves ownership with m_icons, unlike AssignImageList.
        m_results->SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
        // The two columns share the width left beside a vertical scroll bar.
        const int half = (FromDIP(420) - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)) / 2;
        m_results->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, half);
        m_results->InsertColumn(1, "E-Mail Address", wxLIST_FORMAT_LEFT, half);

        auto* buttons = new wxBoxSizer(wxVERTICAL);
        auto* search = new wxButton(this, IDC_SEARCH, "&Search");
        // As the default button, Search is what Enter in a text box triggers, rather than OK.
        search->SetDefault();
        m_properties = new wxButton(this, kSearchInABProperties, "&Properties");
        m_properties->Enable(false);
        for (wxButton* button : {search, new wxButton(this, IDC_CLEAR_ALL, "Clear &all"), m_properties,
                                 new wxButton(this, wxID_OK, "OK"), new wxButton(this, wxID_CANCEL, "Cancel"),
                                 new wxButton(this, IDC_HELP, "&Help")})
            buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);

        auto* left = new wxBoxSizer(wxVERTICAL);
        left->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);
        left->Add(options, 0, wxBOTTOM, 8);
        left->Add(m_results, 1, wxEXPAND);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(left, 1, wxEXPAND | wxALL, 8);
        top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(top);

        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); }, IDC_SEARCH);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearAll(); }, IDC_CLEAR_ALL);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseProperties(); }, kSearchInABProperties);
        // The choice is taken first; Skip then lets wxDialog's own OK handling close the dialog.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { TakeChosen(); event.Skip(); }, wxID_OK);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        m_results->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateProperties(); });
        m_results->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateProperties(); });
        // A double click or Enter on a row acts like the Properties button.
        m_results->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ChooseProperties(); });
        m_name->SetFocus();
    }

    // The two results, read after ShowModal. OK fills chosen and Properties sets the other; after
    // Cancel they are empty and null.
    std::vector<CElementData*> chosen;
    CElementData* properties = nullptr;

private:
    void Search()
    {
        LogUserAction("Searching in Address Book\n");
        CAddressBookQuery query;
        query.name = WxToCodePage(m_name->GetValue());
        query.nameLacks = m_nameCondition->GetSelection() == 1;
        query.address = WxToCodePage(m_address->GetValue());
        query.addressLacks = m_addressCondition->GetSelection() == 1;
        // The And button is not read: when Or is off, both conditions have to hold.
        query.either = m_or->GetValue();
        query.allDeliveries = m_all->GetValue();
        // The test comes before the list is cleared, so a refused search leaves the earlier
        // results in place. One filled box is enough.
        if (query.name.empty() && query.address.empty()) {
            SafeMessageBox("Please enter the text to search for", Msg::Ok);
            return;
        }
        // Old rows go before m_found is replaced, since their indexes would otherwise point into
        // the new results.
        m_results->DeleteAllItems();
        m_found = SearchCorrespondents(query);
        for (size_t i = 0; i < m_found.size(); ++i) {
            const CCorrespondent& who = m_found[i];
            const long row = m_results->InsertItem(long(i), CodePageToWx(who.fullName),
                                                   who.group ? kGroupImage : kPersonImage);
            // A group's address column stays blank.
            if (!who.group)
                m_results->SetItem(row, 1, CodePageToWx(who.defaultAddress));
            m_results->SetItemData(row, long(i));
        }
        // The fresh rows are not selected, so this disables Properties until the user picks one.
        UpdateProperties();
    }
    void ClearAll()
    {
        // ChangeValue sets the text without sending a text event. The conditions and the radio
        // buttons keep their settings.
        m_name->ChangeValue(wxEmptyString);
        m_address->ChangeValue(wxEmptyString);
        m_results->DeleteAllItems();
        m_found.clear();
        m_properties->Enable(false);
    }
    void UpdateProperties() { m_properties->Enable(m_results->GetSelectedItemCount() > 0); }
    // Maps a row to its item through the index in the item data. Row -1, meaning no row, becomes
    // the vector's size, fails the range test and gives null.
    CElementData* ItemOfRow(long row) const
    {
        const size_t index = row < 0 ? m_found.size() : size_t(m_results->GetItemData(row));
        return index < m_found.size() ? m_found[index].item : nullptr;
    }
    void ChooseProperties()
    {
        // With several rows selected, the one with the focus is taken. If no row has the focus,
        // the dialog stays open.
        CElementData* item = ItemOfRow(m_results->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
        if (!item)
            return;
        properties = item;
        EndModal(kSearchInABProperties);
    }
    // Without a selection every listed row counts: of five rows, none selected gives all five,
    // while rows 1 and 3 selected give those two, in list order. Rows without an item are left
    // out.
    void TakeChosen()
    {
        chosen.clear();
        const bool selected = m_results->GetSelectedItemCount() > 0;
        for (long row = 0; row < m_results->GetItemCount(); ++row)
            if (!selected || m_results->GetItemState(row, wxLIST_STATE_SELECTED))
                if (CElementData* item = ItemOfRow(row))
                    chosen.push_back(item);
    }

    wxImageList m_icons;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_address = nullptr;
    wxChoice* m_nameCondition = nullptr;
    wxChoice* m_addressCondition = nullptr;
    wxRadioButton* m_and = nullptr;
    wxRadioButton* m_or = nullptr;
    wxRadioButton* m_addressBook = nullptr;
    wxRadioButton* m_all = nullptr;
    wxListCtrl* m_results = nullptr;
    wxButton* m_properties = nullptr;
    std::vector<CCorrespondent> m_found;
};

} // namespace

int RunSearchInABDlg(wxWindow* parent, std::vector<CElementData*>& chosen, CElementData*& properties)
{
    CSearchInABDlg dialog(parent);
    const int result = dialog.ShowModal();
    // Both outputs are overwritten whatever the result, so after Cancel the caller gets an empty
    // vector and null.
    chosen = dialog.chosen;
    properties = dialog.properties;
    if (result == wxID_OK || result == kSearchInABProperties)
        return result;
    // Results other than the two known ones are reported as Cancel.
    return wxID_CANCEL;
}
