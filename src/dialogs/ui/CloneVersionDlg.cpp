/*
 * Lets the user pick one of several conflicting clone versions from a list of their paths. The
 * constructor fills one row per version and stores the version's index in the row; OnOk turns the
 * selected row back into an element and leaves it in m_chosen. ChooseCloneVersion runs the dialog
 * and returns that pointer, and ChooseCloneVersionIndex translates it into a position for callers
 * that work with indexes. The elements are only pointed to, so they must outlive the dialog.
 */
#include "dialogs/ui/CloneVersionDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "selector/ui/SelectorIcons.h"

// Walks from the item up to the topmost parent and puts each caption in front of the path so far:
// captions C, then B, then A give "C", "B\C", "A\B\C". A null item gives an empty path.
std::string GetItemPath(CElementData* item)
{
    std::string path;
    for (CElementData* e = item; e; e = e->GetParentElement())
        path = path.empty() ? e->GetCaption() : e->GetCaption() + "\\" + path;
    return path;
}

CCloneVersionDlg::CCloneVersionDlg(wxWindow* parent, const std::vector<CElementData*>& versions)
    : wxDialog(parent, IDD, "Conflicting Clone versions found", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU), // no close box: the dialog ends with OK or Escape
      m_versions(versions)
{
    // The message names the last version in the vector. The test for an empty vector is needed
    // because back() is undefined there.
    const std::string caption = versions.empty() ? std::string() : versions.back()->GetDisplayCaptionDefault();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, IDC_TEXT,
                                  CodePageToWx("Korvane has found a Clone of the '" + caption +
                                               "' which conflicts with other Clones (data in this Clone doesn't "
                                               "match other Clones)."));
    text->Wrap(420);
    column->Add(text, 0, wxALL, 10);
    auto* explanation = new wxStaticText(
        this, wxID_ANY,
        "This can happen if the problem Clone was stored in a closed File while other Clones were modified. From the "
        "list below you can select the most current version of the Cloned item and use it as a main one.");
    explanation->Wrap(420);
    column->Add(explanation, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_list = new wxListCtrl(this, IDC_VERSIONS, wxDefaultPosition, wxSize(420, 140), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_images = std::make_unique<wxImageList>(16, 16, true, 17);
    for (const wxBitmap& icon : SelectorIconSet())
        m_images->Add(icon);
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_list->AppendColumn("Element", wxLIST_FORMAT_LEFT, 200);
    for (size_t i = 0; i < versions.size(); ++i) {
        // Kind icons count from 1 and image list entries from 0, so kind icon 1 shows image 0.
        const long row =
            m_list->InsertItem(m_list->GetItemCount(), CodePageToWx(GetItemPath(versions[i])), versions[i]->GetKindIcon() - 1);
        // OnOk finds the version through this index, so it does not depend on the row's position.
        m_list->SetItemData(row, long(i));
    }
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* aside = new wxStaticText(this, wxID_ANY,
                                   "Other copies will be saved in the \"Conflicting Clones\" topic under the Overview.");
    aside->Wrap(420);
    column->Add(aside, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    buttons->Add(help);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(column);
    // Without a Cancel button Escape would press OK: it ends the dialog without a choice.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    CentreOnParent();
}

// The list control does not own the image list set this way. Members are destroyed before the base
// class deletes the child windows, so the list must let go of m_images here or it would hold a
// dangling pointer.
CCloneVersionDlg::~CCloneVersionDlg() { m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL); }

void CCloneVersionDlg::OnOk()
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // Nothing is selected at first; without a selection the dialog stays open.
    if (row < 0) {
        SafeMessageBox("Please, select item in the list.", Msg::Ok);
        return;
    }
    m_chosen = m_versions[size_t(m_list->GetItemData(row))];
    EndModal(wxID_OK);
}

CElementData* ChooseCloneVersion(const std::vector<CElementData*>& versions)
{
    CCloneVersionDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, versions);
    return dialog.ShowModal() == wxID_OK ? dialog.m_chosen : nullptr;
}

int ChooseCloneVersionIndex(const std::vector<CElementData*>& versions)
{
    CElementData* chosen = ChooseCloneVersion(versions);
    const auto at = std::find(versions.begin(), versions.end(), chosen);
    // Escape gives a null choice and so -1. If an element is listed twice, the first position is
    // returned.
    return chosen && at != versions.end() ? int(at - versions.begin()) : -1;
}
