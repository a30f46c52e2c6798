#pragma once
// The window of a group delivery: the topic view with a header for the list's name, its two
// options, notes and recipients, which are added through the address book, typed in, changed
// and removed in place.

#include <cstddef>
#include <memory>
#include <vector>

#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/ui/HeaderTopicView.h"

class CGroupDeliveryData;
class wxCheckBox;
class wxListCtrl;
class wxTextCtrl;

class CGroupDeliveryViewDialog : public CItemHeaderPanel
{
public:
    CGroupDeliveryViewDialog(CHeaderTopicView* view, CGroupDeliveryData* group);

    void Load();
    void Store();
    // The list read again from the group's normalised recipient text.
    void ReloadRecipients();
    // Selects and focuses row k of the recipients.
    void SelectRecipient(int row);

    void OnSettingChanged();
    void OnAdd();
    void OnNew();
    void OnRemove();
    void OnProperties();

private:
    void Build();
    void FillRecipientList();
    long AppendRow(std::unique_ptr<CGroupRecipient> recipient);
    long SelectedRow() const;
    // The selected row and the index of its recipient's record; false when none is selected.
    bool SelectedRecipient(long& row, std::size_t& index) const;

    CGroupDeliveryData* m_group;
    bool m_loading = false;
    // The records of the rows, in row order (a row's data is its index here).
    std::vector<std::unique_ptr<CGroupRecipient>> m_records;
    wxTextCtrl* m_name = nullptr;
    wxCheckBox* m_addressBook = nullptr;
    wxCheckBox* m_sendToAll = nullptr;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_notes = nullptr;
};

class CGroupDeliveryView : public CHeaderTopicView
{
public:
    CGroupDeliveryData* GetGroup() const;
    void RefreshHeader() override;

protected:
    CItemHeaderPanel* MakeHeader() override;

private:
    CGroupDeliveryViewDialog* m_dialog = nullptr;
};

// The "Recipient" dialog: a name and an address, nothing checked. False when cancelled.
bool RunRecipientPropertyDialog(wxWindow* parent, std::string& name, std::string& address);

void RegisterGroupDeliveryViews();
