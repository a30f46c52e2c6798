#pragma once
// "Tip of the day": one tip of the tips file at a time, "&Next Tip" goes on (and round to the
// first), "&Show tips at startup" is the caller's setting.

#include <string>

#include "foundation/ui/FixPosDialog.h"

class wxCheckBox;
class wxStaticText;

class CTipDlg : public CFixPosDialog
{
public:
    enum { IDD = 1061, IDC_NEXT_TIP = 1039, IDC_STARTUP = 1041, IDC_TIP_TEXT = 1052 };

    CTipDlg(const std::string& path, bool showAtStartup, int tipIndex, wxWindow* parent = nullptr);

    std::string m_tipText;
    int m_tipIndex;
    bool m_showAtStartup;

protected:
    void PrepareDialog() override;
    void PlaceByDefault() override;

private:
    void ReadFile();
    // The tip of the index, or the first one when the index lies behind the last tip.
    void TakeTip();
    void FillControls();
    void ReadControls();
    void OnNextTip();

    std::string m_path;
    std::string m_contents;
    bool m_canGoOn = false;
    wxStaticText* m_text = nullptr;
    wxCheckBox* m_startup = nullptr;
};
