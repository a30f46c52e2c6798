#pragma once
// The delete confirmation: the program's message box with "Send to Recycle Bin" and the list of
// the bins a deletion may go to.

#include "foundation/ui/dMessage.h"

class wxCheckBox;
class wxChoice;
class CElementData;

class CDeleteDlg : public dlgMessage
{
public:
    enum { IDD = 23074, IDC_SEND_TO_BIN = 1332, IDC_BIN_LIST = 1348, HelpTopic = 41 };

    CDeleteDlg(bool recycleOffered, CElementData* item, wxWindow* parent);

    // Whether the box closed with "Send to Recycle Bin" ticked.
    bool SentToBin() const { return m_sentToBin; }
    wxCheckBox* GetSendToBinBox() const { return m_sendToBin; }
    wxChoice* GetBinList() const { return m_binList; }

protected:
    void InitExtraControls() override;
    void SaveExtraControls() override;
    bool GetExtraSize(int& width, int& height) override;
    void PlaceExtraControls(int x, int y, int width, int height) override;

private:
    void UpdateListState();

    bool m_recycleOffered;
    CElementData* m_item;
    wxCheckBox* m_sendToBin = nullptr;
    wxChoice* m_binList = nullptr;
    bool m_sentToBin = false;
};
