/*
 * Recognises a phone number in text, shows it in a small modeless dialer window and hands it to
 * the desktop as a telephone link; it also holds the options page for the number formats.
 * DialPhoneNumberInText is the entry: it finds or creates the single CDialer, which keeps the
 * current number and format and queues a call until Initialise has shown the window. Both the
 * dialer and the options page work with the shared format list and location. The page edits a copy
 * of the formats, which replaces the shared list on OK.
 */
#include "dialogs/ui/DialerDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppSettings.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/OptionsDlg.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "email/DefaultMailProgram.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/Desktop.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr const char* kNoDialer = "The default dialer application was not found on your system.";
constexpr const char* kTelMimeType = "x-scheme-handler/tel";

// Holds the replacement set by SetPhoneHandOver. It is empty until one is set, and
// HandPhoneNumberToDesktop then uses the desktop.
PhoneHandOver& HandOver()
{
    static PhoneHandOver handOver;
    return handOver;
}

bool HasTelephoneHandler()
{
    std::string answer;
    if (RunDesktopTool({"xdg-mime", "query", "default", kTelMimeType}, &answer) != 0)
        return false;
    // A zero exit code alone does not prove that a handler exists: xdg-mime can succeed and print
    // nothing. Only an answer with something besides white space counts.
    return answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

void ShowStop(const std::string& text) { SafeMessageBox(text, Msg::Ok | Msg::IconStop); }

} // namespace

void SetPhoneHandOver(PhoneHandOver handOver) { HandOver() = std::move(handOver); }

// Returns true once the opener has started, which does not yet mean that a call was made. A number
// that yields no link returns false without a message.
bool HandPhoneNumberToDesktop(const std::string& number)
{
    // Only "+" and digits reach the opener: the number came from the user's text.
    const std::string uri = PhoneNumberUri(number);
    if (uri.empty())
        return false;
    // An installed hand-over replaces the desktop completely: the handler query and the messages
    // below are skipped, and its own result is returned.
    if (HandOver())
        return HandOver()(uri);
    if (!HasTelephoneHandler()) {
        ShowStop(kNoDialer);
        return false;
    }
    // The callback can come after this function has returned true, so its failure can only be
    // shown, not returned. CallAfter leaves the message box to the event loop instead of opening
    // it inside the callback, and wxTheApp is tested because the program may be ending by then.
    const bool started = OpenWithDesktopWatched(uri, [](int) {
        if (wxTheApp)
            wxTheApp->CallAfter([] { ShowStop(kNoDialer); });
    });
    if (!started)
        ShowStop(kNoDialer);
    return started;
}

// ---- Dialer window -----------------------------------------------------------------------------

CDialer* CDialer::s_instance = nullptr;

CDialer::CDialer(wxWindow* parent) : CFixPosDialog(parent, IDD, "Dialer", "CDialer")
{
    // Makes this the one dialer that later requests reuse. The window stays hidden until
    // Initialise.
    s_instance = this;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Dialing:"), 0, wxALIGN_CENTER_VERTICAL);
    m_numberBox = new wxComboBox(this, IDC_NUMBER, wxString(), wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                                 wxCB_DROPDOWN);
    grid->Add(m_numberBox, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Type: "), 0, wxALIGN_CENTER_VERTICAL);
    m_typeText = new wxStaticText(this, IDC_TYPE, wxString());
    grid->Add(m_typeText, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* dial = new wxButton(this, IDC_DIAL, "&Dial");
    m_closeButton = new wxButton(this, IDC_CLOSE, "&Close");
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    buttons->Add(dial, 0, wxRIGHT, 6);
    buttons->Add(m_closeButton, 0, wxRIGHT, 6);
    buttons->Add(help);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    dial->SetDefault();
    // Escape looks for a wxID_CANCEL button by default; this dialog has none, so Escape is tied to
    // Close.
    SetEscapeId(IDC_CLOSE);

    dial->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDialButton(); });
    m_closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(HelpTopic);
        ShowHelpTopic();
    });
    // The event is not skipped, so wxDialog's own close handling does not run and OnClose alone
    // destroys the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        SavePosition();
        OnClose();
    });
}

CDialer::~CDialer()
{
    // OnClose has usually cleared the pointer already, and a new dialer may have registered itself
    // before this one is deleted. The comparison keeps that newer pointer intact.
    if (s_instance == this)
        s_instance = nullptr;
}

// Second stage of opening, run once by DialPhoneNumberInText after it has looked for a number. It
// places and shows the window, then carries out the call that Dial queued in the meantime.
void CDialer::Initialise()
{
    RestorePosition();
    SetHelpTopic(HelpTopic);
    if (!m_bPositionRestored)
        CentreOnParent();
    Show();
    if (ThePhoneSpecList().IsEmpty())
        ShowStop("There are no phone number formats\rin the dialer options dialog. Choose Tools | Options | "
                 "Dialer\rand configure the formats.");
    // Must be set before the Dial below, which would otherwise queue the call again instead of
    // making it.
    initialised = true;
    ElementsHost().application.Get().FocusActivePane();
    FillRecentNumbers();
    if (dialPending) {
        dialPending = false;
        // Set after FillRecentNumbers, which selects the first recent number and so overwrites the
        // text of the box.
        m_numberBox->SetValue(CodePageToWx(number));
        m_typeText->SetLabel(CodePageToWx(spec.name));
        Dial(true);
    }
}

// Rebuilds the drop-down list from the shared recent numbers. Clearing and selecting also change
// the visible text, so a caller that wants another number shown must set it afterwards.
void CDialer::FillRecentNumbers()
{
    m_numberBox->Clear();
    for (const std::string& recent : TheRecentPhoneNumbers().GetNumbers())
        m_numberBox->Append(CodePageToWx(recent));
    if (!m_numberBox->IsListEmpty())
        m_numberBox->SetSelection(0);
}

// Looks for a number in the text at the caret, extended by the location settings if that option is
// on. Without a match the former number and format stay as they were. A match is remembered at
// once, but the controls are updated only after Initialise, which otherwise fills them itself.
bool CDialer::FindPhoneNumber(const std::string& text, int caret)
{
    CPhoneMatch match;
    if (!RecognizePhoneNumber(ThePhoneSpecList(), text, caret, theAppSettings.dialerExpandPhones, ThePhoneLocation(),
                              match))
        return false;
    number = match.number;
    spec = match.spec;
    TheRecentPhoneNumbers().Add(number);
    if (initialised) {
        FillRecentNumbers();
        m_numberBox->SetValue(CodePageToWx(number));
        m_typeText->SetLabel(CodePageToWx(spec.name));
    }
    return true;
}

// True means either handed over or queued: before Initialise the call is only noted in
// dialPending. Both a number and a format name are required, so a caller that sets the number
// itself must also set spec.
bool CDialer::Dial(bool /*checkTelephony*/)
{
    if (number.empty() || spec.name.empty())
        return false;
    if (!initialised) {
        dialPending = true;
        return true;
    }
    return HandPhoneNumberToDesktop(number);
}

void CDialer::OnDialButton()
{
    number = WxToCodePage(m_numberBox->GetValue());
    TheRecentPhoneNumbers().Add(number);
    // A typed number has no recognised format, but Dial refuses an empty format name, so it gets
    // this one.
    spec = CPhoneSpec("Manually entered", "");
    m_typeText->SetLabel(CodePageToWx(spec.name));
    FillRecentNumbers();
    if (!number.empty())
        Dial(false);
}

void CDialer::OnClose()
{
    m_closeButton->Enable(false);
    if (CElementData* current = CElementData::CurrentElement)
        current->ExitEditMode();
    // Destroy deletes a top-level window later, from the event loop. Clearing the pointer now
    // makes a request that arrives in between create a new dialer instead of reusing the one that
    // is going away.
    if (s_instance == this)
        s_instance = nullptr;
    Destroy();
}

// For a new dialer the order is find, Dial, Initialise: Dial only queues, and Initialise shows the
// window and then makes the call. An open dialer dials at once and is raised. If no number is
// found, nothing is dialed but the window still appears.
void DialPhoneNumberInText(const std::string& text, int caret)
{
    CDialer* dialer = CDialer::Instance();
    const bool created = dialer == nullptr;
    if (created)
        dialer = new CDialer(DialogParentWindow());
    if (dialer->FindPhoneNumber(text, caret))
        dialer->Dial(true);
    if (created)
        dialer->Initialise();
    else
        dialer->Raise();
}

// ---- Format entry dialog -----------------------------------------------------------------------

CSTEntryDlg::CSTEntryDlg(wxWindow* parent, const std::string& typeText, const std::string& formatText)
    : wxDialog(parent, IDD, "Spec Table Entry:"), type(typeText), format(formatText)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Type:"), 0, wxALIGN_CENTER_VERTICAL);
    m_type = new wxTextCtrl(this, IDC_TYPE, CodePageToWx(type), wxDefaultPosition, wxSize(220, -1));
    grid->Add(m_type, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Format:"), 0, wxALIGN_CENTER_VERTICAL);
    m_format = new wxTextCtrl(this, IDC_FORMAT, CodePageToWx(format), wxDefaultPosition, wxSize(220, -1));
    grid->Add(m_format, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 8);
    sizer->Add(NewOkCancelRow(this, COkCancelRow{.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
               wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
    SetHelpTopic(HelpTopic);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(HelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
}

// Takes over both fields only if neither is blank; otherwise the dialog stays open and type and
// format keep their old values. Only spaces are trimmed: in "  Local " first is 2 and last is 6,
// so 5 characters remain.
void CSTEntryDlg::OnOk()
{
    auto trimmed = [](const wxString& value) {
        std::string text = WxToCodePage(value);
        const size_t first = text.find_first_not_of(' ');
        const size_t last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    const std::string newType = trimmed(m_type->GetValue());
    const std::string newFormat = trimmed(m_format->GetValue());
    if (newType.empty() || newFormat.empty()) {
        ShowStop("Must have at least Type and Format.");
        return;
    }
    type = newType;
    format = newFormat;
    EndModal(wxID_OK);
}

// Repeats the dialog until the format is accepted or the user gives up. Each round starts with the
// text just entered, so a rejected format can be corrected instead of typed again. The caller's
// spec is written only on acceptance, so after Cancel it is unchanged, which ModifyEntry relies
// on.
int EditPhoneSpecEntry(CPhoneSpec& spec, wxWindow* parent)
{
    std::string type = spec.name;
    std::string format = spec.format;
    for (;;) {
        CSTEntryDlg dialog(parent, type, format);
        const int result = dialog.ShowModal();
        if (result != wxID_OK)
            return result;
        type = dialog.type;
        format = dialog.format;
        // FormatToPattern gets a copy, so format keeps the user's own text whatever the conversion
        // does to its argument.
        std::string pattern = format;
        if (FormatToPattern(pattern)) {
            spec = CPhoneSpec(type, format);
            return wxID_OK;
        }
        ShowStop("The phone number format contains illegal characters.");
    }
}

// ---- Options page 54 ---------------------------------------------------------------------------

namespace {

constexpr int kDialerPage = 54;

// Lets the format list update a wxListBox through IPhoneSpecLines without knowing wx. The box is
// created without sorting, so a line keeps the index at which it was inserted and that index can
// be used for m_working.
class CListBoxLines : public IPhoneSpecLines
{
public:
    explicit CListBoxLines(wxListBox& list) : m_list(list) {}
    void InsertLine(int index, const std::string& text) override
    {
        const wxString line = CodePageToWx(text);
        // An index at or past the end appends: with 3 lines, index 3 becomes the fourth line.
        if (index >= int(m_list.GetCount()))
            m_list.Append(line);
        else
            m_list.Insert(line, unsigned(index));
    }
    void RemoveLine(int index) override { m_list.Delete(unsigned(index)); }
    void Clear() override { m_list.Clear(); }
    void SelectLine(int index) override { m_list.SetSelection(index); }

private:
    wxListBox& m_list;
};

// Options page for the dialer. Adding, deleting and modifying formats changes m_working and the
// list box together, so that line i always stands for entry i; OnOK then copies m_working to the
// shared list.
class CDialerSetupPage : public COptionsPage
{
public:
    enum { IDD = 682, IDC_ENABLED = 1081, IDC_EXPAND = 1585, IDC_EXPAND_TEXT = 1625, IDC_LIST = 576,
           IDC_DEFAULT = 11, IDC_ADD = 620, IDC_DELETE = 622, IDC_MODIFY = 623, IDC_COUNTRY = 1626, IDC_CITY = 1627,
           IDC_TIP = CTipBoxHelper::kTipTextId, HelpTopic = 192 };

    explicit CDialerSetupPage(wxWindow* parent) : COptionsPage(parent, IDD, "Dialer"), m_tipBox(this, IDC_TIP)
    {
        m_working.CopyFrom(ThePhoneSpecList());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_enabled = AddBoldCheck(sizer, IDC_ENABLED, "&Enable dialer", theAppSettings.dialerEnabled);
        m_expand = AddBoldCheck(sizer, IDC_EXPAND, "Automatically extend phone numbers to match the canonical",
                                theAppSettings.dialerExpandPhones, wxLEFT | wxRIGHT | wxTOP);
        // Continues the label of the check box above on a second line, and is therefore enabled
        // and disabled along with it.
        m_expandText = new wxStaticText(this, IDC_EXPAND_TEXT, "format using current location settings. ");
        MakeLabelBold(m_expandText);
        sizer->Add(m_expandText, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
        auto* location = new wxFlexGridSizer(4, 6, 6);
        m_countryLabel = new wxStaticText(this, wxID_ANY, "Country code:");
        m_country = new wxTextCtrl(this, IDC_COUNTRY, CodePageToWx(ThePhoneLocation().countryCode),
                                   wxDefaultPosition, wxSize(60, -1));
        m_cityLabel = new wxStaticText(this, wxID_ANY, "City code:");
        m_city = new wxTextCtrl(this, IDC_CITY, CodePageToWx(ThePhoneLocation().cityCode), wxDefaultPosition,
                                wxSize(60, -1));
        location->Add(m_countryLabel, 0, wxALIGN_CENTER_VERTICAL);
        location->Add(m_country);
        location->Add(m_cityLabel, 0, wxALIGN_CENTER_VERTICAL);
        location->Add(m_city);
        sizer->Add(location, 0, wxALL, 6);
        auto* heading = new wxStaticText(this, wxID_ANY, "Type\t\tFormat");
        sizer->Add(heading, 0, wxLEFT | wxRIGHT, 6);
        m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(360, 140), 0, nullptr, wxLB_SINGLE);
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        m_default = new wxButton(this, IDC_DEFAULT, "De&fault");
        m_add = new wxButton(this, IDC_ADD, "&Add");
        m_delete = new wxButton(this, IDC_DELETE, "&Delete");
        m_modify = new wxButton(this, IDC_MODIFY, "&Modify");
        for (wxButton* button : {m_default, m_add, m_delete, m_modify})
            buttons->Add(button, 0, wxRIGHT, 6);
        sizer->Add(buttons, 0, wxALL, 6);
        auto* tip = new wxStaticText(this, IDC_TIP, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->Add(tip, 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(sizer);

        // Snapshot taken before any edit; OnCancel puts it back into m_working.
        m_saved.CopyFrom(m_working);
        CListBoxLines lines(*m_list);
        m_working.FillListBox(lines);
        EnableControls(m_enabled->GetValue());

        m_enabled->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            theAppSettings.dialerEnabled = m_enabled->GetValue();
            EnableControls(m_enabled->GetValue());
        });
        m_default->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaults(); });
        m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddEntry(); });
        m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteEntry(); });
        m_modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ModifyEntry(); });
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ModifyEntry(); });
        m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnListKey(event); });

        m_tipBox.SetTip(IDC_ENABLED, "Check this option to enable the Dialer feature");
        m_tipBox.SetTip(IDC_LIST,
                        "This list contains the Phone Number formats. Korvane can recognize phone numbers in the text "
                        "you enter by comparing series of digits to the formats listed here. You can modify the "
                        "default Phone Number formats or setup the new ones if the phone numbers you use do not "
                        "match any of the listed formats.");
        m_tipBox.SetTip(IDC_DEFAULT, "Click this button to restore the default phone number formats");
        m_tipBox.SetTip(IDC_ADD, "Click to add a new phone number format. In the dialog that appears enter the name "
                                 "of the format (i.e. Long Distance) and the format string.");
        m_tipBox.SetTip(IDC_DELETE, "Click to delete the selected phone number format");
        m_tipBox.SetTip(IDC_MODIFY, "Click to modify the selected phone number format");
        m_tipBox.SetTip(IDC_EXPAND,
                        "When this option is enabled, phone numbers will be appended to canonical format according to "
                        "the Location Settings. For example, numbers like \"555-5555\" will be appended to "
                        "\"+1 (201) 555-5555\" when dialing.");
        m_tipBox.Attach();
    }

    // An empty format list asks for a first format when the page is first shown: the dialog makes
    // every page when it opens, also those the user never looks at.
    void OnSetActive() override
    {
        SetHelpTopic(HelpTopic);
        if (m_shown)
            return;
        m_shown = true;
        // CallAfter lets the activation finish first, so the modal entry dialog opens from the
        // event loop and not in the middle of showing the page. m_shown is already set, so later
        // visits do not ask again.
        if (m_working.IsEmpty())
            CallAfter([this] { AddEntry(); });
    }

    // Publishes the edited formats, the extension option and the location codes. It accepts
    // whatever was entered, since Digits reduces the codes to plain digits.
    bool OnOK() override
    {
        ThePhoneSpecList().CopyFrom(m_working);
        theAppSettings.dialerExpandPhones = m_expand->GetValue();
        ThePhoneLocation().countryCode = Digits(m_country->GetValue());
        ThePhoneLocation().cityCode = Digits(m_city->GetValue());
        return true;
    }

    void OnCancel() override { m_working.CopyFrom(m_saved); }

    const CPhoneSpecList& GetWorking() const { return m_working; }

private:
    // Keeps the digits and drops everything else: "+1 (201)" becomes "1201", and text without
    // digits becomes empty.
    static std::string Digits(const wxString& value)
    {
        std::string digits;
        for (char c : WxToCodePage(value))
            if (c >= '0' && c <= '9')
                digits += c;
        return digits;
    }

    // The enable box itself is not in this list; disabled along with the others, it could not be
    // ticked again.
    void EnableControls(bool on)
    {
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_modify, m_delete, m_add, m_default, m_list,
                                                                  m_expand, m_expandText, m_country, m_city,
                                                                  m_countryLabel, m_cityLabel})
            control->Enable(on);
    }

    void RestoreDefaults()
    {
        CListBoxLines lines(*m_list);
        // RemoveAll is not given the lines object, so the list box has to be emptied separately
        // before it is filled again.
        lines.Clear();
        m_working.RemoveAll();
        m_working.InstallDefaults();
        m_working.FillListBox(lines);
    }

    void AddEntry()
    {
        CPhoneSpec spec;
        if (EditPhoneSpecEntry(spec, this) != wxID_OK)
            return;
        CListBoxLines lines(*m_list);
        // The sort order decides where the new entry lands, so the index returned by InsertSorted
        // is the one to select.
        lines.SelectLine(m_working.InsertSorted(spec, &lines));
    }

    void DeleteEntry()
    {
        const int selected = m_list->GetSelection();
        if (selected == wxNOT_FOUND)
            return;
        CListBoxLines lines(*m_list);
        m_working.RemoveAt(selected, &lines);
        if (m_working.IsEmpty())
            return;
        // Selects the entry that moved into the gap, or the new last one: after deleting index 2
        // of 3, two remain and min(2, 1) selects index 1. An emptied list has nothing to select,
        // hence the return above.
        lines.SelectLine(std::min(selected, m_working.GetSize() - 1));
    }

    // Takes the entry out, edits a copy and inserts it again, because a new name can change its
    // place in the order. The dialog's result needs no test: on Cancel the copy is unchanged, so
    // the same entry goes back in.
    void ModifyEntry()
    {
        const int selected = m_list->GetSelection();
        if (selected == wxNOT_FOUND)
            return;
        CPhoneSpec copy = m_working.At(selected);
        CListBoxLines lines(*m_list);
        m_working.RemoveAt(selected, &lines);
        EditPhoneSpecEntry(copy, this);
        lines.SelectLine(m_working.InsertSorted(copy, &lines));
    }

    // Handled keys return without Skip, so the list box does not act on them a second time; other
    // keys go on to it. With nothing selected, selected is -1, and both Up, max(0, -2), and Down,
    // min(count - 1, 0), go to the first line.
    void OnListKey(wxKeyEvent& event)
    {
        const int count = int(m_list->GetCount());
        const int selected = m_list->GetSelection();
        switch (event.GetKeyCode()) {
        case WXK_SPACE: ModifyEntry(); return;
        case WXK_UP:
            if (count > 0)
                m_list->SetSelection(std::max(0, selected - 1));
            return;
        case WXK_DOWN:
            if (count > 0)
                m_list->SetSelection(std::min(count - 1, selected + 1));
            return;
        case WXK_INSERT: AddEntry(); return;
        case WXK_DELETE: DeleteEntry(); return;
        default: event.Skip();
        }
    }

    CPhoneSpecList m_working;
    CPhoneSpecList m_saved;
    bool m_shown = false;
    CTipBoxHelper m_tipBox;
    wxCheckBox* m_enabled;
    wxCheckBox* m_expand;
    wxStaticText* m_expandText;
    wxStaticText* m_countryLabel;
    wxStaticText* m_cityLabel;
    wxTextCtrl* m_country;
    wxTextCtrl* m_city;
    wxListBox* m_list;
    wxButton *m_default, *m_add, *m_delete, *m_modify;
};

} // namespace

// Registers a function that makes the page, not a page, so no window exists until it is called
// with a parent. As a child window the new page is then deleted by that parent.
void RegisterDialerOptionsPage()
{
    RegisterOptionsPage(kDialerPage, [](wxWindow* parent) { return new CDialerSetupPage(parent); });
}
