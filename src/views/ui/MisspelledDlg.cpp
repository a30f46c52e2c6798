/*
 * Steps a spell check through a modeless dialog, with g_dialog pointing to the one open instance.
 * OpenMisspelledDialog takes the first step of a run and hands the run to StartRun. From there
 * Step shows the current word, a button sends its reply through Answer, and the step that comes
 * back goes to Step again until EndRun finishes and drops the run. m_run is therefore set only
 * while a check is going on, and m_ready decides whether the dialog closes with the run or stays
 * open in its Resume state. The language functions at namespace level work on whatever choice box
 * and speller they are given.
 */
#include "views/ui/MisspelledDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/gdicmn.h>

#include <cstdio>

#include "document/DocViewIface.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "views/Speller.h"

// SetProgressCaption passes this to snprintf with a single int, so the text may hold one %d, and a
// literal percent sign has to be doubled.
const char* const kSpellCheckCaption = "Spell checking... %d%% done";
const char* const kCorrectWordCaption = "Correct the misspelled word";

namespace {

// User-interface thread only.
CMisspelledDlg* g_dialog = nullptr;

wxString Wx(const std::string& text) { return CodePageToWx(text); }
std::string Text(const wxString& text) { return WxToCodePage(text); }

// Cuts the folders and the last extension: "dicts/user.dic" gives "user" and "a.b.dic" gives
// "a.b". A name whose only dot comes first, such as ".dic", is kept whole, so the result does not
// become empty.
std::string FileTitle(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

CMisspelledDlg* GetMisspelledDialog() { return g_dialog; }

CMisspelledDlg::CMisspelledDlg(wxWindow* parent, const std::string& captionFormat)
    : wxDialog(parent, SpellDlgId::Dialog, "Spell Checking...", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_captionFormat(captionFormat)
{
    g_dialog = this;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    m_language = new wxChoice(this, SpellDlgId::Language);
    left->Add(m_language, 0, wxEXPAND | wxALL, 4);
    left->Add(new wxStaticText(this, wxID_ANY, "Misspelled Word"), 0, wxLEFT | wxTOP, 4);
    m_word = new wxTextCtrl(this, SpellDlgId::Word, wxString(), wxDefaultPosition, wxSize(220, -1), wxTE_READONLY);
    left->Add(m_word, 0, wxEXPAND | wxALL, 4);
    left->Add(new wxStaticText(this, wxID_ANY, "Replace With"), 0, wxLEFT | wxTOP, 4);
    auto* replaceRow = new wxBoxSizer(wxHORIZONTAL);
    m_replaceWith = new wxTextCtrl(this, SpellDlgId::ReplaceWith, wxString(), wxDefaultPosition, wxSize(160, -1));
    replaceRow->Add(m_replaceWith, 1, wxALL, 4);
    auto* suggest = new wxButton(this, SpellDlgId::Suggest, "Spl", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    suggest->SetToolTip("New Suggestions");
    replaceRow->Add(suggest, 0, wxALL, 4);
    auto* synonyms = new wxButton(this, SpellDlgId::Synonyms, "Syn", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    synonyms->SetToolTip("Synonyms");
    replaceRow->Add(synonyms, 0, wxALL, 4);
    left->Add(replaceRow, 0, wxEXPAND);
    m_suggestions = new wxListBox(this, SpellDlgId::Suggestions, wxDefaultPosition, wxSize(220, 140));
    left->Add(m_suggestions, 1, wxEXPAND | wxALL, 4);
    top->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_ignore = new wxButton(this, SpellDlgId::Ignore, "&Ignore");
    m_ignoreAll = new wxButton(this, SpellDlgId::IgnoreAll, "I&gnore All");
    m_replace = new wxButton(this, SpellDlgId::Replace, "&Replace");
    m_replaceAll = new wxButton(this, SpellDlgId::ReplaceAll, "Replace &All");
    for (wxButton* button : {m_ignore, m_ignoreAll, m_replace, m_replaceAll})
        right->Add(button, 0, wxEXPAND | wxALL, 3);
    right->Add(new wxButton(this, SpellDlgId::Add, "Ad&d"), 0, wxEXPAND | wxALL, 3);
    m_dictionaries = new wxChoice(this, SpellDlgId::Dictionary);
    right->Add(m_dictionaries, 0, wxEXPAND | wxALL, 3);
    right->Add(new wxButton(this, SpellDlgId::Close, "&Close"), 0, wxEXPAND | wxALL, 3);
    right->Add(new wxButton(this, SpellDlgId::Help, "&Help"), 0, wxEXPAND | wxALL, 3);
    top->Add(right, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
    // Escape acts as a click on Close and so ends a running check through OnClose.
    SetEscapeId(SpellDlgId::Close);
    m_ignore->SetDefault();

    const POINT& remembered = theSpellerSettings.dialogPosition;
    // A saved place counts when at least one coordinate is above zero: {-300, 40} is applied,
    // while {0, 0} leaves the placement to wxWidgets.
    if (remembered.x > 0 || remembered.y > 0)
        Move(remembered.x, remembered.y);
    FillDictionaries();
    FillLanguages();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnIgnore(); }, SpellDlgId::Ignore);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(SpellAnswer::IgnoreAll); }, SpellDlgId::IgnoreAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        DocumentHost().editor.Get().TraceUserAction("Speller Replace");
        Answer(SpellAnswer::Replace);
    }, SpellDlgId::Replace);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(SpellAnswer::ReplaceAll); }, SpellDlgId::ReplaceAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, SpellDlgId::Add);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, SpellDlgId::Close);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kSpellingHelpTopic);
        ShowHelpTopic();
    }, SpellDlgId::Help);
    // The event is not skipped, so the default close handling does not run and the window goes
    // away only through Destroy in Dismiss.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    // Looks up the text in the replacement box, not the misspelled word, so the user can type a
    // closer guess and ask again.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_run)
            FillList(m_run->Speller().Suggestions(Text(m_replaceWith->GetValue())));
    }, SpellDlgId::Suggest);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::vector<std::string> list;
        if (CSpeller* speller = GetSpeller(); speller && speller->GetSynonyms(Text(m_replaceWith->GetValue()), list))
            FillList(list);
    }, SpellDlgId::Synonyms);
    // SetValue sends this event too, so the buttons also follow text that the code puts into the
    // box.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); }, SpellDlgId::ReplaceWith);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        const int n = m_suggestions->GetSelection();
        m_replaceWith->SetValue(n == wxNOT_FOUND ? wxString() : m_suggestions->GetString(static_cast<unsigned>(n)));
    }, SpellDlgId::Suggestions);
    // Answer sends the text of m_replaceWith, not the clicked entry. The enabled test keeps a
    // double click from replacing where the button could not, as with a read-only word.
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (m_replace->IsEnabled())
            Answer(SpellAnswer::Replace);
    }, SpellDlgId::Suggestions);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnLanguage(); }, SpellDlgId::Language);
    Bind(wxEVT_ACTIVATE, &CMisspelledDlg::OnActivate, this);
}

// Dismiss has normally dropped the run already; Finish here serves a dialog destroyed some other
// way, for example along with its parent. The comparison matters because destruction is delayed: a
// newer dialog may have registered itself in g_dialog by then, and its pointer must stay.
CMisspelledDlg::~CMisspelledDlg()
{
    if (m_run)
        m_run->Finish();
    if (g_dialog == this)
        g_dialog = nullptr;
}

int CMisspelledDlg::Message(const std::string& text, unsigned style)
{
    // A counter, not a flag, so that with nested boxes the suppression lasts until the outermost
    // one has closed.
    BeginModalAction();
    const int answer = SafeMessageBox(text, style);
    EndModalAction();
    return answer;
}

// The position in the box must equal the index given to GetDictionaryPath, because OnAdd computes
// the dictionary slot from it. Skipping or sorting entries here would send words to the wrong
// dictionary.
void CMisspelledDlg::FillDictionaries()
{
    m_dictionaries->Clear();
    for (int n = 0;; ++n) {
        const std::string path = GetDictionaryPath(theSpellerSettings, n);
        if (path.empty())
            break;
        m_dictionaries->Append(Wx(FileTitle(path)));
    }
    if (m_dictionaries->GetCount() > 0)
        m_dictionaries->SetSelection(0);
}

void CMisspelledDlg::FillLanguages()
{
    const CSpeller* speller = GetSpeller();
    FillSpellLanguages(m_language, speller ? speller->GetLanguage() : theSpellerSettings.language);
}

// Languages without a lexicon are left out, so a position in the box is no index into
// SpellLanguages; the code travels as the entry's client data instead. When current is not among
// the entries, nothing is selected and ChosenSpellLanguage returns 0.
void FillSpellLanguages(wxChoice* box, int current)
{
    box->Clear();
    for (const CSpellLanguage& language : SpellLanguages()) {
        if (!LexiconExists(language.code))
            continue;
        box->Append(language.name, reinterpret_cast<void*>(static_cast<intptr_t>(language.code)));
        if (language.code == current)
            box->SetSelection(static_cast<int>(box->GetCount()) - 1);
    }
}

int ChosenSpellLanguage(const wxChoice* box)
{
    const int n = box->GetSelection();
    return n == wxNOT_FOUND ? 0 : static_cast<int>(reinterpret_cast<intptr_t>(box->GetClientData(static_cast<unsigned>(n))));
}

bool SwitchSpellLanguage(CSpeller& speller, int chosen, const std::function<void(const std::string&)>& tell)
{
    // Read before Open, so that the language in use can be opened again after a failure.
    const int applied = speller.GetLanguage();
    // An Open that succeeds but leaves no dictionary slot counts as a failure too. The setting is
    // written only on success, so a language that would not start is not remembered.
    if (speller.Open(chosen) && speller.SlotCount() > 0) {
        theSpellerSettings.language = chosen;
        return true;
    }
    tell("The spell-checker language you chose\ncould not be started. Please verify that you have\nthe correct "
         "dictionary files and try again.");
    speller.Open(applied);
    return false;
}

// Takes over the run and undoes what EnterResumeState changed: m_ready, the label of the first
// button and the disabled controls. A run still in place is finished before its pointer is
// overwritten.
void CMisspelledDlg::StartRun(std::unique_ptr<CSpellRun> run, const std::string& captionFormat, SpellStep first,
                              SpellWordLocator locator)
{
    if (m_run)
        m_run->Finish();
    m_run = std::move(run);
    m_locator = std::move(locator);
    SetHelpTopic(kSpellingHelpTopic);
    m_captionFormat = captionFormat;
    m_ready = true;
    // No percentage of a run matches -1, so the caption is written even if this run starts at the
    // figure the last one ended on.
    m_lastPercent = -1;
    m_ignore->SetLabel("&Ignore");
    EnableWordControls(true);
    SetProgressCaption();
    // The run already stands on its first word, so Step shows that word without calling Next,
    // which would skip it.
    Step(first);
}

void CMisspelledDlg::SetProgressCaption()
{
    if (m_captionFormat.find('%') == std::string::npos) {
        SetTitle(Wx(m_captionFormat));
        return;
    }
    // With 50 of 200 passed this gives 25, shown as "Spell checking... 25% done". The 64-bit
    // product keeps large counts from overflowing, the lower bound of 1 prevents a division by
    // zero for an empty text, and the title is capped at 100 below.
    const int percent = m_run ? static_cast<int>(int64_t{m_run->Passed()} * 100 / std::max(m_run->Total(), 1)) : 0;
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    char caption[128];
    std::snprintf(caption, sizeof caption, m_captionFormat.c_str(), std::min(percent, 100));
    SetTitle(caption);
}

// Any step other than Asking ends the run.
void CMisspelledDlg::Step(SpellStep step)
{
    if (step == SpellStep::Asking && m_run) {
        SetProgressCaption();
        ShowWord();
        return;
    }
    EndRun();
}

void CMisspelledDlg::ShowWord()
{
    const CSpellWord& word = m_run->Current();
    // Has to be set before m_replaceWith, because each change there runs UpdateButtons, which
    // compares the two boxes.
    m_word->SetValue(Wx(word.text));
    std::vector<std::string> suggestions = m_run->Speller().Suggestions(word.text);
    FillList(suggestions);
    // A replacement the run already holds for this word wins over the first suggestion; with
    // neither, the box is emptied so that the text of the previous word does not linger.
    if (!word.replacement.empty())
        m_replaceWith->SetValue(Wx(word.replacement));
    else if (!suggestions.empty())
        m_replaceWith->SetValue(Wx(suggestions.front()));
    else
        m_replaceWith->SetValue(wxString());
    if (!suggestions.empty()) {
        m_suggestions->SetSelection(0);
        m_suggestions->SetFocus();
    } else {
        m_ignore->SetFocus();
    }
    UpdateButtons();
    // Done before Show, so that a new dialog does not appear on top of the word and then jump
    // away.
    MoveOffTheWord();
    if (!IsShown())
        Show();
}

void CMisspelledDlg::MoveOffTheWord()
{
    RECT word{};
    // Without a locator, or when it finds no place for the word, the dialog stays where it is.
    if (!m_locator || !m_run || !m_locator(m_run->Current(), &word))
        return;
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect own = GetScreenRect();
    // wxRect's right and bottom are the last pixels inside, while a RECT's lie one past them: left
    // 100 and width 300 give GetRight() 399 and a RECT right of 400.
    const RECT placed = PlaceSpellDialog(RECT{own.GetLeft(), own.GetTop(), own.GetRight() + 1, own.GetBottom() + 1}, word,
                                         RECT{screen.GetLeft(), screen.GetTop(), screen.GetRight() + 1, screen.GetBottom() + 1},
                                         false);
    if (placed.left != own.GetLeft() || placed.top != own.GetTop())
        Move(placed.left, placed.top);
}

void CMisspelledDlg::FillList(const std::vector<std::string>& entries)
{
    m_suggestions->Clear();
    for (const std::string& entry : entries)
        m_suggestions->Append(Wx(entry));
}

void CMisspelledDlg::UpdateButtons()
{
    if (!m_run || !m_ready)
        return;
    const wxString text = m_replaceWith->GetValue();
    const bool single = m_run->IsSingleWord();
    FindWindow(SpellDlgId::Suggest)->Enable(!text.empty());
    FindWindow(SpellDlgId::Synonyms)->Enable(!text.empty());
    // Replacing needs a text that differs from the word: "teh" with "the" enables the button,
    // while "teh" with "teh" or an empty box does not.
    const bool replace = !text.empty() && text != m_word->GetValue() && !m_run->Current().readOnly;
    m_replace->Enable(replace);
    m_replaceAll->Enable(replace && !single);
    m_ignoreAll->Enable(!single);
    // The default button follows, so that Enter does not land on a disabled Replace.
    if (replace)
        m_replace->SetDefault();
    else
        m_ignore->SetDefault();
}

// Language, Close and Help are not in the list and stay usable in the Resume state. Turning the
// controls on is only a first setting; UpdateButtons narrows it once a word is shown.
void CMisspelledDlg::EnableWordControls(bool on)
{
    const bool single = m_run && m_run->IsSingleWord();
    for (int id : {SpellDlgId::Word, SpellDlgId::ReplaceWith, SpellDlgId::Suggest, SpellDlgId::Synonyms,
                   SpellDlgId::Replace, SpellDlgId::Add, SpellDlgId::Dictionary, SpellDlgId::Suggestions})
        FindWindow(id)->Enable(on);
    m_ignoreAll->Enable(on && !single);
    m_replaceAll->Enable(on && !single);
    // Stays on in both states, since the same button serves as Resume.
    m_ignore->Enable(true);
}

// Sends the replacement text along with every kind of answer. The step that comes back may end the
// run and even dismiss the dialog, so callers must not use m_run or its word afterwards.
void CMisspelledDlg::Answer(int answer)
{
    if (!m_run || m_ending)
        return;
    Step(m_run->Answer(answer, Text(m_replaceWith->GetValue())));
}

void CMisspelledDlg::EndRun()
{
    if (!m_run || m_ending)
        return;
    m_ending = true;
    // Moved out of the member first, so that events handled during Finish or the message box find
    // no running check.
    std::unique_ptr<CSpellRun> run = std::move(m_run);
    run->Finish();
    // Read after Finish, and before reset destroys the run that holds it.
    const int result = run->Result();
    const bool single = run->IsSingleWord();
    run.reset();
    if (result > 0 && !single)
        Message("Done!", Msg::IconInformation);
    m_ending = false;
    // m_ready is false when EnterResumeState ended the run; the dialog then stays open to offer
    // Resume.
    if (m_ready)
        Dismiss();
}

// With a run this is Ignore; without one the button reads Resume, and the dialog closes if no new
// check can be requested.
void CMisspelledDlg::OnIgnore()
{
    if (m_run) {
        Answer(SpellAnswer::Ignore);
        return;
    }
    if (!StartOrContinue())
        Dismiss();
}

void CMisspelledDlg::OnAdd()
{
    if (!m_run)
        return;
    CSpeller& speller = m_run->Speller();
    const int box = m_dictionaries->GetSelection();
    if (box == wxNOT_FOUND || m_dictionaries->GetCount() == 0) {
        Message("No personal dictionaries were found. To add a word to a dictionary, you should create one first "
                "using the Tools | Options | Spelling | Add command",
                Msg::IconStop);
        return;
    }
    // The speller's main dictionaries occupy the first slots: with two of them, the second entry
    // of the box (index 1) is slot 3.
    if (speller.AddWord(box + speller.MainSlotCount(), m_run->Current().text) != SpellCode::Ok) {
        Message("Could not add the word to this dictionary!", Msg::IconStop);
        return;
    }
    // Once stored, the word needs no change in the text, so it is answered like an ignored one.
    // The failures above return without an answer and keep the same word on display.
    Answer(SpellAnswer::Ignore);
}

void CMisspelledDlg::OnClose()
{
    if (m_run) {
        // Makes EndRun dismiss the dialog after the run has ended.
        m_ready = true;
        Answer(SpellAnswer::Close);
        return;
    }
    Dismiss();
}

// Destroying a dialog waits for the next idle time; it is no longer the open one from now.
void CMisspelledDlg::Dismiss()
{
    // Covers a close that comes while a check is running, as through CloseMisspelledDialog; after
    // EndRun there is no run left here.
    if (m_run) {
        m_run->Finish();
        m_run.reset();
    }
    const wxPoint place = GetPosition();
    theSpellerSettings.dialogPosition = POINT{place.x, place.y};
    if (g_dialog == this)
        g_dialog = nullptr;
    Destroy();
}

void CMisspelledDlg::EnterResumeState()
{
    if (!m_run)
        return;
    EnableWordControls(false);
    m_ignore->SetLabel("&Resume");
    m_ignore->SetDefault();
    // Must precede Answer, which leads to EndRun: with m_ready still true, the dialog would be
    // dismissed instead of waiting for Resume.
    m_ready = false;
    Answer(SpellAnswer::Close);
}

// Resume: a new check of the current view's item, through its spell-check command.
bool CMisspelledDlg::StartOrContinue()
{
    if (m_run)
        return true;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!main || main == this)
        return false;
    // Set before the command is handled, because a new check that finds nothing to ask closes this
    // dialog only when IsReady returns true.
    m_ready = true;
    m_ignore->SetLabel("&Ignore");
    EnableWordControls(true);
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(ID_SPELL_CHECK_DIALOG));
    // The command is queued and runs after this button handler has returned, so true means that a
    // check was requested, not that one has begun.
    wxPostEvent(main, command);
    return true;
}

void CMisspelledDlg::OnLanguage()
{
    CSpeller* speller = GetSpeller();
    const int chosen = ChosenSpellLanguage(m_language);
    if (!speller || chosen == 0 || chosen == speller->GetLanguage())
        return;
    const bool started =
        SwitchSpellLanguage(*speller, chosen, [this](const std::string& text) { Message(text, Msg::IconStop); });
    // Puts the box back on the language the speller really uses.
    if (!started)
        FillLanguages();
    // The running check goes on with the new instance's dictionaries.
    if (m_run) {
        // Needed after a failure as well, since SwitchSpellLanguage has then opened the earlier
        // language anew. Only a changed language calls for new suggestions, hence the test before
        // ShowWord.
        speller->OpenUserDictionaries(theSpellerSettings);
        speller->CreateIgnoreReplace(ScratchDictionaryPath());
        if (started)
            ShowWord();
    }
}

void CMisspelledDlg::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive() || m_suppress > 0 || !m_run)
        return;
    // Only another window of the program taking over counts; the pointer leaving the screen's
    // windows (focus following the pointer) does not.
    CallAfter([this] {
        // Runs once the focus has settled. FindFocus returns null when another program has taken
        // over, and the check then goes on. The conditions are tested again because the run may
        // have ended or a message box may have opened since the event.
        wxWindow* focus = wxWindow::FindFocus();
        wxWindow* owner = focus ? wxGetTopLevelParent(focus) : nullptr;
        if (m_run && m_suppress == 0 && owner && owner != this)
            EnterResumeState();
    });
}

bool OpenMisspelledDialog(wxWindow* parent, std::unique_ptr<CSpellRun> run, const std::string& captionFormat,
                          SpellWordLocator locator)
{
    CMisspelledDlg* dialog = g_dialog;
    // A dialog without a run, as in the Resume state, passes this test and is used again for the
    // new check below.
    if (dialog && dialog->Run()) {
        dialog->Raise();
        return true;
    }
    // No window for a check that finds nothing to ask about.
    const SpellStep first = run->Next();
    if (first != SpellStep::Asking) {
        run->Finish();
        if (run->Result() > 0 && !run->IsSingleWord())
            SafeMessageBox("Done!", Msg::IconInformation);
        // After Resume the waiting dialog has nothing left to show and closes; one still in its
        // Resume state is not ready and stays.
        if (dialog && dialog->IsReady())
            dialog->Dismiss();
        return false;
    }
    if (!dialog)
        dialog = new CMisspelledDlg(parent, captionFormat);
    dialog->StartRun(std::move(run), captionFormat, first, std::move(locator));
    return g_dialog != nullptr;
}

void CloseMisspelledDialog()
{
    if (g_dialog)
        g_dialog->Dismiss();
}
