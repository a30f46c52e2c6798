/*
 * Lets the user edit the spelling options, the user dictionaries and their words. Changes to
 * words, dictionaries and language take effect at once in the speller or the settings, while the
 * four check boxes wait for TransferDataFromWindow. Refreshing runs down a chain: FillDictionaries
 * selects a row and calls OnDictionarySelected, which calls FillWords, which loads m_entries and
 * calls ShowEntries. Two parallels must hold: dictionary row n stands for path n and for speller
 * slot MainSlotCount() + n, and word row i stands for m_entries[i]. m_filling mutes the handlers
 * while the code itself changes the controls.
 */
#include "views/ui/SpellingPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <unistd.h>

#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "views/Speller.h"
#include "views/SpellingOptions.h"
#include "views/ui/MisspelledDlg.h"

namespace {

// The settings and the speller work with code page strings and the controls with wxString, so text
// is converted wherever it enters or leaves a control.
wxString Wx(const std::string& text) { return CodePageToWx(text); }
std::string Text(const wxString& text) { return WxToCodePage(text); }

constexpr size_t kDisplayCharacters = 60;

wxStaticText* BoldLabel(wxWindow* parent, const char* text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    MakeLabelBold(label);
    return label;
}

// The index is that of m_options and must be 0 to 3; it is not checked. Index 2 gives null because
// warnMisspelledWords is not reached through an int pointer, and TransferDataFromWindow stores it
// separately.
int* OptionField(int index)
{
    CSpellerSettings& s = theSpellerSettings;
    int* fields[] = {&s.checkDocCaptions, &s.checkTopicCaptions, nullptr, &s.alwaysHighlightMisspelledWords};
    return fields[index];
}

} // namespace

CSpellingPage::CSpellingPage(wxWindow* parent) : wxPanel(parent, SpellPageId::Page)
{
    // Without an open speller the page still appears, but m_opened stays false and the destructor
    // then closes nothing.
    if (CSpeller* speller = GetSpeller(); speller && speller->IsOpen()) {
        speller->RemoveIgnoreReplace(ScratchDictionaryPath());
        std::vector<std::string> failed;
        // A dictionary that fails to open is reported and does not keep the page from being built.
        speller->OpenUserDictionaries(theSpellerSettings, &failed);
        for (const std::string& path : failed)
            SafeMessageBox("Could not open dictionary: " + path, Msg::IconExclamation);
        m_opened = true;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The order matters: m_options is read by position here, in OptionField and in
    // TransferDataFromWindow.
    static const std::pair<int, const char*> options[] = {
        {SpellPageId::NoteCaptions, "Include &Note captions when checking spelling"},
        {SpellPageId::TopicCaptions, "Include &Topic captions when checking spelling"},
        {SpellPageId::WarnWhenTyping, "Automatically offer to correct misspelled words when typing"},
        {SpellPageId::Highlight, "Always &highlight misspelled words"},
    };
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new wxCheckBox(this, options[i].first, options[i].second);
        MakeLabelBold(m_options[i]);
        top->Add(m_options[i], 0, wxALL, 3);
    }
    m_options[0]->SetValue(theSpellerSettings.checkDocCaptions != 0);
    m_options[1]->SetValue(theSpellerSettings.checkTopicCaptions != 0);
    m_options[2]->SetValue(theSpellerSettings.warnMisspelledWords);
    m_options[3]->SetValue(theSpellerSettings.alwaysHighlightMisspelledWords != 0);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(BoldLabel(this, "Language"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_language = new wxChoice(this, SpellPageId::Language);
    languageRow->Add(m_language, 1, wxALL, 3);
    top->Add(languageRow, 0, wxEXPAND);

    top->Add(BoldLabel(this, "Dictionaries"), 0, wxLEFT | wxTOP, 3);
    auto* dictionaryRow = new wxBoxSizer(wxHORIZONTAL);
    m_dictionaries = new wxListBox(this, SpellPageId::Dictionaries, wxDefaultPosition, wxSize(320, 70));
    dictionaryRow->Add(m_dictionaries, 1, wxEXPAND | wxALL, 3);
    auto* dictionaryButtons = new wxBoxSizer(wxVERTICAL);
    dictionaryButtons->Add(new wxButton(this, SpellPageId::AddDictionary, "Add"), 0, wxEXPAND | wxALL, 2);
    dictionaryButtons->Add(new wxButton(this, SpellPageId::DeleteDictionary, "Delete"), 0, wxEXPAND | wxALL, 2);
    m_setDefault = new wxButton(this, SpellPageId::SetDefault, "&Set Default");
    dictionaryButtons->Add(m_setDefault, 0, wxEXPAND | wxALL, 2);
    dictionaryRow->Add(dictionaryButtons, 0);
    top->Add(dictionaryRow, 0, wxEXPAND);

    auto* fields = new wxFlexGridSizer(2, 3, 3);
    fields->AddGrowableCol(1);
    fields->Add(BoldLabel(this, "Word"), 0, wxALIGN_CENTER_VERTICAL);
    m_word = new wxTextCtrl(this, SpellPageId::Word);
    fields->Add(m_word, 1, wxEXPAND);
    fields->Add(BoldLabel(this, "Replace By"), 0, wxALIGN_CENTER_VERTICAL);
    m_replacement = new wxTextCtrl(this, SpellPageId::Replacement);
    fields->Add(m_replacement, 1, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, 3);

    auto* wordRow = new wxBoxSizer(wxHORIZONTAL);
    m_words = new wxListBox(this, SpellPageId::Words, wxDefaultPosition, wxSize(320, 120));
    wordRow->Add(m_words, 1, wxEXPAND | wxALL, 3);
    auto* wordButtons = new wxBoxSizer(wxVERTICAL);
    m_addWord = new wxButton(this, SpellPageId::AddWord, "&Add");
    m_changeWord = new wxButton(this, SpellPageId::ChangeWord, "&Change");
    m_removeWord = new wxButton(this, SpellPageId::RemoveWord, "&Remove");
    for (wxButton* button : {m_addWord, m_changeWord, m_removeWord})
        wordButtons->Add(button, 0, wxEXPAND | wxALL, 2);
    wordRow->Add(wordButtons, 0);
    top->Add(wordRow, 1, wxEXPAND);
    SetSizerAndFit(top);

    // The filling comes after all controls exist, since FillDictionaries goes on to enable
    // buttons, set a label and fill the word list.
    FillSpellLanguages(m_language, theSpellerSettings.language);
    const std::vector<std::string> paths = DictionaryPaths(theSpellerSettings);
    // The default dictionary is selected at the start, or the first row when no path matches it.
    const auto found = std::find(paths.begin(), paths.end(), theSpellerSettings.defaultDictionary);
    FillDictionaries(found == paths.end() ? 0 : static_cast<int>(found - paths.begin()));
    SetHelpTopic(kSpellingHelpTopic);

    // Command events travel up from the controls to the page, so one Bind by id on the page is
    // enough for each.
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnDictionarySelected(); }, SpellPageId::Dictionaries);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnEntrySelected(); }, SpellPageId::Words);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFieldsEdited(); }, SpellPageId::Word);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFieldsEdited(); }, SpellPageId::Replacement);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddWord(); }, SpellPageId::AddWord);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeWord(); }, SpellPageId::ChangeWord);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveWord(); }, SpellPageId::RemoveWord);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddDictionary(); }, SpellPageId::AddDictionary);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteDictionary(); }, SpellPageId::DeleteDictionary);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, SpellPageId::SetDefault);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnLanguage(); }, SpellPageId::Language);
}

// Closes the user dictionaries only if the constructor opened them.
CSpellingPage::~CSpellingPage()
{
    if (CSpeller* speller = GetSpeller(); speller && m_opened)
        speller->CloseUserDictionaries();
}

bool CSpellingPage::TransferDataFromWindow()
{
    // The old value is read before the loop overwrites it, so the current document is redrawn only
    // when the highlighting really changed.
    const int highlight = theSpellerSettings.alwaysHighlightMisspelledWords;
    for (int i = 0; i < 4; ++i)
        if (int* field = OptionField(i))
            *field = m_options[i]->GetValue() ? 1 : 0;
    theSpellerSettings.warnMisspelledWords = m_options[2]->GetValue();
    CElementData* current = CElementData::CurrentElement;
    if (highlight != theSpellerSettings.alwaysHighlightMisspelledWords && current && current->AsDocument())
        current->RedrawView();
    return true;
}

// With two main slots, row 1 is slot 3. The result is -1 when there is no speller or no row is
// selected, and callers that go on to use the slot must allow for that.
int CSpellingPage::SelectedSlot() const
{
    const CSpeller* speller = GetSpeller();
    const int n = m_dictionaries->GetSelection();
    return speller && n != wxNOT_FOUND ? speller->MainSlotCount() + n : -1;
}

// False also when no dictionary is selected, so the word buttons stay disabled then.
bool CSpellingPage::IsWritable() const
{
    const CSpeller* speller = GetSpeller();
    const int slot = SelectedSlot();
    return speller && slot >= 0 && !speller->IsSlotReadOnly(slot);
}

// Rebuilds all rows from the settings, because the read-only and default marks are part of the row
// text. Callers may pass a row that no longer exists.
void CSpellingPage::FillDictionaries(int select)
{
    const CSpeller* speller = GetSpeller();
    m_dictionaries->Clear();
    const std::vector<std::string> paths = DictionaryPaths(theSpellerSettings);
    for (size_t i = 0; i < paths.size(); ++i) {
        const bool readOnly = speller && speller->IsSlotReadOnly(speller->MainSlotCount() + static_cast<int>(i));
        m_dictionaries->Append(Wx(DictionaryDisplayText(paths[i], readOnly,
                                                        paths[i] == theSpellerSettings.defaultDictionary,
                                                        kDisplayCharacters)));
    }
    // After the last of three rows is deleted, select is 2 and is clamped to 1; a -1 becomes 0.
    // With no paths the list stays without a selection.
    if (!paths.empty())
        m_dictionaries->SetSelection(std::clamp(select, 0, static_cast<int>(paths.size()) - 1));
    // Selecting a row from code sends no wxEVT_LISTBOX, so the handler is called directly.
    OnDictionarySelected();
}

void CSpellingPage::OnDictionarySelected()
{
    const int n = m_dictionaries->GetSelection();
    const bool selected = n != wxNOT_FOUND;
    for (wxWindow* control : {static_cast<wxWindow*>(m_word), static_cast<wxWindow*>(m_replacement),
                              static_cast<wxWindow*>(m_words)})
        control->Enable(selected);
    const std::vector<std::string> paths = DictionaryPaths(theSpellerSettings);
    // The button toggles, so its label tells what a click would do to the selected dictionary.
    const bool isDefault = selected && static_cast<size_t>(n) < paths.size() &&
                           paths[static_cast<size_t>(n)] == theSpellerSettings.defaultDictionary;
    m_setDefault->SetLabel(isDefault ? "Remove Default" : "&Set Default");
    m_setDefault->Enable(selected);
    FindWindow(SpellPageId::DeleteDictionary)->Enable(selected);
    FillWords();
    // These stay off until OnFieldsEdited or OnEntrySelected finds something for them to act on.
    m_addWord->Enable(false);
    m_changeWord->Enable(false);
    m_removeWord->Enable(false);
    if (selected)
        m_word->SetFocus();
}

// Reads the selected dictionary again from the speller. Replacements are held unescaped in
// m_entries; the Replacement field and the speller get the escaped form. Without a speller or a
// selection the list ends up empty.
void CSpellingPage::FillWords()
{
    m_entries.clear();
    const CSpeller* speller = GetSpeller();
    const int slot = SelectedSlot();
    if (speller && slot >= 0)
        for (const std::string& line : speller->ListWords(slot)) {
            Entry entry;
            SplitWordEntry(line, &entry.word, &entry.replacement);
            entry.replacement = UnescapeReplacement(entry.replacement);
            m_entries.push_back(entry);
        }
    // Plain byte order, so capitals come before small letters. AddWordFromFields sorts by the same
    // rule.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.word < b.word; });
    ShowEntries(-1);
}

// Redraws the list from m_entries; a select outside the range, such as -1, leaves nothing
// selected. The list box must not sort by itself, or its rows would no longer match the entries.
void CSpellingPage::ShowEntries(int select)
{
    m_filling = true;
    m_words->Clear();
    for (const Entry& entry : m_entries)
        m_words->Append(Wx(entry.replacement.empty() ? entry.word : entry.word + '\t' + entry.replacement));
    if (select >= 0 && select < static_cast<int>(m_entries.size()))
        m_words->SetSelection(select);
    m_filling = false;
}

// The match is case-sensitive. It gives the row as well as the entry's index, or -1.
int CSpellingPage::FindExact(const std::string& word) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].word == word)
            return static_cast<int>(i);
    return -1;
}

// Decides from the typed word which buttons make sense. All three go off first, so an unacceptable
// word leaves them off. A word already in the list can be changed or removed, a new one can be
// added, and all of this needs a writable dictionary.
void CSpellingPage::OnFieldsEdited()
{
    if (m_filling)
        return;
    const std::string word = Text(m_word->GetValue());
    const bool writable = IsWritable();
    m_addWord->Enable(false);
    m_changeWord->Enable(false);
    m_removeWord->Enable(false);
    if (!IsAcceptableDictionaryWord(word))
        return;
    const int exact = FindExact(word);
    if (exact >= 0) {
        m_filling = true;
        m_words->SetSelection(exact);
        m_filling = false;
        // Both sides are compared in escaped form, the form that AddWordFromFields hands to the
        // speller. Change is offered only when the replacement differs.
        const std::string typed = EscapeReplacement(Text(m_replacement->GetValue()));
        const bool change = writable && EscapeReplacement(m_entries[static_cast<size_t>(exact)].replacement) != typed;
        m_changeWord->Enable(change);
        m_removeWord->Enable(writable);
        (change ? m_changeWord : m_removeWord)->SetDefault();
        return;
    }
    // For a new word the list scrolls to the first entry that begins with it: typing "app" brings
    // "apple" into view. Nothing is selected, as OnRemoveWord acts on the selected row.
    m_filling = true;
    m_words->SetSelection(wxNOT_FOUND);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].word.compare(0, word.size(), word) == 0) {
            m_words->EnsureVisible(static_cast<int>(i));
            break;
        }
    m_filling = false;
    m_addWord->Enable(writable);
    if (writable)
        m_addWord->SetDefault();
}

void CSpellingPage::OnEntrySelected()
{
    if (m_filling)
        return;
    const int n = m_words->GetSelection();
    // SetValue sends wxEVT_TEXT, which would run OnFieldsEdited halfway, with the new word and the
    // old replacement.
    m_filling = true;
    m_word->SetValue(n == wxNOT_FOUND ? wxString() : Wx(m_entries[static_cast<size_t>(n)].word));
    m_replacement->SetValue(n == wxNOT_FOUND ? wxString()
                                             : Wx(EscapeReplacement(m_entries[static_cast<size_t>(n)].replacement)));
    m_filling = false;
    m_addWord->Enable(false);
    m_changeWord->Enable(false);
    // Straight after a selection the fields equal the entry, so there is nothing to add or change.
    // Without a selection the fields are cleared and Remove goes off too.
    m_removeWord->Enable(n != wxNOT_FOUND && IsWritable());
}

// The common part of Add and Change. The speller is asked first, and m_entries changes only if it
// accepts the word; on failure the user gets a message and the caller gets false.
bool CSpellingPage::AddWordFromFields()
{
    CSpeller* speller = GetSpeller();
    const std::string word = Text(m_word->GetValue());
    const std::string replacement = EscapeReplacement(Text(m_replacement->GetValue()));
    if (!speller || speller->AddWord(SelectedSlot(), word, replacement) != SpellCode::Ok) {
        SafeMessageBox("Word could not be added to the dictionary.", Msg::IconStop);
        return false;
    }
    m_entries.push_back({word, UnescapeReplacement(replacement)});
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.word < b.word; });
    // Sorting moves the new entry, so its row is looked up afterwards.
    ShowEntries(FindExact(word));
    m_addWord->Enable(false);
    m_changeWord->Enable(false);
    m_removeWord->Enable(true);
    m_word->SetFocus();
    return true;
}

void CSpellingPage::OnAddWord() { AddWordFromFields(); }

// A change is a removal followed by an addition under the same word. It needs an exact match in
// m_entries; otherwise nothing happens.
void CSpellingPage::OnChangeWord()
{
    CSpeller* speller = GetSpeller();
    const std::string word = Text(m_word->GetValue());
    const int exact = FindExact(word);
    if (!speller || exact < 0)
        return;
    if (speller->RemoveWord(SelectedSlot(), word) != SpellCode::Ok) {
        SafeMessageBox("Could not remove word from dictionary.", Msg::IconStop);
        return;
    }
    // The old entry goes before the new one is added, or the word would be listed twice. If the
    // addition fails, the list is redrawn to match m_entries, which no longer holds the word.
    m_entries.erase(m_entries.begin() + exact);
    if (!AddWordFromFields())
        ShowEntries(-1);
}

void CSpellingPage::OnRemoveWord()
{
    CSpeller* speller = GetSpeller();
    const int n = m_words->GetSelection();
    if (!speller || n == wxNOT_FOUND)
        return;
    if (speller->RemoveWord(SelectedSlot(), m_entries[static_cast<size_t>(n)].word) != SpellCode::Ok) {
        SafeMessageBox("Could not remove word from dictionary.", Msg::IconStop);
        return;
    }
    m_entries.erase(m_entries.begin() + n);
    // The selection stays at the same row, which now holds the next word. Removing row 2 of three
    // gives min(2, 1) = 1; removing the sole entry gives -1, no selection.
    ShowEntries(std::min(n, static_cast<int>(m_entries.size()) - 1));
    // Called by hand, as ShowEntries sends no event; it puts the newly selected word in the
    // fields, or empties them.
    OnEntrySelected();
    m_word->SetFocus();
}

// Gives the path of an existing file, or of a new one the user agreed to create. Nothing is
// created here; OnAddDictionary does that.
std::string CSpellingPage::ChooseFile()
{
    if (chooseDictionaryFile)
        return chooseDictionaryFile();
    std::string folder = GetProgramFilePath();
    // Keeps the folder with its closing slash: "/opt/app/run" becomes "/opt/app/".
    folder = folder.substr(0, folder.rfind('/') + 1);
    wxFileDialog dialog(this, "Add Dictionary", Wx(folder), wxString(),
                        "User Dictionaries (*.pfw)|*.pfw|All Files (*.*)|*.*", wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::string path = Text(dialog.GetPath());
    // The dot is looked for only after the last slash, so "/my.dir/names" still gets the
    // extension.
    if (path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += ".pfw";
    if (access(path.c_str(), F_OK) != 0 &&
        SafeMessageBox(path + "\nThis file does not exist.\nDo you want to create it?", Msg::YesNo | Msg::IconQuestion) !=
            Msg::IdYes)
        return {};
    return path;
}

void CSpellingPage::OnAddDictionary()
{
    CSpeller* speller = GetSpeller();
    if (!speller)
        return;
    // Checked before the file dialog, so the user does not choose a file in vain.
    if (speller->IsFull()) {
        SafeMessageBox("You have too many dictionaries open - to add\nanother, you must first remove one.", Msg::IconStop);
        return;
    }
    const std::string path = ChooseFile();
    if (path.empty())
        return;
    // Opens the file if it exists and creates it otherwise; a negative slot means that either
    // failed.
    const int slot = access(path.c_str(), F_OK) == 0 ? speller->OpenDictionary(path) : speller->CreateDictionary(path);
    if (slot < 0) {
        SafeMessageBox("Could not open the requested dictionary.\n\nCheck that you don't have other instances of "
                       "Korvane\nrunning and that you have access permissions\nto the folder containing the dictionary.",
                       Msg::IconStop);
        return;
    }
    // The path enters the settings only once the dictionary is open. Subtracting the main slots is
    // the reverse of SelectedSlot: slot 4 with two main slots is row 2.
    AddDictionaryPath(theSpellerSettings, path);
    FillDictionaries(slot - speller->MainSlotCount());
}

void CSpellingPage::OnDeleteDictionary()
{
    CSpeller* speller = GetSpeller();
    const int n = m_dictionaries->GetSelection();
    if (!speller || n == wxNOT_FOUND)
        return;
    // The dictionary is closed while its row is still selected, since SelectedSlot depends on
    // that. If closing fails, the path stays in the settings and the row stays in the list.
    if (speller->CloseDictionary(SelectedSlot()) != SpellCode::Ok)
        return;
    RemoveDictionaryPath(theSpellerSettings, static_cast<size_t>(n));
    FillDictionaries(n);
}

void CSpellingPage::OnSetDefault()
{
    const int n = m_dictionaries->GetSelection();
    const std::vector<std::string> paths = DictionaryPaths(theSpellerSettings);
    if (n == wxNOT_FOUND || static_cast<size_t>(n) >= paths.size())
        return;
    // Choosing the dictionary that is already the default takes the default away. The refill below
    // renews the marks and the button's label.
    ToggleDefaultDictionary(theSpellerSettings, paths[static_cast<size_t>(n)]);
    FillDictionaries(n);
}

void CSpellingPage::OnLanguage()
{
    CSpeller* speller = GetSpeller();
    const int chosen = ChosenSpellLanguage(m_language);
    // A 0 counts as no choice, and choosing the language already in use does nothing.
    if (!speller || chosen == 0 || chosen == speller->GetLanguage())
        return;
    // On failure the choice goes back to the language the speller still uses.
    if (!SwitchSpellLanguage(*speller, chosen, [](const std::string& text) { SafeMessageBox(text, Msg::IconStop); }))
        FillSpellLanguages(m_language, speller->GetLanguage());
    // The page keeps the user dictionaries of the new instance open.
    speller->OpenUserDictionaries(theSpellerSettings);
    // The rows are rebuilt so that the marks and words come from the slots that are open now.
    FillDictionaries(m_dictionaries->GetSelection());
}
