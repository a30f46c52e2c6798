#pragma once
// A notice or question in the manner of the system message box (buttons and icon from a style
// word) with a "&Don't show me again." box. The caller keeps the answer: it hands in whether the
// message is still to be shown and a function that records a new answer.

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxButton;
class wxCheckBox;
class wxStaticBitmap;
class wxStaticText;

class CGenericDialog : public wxDialog
{
public:
    enum { IDD = 230, IDC_DONT_SHOW = 509, IDC_ICON = 1342, IDC_MESSAGE = 410, IDC_OK = 1, IDC_NO = 7, IDC_CANCEL = 2,
           IDC_HELP = 5009 }; // wxID_HELP: wx ids stop at 32767

    // isShown: true while the message is to be shown; store(true) shows it again, store(false)
    // stops showing it.
    CGenericDialog(const std::string& message, std::function<bool()> isShown, std::function<void(bool)> store,
                   unsigned style, wxWindow* parent = nullptr);

    // Answers IDOK (1) for OK in the OK sets, IDYES (6) for it in the Yes sets, IDNO (7), or
    // IDCANCEL (2) for Cancel, Escape and the close box.
    int DoModal();

    // Tests: called on every dialog once it is on screen.
    static void SetShowHook(std::function<void(CGenericDialog&)> hook);
    bool PressButton(int id);
    void ClickDontShow(bool checked);
    wxCheckBox* GetDontShowBox() const { return m_check; }

    std::string m_checkCaption; // replaces the check box's text when not empty
    bool m_hideCheckBox = false;
    int m_dontShow = 0;

private:
    void Prepare();
    void OnButton(wxCommandEvent& event);
    void Cancel();
    int ButtonSet() const { return static_cast<int>(m_style & 0xF); }

    std::string m_message;
    std::function<bool()> m_isShown;
    std::function<void(bool)> m_store;
    unsigned m_style;
    wxStaticBitmap* m_icon = nullptr;
    wxStaticText* m_text = nullptr;
    wxCheckBox* m_check = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_no = nullptr;
    wxButton* m_cancel = nullptr;
    wxButton* m_help = nullptr;
};
