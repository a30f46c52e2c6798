#pragma once
// CSpellingPage: the "Spelling" page of the Options dialog: the language, the caption and
// highlighting options, the user dictionaries with the default one, and the words and
// replacements of the selected dictionary. The user dictionaries stay open while the page
// exists; the ignore/replace list is gone meanwhile.

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

namespace SpellPageId {
constexpr int Page = 693;
constexpr int Word = 950;
constexpr int NoteCaptions = 951;
constexpr int TopicCaptions = 952;
constexpr int Replacement = 955;
constexpr int Words = 956;
constexpr int Dictionaries = 957;
constexpr int AddWord = 958;
constexpr int ChangeWord = 959;
constexpr int RemoveWord = 960;
constexpr int AddDictionary = 961;
constexpr int DeleteDictionary = 962;
constexpr int Language = 964;
constexpr int Highlight = 1315;
constexpr int WarnWhenTyping = 1614;
constexpr int SetDefault = 1706;
} // namespace SpellPageId

class CSpellingPage : public wxPanel
{
public:
    explicit CSpellingPage(wxWindow* parent);
    ~CSpellingPage() override;

    // OK: the four options go into the settings.
    bool TransferDataFromWindow() override;

    // The file chosen for Add dictionary; empty when cancelled. Tests replace the file dialog.
    std::function<std::string()> chooseDictionaryFile;

private:
    struct Entry
    {
        std::string word;
        std::string replacement; // with tab and carriage return as themselves
    };
    int SelectedSlot() const;
    bool IsWritable() const;
    void FillDictionaries(int select);
    void OnDictionarySelected();
    void FillWords();
    void ShowEntries(int select);
    void OnFieldsEdited();
    void OnEntrySelected();
    void OnAddWord();
    void OnChangeWord();
    void OnRemoveWord();
    bool AddWordFromFields();
    void OnAddDictionary();
    void OnDeleteDictionary();
    void OnSetDefault();
    void OnLanguage();
    int FindExact(const std::string& word) const;
    std::string ChooseFile();

    wxChoice* m_language = nullptr;
    wxListBox* m_dictionaries = nullptr;
    wxListBox* m_words = nullptr;
    wxTextCtrl* m_word = nullptr;
    wxTextCtrl* m_replacement = nullptr;
    wxCheckBox* m_options[4] = {};
    wxButton* m_addWord = nullptr;
    wxButton* m_changeWord = nullptr;
    wxButton* m_removeWord = nullptr;
    wxButton* m_setDefault = nullptr;
    std::vector<Entry> m_entries; // sorted by word
    bool m_opened = false;
    bool m_filling = false;
};
