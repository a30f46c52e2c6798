/*
 * Shows the dialog that collects To, Cc and Bcc recipients from the address book or from typed
 * text. The controls only mirror the CRecipientChooser: a handler passes it the selected rows,
 * then refills the list concerned, which is out of date until then. Row numbers serve as positions
 * in the chooser's own lists, so both must keep the same order. New and Properties end the dialog
 * with their own ids, which the run function returns for the caller to act on.
 */
#include "email/ui/QueryRecipientsDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>

#include "email/RecipientChooser.h"
#include "email/ui/SearchInABDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kHelpTopic = 212;
// The small image list holds the three item icons, then the six sort marks.
constexpr int kSortMarkBase = 3;

// The results are positions in the dialog's image list; an icon that is neither a correspondent
// nor a group gets the address picture, 0.
int ImageOfIcon(int icon)
{
    switch (icon) {
    case ChooserIcon::Correspondent: return 1;
    case ChooserIcon::Group: return 2;
    default: return 0;
    }
}

// Draws on a green ground and then masks that green out, so that whatever draw leaves untouched
// becomes transparent. A drawing must not use exactly (0, 128, 0), or those pixels would vanish as
// well.
wxBitmap DrawIcon(const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(kIconSize, kIconSize, 24);
    {
        // The block ends the DC, so that the bitmap is free again when the mask is made from it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 128, 0)));
        dc.Clear();
        draw(dc);
    }
    bitmap.SetMask(new wxMask(bitmap, wxColour(0, 128, 0)));
    return bitmap;
}

// x is the middle of the figure: a head of radius 3 above the upper half of an ellipse. With x = 8
// the shoulders reach from 3 to 13. The outline is a darker shade of the fill.
void DrawPerson(wxDC& dc, int x, const wxColour& colour)
{
    dc.SetPen(wxPen(colour.ChangeLightness(60)));
    dc.SetBrush(wxBrush(colour));
    dc.DrawCircle(x, 5, 3);
    dc.DrawEllipticArc(x - 5, 9, 10, 10, 0, 180);
}

wxBitmap AddressIcon()
{
    return DrawIcon([](wxDC& dc) {
        dc.SetPen(wxPen(wxColour(90, 90, 90)));
        dc.SetBrush(wxBrush(wxColour(255, 255, 240)));
        dc.DrawRectangle(1, 3, 14, 10);
        // The two lines run from the upper corners to (8, 9) and make the flap of an envelope.
        dc.DrawLine(1, 3, 8, 9);
        dc.DrawLine(8, 9, 15, 3);
    });
}

wxBitmap CorrespondentIcon()
{
    return DrawIcon([](wxDC& dc) { DrawPerson(dc, 8, wxColour(70, 120, 200)); });
}

wxBitmap GroupIcon()
{
    return DrawIcon([](wxDC& dc) {
        // The figures overlap in the middle, so the one drawn second lies in front.
        DrawPerson(dc, 5, wxColour(200, 140, 60));
        DrawPerson(dc, 11, wxColour(200, 90, 60));
    });
}

// The six sort marks: 0 address up, 1 last name up, 2 full name up, 3 address down, 4 last name
// down, 5 full name down. Up marks point up; a bar under a name mark tells the full name.
wxBitmap SortMark(int image)
{
    // Image 4, for example, gives down = true and kind = 1: the last name mark, pointing down and
    // without a bar.
    const bool down = image >= 3;
    const int kind = image % 3; // 0 address, 1 last name, 2 full name
    return DrawIcon([down, kind](wxDC& dc) {
        dc.SetPen(wxPen(wxColour(60, 60, 60)));
        dc.SetBrush(wxBrush(kind == 0 ? wxColour(60, 130, 60) : wxColour(60, 60, 60)));
        const wxPoint up[] = {{8, 3}, {13, 10}, {3, 10}};
        const wxPoint dn[] = {{3, 4}, {13, 4}, {8, 11}};
        dc.DrawPolygon(3, down ? dn : up);
        if (kind == 2)
            dc.DrawLine(3, 13, 14, 13);
    });
}

} // namespace

// The address-book list reads its lines from the chooser, so that sorting and filling thousands
// of correspondents costs no item copies.
class CAddressBookListCtrl final : public wxListCtrl
{
public:
    CAddressBookListCtrl(wxWindow* parent, CRecipientChooser& chooser)
        : wxListCtrl(parent, CQueryRecipientsDialog::IDC_BOOK, wxDefaultPosition, wxSize(360, 260),
                     wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
          m_chooser(chooser)
    {
    }
    // A virtual list holds only a line count, so this has to follow each change of the book.
    // Refresh is needed too, as a new order changes the texts but not the count.
    void Reload()
    {
        SetItemCount(long(m_chooser.GetBook().size()));
        Refresh();
    }

private:
    // Called by the list for the lines it shows. The range test covers the time between a change
    // of the book and Reload, when the list may still ask for lines that are gone.
    wxString OnGetItemText(long item, long column) const override
    {
        const std::vector<CCorrespondent>& book = m_chooser.GetBook();
        if (item < 0 || size_t(item) >= book.size())
            return wxString();
        const CCorrespondent& who = book[size_t(item)];
        if (column == 0)
            return CodePageToWx(who.fullName);
        // A group has no single address to show, so its second column stays blank.
        return who.group ? wxString() : CodePageToWx(who.defaultAddress);
    }
    int OnGetItemImage(long item) const override
    {
        const std::vector<CCorrespondent>& book = m_chooser.GetBook();
        if (item < 0 || size_t(item) >= book.size())
            return -1;
        return ImageOfIcon(book[size_t(item)].group ? ChooserIcon::Group : ChooserIcon::Correspondent);
    }
    int OnGetItemColumnImage(long item, long column) const override
    {
        return column == 0 ? OnGetItemImage(item) : -1;
    }

    // Held by reference: the chooser has to outlive the control.
    CRecipientChooser& m_chooser;
};

CQueryRecipientsDialog::CQueryRecipientsDialog(wxWindow* parent, CRecipientChooser& chooser)
    : wxDialog(parent, IDD, CodePageToWx(chooser.GetCaption()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_chooser(chooser), m_icons(kIconSize, kIconSize, true, 10)
{
    SetHelpTopic(kHelpTopic);
    // The order is fixed: ImageOfIcon returns 0 to 2 for these three, and ShowSortIndicator
    // expects the sort marks right after them.
    m_icons.Add(AddressIcon());
    m_icons.Add(CorrespondentIcon());
    m_icons.Add(GroupIcon());
    for (int image = 0; image < 6; ++image)
        m_icons.Add(SortMark(image));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, IDC_ADDRESS_LABEL, "Enter the address and click To, Cc or Bcc button"), 0,
              wxBOTTOM, 4);
    m_address = new wxTextCtrl(this, IDC_ADDRESS);
    left->Add(m_address, 0, wxEXPAND | wxBOTTOM, 6);
    m_book = new CAddressBookListCtrl(this, chooser);
    // SetImageList leaves the ownership with the dialog, so the one m_icons can serve the book and
    // the three recipient lists.
    m_book->SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
    left->Add(m_book, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "&Recipients:"), 0, wxBOTTOM, 4);
    auto* lists = new wxFlexGridSizer(2, 6, 6);
    lists->AddGrowableCol(1);
    static const char* const kButtons[] = {"&To->", "&Cc->", "&Bcc->"};
    // The list number is added to IDC_TO and to IDC_TO_LIST, so both id ranges have to run without
    // gaps in the order To, Cc, Bcc. OnAdd and ListOfControl subtract the same bases to get the
    // number back.
    for (int list = ListTo; list <= ListBcc; ++list) {
        m_buttons[list] = new wxButton(this, IDC_TO + list, kButtons[list]);
        m_lists[list] = new wxListCtrl(this, IDC_TO_LIST + list, wxDefaultPosition, wxSize(240, 70),
                                       wxLC_REPORT | wxLC_NO_HEADER | wxBORDER_SUNKEN);
        m_lists[list]->SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
        m_lists[list]->InsertColumn(0, "Recipient");
        lists->Add(m_buttons[list], 0, wxALIGN_TOP);
        lists->Add(m_lists[list], 1, wxEXPAND);
        lists->AddGrowableRow(size_t(list));
        m_lists[list]->Enable(chooser.IsOffered(list));
        m_buttons[list]->Enable(chooser.IsOffered(list));
        m_lists[list]->Bind(wxEVT_LIST_KEY_DOWN, &CQueryRecipientsDialog::OnRecipientKey, this);
    }
    right->Add(lists, 1, wxEXPAND);
    // While the chooser is only browsing, no address can be typed.
    m_address->Enable(!chooser.IsBrowsing());

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, 8);
    top->Add(right, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, IDC_NEW, "&New"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, IDC_DELETE, "&Delete"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, IDC_PROPERTIES, "&Properties"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, IDC_SEARCH, "&Search for..."), 0, wxRIGHT, 4);
    bottom->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    bottom->Add(ok, 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_HELP, "&Help"), 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The layout comes first because the column widths below are worked out from the laid-out
    // client sizes.
    SetSizerAndFit(column);

    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // Half of the width that a vertical scroll bar leaves, but at least 40. A client width of 360
    // and a bar of 16 give 172 for each column.
    const int half = std::max(40, (m_book->GetClientSize().x - scrollBar) / 2);
    m_book->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, half);
    m_book->InsertColumn(1, "E-Mail Address", wxLIST_FORMAT_LEFT, half);
    for (wxListCtrl* list : m_lists)
        list->SetColumnWidth(0, std::max(40, list->GetClientSize().x - scrollBar));

    // Filling needs the columns, as ShowSortIndicator rewrites their headers. It comes before the
    // selection handlers are bound, so they don't run for it.
    FillBook();
    for (int list = ListTo; list <= ListBcc; ++list)
        FillRecipients(list);

    for (int id : {int(IDC_TO), int(IDC_CC), int(IDC_BCC)})
        Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnAdd, this, id);
    Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnDelete, this, IDC_DELETE);
    Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnNew, this, IDC_NEW);
    Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnProperties, this, IDC_PROPERTIES);
    Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnSearch, this, IDC_SEARCH);
    Bind(wxEVT_BUTTON, &CQueryRecipientsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
    m_book->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CQueryRecipientsDialog::OnBookActivated, this);
    m_book->Bind(wxEVT_LIST_ITEM_SELECTED, &CQueryRecipientsDialog::OnBookSelection, this);
    m_book->Bind(wxEVT_LIST_ITEM_DESELECTED, &CQueryRecipientsDialog::OnBookSelection, this);
    m_book->Bind(wxEVT_LIST_COL_CLICK, &CQueryRecipientsDialog::OnColumnClick, this);
    Bind(wxEVT_CHILD_FOCUS, &CQueryRecipientsDialog::OnChildFocus, this);
    CentreOnParent();
}

// Defined in this file because the conversion to wxListCtrl needs the full definition of
// CAddressBookListCtrl.
wxListCtrl* CQueryRecipientsDialog::GetBookList() const { return m_book; }

// Starts at -1 and asks for the next selected line until -1 comes back. The rows are therefore in
// ascending order, and the result is empty without a selection.
std::vector<size_t> CQueryRecipientsDialog::SelectedItems(const wxListCtrl* list)
{
    std::vector<size_t> selected;
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(size_t(item));
    return selected;
}

void CQueryRecipientsDialog::FillBook()
{
    // The selection belongs to lines that move with a new order or a removal.
    for (size_t item : SelectedItems(m_book))
        m_book->SetItemState(long(item), 0, wxLIST_STATE_SELECTED);
    // The old selection has to be cleared before this, while the row numbers still fit the line
    // count; the Cc and Bcc buttons are judged last, on the cleared selection.
    m_book->Reload();
    ShowSortIndicator();
    UpdateCcAndBcc();
}

// Rebuilds the whole list, so that line n is again entry n of the chooser's list. RemoveRecipients
// depends on that match, as it gets plain row numbers.
void CQueryRecipientsDialog::FillRecipients(int list)
{
    wxListCtrl* control = m_lists[list];
    control->DeleteAllItems();
    long line = 0;
    for (const CChooserEntry& entry : m_chooser.GetList(list))
        control->InsertItem(line++, CodePageToWx(entry.text), ImageOfIcon(entry.icon));
}

void CQueryRecipientsDialog::ShowSortIndicator()
{
    // If the chooser leaves sorted at -1, no column matches and both headers lose their mark. With
    // sorted = 0 and image = 4 the name column gets picture 3 + 4 = 7, the last name mark pointing
    // down.
    int sorted = -1, image = -1;
    m_chooser.GetSortIndicator(sorted, image);
    for (int column = 0; column < 2; ++column) {
        wxListItem head;
        head.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        head.SetText(column == 0 ? "Name" : "E-Mail Address");
        head.SetImage(column == sorted ? kSortMarkBase + image : -1);
        m_book->SetColumn(column, head);
    }
}

// Has to run after each change of the book's selection, since the chooser decides by the selected
// rows. The To button keeps the state the constructor gave it.
void CQueryRecipientsDialog::UpdateCcAndBcc()
{
    const std::vector<size_t> selected = SelectedItems(m_book);
    for (int list : {int(ListCc), int(ListBcc)})
        m_buttons[list]->Enable(m_chooser.CanAddToCcAndBcc(list, selected));
}

// IDC_TO_LIST gives 0 and IDC_BCC_LIST gives 2. Controls outside the range give -1, which callers
// have to test before they use it as an index.
int CQueryRecipientsDialog::ListOfControl(int id) const
{
    return id >= IDC_TO_LIST && id <= IDC_BCC_LIST ? id - IDC_TO_LIST : -1;
}

void CQueryRecipientsDialog::OnAdd(wxCommandEvent& event)
{
    const int list = event.GetId() - IDC_TO;
    std::string typed = WxToCodePage(m_address->GetValue());
    m_chooser.AddRecipients(list, typed, SelectedItems(m_book));
    // The field is set from typed after the call, so it shows what the chooser left in that
    // string. ChangeValue does so without a text event.
    m_address->ChangeValue(CodePageToWx(typed));
    FillRecipients(list);
}

// Activating a line always adds to the To list, so it does nothing when that list is not offered.
void CQueryRecipientsDialog::OnBookActivated(wxListEvent&)
{
    if (!m_chooser.IsOffered(ListTo))
        return;
    m_chooser.AddToByDoubleClick(SelectedItems(m_book));
    FillRecipients(ListTo);
}

void CQueryRecipientsDialog::OnBookSelection(wxListEvent& event)
{
    UpdateCcAndBcc();
    event.Skip();
}

void CQueryRecipientsDialog::OnColumnClick(wxListEvent& event)
{
    // A column other than 1 counts as the name column, also the -1 that wxWidgets gives for a
    // click beside the headers. The order may differ afterwards, hence the full FillBook.
    m_chooser.ClickColumn(event.GetColumn() == 1 ? 1 : 0);
    FillBook();
}

void CQueryRecipientsDialog::OnRecipientKey(wxListEvent& event)
{
    const int list = ListOfControl(event.GetId());
    // Only the Delete key in a recipient list is taken; other keys are skipped and keep their
    // usual effect in the control.
    if (list < 0 || event.GetKeyCode() != WXK_DELETE) {
        event.Skip();
        return;
    }
    m_chooser.RemoveRecipients(list, SelectedItems(m_lists[list]));
    FillRecipients(list);
}

void CQueryRecipientsDialog::OnChildFocus(wxChildFocusEvent& event)
{
    // The Delete button works on the control that had the focus before it.
    if (wxWindow* window = event.GetWindow(); window && window->GetId() != IDC_DELETE)
        m_focusBeforeDelete = window->GetId();
    event.Skip();
}

void CQueryRecipientsDialog::OnDelete(wxCommandEvent&)
{
    LogUserAction("Delete Recipient(s)");
    // If the focus was last in a recipient list, its selected lines are removed. From any other
    // control, the address field included, the deletion goes to the selected lines of the book.
    const int list = ListOfControl(m_focusBeforeDelete);
    if (list >= 0) {
        m_chooser.RemoveRecipients(list, SelectedItems(m_lists[list]));
        FillRecipients(list);
        return;
    }
    m_chooser.RemoveFromBook(SelectedItems(m_book));
    FillBook();
}

void CQueryRecipientsDialog::OnNew(wxCommandEvent&) { EndModal(IDC_NEW); }

void CQueryRecipientsDialog::OnProperties(wxCommandEvent&)
{
    const std::vector<size_t> selected = SelectedItems(m_book);
    // Only the topmost selected row counts, and it is checked against the book before it is used
    // as an index.
    if (selected.empty() || selected.front() >= m_chooser.GetBook().size())
        return;
    // The return code doesn't say which correspondent is meant, so the chooser has to be told
    // before the dialog ends.
    m_chooser.ReportCorrespondent(m_chooser.GetBook()[selected.front()].item);
    EndModal(IDC_PROPERTIES);
}

// The correspondents found are selected in the list; Properties passes one on.
void CQueryRecipientsDialog::OnSearch(wxCommandEvent&)
{
    std::vector<CElementData*> found;
    CElementData* properties = nullptr;
    const int result = RunSearchInABDlg(this, found, properties);
    // Properties in the search dialog ends this dialog too, as if its own Properties button had
    // been pressed for that correspondent.
    if (result == kSearchInABProperties && properties) {
        m_chooser.ReportCorrespondent(properties);
        EndModal(IDC_PROPERTIES);
        return;
    }
    if (result != wxID_OK)
        return;
    const std::vector<CCorrespondent>& book = m_chooser.GetBook();
    long first = -1;
    for (size_t row = 0; row < book.size(); ++row) {
        // Rows not found are deselected in the same pass, so the result replaces the earlier
        // selection. If nobody found is in the book, no row stays selected and the list does not
        // scroll.
        const bool chosen = std::find(found.begin(), found.end(), book[row].item) != found.end();
        m_book->SetItemState(long(row), chosen ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        if (chosen && first < 0)
            first = long(row);
    }
    if (first >= 0)
        m_book->EnsureVisible(first);
    UpdateCcAndBcc();
}

void CQueryRecipientsDialog::OnOk(wxCommandEvent&)
{
    // The choice is applied only on this path; Cancel, New and Properties end the dialog without
    // ApplyOk.
    m_chooser.ApplyOk();
    EndModal(wxID_OK);
}

// Translates the dialog's end for the caller: OK and Cancel become ChooserResult values, while the
// ids of New and Properties pass through unchanged. Any other end counts as Cancel. Without an
// application object the dialog gets no parent.
int RunQueryRecipientsDialog(CRecipientChooser& chooser)
{
    CQueryRecipientsDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, chooser);
    const int result = dialog.ShowModal();
    if (result == wxID_OK)
        return ChooserResult::Ok;
    if (result == CQueryRecipientsDialog::IDC_NEW || result == CQueryRecipientsDialog::IDC_PROPERTIES)
        return result;
    return ChooserResult::Cancel;
}
