// The diary dialog: one day's free text with OK, Delete and Help.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "calendar/ui/TaskDlgs.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

enum : int { IDC_DIARY_TEXT = 463, IDC_DIARY_DELETE = 1133 };
constexpr int kDiaryHelpTopic = 151;
constexpr int kMargin = 5;

// The control's text reaches m_text only through OK. Delete and Cancel leave m_text empty, so it
// may be read only after wxID_OK.
class CDiaryEditDlg : public wxDialog
{
public:
    CDiaryEditDlg(wxWindow* parent, const std::string& text, const CCalDate& date, bool readOnly)
        : wxDialog(parent, wxID_ANY, CodePageToWx("Diary for " + date.Format("%A, %B %D, %Y")), wxDefaultPosition,
                   wxSize(420, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
        SetHelpTopic(kDiaryHelpTopic);
        std::string shown = text;
        // The caller's text separates lines with '\r', the control with '\n'. "a\rb" is shown as
        // two lines, and the OK handler turns it back into "a\rb".
        std::replace(shown.begin(), shown.end(), '\r', '\n');
        m_edit = new wxTextCtrl(this, IDC_DIARY_TEXT, CodePageToWx(shown), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | (readOnly ? wxTE_READONLY : 0));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, kMargin);
        auto* remove = new wxButton(this, IDC_DIARY_DELETE, "&Delete");
        remove->Enable(!readOnly);
        buttons->Add(remove, 0, wxRIGHT, kMargin);
        buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(m_edit, 1, wxEXPAND | wxBOTTOM, kMargin);
        column->Add(buttons, 0, wxBOTTOM | wxLEFT, kMargin);
        SetSizer(column);
        Layout();
        // The narrowest width holds the button row, both margins and 15 more, but is at least 150:
        // a row of 200 gives 200 + 10 + 15 = 225.
        SetMinSize(wxSize(std::max(buttons->GetMinSize().x + 2 * kMargin + 15, 150), 200));

        // The caret goes to the end whenever the text gets the focus.
        m_edit->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            // Put off until the focus event is done, because the control may still place its own
            // caret or selection while handling it.
            CallAfter([this] {
                m_edit->SetInsertionPointEnd();
                m_edit->ShowPosition(m_edit->GetLastPosition());
            });
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            std::string value = WxToCodePage(m_edit->GetValue());
            std::replace(value.begin(), value.end(), '\n', '\r');
            m_text = value;
            EndModal(wxID_OK);
        }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            LogUserAction("Command: CDiaryEditDlg::OnDelete");
            EndModal(IDC_DIARY_DELETE);
        }, IDC_DIARY_DELETE);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
            SetHelpTopic(kDiaryHelpTopic);
            ShowHelpTopic();
        }, wxID_HELP);
        m_edit->SetFocus();
        CentreOnParent();
    }

    const std::string& Text() const { return m_text; }

private:
    wxTextCtrl* m_edit = nullptr;
    std::string m_text;
};

} // namespace

// Returns 1 with the text replaced, IDC_DIARY_DELETE (1133) when the entry is to be deleted, and 2
// for every other way of closing; the last two leave the text alone. The deletion itself is left
// to the caller. A read-only dialog blocks typing and Delete, yet its OK still returns 1.
int EditDiaryText(wxWindow* parent, const CCalDate& date, std::string& text, bool readOnly)
{
    CDiaryEditDlg dialog(parent, text, date, readOnly);
    const int answer = dialog.ShowModal();
    if (answer == wxID_OK) {
        text = dialog.Text();
        return 1;
    }
    return answer == IDC_DIARY_DELETE ? IDC_DIARY_DELETE : 2;
}
