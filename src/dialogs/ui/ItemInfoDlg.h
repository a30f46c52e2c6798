#pragma once
// Item Info: the item's information text in a resizable window that keeps its place.

#include "foundation/ui/FixPosDialog.h"

class CElementData;
class CWorkgroupSyncBase;
class wxButton;
class wxTextCtrl;

class CdElementProps : public CFixPosDialog
{
public:
    enum { IDD = 103, IDC_INFO = 1578, IDC_OK = 1, IDC_HELP = wxID_HELP, IDC_COLLISIONS = 1544, HelpTopic = 239,
           HelpButtonTopic = 13 };

    CdElementProps(CElementData* item, wxWindow* parent);
    int DoModal();

    wxTextCtrl* GetInfoEdit() const { return m_info; }
    wxButton* GetCollisionsButton() const { return m_collisions; }
    // Dialog base units at the least: 30 wide, 10 high.
    wxSize GetLeastSize() const;

private:
    void LayOut();

    CElementData* m_item;
    CWorkgroupSyncBase* m_syncBase;
    bool m_laidOut = false;
    wxTextCtrl* m_info;
    wxButton* m_ok;
    wxButton* m_help;
    wxButton* m_collisions;
};

// The Item Info command: runs the dialog over the frame of the item's view.
void ShowItemInfoDialog(CElementData* item);
