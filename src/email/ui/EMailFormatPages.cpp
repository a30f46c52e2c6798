// The E-mail Format, E-mail Selector Grid and Local Mail pages of the Options dialog.
#include "email/ui/EMailOptionsPagesParts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "elements/ElemData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/ui/EMailOptionsRules.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"

namespace {

constexpr int kGap = 6;
constexpr int kEMailHelpTopic = 214;
constexpr int kLocalMailHelpTopic = 205;

// One check box of a header group. The bit is a position in the visibility flags: IsShown(bit)
// sets the box when the page is built, and Store shifts 1 by it to build the mask, so both
// directions depend on the same number.
struct CHeaderBox {
    int id;
    const char* text;
    int bit;
};

// The boxes of each kind of message, by control id; the bits without a box are kept.
constexpr CHeaderBox kNewBoxes[] = {{1581, "Subject", 0}, {1551, "From", 1}, {1582, "To", 2},
                                    {1583, "Cc", 3},      {1584, "Bcc", 4},  {1585, "Reply-To", 5}};
// Bit 6 has a box here and bit 7 has none; the sent group below is the other way round. Store
// hands over the kind of message along with the mask, so that the merge can tell which bits the
// page governs.
constexpr CHeaderBox kIncomingBoxes[] = {{1003, "Subject", 0}, {1552, "From", 1},     {1132, "To", 2},  {1133, "Cc", 3},
                                         {1134, "Bcc", 4},     {1555, "Reply-To", 5}, {1343, "Time", 6}};
constexpr CHeaderBox kOutgoingBoxes[] = {{1004, "Subject", 0}, {1553, "From", 1},     {1135, "To", 2},  {1136, "Cc", 3},
                                         {1137, "Bcc", 4},     {1558, "Reply-To", 5}, {1559, "Sent", 7}};

// Three groups of header boxes and the image switch. The header accessors return references, so
// Store changes the shared visibility objects in place; nothing is written before OnOK, and
// leaving the dialog without it keeps the old flags.
class CMailFormatOptionsDialog : public COptionsPage
{
public:
    enum { IDD = 1550, IDC_EXTERNAL_IMAGES = 1636 };
    explicit CMailFormatOptionsDialog(wxWindow* parent) : COptionsPage(parent, IDD, "E-mail Format")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        AddKind(columns, m_new, "New e-mail messages", kNewBoxes, NewEMailHeaders(),
                "Select Fields which you would like to appear in all new e-mail messages which you create. For example, if "
                "you don't need to send copies of e-mail to other recipients you can uncheck the \"CC\" and \"BCC\" options");
        AddKind(columns, m_incoming, "Received e-mail messages", kIncomingBoxes, IncomingEMailHeaders(),
                "Select Fields which you would like to appear in all incoming e-mail messages. For example, check the "
                "\"Time\" option to view the time when the e-mail message was received");
        AddKind(columns, m_outgoing, "Sent e-mail messages", kOutgoingBoxes, OutgoingEMailHeaders(),
                "Select Fields which you would like to appear in all sent e-mail messages. For example, check the "
                "\"Sent\" option to view the time when the e-mail message was sent");
        sizer->Add(columns, 0, wxALL, kGap);
        m_images = AddBoldCheck(sizer, IDC_EXTERNAL_IMAGES, "Show externally referenced images for HTML e-mail",
                                theAppSettings.showExternallyReferencedImages);
        SetSizerAndFit(sizer);
    }

    void OnSetActive() override { SetHelpTopic(kEMailHelpTopic); }

    // There is no free text to refuse, so this always succeeds. The open e-mail is rebuilt last,
    // when the three sets of flags and the image setting already hold their new values.
    bool OnOK() override
    {
        Store(m_new, NewEMailHeaders(), EMailKind::New);
        Store(m_incoming, IncomingEMailHeaders(), EMailKind::Incoming);
        Store(m_outgoing, OutgoingEMailHeaders(), EMailKind::Outgoing);
        theAppSettings.showExternallyReferencedImages = m_images->GetValue();
        RebuildOpenEMail();
        return true;
    }

private:
    // The boxes of one group, each paired with its bit. The pointers only refer to the controls:
    // wxWidgets destroys child windows together with their parent.
    struct CKindBoxes {
        std::vector<std::pair<wxCheckBox*, int>> boxes;
    };

    // N is deduced from the table passed in, so a table can grow without a separate count. Each
    // box is created as a child of the static box, starts from the flags in force, and is
    // remembered in kind for Store to read later.
    template <size_t N>
    void AddKind(wxSizer* sizer, CKindBoxes& kind, const char* caption, const CHeaderBox (&boxes)[N],
                 const EMailHeaderVisibility& shown, const char* tip)
    {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, caption);
        // The box is measured by its boxes alone; its caption must fit too.
        group->SetMinSize(wxSize(group->GetStaticBox()->GetTextExtent(caption).x + 4 * kGap, -1));
        for (const CHeaderBox& box : boxes) {
            auto* check = new wxCheckBox(group->GetStaticBox(), box.id, box.text);
            check->SetValue(shown.IsShown(box.bit));
            check->SetToolTip(tip);
            group->Add(check, 0, wxALL, 2);
            kind.boxes.emplace_back(check, box.bit);
        }
        sizer->Add(group, 0, wxRIGHT | wxEXPAND, kGap);
    }

    static void Store(const CKindBoxes& kind, EMailHeaderVisibility& shown, EMailKind which)
    {
        // Collects the checked boxes as a mask: Subject (bit 0) and To (bit 2) alone give 1 | 4 =
        // 5. The cast is there because | works on int. The mask says nothing about bits that have
        // no box, so it is merged into the old flags rather than assigned.
        uint8_t boxes = 0;
        for (const auto& [check, bit] : kind.boxes)
            if (check->GetValue())
                boxes = uint8_t(boxes | (1u << bit));
        shown.flags = MergeHeaderBits(shown.flags, boxes, which);
    }

    CKindBoxes m_new, m_incoming, m_outgoing;
    wxCheckBox* m_images;
};

// Edits the column list in m_lines; the list box is only a view of it. Line i of the control is
// always m_lines[i], because Fill rebuilds the control in that order after each move. Check marks
// are copied back as they are clicked, and OnOK saves from m_lines without asking the control.
class CEMailGridOptionsDlg : public COptionsPage
{
public:
    enum { IDD = 1357, IDC_LIST = 1351, IDC_UP = 485, IDC_DOWN = 490, IDC_MAX_LEN = 1373 };
    CEMailGridOptionsDlg(wxWindow* parent, const std::string& columns, int maxColumnLen)
        : COptionsPage(parent, IDD, "E-mail Selector Grid"), m_lines(GridColumnLines(columns))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(this, wxID_ANY, "Default columns of e-mail selector grids:");
        MakeLabelBold(label);
        sizer->Add(label, 0, wxALL, kGap);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_list = new wxCheckListBox(this, IDC_LIST, wxDefaultPosition, wxSize(200, 170));
        row->Add(m_list, 1, wxEXPAND | wxRIGHT, kGap);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        m_up = new wxButton(this, IDC_UP, "Up");
        m_down = new wxButton(this, IDC_DOWN, "Down");
        buttons->Add(m_up, 0, wxBOTTOM, kGap);
        buttons->Add(m_down, 0);
        row->Add(buttons, 0);
        sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
        auto* lenRow = new wxBoxSizer(wxHORIZONTAL);
        auto* lenLabel = new wxStaticText(this, wxID_ANY, "Maximum column length");
        MakeLabelBold(lenLabel);
        lenRow->Add(lenLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_maxLen = new wxTextCtrl(this, IDC_MAX_LEN, wxString::Format("%d", maxColumnLen), wxDefaultPosition, wxSize(60, -1));
        m_maxLen->SetToolTip("Specify the maximum width of a single column in the E-mail Selector Grid");
        lenRow->Add(m_maxLen, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(lenRow, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        // Needs the list and both buttons to exist, since Fill ends in ApplyEnabling. With -1 no
        // line is selected at first.
        Fill(-1);
        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
        // Keeps the mark in m_lines at once. Otherwise the next Up or Down would rebuild the list
        // from m_lines and lose the click.
        m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
            const int line = event.GetInt();
            if (line >= 0 && line < int(m_lines.size()))
                m_lines[size_t(line)].checked = m_list->IsChecked(unsigned(line));
        });
        m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(-1); });
        m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(1); });
    }

    void OnSetActive() override { SetHelpTopic(kEMailHelpTopic); }

    // Only tests the length field and drops the number; OnOK reads the field again for the value
    // it stores.
    bool OnValidate() override
    {
        long maxLen = 0;
        return ReadMaxLength(maxLen);
    }
    bool OnOK() override
    {
        long maxLen = 0;
        if (!ReadMaxLength(maxLen))
            return false;
        AppHost().gridHeaderSettings.Get().SetDefaultGridColumns(GridColumnText(m_lines), int(maxLen));
        return true;
    }

private:
    // Shared by OnValidate and OnOK. On failure it shows the message, puts the focus on the field
    // with its text selected, and returns false so the caller stops.
    bool ReadMaxLength(long& maxLen)
    {
        // GetValue returns a copy, so trimming doesn't alter what the user sees. The whole text
        // must be a number: " 40 " gives 40, while "4x" or an empty field is refused. The range
        // test matters where long has 64 bits: 3000000000 would parse there but not fit the int
        // that OnOK casts to. Zero and negative numbers pass.
        if (m_maxLen->GetValue().Trim().Trim(false).ToLong(&maxLen) && maxLen >= INT32_MIN && maxLen <= INT32_MAX)
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter an integer.", Msg::Ok | Msg::IconExclamation);
        m_maxLen->SetFocus();
        m_maxLen->SelectAll();
        SetRefusedField(m_maxLen);
        return false;
    }

    // Rebuilds the control from m_lines. Clear drops the selection, so a moved line has to be
    // selected again by its new index; that lets repeated clicks on Up or Down carry the same line
    // along.
    void Fill(int selected)
    {
        m_list->Clear();
        for (const CGridColumnLine& line : m_lines) {
            const unsigned at = m_list->Append(CodePageToWx(line.text));
            m_list->Check(at, line.checked);
        }
        if (selected >= 0)
            m_list->SetSelection(selected);
        // Selecting a line from code sends no list box event, so the buttons are brought up to
        // date by hand.
        ApplyEnabling();
    }

    void ApplyEnabling()
    {
        const CUpDownEnabling enabling = GetGridLineEnabling(int(m_lines.size()), m_list->GetSelection());
        m_up->Enable(enabling.up);
        m_down->Enable(enabling.down);
    }

    void Move(int step)
    {
        // A negative result means that nothing moved, and the list is then left alone. Otherwise
        // it is the line's new index, which Fill selects.
        const int moved = MoveGridColumnLine(m_lines, m_list->GetSelection(), step);
        if (moved >= 0)
            Fill(moved);
    }

    std::vector<CGridColumnLine> m_lines;
    wxCheckListBox* m_list;
    wxButton *m_up, *m_down;
    wxTextCtrl* m_maxLen;
};

// Works on m_values, a copy of the local mail settings taken when the page is built. The controls
// start from it, and OnOK reads them back into it before storing, so theAppSettings stays as it
// was until then.
class CEMailPage : public COptionsPage
{
public:
    enum { IDD = 681, IDC_CHECK = 531, IDC_MINUTES = 529, IDC_PATH = 527, IDC_BROWSE = 1030, IDC_AUTO_LOAD = 937,
           IDC_MINUTES_LABEL = 1625, IDC_PATH_LABEL = 1627 };
    explicit CEMailPage(wxWindow* parent) : COptionsPage(parent, IDD, "Local Mail"), m_values(LoadLocalMailValues(theAppSettings))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_check = new wxCheckBox(this, IDC_CHECK, "&Check Local Mail every");
        m_check->SetValue(m_values.check);
        MakeLabelBold(m_check);
        m_check->SetToolTip("When this option is enabled, Korvane will check your local mail after the specified period of time");
        row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_minutes = new wxTextCtrl(this, IDC_MINUTES, wxString::Format("%d", m_values.minutes), wxDefaultPosition, wxSize(50, -1));
        m_minutes->SetToolTip("If you've checked the\"Check File Mail every ...\" option, in this edit box you can specify a "
                              "timeout for checking  Local Mail File");
        row->Add(m_minutes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_minutesLabel = new wxStaticText(this, IDC_MINUTES_LABEL, "Minutes");
        MakeLabelBold(m_minutesLabel);
        row->Add(m_minutesLabel, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxALL, kGap);
        m_pathLabel = new wxStaticText(this, IDC_PATH_LABEL, "Your Local Mail file:");
        sizer->Add(m_pathLabel, 0, wxLEFT | wxRIGHT, kGap);
        auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
        m_path = new wxTextCtrl(this, IDC_PATH, CodePageToWx(m_values.path), wxDefaultPosition, wxSize(280, -1));
        m_path->SetToolTip("Enter the path to your Local Mail file here");
        pathRow->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_browse = new wxButton(this, IDC_BROWSE, "&Browse...");
        MakeLabelBold(m_browse);
        m_browse->SetToolTip("Click to select the existing file on disk");
        pathRow->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(pathRow, 0, wxEXPAND | wxALL, kGap);
        m_autoLoad = new wxCheckBox(this, IDC_AUTO_LOAD, "When you get mail &deliver it automatically");
        m_autoLoad->SetValue(m_values.autoLoad);
        MakeLabelBold(m_autoLoad);
        m_autoLoad->SetToolTip("Korvane can notify you when you receive new Local Mail. Enable this option to deliver mail "
                               "automatically or disable to receive it manually.");
        sizer->Add(m_autoLoad, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        // Called once by hand, because SetValue on a check box sends no event and the controls
        // must match the loaded state from the start.
        ApplyEnabling();
        m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
        m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    }

    void OnSetActive() override { SetHelpTopic(kLocalMailHelpTopic); }

    bool OnValidate() override
    {
        long minutes = 0;
        return ReadMinutes(minutes);
    }
    // The minutes are read first, so a refused number returns before any member of m_values has
    // changed. They are tested even when the check box is off.
    bool OnOK() override
    {
        long minutes = 0;
        if (!ReadMinutes(minutes))
            return false;
        m_values.check = m_check->GetValue();
        m_values.minutes = int(minutes);
        m_values.path = WxToCodePage(m_path->GetValue());
        m_values.autoLoad = m_autoLoad->GetValue();
        // A file that cannot be made has been reported; the settings are stored all the same.
        PrepareLocalMailValues(m_values);
        StoreLocalMailValues(m_values, theAppSettings);
        return true;
    }

private:
    bool ReadMinutes(long& minutes)
    {
        // The interval rule sees only text that parsed as a whole number; empty or mixed text
        // fails before it. The rule also keeps the later cast to int within range.
        if (m_minutes->GetValue().Trim().Trim(false).ToLong(&minutes) && IsLocalMailIntervalValid(minutes))
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter an integer between 1 and 999.", Msg::Ok | Msg::IconExclamation);
        m_minutes->SetFocus();
        m_minutes->SelectAll();
        SetRefusedField(m_minutes);
        return false;
    }

    void ApplyEnabling()
    {
        const bool on = m_check->GetValue();
        // The casts give the braced list a single element type; with mixed pointer types the range
        // could not be deduced.
        for (wxWindow* control : {static_cast<wxWindow*>(m_minutes), static_cast<wxWindow*>(m_path),
                                  static_cast<wxWindow*>(m_browse), static_cast<wxWindow*>(m_autoLoad),
                                  static_cast<wxWindow*>(m_pathLabel)})
            control->Enable(on);
    }

    // Picks a file for the path field only; the setting itself changes in OnOK. The dialog starts
    // from the text now in the field, not from the stored path.
    void Browse()
    {
        // The third argument is 0 here, without wxFD_FILE_MUST_EXIST, so a name that doesn't exist
        // yet can come back and is handled below.
        CFileChooser chooser("Open", false, 0, 1, this);
        chooser.SetFilter("Korvane Bases [*.kvb]|*.kvb|All files [*.*]|*.*||");
        chooser.m_path = WxToCodePage(m_path->GetValue());
        if (chooser.DoModal() == 0)
            return;
        std::string path = chooser.m_path;
        // An existing file is taken as it is; a new name is taken only if its file can be created.
        // When that fails, the field keeps its former text.
        if (!FileExists(path.c_str()) && !CreateLocalMailFile(path))
            return;
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        m_path->ChangeValue(CodePageToWx(path));
    }

    CLocalMailValues m_values;
    wxCheckBox *m_check, *m_autoLoad;
    wxTextCtrl *m_minutes, *m_path;
    wxStaticText *m_minutesLabel, *m_pathLabel;
    wxButton* m_browse;
};

} // namespace

// The lambdas are makers: a page is built when one is called, with the parent passed to it, so it
// starts from the settings of that moment.
void RegisterEMailFormatPages()
{
    RegisterOptionsPage(37, [](wxWindow* parent) { return new CMailFormatOptionsDialog(parent); });
    // The return type is spelled out because the lambda returns either nullptr or a page pointer,
    // from which no common type could be deduced. Without default columns there is nothing to
    // edit, and no page is made.
    RegisterOptionsPage(38, [](wxWindow* parent) -> COptionsPage* {
        std::string columns;
        int maxColumnLen = 0;
        if (!AppHost().gridHeaderSettings.Get().GetDefaultGridColumns(columns, maxColumnLen))
            return nullptr;
        return new CEMailGridOptionsDlg(parent, columns, maxColumnLen);
    });
    RegisterOptionsPage(46, [](wxWindow* parent) { return new CEMailPage(parent); });
}
