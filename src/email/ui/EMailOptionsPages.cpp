// The General, Receiving, Sending, Replying and Greetings pages of the "E-mail" options.

#include "email/ui/EMailOptionsPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "calendar/ui/CalendarUi.h"
#include "email/DefaultMailProgram.h"
#include "email/ui/EMailOptionsPagesParts.h"
#include "email/ui/EMailOptionsRules.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/ui/MailCharsetChoice.h"
#include "platform/ui/WxText.h"

#include <algorithm>

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 214;

// Common ground of the five pages here: one help topic and a labelled drop-down list. The
// inherited constructors let each page pass its own number and title on to COptionsPage.
class CEMailPageBase : public COptionsPage
{
public:
    using COptionsPage::COptionsPage;
    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

protected:
    // Adds a row with a bold label and a list, and returns the list for reading later. The
    // selected index is the stored value itself, so the order of the entries is part of the
    // setting's meaning: with "Plain Text" and "HTML", 0 is plain text and 1 is HTML. Inserting an
    // entry in the middle would change what saved settings mean.
    wxChoice* AddChoice(wxSizer* sizer, const char* label, std::initializer_list<const char*> entries, int selected)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* text = new wxStaticText(this, wxID_ANY, label);
        MakeLabelBold(text);
        row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        auto* choice = new wxChoice(this, wxID_ANY);
        for (const char* entry : entries)
            choice->Append(entry);
        choice->SetSelection(selected);
        row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxALL, kGap);
        return choice;
    }
};

// Edits m_values, a copy made from theAppSettings and the global sending code page, which is kept
// apart from the settings. Being the default mail program is a third source: it is asked of the
// system code and not held in m_values.
class CEMailGeneralPage : public CEMailPageBase
{
public:
    enum { IDD = 23146 };
    explicit CEMailGeneralPage(wxWindow* parent)
        : CEMailPageBase(parent, IDD, "General"), m_values(LoadEMailGeneralValues(theAppSettings, g_nSendingCodepage))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, "Lan&guage you use to write messages:");
        MakeLabelBold(label);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_charset = new wxChoice(this, wxID_ANY);
        // Fills the list and selects the present code page. OnOK turns the selection back into a
        // code page with the matching function, so the list position is never used as a value.
        FillCharsetComboBox(*m_charset, m_values.sendingCodepage);
        row->Add(m_charset, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxALL, kGap);
        // Asked once and remembered, so that OnOK can tell whether the user changed the box.
        m_wasDefault = IsDefaultMailClient();
        m_default = AddBoldCheck(sizer, wxID_ANY, "Set Korvane as &default application for sending email", m_wasDefault);
        // Checked and disabled once it is the default.
        m_default->Enable(!m_wasDefault);
        m_ctrlEnter = AddBoldCheck(sizer, wxID_ANY, "Enable sending an e-mail message by pressing Ctrl+Enter",
                                   m_values.ctrlEnterSending);
        m_abNew = AddBoldCheck(sizer, wxID_ANY, "Show address book for new messages created outside\nof a Delivery",
                               m_values.showAbForNewMessages);
        m_abForward = AddBoldCheck(sizer, wxID_ANY, "Show address book when forwarding a message", m_values.showAbWhenForward);
        m_icon = AddBoldCheck(sizer, wxID_ANY, "Show the New Mail icon in tray for new messages", m_values.showNewMailIcon);
        m_unread = AddBoldCheck(sizer, wxID_ANY, "Filter only unread e-mail when click on the New Mail icon",
                                m_values.filterUnreadOnIconClick);
        m_edit = AddBoldCheck(sizer, wxID_ANY, "Allow to edit Sent and Received E-mails", m_values.editSentAndReceived);
        m_format = AddChoice(sizer, "Compose new &message as", {"Plain Text", "HTML"}, m_values.defaultFormat);
        SetSizerAndFit(sizer);
    }

    // The page holds only boxes and lists, so there is no input to refuse and it always returns
    // true.
    bool OnOK() override
    {
        m_values.sendingCodepage = GetSelectedCharsetCodePage(*m_charset);
        m_values.ctrlEnterSending = m_ctrlEnter->GetValue();
        m_values.showAbForNewMessages = m_abNew->GetValue();
        m_values.showAbWhenForward = m_abForward->GetValue();
        m_values.showNewMailIcon = m_icon->GetValue();
        m_values.filterUnreadOnIconClick = m_unread->GetValue();
        m_values.editSentAndReceived = m_edit->GetValue();
        // GetSelection gives wxNOT_FOUND, which is -1, when nothing is selected; max turns that
        // into 0, the first entry. Real indexes pass unchanged.
        m_values.defaultFormat = std::max(0, m_format->GetSelection());
        // Starts as the current code page, so that value stands unless the store function replaces
        // it; the result is then copied back to the global.
        int codePage = g_nSendingCodepage;
        StoreEMailGeneralValues(m_values, theAppSettings, codePage);
        g_nSendingCodepage = codePage;
        // A box that began checked is also disabled and can't differ here. The call is therefore
        // made only when the user has just ticked it, with true as the argument; pressing OK
        // otherwise doesn't touch the registration.
        if (m_default->GetValue() != m_wasDefault)
            RegisterAsMailClient(m_default->GetValue());
        return true;
    }

private:
    CEMailGeneralValues m_values;
    bool m_wasDefault = false;
    wxChoice *m_charset, *m_format;
    wxCheckBox *m_default, *m_ctrlEnter, *m_abNew, *m_abForward, *m_icon, *m_unread, *m_edit;
};

// m_values is a live working copy here: each event that affects enabling reads all controls into
// it, and the enabling rules are computed from it. The application's settings change only in OnOK,
// after the size field has been accepted.
class CMailReceivingOptionsDialog : public CEMailPageBase
{
public:
    enum { IDD = 1259 };
    explicit CMailReceivingOptionsDialog(wxWindow* parent)
        : CEMailPageBase(parent, IDD, "Receiving"), m_values(LoadMailReceivingValues(theAppSettings))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_play = AddBoldCheck(sizer, wxID_ANY, "&Play the e-mail notification sound.", m_values.playSound);
        auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
        soundRow->Add(new wxStaticText(this, wxID_ANY, "Enter the wav file spec:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_sound = new wxTextCtrl(this, wxID_ANY, CodePageToWx(m_values.sound), wxDefaultPosition, wxSize(200, -1));
        soundRow->Add(m_sound, 1, wxALIGN_CENTER_VERTICAL);
        m_browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        soundRow->Add(m_browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        m_test = new wxButton(this, wxID_ANY, "&Test");
        soundRow->Add(m_test, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(soundRow, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
        m_attachmentText = AddBoldCheck(sizer, wxID_ANY, "For file attachments include file name as text",
                                        m_values.includeAttachmentAsText);
        m_htmlAttachment = AddBoldCheck(sizer, wxID_ANY, "Process HTML messages as attachments", m_values.processHtmlAsAttachment);
        m_progress = AddBoldCheck(sizer, wxID_ANY, "Show a progress bar during e-mail delivery", m_values.autoShowProgress);
        m_retry = AddBoldCheck(sizer, wxID_ANY, "Automatically re-try receiving e-mail when the connection\nis broken",
                               m_values.retryWhenBroken);
        m_review = AddChoice(sizer, "Review e-mails before downloading",
                             {"Do not review e-mails before downloading", "Show title of each e-mail message before downloading",
                              "Review list of e-mails before downloading"},
                             m_values.review);
        auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP starts a new group of radio buttons, and the next button without it joins
        // that group. The confirmation buttons further down begin their own, so choosing one there
        // doesn't clear the choice here.
        m_all = new wxRadioButton(this, wxID_ANY, "For all e-mails", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_big = new wxRadioButton(this, wxID_ANY, "For e-mails exceeding");
        (m_values.bigMessagesOnly ? m_big : m_all)->SetValue(true);
        m_size = new wxTextCtrl(this, wxID_ANY, wxString::Format("%u", m_values.sizeKb), wxDefaultPosition, wxSize(70, -1));
        sizeRow->Add(m_all, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        sizeRow->Add(m_big, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        sizeRow->Add(m_size, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        sizeRow->Add(new wxStaticText(this, wxID_ANY, "KB"), 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(sizeRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        auto* confirmRow = new wxBoxSizer(wxHORIZONTAL);
        auto* confirmLabel = new wxStaticText(this, wxID_ANY, "Send delivery confirmations:");
        MakeLabelBold(confirmLabel);
        confirmRow->Add(confirmLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        const char* confirmTexts[] = {"Always", "Ask me ", "Never "};
        // The button's index is the stored value: 0 for "Always", 1 for "Ask me" and 2 for
        // "Never". Reordering the texts would change the meaning of saved settings. Only the first
        // button carries the group flag.
        for (int i = 0; i < 3; ++i) {
            m_confirm[i] = new wxRadioButton(this, wxID_ANY, confirmTexts[i], wxDefaultPosition, wxDefaultSize,
                                             i == 0 ? wxRB_GROUP : 0);
            confirmRow->Add(m_confirm[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        }
        // The value is used directly as an array index, so it has to be from 0 to 2.
        m_confirm[m_values.deliveryConfirmation]->SetValue(true);
        sizer->Add(confirmRow, 0, wxALL, kGap);
        m_log = AddBoldCheck(sizer, wxID_ANY, "Log received e-mail location in the Outline", m_values.logLocation);
        SetSizerAndFit(sizer);

        // Must come after the last control is made, because ReadControls touches them all. It
        // passes true so that the sound row is set as well.
        ApplyEnabling(true);
        // Only the sound box passes true. The review list and the size radios don't affect the
        // sound row, so their events leave it alone.
        m_play->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(true); });
        m_review->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyEnabling(false); });
        m_all->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnabling(false); });
        m_big->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnabling(false); });
        m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
        m_test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Test(); });
    }

    bool OnValidate() override { return ReadOrRefuse(); }
    bool OnOK() override
    {
        if (!ReadOrRefuse())
            return false;
        StoreMailReceivingValues(m_values, theAppSettings);
        return true;
    }

private:
    // Used by both OnValidate and OnOK. The size is the one field that can fail, so the focus and
    // the message always concern it. OnOK reads again instead of relying on an earlier validation.
    bool ReadOrRefuse()
    {
        if (ReadControls())
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter an integer.", Msg::Ok | Msg::IconExclamation);
        m_size->SetFocus();
        m_size->SelectAll();
        SetRefusedField(m_size);
        return false;
    }
    // Copies the controls into m_values and returns false only when the size can't be read. The
    // size comes last on purpose for its callers: on failure the other values are already up to
    // date and sizeKb keeps its last good number.
    bool ReadControls()
    {
        m_values.playSound = m_play->GetValue();
        m_values.sound = WxToCodePage(m_sound->GetValue());
        m_values.includeAttachmentAsText = m_attachmentText->GetValue();
        m_values.processHtmlAsAttachment = m_htmlAttachment->GetValue();
        m_values.autoShowProgress = m_progress->GetValue();
        m_values.retryWhenBroken = m_retry->GetValue();
        // No selection counts as the first entry, which is not to review.
        m_values.review = std::max(0, m_review->GetSelection());
        m_values.bigMessagesOnly = m_big->GetValue() ? 1 : 0;
        // Keeps the index of the pressed button; if none were pressed, the former value would
        // stay.
        for (int i = 0; i < 3; ++i)
            if (m_confirm[i]->GetValue())
                m_values.deliveryConfirmation = i;
        m_values.logLocation = m_log->GetValue();
        unsigned long size = 0;
        // The text is trimmed on a copy and must be a whole number. Where unsigned long has 64
        // bits, the second test stops what uint32_t can't hold: 4294967295 is accepted and
        // 4294967296 refused, where the cast would have made it 0.
        if (!m_size->GetValue().Trim().Trim(false).ToULong(&size) || size > 0xFFFFFFFFul)
            return false;
        m_values.sizeKb = uint32_t(size);
        return true;
    }

    // The sound controls follow their check box; the review rules follow the list and radios.
    void ApplyEnabling(bool sound)
    {
        // The result is ignored on purpose: a half-typed size must not bring up a message or stop
        // the controls from following a click. The rules then run on the last size that could be
        // read.
        ReadControls();
        const CMailReceivingEnabling enabling = GetMailReceivingEnabling(m_values);
        if (sound) {
            m_sound->Enable(enabling.sound);
            m_browse->Enable(enabling.sound);
            m_test->Enable(enabling.sound);
        }
        m_all->Enable(enabling.radios);
        m_big->Enable(enabling.radios);
        m_size->Enable(enabling.size);
    }

    void Browse()
    {
        // Takes over a path typed since the last event, so the file dialog starts from what the
        // field shows.
        ReadControls();
        CFileChooser chooser("Open", false, wxFD_FILE_MUST_EXIST, 7, this);
        chooser.SetFilter("Wave files [*.wav]|*.wav|All files [*.*]|*.*||");
        chooser.m_path = m_values.sound;
        const bool chosen = chooser.DoModal() != 0;
        // The focus goes to the path field after a choice and after a cancel alike; only the text
        // depends on the answer.
        m_sound->SetFocus();
        if (chosen) {
            m_values.sound = chooser.m_path;
            // Field and m_values are set together, and ChangeValue sends no text event.
            m_sound->ChangeValue(CodePageToWx(m_values.sound));
        }
    }

    // A sound that names no file stands for a desktop sound: nothing here plays one.
    void Test()
    {
        // Reads the field first, so the sound tried is the one on screen, even before it is saved.
        // An empty name or a missing file does nothing.
        ReadControls();
        if (!m_values.sound.empty() && FileExists(m_values.sound.c_str()))
            PlaySoundFileNamed(m_values.sound.c_str());
    }

    CMailReceivingValues m_values;
    wxCheckBox *m_play, *m_attachmentText, *m_htmlAttachment, *m_progress, *m_retry, *m_log;
    wxTextCtrl *m_sound, *m_size;
    wxButton *m_browse, *m_test;
    wxChoice* m_review;
    wxRadioButton *m_all, *m_big;
    wxRadioButton* m_confirm[3];
};

// Most values come from theAppSettings, but 8-bit text and the Reply-To field live in two globals.
// Both are passed in when the values are loaded and copied back after storing, so m_values can
// treat all of them alike.
class CMailSendingOptionsDialog : public CEMailPageBase
{
public:
    enum { IDD = 1201 };
    explicit CMailSendingOptionsDialog(wxWindow* parent)
        : CEMailPageBase(parent, IDD, "Sending"),
          m_values(LoadMailSendingValues(theAppSettings, {g_bEnable8bit, g_bShowReplyToFieldWhileSending}))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_8bit = AddBoldCheck(sizer, wxID_ANY, "Enable &8-bit symbols in message body. ", m_values.enable8bit);
        m_replyTo = AddBoldCheck(sizer, wxID_ANY, "Show Reply-To Field of emails", m_values.showReplyTo);
        m_stay = AddBoldCheck(sizer, wxID_ANY, "Don't move message to \"Sent Items\" topic after sending", m_values.sendAndStay);
        m_footer = AddBoldCheck(sizer, wxID_ANY, "Enable default footer", m_values.defaultFooter);
        m_attachName = AddBoldCheck(sizer, wxID_ANY, "Include attachment file name also as text", m_values.attachmentNameAsText);
        m_retry = AddBoldCheck(sizer, wxID_ANY, "Automatically re-try sending e-mail message when the\nconnection is broken",
                               m_values.retryWhenBroken);
        m_progress = AddBoldCheck(sizer, wxID_ANY, "Automatically show e-mail delivery &progress dialog.", m_values.autoShowProgress);
        m_replace = AddBoldCheck(sizer, wxID_ANY, "&Prompt to replace e-mail attachments with their file names\nafter sending",
                                 m_values.replaceAttachmentsAfterSending);
        m_log = AddBoldCheck(sizer, wxID_ANY, "Log sent e-mail location in the Outline", m_values.logLocation);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, "Send da&ta in Korvane version");
        MakeLabelBold(label);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        m_version = new wxChoice(this, wxID_ANY);
        // The stored value is the position and not the number shown: 0 stands for "8" and 1 for
        // "9".
        m_version->Append("8");
        m_version->Append("9");
        m_version->SetSelection(m_values.versionIndex);
        row->Add(m_version, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        row->Add(new wxStaticText(this, wxID_ANY, "format"), 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
    }

    bool OnOK() override
    {
        m_values.enable8bit = m_8bit->GetValue();
        m_values.showReplyTo = m_replyTo->GetValue();
        m_values.sendAndStay = m_stay->GetValue();
        m_values.defaultFooter = m_footer->GetValue();
        m_values.attachmentNameAsText = m_attachName->GetValue();
        m_values.retryWhenBroken = m_retry->GetValue();
        m_values.autoShowProgress = m_progress->GetValue();
        m_values.replaceAttachmentsAfterSending = m_replace->GetValue();
        m_values.logLocation = m_log->GetValue();
        m_values.versionIndex = std::max(0, m_version->GetSelection());
        // Receives the two flags that belong to the globals. They are assigned only after the
        // store call has filled it in.
        CMailAccountSwitches switches;
        StoreMailSendingValues(m_values, theAppSettings, switches);
        g_bEnable8bit = switches.enable8bit;
        g_bShowReplyToFieldWhileSending = switches.showReplyTo;
        return true;
    }

private:
    CMailSendingValues m_values;
    wxCheckBox *m_8bit, *m_replyTo, *m_stay, *m_footer, *m_attachName, *m_retry, *m_progress, *m_replace, *m_log;
    wxChoice* m_version;
};

// The reply style and the place for attached data are both stored as positions, in a list and in a
// radio group. OnOK reads them back by the same order in which the constructor adds them.
class CMailReplyingOptionsDialog : public CEMailPageBase
{
public:
    enum { IDD = 1245 };
    explicit CMailReplyingOptionsDialog(wxWindow* parent)
        : CEMailPageBase(parent, IDD, "Replying"), m_values(LoadMailReplyingValues(theAppSettings))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_style = AddChoice(sizer, "When replying to message:",
                            {"Don't include original message", "Include original message", "Attach the original message",
                             "Include original message and indent text", "Include original message and prefix each line"},
                            m_values.style);
        m_defaultAccount = AddBoldCheck(sizer, wxID_ANY, "Use the From value of the default email account for\nnew e-mail messages",
                                        m_values.useDefaultAccount);
        m_htmlAsText = AddBoldCheck(sizer, wxID_ANY, "When replying to HTML emails use plain text\ninstead of HTML text",
                                    m_values.replyToHtmlAsText);
        m_date = AddBoldCheck(sizer, wxID_ANY, "Insert the date the original message was received into reply", m_values.insertDate);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, "Include any attached data in: ");
        MakeLabelBold(label);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        // A doubled ampersand shows as a single one in a label; a lone one would mark a shortcut
        // key.
        const char* texts[] = {"Original && Reply", "Reply only", "Original only"};
        for (int i = 0; i < 3; ++i) {
            m_embedded[i] = new wxRadioButton(this, wxID_ANY, texts[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            row->Add(m_embedded[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        }
        // embeddedData picks the button directly and so has to lie between 0 and 2: 1 presses
        // "Reply only".
        m_embedded[m_values.embeddedData]->SetValue(true);
        sizer->Add(row, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
    }

    bool OnOK() override
    {
        // An empty selection (-1) is stored as 0, which means the original isn't included.
        m_values.style = std::max(0, m_style->GetSelection());
        m_values.useDefaultAccount = m_defaultAccount->GetValue();
        m_values.replyToHtmlAsText = m_htmlAsText->GetValue();
        m_values.insertDate = m_date->GetValue();
        // Buttons in one group exclude each other, so at most one index is taken; without any, the
        // loaded value remains.
        for (int i = 0; i < 3; ++i)
            if (m_embedded[i]->GetValue())
                m_values.embeddedData = i;
        StoreMailReplyingValues(m_values, theAppSettings);
        return true;
    }

private:
    CMailReplyingValues m_values;
    wxChoice* m_style;
    wxCheckBox *m_defaultAccount, *m_htmlAsText, *m_date;
    wxRadioButton* m_embedded[3];
};

// Two texts for new messages and the switch that applies them outside Deliveries. The texts are
// held in the program's code page and converted for the controls, then back again in OnOK.
// Placeholders are stored as typed; nothing here replaces or checks them.
class CEMailTxtToInsert : public CEMailPageBase
{
public:
    enum { IDD = 23147 };
    explicit CEMailTxtToInsert(wxWindow* parent)
        : CEMailPageBase(parent, IDD, "Greetings"), m_values(LoadMailGreetingValues(theAppSettings))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "The texts may hold @FIRST and @LAST for the recipient's first and last name."),
                   0, wxALL, kGap);
        m_beforeLabel = new wxStaticText(this, wxID_ANY, "Text to insert &before:");
        sizer->Add(m_beforeLabel, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        m_before = new wxTextCtrl(this, wxID_ANY, CodePageToWx(m_values.before), wxDefaultPosition, wxSize(360, 70),
                                  wxTE_MULTILINE);
        sizer->Add(m_before, 0, wxEXPAND | wxALL, kGap);
        m_afterLabel = new wxStaticText(this, wxID_ANY, "Text to insert &after:");
        sizer->Add(m_afterLabel, 0, wxLEFT | wxRIGHT, kGap);
        m_after = new wxTextCtrl(this, wxID_ANY, CodePageToWx(m_values.after), wxDefaultPosition, wxSize(360, 70),
                                 wxTE_MULTILINE);
        sizer->Add(m_after, 0, wxEXPAND | wxALL, kGap);
        m_apply = AddBoldCheck(sizer, wxID_ANY,
                               "A&pply greeting and ending text to new e-mail messages that are created outside of Deliveries.",
                               m_values.applyOutsideDeliveries);
        SetSizerAndFit(sizer);
        // Sets the labels for the loaded state; the event handler bound next runs only on a click
        // by the user.
        ApplyEnabling();
        m_apply->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    }

    bool OnOK() override
    {
        m_values.before = WxToCodePage(m_before->GetValue());
        m_values.after = WxToCodePage(m_after->GetValue());
        // The texts above are stored whatever this box says, so switching it off doesn't lose
        // them.
        m_values.applyOutsideDeliveries = m_apply->GetValue();
        StoreMailGreetingValues(m_values, theAppSettings);
        return true;
    }

private:
    // Only the labels follow the box; the texts stay editable.
    void ApplyEnabling()
    {
        m_beforeLabel->Enable(m_apply->GetValue());
        m_afterLabel->Enable(m_apply->GetValue());
    }

    CMailGreetingValues m_values;
    wxStaticText *m_beforeLabel, *m_afterLabel;
    wxTextCtrl *m_before, *m_after;
    wxCheckBox* m_apply;
};

} // namespace

// Registers the makers of the five pages here and then those of the format pages, so one call
// covers both groups. The number given to the registry is separate from the IDD that a page passes
// to its base class: the General page is 34 here and 23146 there.
void RegisterEMailOptionsPages()
{
    RegisterOptionsPage(34, [](wxWindow* parent) { return new CEMailGeneralPage(parent); });
    RegisterOptionsPage(31, [](wxWindow* parent) { return new CMailReceivingOptionsDialog(parent); });
    RegisterOptionsPage(32, [](wxWindow* parent) { return new CMailSendingOptionsDialog(parent); });
    RegisterOptionsPage(33, [](wxWindow* parent) { return new CMailReplyingOptionsDialog(parent); });
    RegisterOptionsPage(36, [](wxWindow* parent) { return new CEMailTxtToInsert(parent); });
    RegisterEMailFormatPages();
}
