#include "dialogs/ui/InsertSymbolDlg.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "dialogs/InsertSymbols.h"
#include "foundation/HelpTopic.h"
#include "platform/CodePage.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

constexpr int kList = 1373;
constexpr int kHelpTopic = 245;

class CInsertSymbolDlg : public wxDialog
{
public:
    explicit CInsertSymbolDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Symbol")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_list = new wxListBox(this, kList, wxDefaultPosition, wxSize(300, 320), 0, nullptr, wxLB_EXTENDED);
        wxFont font = GetFont();
        font.SetFaceName("Courier New");
        font.SetPointSize(10);
        m_list->SetFont(font);
        for (const CSymbolEntry& entry : SymbolTable()) {
            const std::string character = ConvertCodePage(std::string(1, static_cast<char>(entry.code)), 1252, CP_ACP);
            m_list->Append(CodePageToWx(character + "   " + entry.name));
        }
        m_list->SetSelection(GetRememberedSymbol());
        sizer->Add(m_list, 1, wxEXPAND | wxALL, 6);
        sizer->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&Insert", .cancelText = "&Cancel",
                                         .okDefault = false}),
                   0, wxALIGN_RIGHT | wxALL, 2);
        SetSizerAndFit(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, wxID_OK);
        Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnInsert(); }, kList);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
    }

    std::string m_text;

private:
    void OnInsert()
    {
        wxArrayInt selected;
        if (m_list->GetSelections(selected) == 0)
            return;
        std::vector<int> chosen(selected.begin(), selected.end());
        m_text = SymbolsText(chosen);
        RememberSymbol(*std::min_element(chosen.begin(), chosen.end()));
        EndModal(wxID_OK);
    }

    wxListBox* m_list = nullptr;
};

} // namespace

bool PickSymbols(std::string& text)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const int previousTopic = GetHelpTopic();
    SetHelpTopic(kHelpTopic);
    CInsertSymbolDlg dialog(top);
    const bool chosen = dialog.ShowModal() == wxID_OK && !dialog.m_text.empty();
    if (previousTopic != 0)
        SetHelpTopic(previousTopic);
    if (chosen)
        text = dialog.m_text;
    return chosen;
}
