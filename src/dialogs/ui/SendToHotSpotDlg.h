#pragma once
// "Select Hot-Spot items ...": the HotSpot topics of the tree, newest first; Send puts copies of
// the items into the selected ones. Installed as the Send to HotSpots command's dialog.

#include <wx/dialog.h>

#include <memory>
#include <vector>

class CCollectionData;
class CElementData;
class wxButton;
class wxCheckBox;
class wxImageList;
class wxListCtrl;

class CSendToHotSpotDlg : public wxDialog
{
public:
    // Send and Cancel are 1 and 2: GTK's stock OK and Cancel would take the mnemonics.
    enum { IDD = 1556, IDC_LIST = 476, IDC_LEAVE_COPY = 1343, IDC_SEND = 1, IDC_CANCEL = 2 };

    CSendToHotSpotDlg(wxWindow* parent, std::vector<CElementData*> items);
    ~CSendToHotSpotDlg() override;

    wxListCtrl* GetList() const { return m_list; }
    // The topic of each row, top row first.
    const std::vector<CCollectionData*>& GetTopics() const { return m_topics; }

private:
    void UpdateSend();
    void OnSend();

    std::vector<CElementData*> m_items;
    std::vector<CCollectionData*> m_topics;
    std::unique_ptr<wxImageList> m_images;
    wxListCtrl* m_list = nullptr;
    wxCheckBox* m_leaveCopy = nullptr;
    wxButton* m_send = nullptr;
};

// Runs the dialog on the items; true when it ended with Send.
bool RunSendToHotSpotDialog(wxWindow* parent, const std::vector<CElementData*>& items);
