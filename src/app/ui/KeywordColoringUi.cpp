/*
 * Puts the keyword colouring's questions and its cancel window on the screen. AskKeywords runs a
 * modal dialog seeded from the settings and writes the answers back only on OK. ShowCancelDialog
 * and EndCancelDialog bracket a run: the first disables the main window, the second enables it
 * again, so each run that shows the dialog must also end it. One host object serves the whole
 * program and remembers the open cancel dialog between the calls.
 */
#include "app/ui/KeywordColoringUi.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "app/ui/AppWindowUtil.h"
#include "foundation/ui/dString.h"
#include "platform/ui/WxText.h"
#include "views/KeywordColoring.h"
#include "views/ViewsHost.h"

namespace {

// "Colorize Keywords": the one-line input with the history and the counting switch.
class CChooseKeywordsDlg : public CdString
{
public:
    enum { IDD = 1263, IDC_COUNT_UNIQUE = 1238 };

    CChooseKeywordsDlg(const std::string& keywords, const std::string& history, bool countUnique, wxWindow* parent)
        : CdString("Enter keywords to color:", keywords, history, '\x01', "Colorize Keywords", parent),
          m_countUnique(countUnique)
    {
    }
    bool CountUnique() const { return m_countUnique; }

private:
    void PrepareDialog() override
    {
        // The base class builds the controls and the sizer first; the check box is then fitted
        // into that finished layout.
        CdString::PrepareDialog();
        m_check = new wxCheckBox(this, IDC_COUNT_UNIQUE, "Record number of unique keywords found");
        m_check->SetValue(m_countUnique);
        if (wxWindow* combo = FindWindow(IDC_COMBO))
            m_check->MoveAfterInTabOrder(combo);
        GetSizer()->Insert(2, m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
        // Grows the window for the added row.
        GetSizer()->SetSizeHints(this);
    }
    void OnOk(wxCommandEvent& event) override
    {
        // Read before the base handler, which deals with closing the dialog.
        m_countUnique = m_check->GetValue();
        CdString::OnOk(event);
    }

    // The starting value until OK, then the state of the box.
    bool m_countUnique;
    wxCheckBox* m_check = nullptr;
};

// The modeless cancel dialog; the main window stays disabled while it is shown.
class CCancelRunDlg : public wxDialog
{
public:
    CCancelRunDlg(wxWindow* parent, std::function<void()> onCancel)
        : wxDialog(parent, wxID_ANY, "Korvane", wxDefaultPosition, wxDefaultSize, wxCAPTION),
          m_onCancel(std::move(onCancel))
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Colorizing keywords..."), 0, wxALL, 10);
        top->Add(new wxStaticText(this, wxID_ANY, wxEmptyString), 0, wxLEFT | wxRIGHT, 10);
        auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
        top->Add(cancel, 0, wxALIGN_CENTRE | wxALL, 10);
        SetSizerAndFit(top);
        // Cancel only reports the wish. The window stays up until the host calls EndCancelDialog.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_onCancel)
                m_onCancel();
        }, wxID_CANCEL);
        // The event is not skipped, so closing the window does not destroy it either.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            if (m_onCancel)
                m_onCancel();
        });
        CentreOnParent();
    }

private:
    std::function<void()> m_onCancel;
};

class CWxKeywordColoringHost : public IKeywordColoringHost
{
public:
    bool AskKeywords(std::string& keywords, bool& countUnique) override
    {
        CAppSettings& settings = theAppSettings;
        CChooseKeywordsDlg dialog(settings.lastColorizeKeywords, settings.colorizeKeywordsHistory,
                                  settings.colorizeCountUniqueKeywords, DialogParentWindow());
        // Any other result leaves the settings and both output arguments untouched.
        if (dialog.DoModal() != CdString::IDC_OK)
            return false;
        settings.lastColorizeKeywords = dialog.GetString();
        settings.colorizeKeywordsHistory = dialog.GetHistory();
        settings.colorizeCountUniqueKeywords = dialog.CountUnique();
        keywords = dialog.GetString();
        countUnique = dialog.CountUnique();
        return true;
    }
    void ShowCancelDialog(std::function<void()> onCancel) override
    {
        // Ends a dialog that is still open, so there is at most one and m_dialog is never
        // overwritten while in use.
        EndCancelDialog();
        wxWindow* main = DialogParentWindow();
        m_dialog = new CCancelRunDlg(main, std::move(onCancel));
        m_dialog->Show();
        if (main)
            main->Disable();
    }
    void EndCancelDialog() override
    {
        if (wxWindow* main = DialogParentWindow())
            main->Enable();
        if (m_dialog) {
            // Destroy defers the deletion of a top-level window, so this may run inside the
            // dialog's own button handler.
            m_dialog->Destroy();
            m_dialog = nullptr;
        }
    }

private:
    // Null while no run is shown; wxWidgets deletes the window after Destroy.
    CCancelRunDlg* m_dialog = nullptr;
};

} // namespace

IKeywordColoringHost& GetWxKeywordColoringHost()
{
    // Built at the first call.
    static CWxKeywordColoringHost host;
    return host;
}
