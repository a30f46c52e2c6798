/*
 * Offers the hot-spot topics of the root file in a list and sends the given items to those
 * selected. Each row carries its index into m_topics as item data, which OnSend turns back into
 * topics. UpdateSend keeps the Send button in step with the selection. The dialog ends with its
 * own control ids as results, not with wxID_OK.
 */
#include "dialogs/ui/SendToHotSpotDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "commands/HotSpotCommands.h"
#include "dialogs/SendToHotSpot.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "platform/ui/WxText.h"
#include "selector/ui/SelectorIcons.h"
#include "topics/CollData.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

constexpr int kListWidth = 300;

} // namespace

CSendToHotSpotDlg::CSendToHotSpotDlg(wxWindow* parent, std::vector<CElementData*> items)
    : wxDialog(parent, IDD, "Select Hot-Spot items ..."), m_items(std::move(items)),
      m_topics(ListHotSpotTopics(CElementModel::GetRootFile()))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(kListWidth, 200),
                            wxLC_REPORT | wxBORDER_SUNKEN);
    m_images = std::make_unique<wxImageList>(16, 16, true, kSelectorIconCount);
    for (const wxBitmap& icon : SelectorIconSet())
        m_images->Add(icon);
    // SetImageList does not take ownership, so m_images keeps the list and frees it.
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    // Leaves room for a vertical scroll bar: with one 17 pixels wide the column gets 283 of the
    // 300.
    m_list->AppendColumn("Element", wxLIST_FORMAT_LEFT, kListWidth - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
    for (size_t i = 0; i < m_topics.size(); ++i) {
        // Icon numbers start at 1 and image indexes at 0, so icon 1 shows image 0.
        const long row = m_list->InsertItem(long(i), CodePageToWx(m_topics[i]->GetCaption()),
                                            m_topics[i]->GetKindIcon() - 1);
        m_list->SetItemData(row, long(i));
    }
    column->Add(m_list, 1, wxEXPAND | wxALL, 10);
    m_leaveCopy = new wxCheckBox(this, IDC_LEAVE_COPY, "&Leave copy in the Selector");
    m_leaveCopy->SetValue(true);
    column->Add(m_leaveCopy, 0, wxLEFT | wxRIGHT, 10);
    column->Add(NewOkCancelRow(this, {.okId = IDC_SEND, .cancelId = IDC_CANCEL, .okText = "&Send"}), 0,
                wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);
    // The row of buttons is built elsewhere, so they are looked up by the ids passed to it. This
    // must come before the first UpdateSend, which uses m_send.
    m_send = static_cast<wxButton*>(FindWindow(IDC_SEND));
    wxWindow* cancel = FindWindow(IDC_CANCEL);
    SetEscapeId(IDC_CANCEL);

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateSend(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateSend(); });
    m_send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_CANCEL); });
    UpdateSend();
    m_list->SetFocus();
    CentreOnParent();
}

// Defined here, where wxImageList is a complete type, as the unique_ptr needs to delete it.
CSendToHotSpotDlg::~CSendToHotSpotDlg() = default;

void CSendToHotSpotDlg::UpdateSend() { m_send->Enable(m_list->GetSelectedItemCount() > 0); }

void CSendToHotSpotDlg::OnSend()
{
    std::vector<CCollectionData*> chosen;
    // The search starts at -1, continues after the last hit and ends at -1: with rows 0 and 2
    // selected it yields 0, 2, -1.
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const size_t index = size_t(m_list->GetItemData(row));
        if (index < m_topics.size())
            chosen.push_back(m_topics[index]);
    }
    // An empty choice keeps the dialog open, whatever state the button was in.
    if (chosen.empty())
        return;
    SendItemsToHotSpots(m_items, chosen, m_leaveCopy->GetValue());
    EndModal(IDC_SEND);
}

// The dialog gets its own copy of the item pointers, not of the items. True means that Send was
// carried out.
bool RunSendToHotSpotDialog(wxWindow* parent, const std::vector<CElementData*>& items)
{
    CSendToHotSpotDlg dialog(parent, items);
    return dialog.ShowModal() == CSendToHotSpotDlg::IDC_SEND;
}
