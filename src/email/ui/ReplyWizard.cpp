/*
 * Asks in a two-page modal wizard which e-mail's body a reply quotes. The first page offers the
 * answered e-mail's own body or an attached one, and its GetNext leads on only in the second case,
 * so otherwise the wizard ends there. The second page lists the attached e-mails. Page-changing
 * events store the choice in a local of RunReplyWizard, page-changed events refresh the buttons,
 * and the caller's pointer is written only after a finished run with a choice.
 */
#include "email/ui/ReplyWizard.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include "email/EMailData.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kFirstPage = 1553;
constexpr int kSecondPage = 1554;
constexpr int kOwnBody = 1339;
constexpr int kAttachedBody = 1340;
constexpr int kMessageList = 1552;

// The wizard creates its own buttons, so they are reached by window id; an id that is not found is
// passed over.
void EnableButton(wxWizard* wizard, int id, bool enable)
{
    if (wxWindow* button = wizard->FindWindow(id))
        button->Enable(enable);
}

// A closed envelope on the strip's green mask colour.
wxBitmap EMailIcon()
{
    wxBitmap bitmap(16, 16, 24);
    {
        // The inner scope ends the memory DC before the mask is built, because a bitmap should no
        // longer be selected into a DC when its pixels are read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 128, 0)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(90, 90, 90)));
        dc.SetBrush(wxBrush(wxColour(255, 255, 240)));
        dc.DrawRectangle(1, 3, 14, 10);
        dc.DrawLine(1, 3, 8, 9);
        dc.DrawLine(8, 9, 15, 3);
    }
    // The bitmap takes ownership of the mask. No drawing colour equals the green, so just the
    // background turns transparent.
    bitmap.SetMask(new wxMask(bitmap, wxColour(0, 128, 0)));
    return bitmap;
}

class CReplyWizardPage2;

// Not a wxWizardPageSimple, because the page that follows depends on the radio buttons at the
// moment Next is pressed.
class CReplyWizardPage1 final : public wxWizardPage
{
public:
    explicit CReplyWizardPage1(wxWizard* wizard) : wxWizardPage(wizard)
    {
        SetId(kFirstPage);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "The message you are replying to contains several e-mails as attachments."),
                   0, wxBOTTOM, 12);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Please, select message body used to create Reply"), 0,
                   wxBOTTOM, 8);
        m_own = new wxRadioButton(this, kOwnBody, "Use original message body", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
        m_attached = new wxRadioButton(this, kAttachedBody, "Use body of an attached e-mail");
        sizer->Add(m_own, 0, wxLEFT | wxBOTTOM, 8);
        sizer->Add(m_attached, 0, wxLEFT, 8);
        SetSizer(sizer);
        m_own->SetValue(true);
        // SetValue above sends no event, so the first label comes from the page-changed handler
        // and these bindings cover the later clicks.
        for (wxRadioButton* radio : {m_own, m_attached})
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateButtons(); });
    }
    void SetNextPage(wxWizardPage* next) { m_next = next; }
    bool UsesAttached() const { return m_attached->GetValue(); }
    wxWizardPage* GetPrev() const override { return nullptr; }
    // A null answer tells the wizard that this is the last page, so the forward button then
    // finishes instead of moving on.
    wxWizardPage* GetNext() const override { return UsesAttached() ? m_next : nullptr; }
    // Next with the attached body chosen, else Finish.
    void UpdateButtons()
    {
        auto* wizard = static_cast<wxWizard*>(GetParent());
        if (wxWindow* button = wizard->FindWindow(wxID_FORWARD))
            button->SetLabel(UsesAttached() ? "&Next >" : "&Finish");
    }

private:
    wxRadioButton* m_own = nullptr;
    wxRadioButton* m_attached = nullptr;
    wxWizardPage* m_next = nullptr;
};

class CReplyWizardPage2 final : public wxWizardPageSimple
{
public:
    CReplyWizardPage2(wxWizard* wizard, const std::vector<CEMailData*>& attached)
        : wxWizardPageSimple(wizard), m_attached(attached)
    {
        SetId(kSecondPage);
        const int width = FromDIP(360);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_list = new wxListCtrl(this, kMessageList, wxDefaultPosition, wxSize(width, FromDIP(160)),
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
        auto* images = new wxImageList(16, 16, true, 1);
        images->Add(EMailIcon());
        // AssignImageList hands the list to the control, which deletes it; the page keeps no
        // pointer.
        m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
        // The column leaves room for a vertical scroll bar, so that a long list needs no
        // horizontal one.
        m_list->InsertColumn(0, "Message", wxLIST_FORMAT_LEFT,
                             width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) - 4);
        // The item data carries the index into attached, which GetChosen reads back.
        for (size_t i = 0; i < attached.size(); ++i) {
            const long row = m_list->InsertItem(long(i), CodePageToWx(attached[i]->GetDisplayCaption(-1, false)), 0);
            m_list->SetItemData(row, long(i));
        }
        // The first row is selected before the handlers are bound, so building the page does not
        // touch the wizard's buttons.
        if (!attached.empty())
            m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        sizer->Add(m_list, 1, wxEXPAND);
        SetSizer(sizer);
        m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    }
    // Null when no row is selected: with three e-mails the index becomes 3, which fails the range
    // test.
    CEMailData* GetChosen() const
    {
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const size_t index = row < 0 ? m_attached.size() : size_t(m_list->GetItemData(row));
        return index < m_attached.size() ? m_attached[index] : nullptr;
    }
    // Back and Finish with a row selected, else Back only.
    void UpdateButtons()
    {
        auto* wizard = static_cast<wxWizard*>(GetParent());
        EnableButton(wizard, wxID_FORWARD, GetChosen() != nullptr);
        m_list->SetFocus();
    }

private:
    // A reference, not a copy: the caller's vector must outlive the page, which it does as the
    // wizard is a local of RunReplyWizard.
    const std::vector<CEMailData*>& m_attached;
    wxListCtrl* m_list = nullptr;
};

} // namespace

bool RunReplyWizard(CEMailData& answered, const std::vector<CEMailData*>& attached, CEMailData*& quoted)
{
    wxWizard wizard(nullptr, wxID_ANY, "Reply Wizard");
    auto* first = new CReplyWizardPage1(&wizard);
    auto* second = new CReplyWizardPage2(&wizard, attached);
    first->SetNextPage(second);
    second->SetPrev(first);
    // Both pages go into the sizer so that the page area is large enough for either.
    wizard.GetPageAreaSizer()->Add(first);
    wizard.GetPageAreaSizer()->Add(second);
    CEMailData* chosen = &answered;
    wizard.Bind(wxEVT_WIZARD_PAGE_CHANGED, [&](wxWizardEvent& event) {
        if (event.GetPage() == first)
            first->UpdateButtons();
        else if (event.GetPage() == second)
            second->UpdateButtons();
    });
    wizard.Bind(wxEVT_WIZARD_PAGE_CHANGING, [&](wxWizardEvent& event) {
        // Going back decides nothing. Finishing counts as a forward move, so the last page's
        // choice passes through here too.
        if (!event.GetDirection())
            return;
        if (event.GetPage() == second)
            chosen = second->GetChosen();
        else if (event.GetPage() == first && !first->UsesAttached())
            chosen = &answered;
        event.Skip();
    });
    // A null choice is answered like Cancel, and quoted keeps its former value in both cases.
    if (!wizard.RunWizard(first) || !chosen)
        return false;
    quoted = chosen;
    return true;
}
