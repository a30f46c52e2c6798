#pragma once
// The window of an e-mail filter: the topic view of its e-mails with the header in which every
// setting of the filter is edited in place; under the condition a line says where a condition
// stops being understood.

#include "deliveries_news/ui/HeaderTopicView.h"

class CEMailFilterData;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CEMailFilterViewDialog : public CItemHeaderPanel
{
public:
    CEMailFilterViewDialog(CHeaderTopicView* view, CEMailFilterData* filter);

    void Load();
    void Store();
    void OnSettingChanged();
    void OnNewMessageOptionChanged();
    void OnReplyClicked();
    void OnForwardClicked();
    void OnEditRecipients();
    void OnPriorityScroll(bool fromSlider);
    void OnGridClicked();
    void OnBrowseSound();

private:
    void Build();
    // The steps of Build, top to bottom.
    void AddConditionRow(wxSizer* column);
    void AddReplyAndForward(wxSizer* column);
    void AddNewMessageOptions(wxSizer* column);
    void AddConfirmGridAndSound(wxSizer* column);
    void BindFieldEvents();
    void ShowActions();
    void ShowConditionNote();

    CEMailFilterData* m_filter;
    bool m_loading = false;
    bool m_hasAddressBook = false;
    wxCheckBox* m_fields[6] = {};
    wxRadioButton* m_match[2] = {};
    wxTextCtrl* m_condition = nullptr;
    wxStaticText* m_conditionNote = nullptr;
    wxCheckBox* m_caseSensitive = nullptr;
    wxCheckBox* m_reply = nullptr;
    wxTextCtrl* m_replyText = nullptr;
    wxCheckBox* m_forward = nullptr;
    wxButton* m_editRecipients = nullptr;
    wxRadioButton* m_action[4] = {};
    wxTextCtrl* m_waitHours = nullptr;
    wxStaticText* m_priorityLabel = nullptr;
    wxSlider* m_priority = nullptr;
    wxChoice* m_confirm = nullptr;
    wxCheckBox* m_grid = nullptr;
    wxButton* m_gridSettings = nullptr;
    wxCheckBox* m_acknowledge = nullptr;
    wxTextCtrl* m_sound = nullptr;
};

class CEMailFilterView : public CHeaderTopicView
{
public:
    CEMailFilterData* GetFilter() const;
    void RefreshHeader() override;

protected:
    CItemHeaderPanel* MakeHeader() override;

private:
    CEMailFilterViewDialog* m_dialog = nullptr;
};

void RegisterEMailFilterViews();
