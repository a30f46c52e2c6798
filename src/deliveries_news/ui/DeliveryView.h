#pragma once
// The window of a delivery: its topic view with the header that edits the correspondent's data
// in place (names, addresses, encryption, the rules for new messages, priority, options, sound,
// notes, greetings, the map of activity).

#include <string>
#include <vector>

#include "deliveries_news/ui/HeaderTopicView.h"

class CDeliveryData;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CDeliveryViewDialog : public CItemHeaderPanel
{
public:
    CDeliveryViewDialog(CHeaderTopicView* view, CDeliveryData* delivery);

    // The delivery's data into the controls, and the controls' into the delivery.
    void Load();
    void Store();

    // The handlers (public for the window tests' probes and the view).
    void OnSettingChanged();
    void OnNewMessageOptionChanged();
    void OnFirstNameKillFocus();
    void OnLastNameKillFocus();
    void OnDefaultAddressChange();
    void OnDefaultAddressKillFocus();
    void OnPriorityScroll(bool fromSlider);
    void OnAdditionalAddresses();
    void OnEncryptionOptions();
    void OnGreetings();
    void OnMapOfActivity();
    void OnBrowseSound();
    void OnShowAsGrid();
    void OnSelectorGridSettings();

private:
    void Build();
    // The steps of Build, top to bottom.
    wxWindow* Wire(wxWindow* control, int id);
    void AddNameRow(wxSizer* column);
    void AddAddressAndEncryption(wxSizer* column);
    void AddNewMessagesBox(wxSizer* column);
    void AddOptionChecks(wxSizer* column);
    void AddSoundNotesAndButtons(wxSizer* column);
    void BindFieldEvents();
    void FillAccountList();

    CDeliveryData* m_delivery;
    bool m_loading = false;
    bool m_showAsGrid = false;
    // The row's account, by its user address; empty for "Default".
    std::vector<std::string> m_accountAddresses;

    wxComboBox* m_title = nullptr;
    wxTextCtrl* m_firstName = nullptr;
    wxTextCtrl* m_lastName = nullptr;
    wxTextCtrl* m_defaultAddress = nullptr;
    wxRadioButton* m_action[4] = {};
    wxTextCtrl* m_waitHours = nullptr;
    wxChoice* m_confirm = nullptr;
    wxChoice* m_account = nullptr;
    wxStaticText* m_priorityLabel = nullptr;
    wxSlider* m_priority = nullptr;
    wxCheckBox* m_addressBook = nullptr;
    wxCheckBox* m_confirmDelivery = nullptr;
    wxCheckBox* m_removeLines = nullptr;
    wxCheckBox* m_join = nullptr;
    wxCheckBox* m_htmlAsAttachments = nullptr;
    wxCheckBox* m_grid = nullptr;
    wxButton* m_gridSettings = nullptr;
    wxCheckBox* m_acknowledge = nullptr;
    wxTextCtrl* m_sound = nullptr;
    wxTextCtrl* m_notes = nullptr;
};

class CDeliveryView : public CHeaderTopicView
{
public:
    CDeliveryData* GetDelivery() const;
    void RefreshHeader() override;

protected:
    CItemHeaderPanel* MakeHeader() override;

private:
    CDeliveryViewDialog* m_dialog = nullptr;
};

void RegisterDeliveryViews();
