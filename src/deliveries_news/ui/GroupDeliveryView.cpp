#include "deliveries_news/ui/GroupDeliveryView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "elements/ElemTypes.h"
#include "email/AddressBook.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

class CRecipientPropertyDialog : public wxDialog
{
public:
    CRecipientPropertyDialog(wxWindow* parent, const std::string& name, const std::string& address)
        : wxDialog(parent, wxID_ANY, "Recipient")
    {
        SetHelpTopic(221);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        auto* fields = new wxFlexGridSizer(2, 6, 6);
        fields->AddGrowableCol(1);
        fields->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
        m_name = new wxTextCtrl(this, wxID_ANY, CodePageToWx(name), wxDefaultPosition, wxSize(220, -1));
        fields->Add(m_name, 1, wxEXPAND);
        fields->Add(new wxStaticText(this, wxID_ANY, "Address"), 0, wxALIGN_CENTER_VERTICAL);
        m_address = new wxTextCtrl(this, wxID_ANY, CodePageToWx(address), wxDefaultPosition, wxSize(220, -1));
        fields->Add(m_address, 1, wxEXPAND);
        outer->Add(fields, 0, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, "&OK");
        ok->SetDefault();
        buttons->Add(ok, 0, wxRIGHT, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 4);
        auto* help = new wxButton(this, wxID_HELP, "&Help");
        buttons->Add(help, 0);
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowRecipientHelp(); });
        outer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(outer);
        m_name->SetFocus();
        CentreOnParent();
    }
    std::string GetRecipientName() const { return WxToCodePage(m_name->GetValue()); }
    std::string GetAddress() const { return WxToCodePage(m_address->GetValue()); }

private:
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_address = nullptr;
};

// The rows' small images: none, and a delivery's card (image 54).
wxImageList* MakeRecipientImages()
{
    auto* images = new wxImageList(16, 16, true, 2);
    wxBitmap blank(16, 16);
    {
        wxMemoryDC dc(blank);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxBitmap card(16, 16);
    {
        wxMemoryDC dc(card);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(0, 0, 128)));
        dc.SetBrush(wxBrush(wxColour(255, 255, 192)));
        dc.DrawRectangle(1, 3, 14, 10);
        dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
        dc.DrawCircle(5, 7, 2);
        dc.DrawLine(9, 6, 13, 6);
        dc.DrawLine(9, 9, 13, 9);
    }
    images->Add(blank, *wxWHITE);
    images->Add(card, *wxWHITE);
    return images;
}

} // namespace

bool RunRecipientPropertyDialog(wxWindow* parent, std::string& name, std::string& address)
{
    CRecipientPropertyDialog dialog(parent, name, address);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    name = dialog.GetRecipientName();
    address = dialog.GetAddress();
    return true;
}

CGroupDeliveryViewDialog::CGroupDeliveryViewDialog(CHeaderTopicView* view, CGroupDeliveryData* group)
    : CItemHeaderPanel(view), m_group(group)
{
    SetHelpTopic(221);
    Build();
    Load();
    ReloadRecipients();
    FinishLayout();
}

void CGroupDeliveryViewDialog::Build()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Na&me:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_name = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1));
    WireControl(m_name, 1223);
    nameRow->Add(m_name, 1);
    column->Add(nameRow, 0, wxEXPAND | wxALL, 6);
    m_addressBook = new wxCheckBox(this, wxID_ANY, "&Include in Address Book");
    WireControl(m_addressBook, 1228);
    column->Add(m_addressBook, 0, wxLEFT | wxRIGHT, 6);
    m_sendToAll = new wxCheckBox(this, wxID_ANY, "&Send one message to all recipients");
    WireControl(m_sendToAll, 1580);
    column->Add(m_sendToAll, 0, wxLEFT | wxRIGHT | wxTOP, 6);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(240, 150),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AssignImageList(MakeRecipientImages(), wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "Recipient", wxLIST_FORMAT_LEFT, 236);
    WireControl(m_list, 476);
    listRow->Add(m_list, 1, wxEXPAND | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, wxID_ANY, "&Add...");
    auto* made = new wxButton(this, wxID_ANY, "&New...");
    auto* remove = new wxButton(this, wxID_ANY, "&Remove");
    auto* properties = new wxButton(this, wxID_ANY, "&Properties...");
    const int ids[] = {1129, 1319, 1133, 1134};
    int i = 0;
    for (wxButton* button : {add, made, remove, properties}) {
        WireControl(button, ids[i++]);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    }
    listRow->Add(buttons, 0);
    column->Add(listRow, 1, wxEXPAND | wxALL, 6);
    column->Add(new wxStaticText(this, wxID_ANY, "N&otes:"), 0, wxLEFT | wxRIGHT, 6);
    m_notes = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE | wxVSCROLL);
    WireControl(m_notes, 1233);
    column->Add(m_notes, 0, wxEXPAND | wxALL, 6);
    SetSizer(column);

    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_notes->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_addressBook->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_sendToAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    made->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    properties->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnProperties(); });
}

void CGroupDeliveryViewDialog::Load()
{
    if (!m_group)
        return;
    m_loading = true;
    m_name->ChangeValue(CodePageToWx(m_group->m_firstName));
    m_addressBook->SetValue((m_group->m_flags & CDeliveryData::FlagAddressBook) != 0);
    m_notes->ChangeValue(CodePageToWx(m_group->m_notes));
    m_sendToAll->SetValue(m_group->m_sendToAll != 0);
    m_loading = false;
}

void CGroupDeliveryViewDialog::Store()
{
    if (!m_group)
        return;
    m_group->m_firstName = WxToCodePage(m_name->GetValue());
    if (m_addressBook->GetValue())
        m_group->m_flags |= CDeliveryData::FlagAddressBook;
    else
        m_group->m_flags &= ~uint32_t(CDeliveryData::FlagAddressBook);
    m_group->m_notes = WxToCodePage(m_notes->GetValue());
    m_group->m_sendToAll = m_sendToAll->GetValue() ? 1 : 0;
}

void CGroupDeliveryViewDialog::OnSettingChanged()
{
    if (m_loading || !m_group)
        return;
    Store();
    NoteHeaderEdit(*m_group);
}

long CGroupDeliveryViewDialog::AppendRow(std::unique_ptr<CGroupRecipient> recipient)
{
    const long row = m_list->InsertItem(m_list->GetItemCount(), CodePageToWx(recipient->GetLabel()),
                                        recipient->image == 54 ? 1 : 0);
    m_list->SetItemData(row, long(m_records.size()));
    m_records.push_back(std::move(recipient));
    return row;
}

void CGroupDeliveryViewDialog::FillRecipientList()
{
    m_list->DeleteAllItems();
    m_records.clear();
    if (!m_group)
        return;
    for (auto& recipient : ReadGroupRecipients(*m_group))
        AppendRow(std::move(recipient));
}

void CGroupDeliveryViewDialog::ReloadRecipients() { FillRecipientList(); }

void CGroupDeliveryViewDialog::SelectRecipient(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    m_list->SetFocus();
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

long CGroupDeliveryViewDialog::SelectedRow() const
{
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool CGroupDeliveryViewDialog::SelectedRecipient(long& row, size_t& index) const
{
    row = SelectedRow();
    if (!m_group || row < 0)
        return false;
    index = size_t(m_list->GetItemData(row));
    return index < m_records.size() && m_records[index];
}

void CGroupDeliveryViewDialog::OnAdd()
{
    if (m_group && ChooseGroupMembers(*m_group))
        FillRecipientList();
}

void CGroupDeliveryViewDialog::OnNew()
{
    if (!m_group)
        return;
    std::string name, address;
    if (!RunRecipientPropertyDialog(this, name, address))
        return;
    if (name.empty())
        name = address;
    std::unique_ptr<CGroupRecipient> recipient = CGroupRecipient::Make(name, address);
    if (!recipient || !AddGroupRecipient(*m_group, *recipient))
        return;
    AppendRow(std::move(recipient));
    NoteHeaderEdit(*m_group);
    ClearAddressBookLinkFlag();
}

void CGroupDeliveryViewDialog::OnRemove()
{
    LogUserAction("Remove group delivery recipient");
    long row = -1;
    size_t index = 0;
    if (!SelectedRecipient(row, index))
        return;
    RemoveGroupRecipient(*m_group, *m_records[index]);
    m_group->SetChanged(true, true);
    m_records[index].reset();
    m_list->DeleteItem(row);
    ClearAddressBookLinkFlag();
}

void CGroupDeliveryViewDialog::OnProperties()
{
    long row = -1;
    size_t index = 0;
    if (!SelectedRecipient(row, index))
        return;
    CGroupRecipient& old = *m_records[index];
    if (old.delivery) {
        old.delivery->MakeCurrent(false, false, 0);
        return;
    }
    std::string name = old.name, address = old.address;
    if (!RunRecipientPropertyDialog(this, name, address))
        return;
    if (name.empty())
        name = address;
    std::unique_ptr<CGroupRecipient> now = CGroupRecipient::Make(name, address);
    if (!now || !ReplaceGroupRecipient(*m_group, old, *now)) {
        TraceOut("group delivery: the changed recipient was not taken\n");
        return;
    }
    m_list->SetItem(row, 0, CodePageToWx(now->GetLabel()), now->image == 54 ? 1 : 0);
    m_records[index] = std::move(now);
    SelectRecipient(int(row));
    NoteHeaderEdit(*m_group);
    ClearAddressBookLinkFlag();
}

CGroupDeliveryData* CGroupDeliveryView::GetGroup() const
{
    return m_element && m_element->GetTypeCode() == ET_GROUP_DELIVERY ? static_cast<CGroupDeliveryData*>(m_element)
                                                                      : nullptr;
}

CItemHeaderPanel* CGroupDeliveryView::MakeHeader()
{
    m_dialog = new CGroupDeliveryViewDialog(this, GetGroup());
    return m_dialog;
}

void CGroupDeliveryView::RefreshHeader()
{
    if (!m_dialog)
        return;
    m_dialog->ReloadRecipients();
    m_dialog->Load();
}

void RegisterGroupDeliveryViews()
{
    RegisterElementViewMaker(ET_GROUP_DELIVERY, []() -> CElementView* { return new CGroupDeliveryView; });
}
