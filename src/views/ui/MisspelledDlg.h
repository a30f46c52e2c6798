#pragma once
// CMisspelledDlg: the modeless "Spell Checking..." dialog. It steps a spell check one word at
// a time (no nested message loop): each button answers the shown word and asks the check for
// the next one. Losing activation to another window of the program ends the check and leaves
// the dialog in its Resume state; Resume starts a new check of the current view.

#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "views/NoteSpelling.h"
#include "foundation/CommandIds.h"

class CSpeller;
class wxButton;
class wxChoice;
class wxListBox;
class wxTextCtrl;

namespace SpellDlgId {
constexpr int Dialog = 157;
constexpr int Language = 964;
constexpr int Word = 968;
constexpr int ReplaceWith = 969;
constexpr int Suggest = 970;
constexpr int Synonyms = 949;
constexpr int Suggestions = 971;
constexpr int Ignore = 972;
constexpr int IgnoreAll = 973;
constexpr int Replace = 974;
constexpr int ReplaceAll = 975;
constexpr int Add = 948;
constexpr int Dictionary = 947;
constexpr int Close = 2;
constexpr int Help = wxID_HELP; // 57670 is no valid window id
} // namespace SpellDlgId

// The screen rectangle of a word the check shows; false when it is not on screen.
using SpellWordLocator = std::function<bool(const CSpellWord& word, RECT* rectangle)>;

// The help topic of the dialog and of the Spelling page.
constexpr int kSpellingHelpTopic = 236;

class CMisspelledDlg : public wxDialog
{
public:
    CMisspelledDlg(wxWindow* parent, const std::string& captionFormat);
    ~CMisspelledDlg() override;

    // Serves a new check whose first step was taken.
    void StartRun(std::unique_ptr<CSpellRun> run, const std::string& captionFormat, SpellStep first,
                  SpellWordLocator locator = {});
    CSpellRun* Run() const { return m_run.get(); }
    bool IsReady() const { return m_ready; }
    // Losing activation to another window of the program: the Resume state.
    void EnterResumeState();
    void Dismiss(); // closes the dialog

    // Message boxes shown during a check do not count as losing activation.
    int BeginModalAction() { return m_suppress++; }
    int EndModalAction() { return m_suppress > 0 ? m_suppress-- : 0; }

private:
    void Step(SpellStep step);
    void ShowWord();
    void EndRun();
    void Answer(int answer);
    void FillList(const std::vector<std::string>& entries);
    void UpdateButtons();
    void EnableWordControls(bool on);
    void SetProgressCaption();
    void FillDictionaries();
    void FillLanguages();
    bool StartOrContinue();
    int Message(const std::string& text, unsigned style);

    void OnIgnore();
    void OnAdd();
    void OnClose();
    void OnLanguage();
    void OnActivate(wxActivateEvent& event);

    void MoveOffTheWord();

    std::unique_ptr<CSpellRun> m_run;
    SpellWordLocator m_locator;
    std::string m_captionFormat;
    wxChoice* m_language = nullptr;
    wxTextCtrl* m_word = nullptr;
    wxTextCtrl* m_replaceWith = nullptr;
    wxListBox* m_suggestions = nullptr;
    wxChoice* m_dictionaries = nullptr;
    wxButton* m_ignore = nullptr;
    wxButton* m_ignoreAll = nullptr;
    wxButton* m_replace = nullptr;
    wxButton* m_replaceAll = nullptr;
    int m_lastPercent = -1;
    bool m_ready = true;
    int m_suppress = 0;
    bool m_ending = false;
};

// The one dialog; null when none is open.
CMisspelledDlg* GetMisspelledDialog();
// Opens the dialog (or brings the open one to the front) for the check. A dialog already
// serving a running check keeps it, and run is dropped. A check with no word to ask about
// ends at once ("Done!" after replacements). False when no dialog is left open.
bool OpenMisspelledDialog(wxWindow* parent, std::unique_ptr<CSpellRun> run, const std::string& captionFormat,
                          SpellWordLocator locator = {});
void CloseMisspelledDialog();

// The language box of the dialog and of the Spelling page: the languages whose lexicon is
// installed, current selected; the code of the chosen one (0 for none).
void FillSpellLanguages(wxChoice* box, int current);
int ChosenSpellLanguage(const wxChoice* box);
// Starts the speller with another language; when that fails, tell is given the message and
// the language before is started again. True when the new language runs.
bool SwitchSpellLanguage(CSpeller& speller, int chosen, const std::function<void(const std::string&)>& tell);

// The caption formats of a check and of a single-word correction.
extern const char* const kSpellCheckCaption;   // "Spell checking... %d%% done"
extern const char* const kCorrectWordCaption;  // "Correct the misspelled word"
