#pragma once
// The window of a newsgroup: its articles' topic view with a header that shows the group's name,
// account and description and edits its "Get Bodies" switch and its sound for new messages.

#include "deliveries_news/ui/HeaderTopicView.h"

class CNewsgroupData;
class wxCheckBox;
class wxTextCtrl;

class CNewsgroupViewDialog : public CItemHeaderPanel
{
public:
    enum { IDD = 1293, IDC_NAME = 1303, IDC_ACCOUNT = 1304, IDC_DESCRIPTION = 1305, IDC_GET_BODIES = 1343,
           IDC_SOUND = 1005, IDC_BROWSE = 1129 };

    CNewsgroupViewDialog(CHeaderTopicView* view, CNewsgroupData* group);

    void Load();
    void Store();
    void OnSettingChanged();
    void OnBrowseSound();

private:
    CNewsgroupData* m_group;
    bool m_loading = false;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_account = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxCheckBox* m_getBodies = nullptr;
    wxTextCtrl* m_sound = nullptr;
};

class CNewsgroupView : public CHeaderTopicView
{
public:
    CNewsgroupData* GetNewsgroup() const;
    void RefreshHeader() override;

protected:
    CItemHeaderPanel* MakeHeader() override;

private:
    CNewsgroupViewDialog* m_dialog = nullptr;
};

void RegisterNewsgroupViews();
