/*
 * Lets the user pick a personal dictionary and adds a word to it through the speller. Fill copies
 * the dictionary paths into m_paths and shows them in the same order, so a list row is also an
 * index into m_paths and, counted from the main slots, the speller's slot number. The dialog ends
 * with OK only once the word has been added; otherwise it stays open for another choice or Cancel.
 */
#include "views/ui/AddWordDlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "views/NoteSpelling.h"
#include "views/Speller.h"

namespace {

constexpr int kList = 1343;
constexpr int kSetDefault = 491;
constexpr int kHelp = wxID_HELP;
constexpr int kHelpTopic = 236;

class CAddWordDlg : public wxDialog
{
public:
    CAddWordDlg(wxWindow* parent, CSpeller& speller, const std::string& word)
        : wxDialog(parent, wxID_ANY, "Add word to dictionary"), m_speller(speller), m_word(word)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Please, select a dictionary"), 0, wxALL, 6);
        m_list = new wxListBox(this, kList, wxDefaultPosition, wxSize(260, 120));
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, kSetDefault, "&Set Default"), 0, wxALL, 3);
        buttons->AddStretchSpacer();
        buttons->Add(NewOkCancelRow(this, {.helpId = kHelp, .okDefault = false}));
        sizer->Add(buttons, 0, wxEXPAND | wxALL, 3);
        SetSizerAndFit(sizer);
        // This handler does not skip the event, so the standard OK handling does not close the
        // dialog; OnOk decides that itself.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, kSetDefault);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, kHelp);
        SetHelpTopic(kHelpTopic);
        Fill();
    }

private:
    // Rebuilds the list from the settings. The rows must stay unsorted and complete, or they would
    // no longer match m_paths.
    void Fill()
    {
        m_paths = DictionaryPaths(theSpellerSettings);
        m_list->Clear();
        // The first row is preselected unless the default dictionary is found; -1 stands for an
        // empty list.
        int selected = m_paths.empty() ? -1 : 0;
        for (size_t i = 0; i < m_paths.size(); ++i) {
            std::string title = GetFileTitlePart(m_paths[i]);
            // The full path is compared, as the title alone may be shared by files in different
            // folders.
            if (m_paths[i] == theSpellerSettings.defaultDictionary) {
                title += " (Default)";
                selected = static_cast<int>(i);
            }
            m_list->Append(CodePageToWx(title));
        }
        if (selected >= 0)
            m_list->SetSelection(selected);
    }
    void OnSetDefault()
    {
        const int n = m_list->GetSelection();
        if (n == wxNOT_FOUND || n >= static_cast<int>(m_paths.size()))
            return;
        // Takes effect in the settings at once; cancelling the dialog later does not undo it.
        theSpellerSettings.defaultDictionary = m_paths[static_cast<size_t>(n)];
        Fill();
    }
    void OnOk()
    {
        if (m_paths.empty()) {
            SafeMessageBox("No personal dictionaries were found. To add a word to a dictionary, you should create one "
                           "first using the Tools | Options | Spelling | Add command",
                           Msg::IconStop);
            return;
        }
        const int n = m_list->GetSelection();
        if (n == wxNOT_FOUND)
            return;
        // The personal dictionaries are addressed after the main ones: with two main slots, row 1
        // is slot 3. This holds only while the speller keeps them in the order of DictionaryPaths.
        if (m_speller.AddWord(m_speller.MainSlotCount() + n, m_word) != SpellCode::Ok) {
            SafeMessageBox("Could not add the word to this dictionary!", Msg::IconStop);
            return;
        }
        EndModal(wxID_OK);
    }

    CSpeller& m_speller;
    std::string m_word;
    wxListBox* m_list = nullptr;
    std::vector<std::string> m_paths;
};

} // namespace

// Blocks until the dialog closes and returns true only if the word was added. The dialog sets its
// own help topic, so the caller's is remembered first and put back afterwards, unless it was 0.
bool RunAddWordDialog(wxWindow* parent, CSpeller& speller, const std::string& word)
{
    const int previousTopic = GetHelpTopic();
    CAddWordDlg dialog(parent, speller, word);
    const bool added = dialog.ShowModal() == wxID_OK;
    if (previousTopic != 0)
        SetHelpTopic(previousTopic);
    return added;
}
