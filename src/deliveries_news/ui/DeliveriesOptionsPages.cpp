/*
 * Builds two pages of the options sheet, one for sorting mail into deliveries and one for
 * collecting undeliverable addresses. Both work on a copy of the settings: the constructor loads
 * it and fills the controls, and OnOK reads the controls and stores it. Until OnOK runs, changes
 * on a page stay in its controls and its copy. Which controls of the first page are enabled is
 * decided by GetDeliveriesEnabling, outside the window code.
 */
#include "deliveries_news/ui/DeliveriesOptionsPages.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "deliveries_news/ui/DeliveriesPageRules.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 214;

// The page for sorting mail into deliveries and for the New Mail icon. Its check boxes and radio
// buttons are read by ReadControls, both for enabling and for storing, while the minutes are read
// by OnOK alone.
class CDeliveriesPage : public COptionsPage
{
public:
    enum {
        IDD = 23145,
        IDC_SORT = 1149,
        IDC_CREATE = 1150,
        IDC_CREATE_IN_FILTER = 1151,
        IDC_SORT_IN_FILTER = 1313,
        IDC_ICON_GROUP = 1642,
        IDC_SHOW = 1588,
        IDC_DONT_SHOW = 1590,
        IDC_WAIT = 1591,
        IDC_MINUTES = 1589,
        IDC_MINUTES_LABEL = 1625,
        IDC_SEND_DROPPED = 1211,
        IDC_MOVE_SENT = 1547,
    };

    // The values are loaded before the body runs, because the controls take their first state from
    // them.
    explicit CDeliveriesPage(wxWindow* parent) : COptionsPage(parent, IDD, "Deliveries"), m_values(LoadDeliveriesValues(theAppSettings))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_sort = AddBoldCheck(sizer, IDC_SORT, "Sort incoming e-mails into &Deliveries", m_values.sortIntoDeliveries);
        AddExplanation(sizer, "This helps to organize your e-mail automatically so that all messages from a single person are "
                              "kept together in the same topic. Delivery items also allow you to add recipients to E-mail "
                              "Address Book.");
        m_create = AddBoldCheck(sizer, IDC_CREATE, "&Create new Delivery if there is no matching one", m_values.createNewDeliveries);
        m_createInFilter = AddBoldCheck(sizer, IDC_CREATE_IN_FILTER,
                                        "Create new Delivery for incoming message, if the message is placed into Filter",
                                        m_values.createNewInFilter);
        m_sortInFilter = AddBoldCheck(sizer, IDC_SORT_IN_FILTER, "Sort into Delivery if it is located in the &Filter",
                                      m_values.sortIntoFilterDeliveries);
        AddExplanation(sizer, "Uncheck this option if you want messages arriving into a Filter to stay out of the Deliveries "
                              "located inside the Filter.");

        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "When all e-mail is received into new Deliveries");
        group->GetStaticBox()->SetId(IDC_ICON_GROUP);
        wxWindow* box = group->GetStaticBox();
        // wxRB_GROUP begins a new group. The two radio buttons made after it without that flag
        // join it, so choosing one clears the others.
        m_show = new wxRadioButton(box, IDC_SHOW, "Show New Mail Icon", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_dontShow = new wxRadioButton(box, IDC_DONT_SHOW, "Don't show New Mail Icon");
        auto* waitRow = new wxBoxSizer(wxHORIZONTAL);
        m_wait = new wxRadioButton(box, IDC_WAIT, "Wait");
        m_minutes = new wxTextCtrl(box, IDC_MINUTES, wxString::Format("%d", m_values.minutes), wxDefaultPosition, wxSize(50, -1));
        auto* minutesLabel = new wxStaticText(box, IDC_MINUTES_LABEL, "minutes before showing New Mail Icon");
        for (wxWindow* bold : {static_cast<wxWindow*>(m_show), static_cast<wxWindow*>(m_dontShow),
                               static_cast<wxWindow*>(m_wait), static_cast<wxWindow*>(minutesLabel)})
            MakeLabelBold(bold);
        waitRow->Add(m_wait, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        waitRow->Add(m_minutes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        waitRow->Add(minutesLabel, 0, wxALIGN_CENTER_VERTICAL);
        group->Add(m_show, 0, wxALL, 2);
        group->Add(m_dontShow, 0, wxALL, 2);
        group->Add(waitRow, 0, wxALL, 2);
        sizer->Add(group, 0, wxEXPAND | wxALL, kGap);
        // Needs the three radio buttons to exist, since Radio returns one of their pointers.
        Radio(m_values.icon)->SetValue(true);
        // After its controls: they would take the bold font as their first and be measured short.
        MakeLabelBold(group->GetStaticBox());

        m_sendDropped = AddBoldCheck(sizer, IDC_SEND_DROPPED, "&Send items dropped into Delivery", m_values.sendDropped);
        m_moveSent = AddBoldCheck(sizer, IDC_MOVE_SENT, "Mo&ve sent messages to corresponding delivery", m_values.moveSentToDelivery);
        SetSizerAndFit(sizer);

        // Setting values from code sends no click event, so the first enabling is done by hand. It
        // must follow the creation of the last check box, because ReadControls reads them all
        // through their pointers.
        ApplyEnabling();
        // A change of these two boxes or of a radio button works out the enabling anew.
        m_sort->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
        m_create->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
        for (wxRadioButton* radio : {m_show, m_dontShow, m_wait})
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnabling(); });
    }

    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

    // The minutes are taken as a number without a range; the page never keeps the sheet open.
    bool OnOK() override
    {
        ReadControls();
        long minutes = 0;
        // Blanks are cut at both ends and the whole rest must be a number: " 15 " gives 15, while
        // "5 min", "abc" and an empty field give 0.
        m_values.minutes = m_minutes->GetValue().Trim().Trim(false).ToLong(&minutes) ? int(minutes) : 0;
        StoreDeliveriesValues(m_values, theAppSettings);
        return true;
    }

private:
    void AddExplanation(wxSizer* sizer, const char* text)
    {
        auto* label = new wxStaticText(this, wxID_ANY, text);
        // Wrapping at 420 pixels keeps the long sentences from stretching the page, whose size is
        // fitted to its contents at the end of the constructor.
        label->Wrap(420);
        sizer->Add(label, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    }

    wxRadioButton* Radio(ENewMailIconChoice choice) const
    {
        switch (choice) {
        case ENewMailIconChoice::DontShow: return m_dontShow;
        case ENewMailIconChoice::Wait: return m_wait;
        case ENewMailIconChoice::Show: break;
        }
        // Show is also the answer for a value outside the three choices, so the result is never
        // null once the controls exist.
        return m_show;
    }

    // Copies the state of the check boxes and radio buttons into m_values. The minutes are left
    // out, so m_values.minutes keeps its loaded number until OnOK.
    void ReadControls()
    {
        m_values.sortIntoDeliveries = m_sort->GetValue();
        m_values.createNewDeliveries = m_create->GetValue();
        m_values.createNewInFilter = m_createInFilter->GetValue();
        m_values.sortIntoFilterDeliveries = m_sortInFilter->GetValue();
        // Wait is tested first, then Don't show; with neither set the choice is Show.
        m_values.icon = m_wait->GetValue()       ? ENewMailIconChoice::Wait
                        : m_dontShow->GetValue() ? ENewMailIconChoice::DontShow
                                                 : ENewMailIconChoice::Show;
        m_values.sendDropped = m_sendDropped->GetValue();
        m_values.moveSentToDelivery = m_moveSent->GetValue();
    }

    // Reads the controls first, so that the rules see the click that has just happened rather than
    // the loaded values. Disabling a control does not change its state: a box that is checked but
    // greyed out is still read as checked and stored by OnOK.
    void ApplyEnabling()
    {
        ReadControls();
        const CDeliveriesEnabling enabling = GetDeliveriesEnabling(m_values);
        m_create->Enable(enabling.dependents);
        m_createInFilter->Enable(enabling.dependents);
        m_sortInFilter->Enable(enabling.dependents);
        for (wxRadioButton* radio : {m_show, m_dontShow, m_wait})
            radio->Enable(enabling.radios);
        m_minutes->Enable(enabling.minutes);
    }

    // The page's own copy of the settings; theAppSettings is written only by OnOK.
    CDeliveriesValues m_values;
    // The controls belong to their wxWidgets parent windows, which destroy them; the page must not
    // delete them.
    wxCheckBox *m_sort, *m_create, *m_createInFilter, *m_sortInFilter, *m_sendDropped, *m_moveSent;
    wxRadioButton *m_show, *m_dontShow, *m_wait;
    wxTextCtrl* m_minutes;
};

// The page for collecting undeliverable addresses. It loads from and stores to the program's one
// sorter directly, so the sorter must be reachable when the page is made and when OK is pressed.
class CEMailUndeliverableDlg : public COptionsPage
{
public:
    enum { IDD = 1564, IDC_COLLECT = 1580, IDC_KEYWORDS = 1363 };
    explicit CEMailUndeliverableDlg(wxWindow* parent)
        : COptionsPage(parent, IDD, "Undeliverable E-mail"), m_values(LoadUndeliverableValues(UndeliverableEMailSorter()))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_collect = AddBoldCheck(sizer, IDC_COLLECT, "&Collect undeliverable addresses into topic", m_values.collect);
        auto* label = new wxStaticText(this, wxID_ANY, "&Keywords:");
        MakeLabelBold(label);
        sizer->Add(label, 0, wxLEFT | wxRIGHT, kGap);
        // Several lines are needed because the sorter takes one keyword a line. The text is
        // converted from the code page here and back again in OnOK.
        m_keywords = new wxTextCtrl(this, IDC_KEYWORDS, CodePageToWx(m_values.keywords), wxDefaultPosition, wxSize(320, 120),
                                    wxTE_MULTILINE);
        sizer->Add(m_keywords, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        // Done once by hand for the loaded state; afterwards the check box's event keeps the field
        // in step with it.
        m_keywords->Enable(m_collect->GetValue());
        m_collect->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_keywords->Enable(m_collect->GetValue()); });
    }

    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

    // The keywords are stored even while collecting is off.
    bool OnOK() override
    {
        m_values.collect = m_collect->GetValue();
        m_values.keywords = WxToCodePage(m_keywords->GetValue());
        StoreUndeliverableValues(m_values, UndeliverableEMailSorter());
        return true;
    }

private:
    CUndeliverableValues m_values;
    wxCheckBox* m_collect;
    wxTextCtrl* m_keywords;
};

} // namespace

// Registers a function that makes the page, not a page: the controls are built and the settings
// loaded only when that function is called with a parent window.
void RegisterDeliveriesOptionsPages()
{
    RegisterOptionsPage(35, [](wxWindow* parent) { return new CDeliveriesPage(parent); });
    RegisterOptionsPage(39, [](wxWindow* parent) { return new CEMailUndeliverableDlg(parent); });
}
