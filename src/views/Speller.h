#pragma once
// The spell checker: CSpellEngine answers the spelling-engine operations over Hunspell
// lexicons, a MyThes thesaurus and user dictionaries (plain word lists, "word" or
// "word<TAB>replacement" a line, UTF-8); CSpeller keeps the engine's open dictionaries in
// dense slots, the user dictionaries of the settings and the ignore/replace list of a check.
// Words are text of the system code page.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace SpellCode {
constexpr uint32_t Ok = 0;
constexpr uint32_t Misspelled = 0x808E4050;
constexpr uint32_t MisspelledCapitals = 0x808E4051;
constexpr uint32_t MisspelledDouble = 0x808E4052;
constexpr uint32_t MisspelledForm = 0x808E4056;
constexpr uint32_t NotInDictionary = 0x808E5012;
constexpr uint32_t AutoReplace = 0x808E4057; // also the dialog's "replace with the returned word"
constexpr uint32_t Cancel = 0x808E4058;
constexpr uint32_t Stop = 0x808E4059;
constexpr uint32_t DropFullStop = 0x808E3053;
constexpr uint32_t Damaged = 0x808E7002;
constexpr uint32_t ReadOnlyOnly = 0x808E7010;
constexpr uint32_t Failed = 0x808E7007;
constexpr uint32_t BadArgument = 0x808E7023;
constexpr uint32_t NotFound = 0x808E6010;
constexpr uint32_t TooLarge = 0x808E7011; // a user dictionary above kMaxUserDictionaryBytes
} // namespace SpellCode

// The largest user dictionary that is opened; a larger one is refused whole.
constexpr size_t kMaxUserDictionaryBytes = 64u << 20;

// A code the user is asked about.
bool IsMisspelledCode(uint32_t code);

// Word buffers of the engine hold 50 characters and a NUL; suggestion and synonym lists 510
// characters with the NUL of each entry.
constexpr size_t kSpellWordMax = 50;
constexpr size_t kSpellListMax = 510;

// One language of the checker (codes 1 to 10).
struct CSpellLanguage
{
    int code;
    const char* name;      // "American English"
    const char* lexicon;   // Hunspell dictionary name ("en_US")
    const char* thesaurus; // MyThes file title, or null
};
const CSpellLanguage* FindSpellLanguage(int code);
const std::vector<CSpellLanguage>& SpellLanguages();

// Where the lexicons and thesauri are looked for (Debian's folders by default).
struct CSpellFolders
{
    std::string lexicons = "/usr/share/hunspell/";
    std::string thesauri = "/usr/share/mythes/";
};
CSpellFolders& SpellFolders();
// The lexicon file of a language (".dic", with its ".aff" beside it); empty for an unknown code.
std::string LexiconPath(int language);
std::string ThesaurusPath(int language); // ".idx" with its ".dat"; empty when none
bool LexiconExists(int language);

class CSpellEngine
{
public:
    CSpellEngine();
    ~CSpellEngine();
    CSpellEngine(const CSpellEngine&) = delete;
    CSpellEngine& operator=(const CSpellEngine&) = delete;

    uint32_t StartInstance(int language);
    void EndInstance(); // closes every dictionary
    bool IsStarted() const { return m_started; }

    // A path ending in ".dic" opens a lexicon, ".idx" a thesaurus, ".pfw" a user dictionary;
    // anything else is refused. readOnly is mode 256; a user dictionary that cannot be written
    // answers ReadOnlyOnly in mode 0, a damaged one Damaged, one too large TooLarge.
    uint32_t OpenDictionary(const std::string& path, bool readOnly, uint16_t* id);
    uint32_t CreateDictionary(const std::string& path, uint16_t* id); // an empty user dictionary (".pfw")
    uint32_t CloseDictionary(uint16_t id);
    uint32_t RepairDictionary(const std::string& path);

    uint32_t CheckWord(const std::string& word) const;
    // Up to max suggestions within kSpellListMax; empty for a correct word.
    std::vector<std::string> Suggestions(const std::string& word, size_t max = 10) const;
    std::vector<std::string> Synonyms(const std::string& word) const;
    // Adds to a writable user dictionary (saved at once); an empty replacement adds the word alone.
    uint32_t AddWord(uint16_t id, const std::string& word, const std::string& replacement);
    uint32_t RemoveWord(uint16_t id, const std::string& word);
    // The words of a user dictionary in file order; index walks them (first 0).
    uint32_t WordAt(uint16_t id, size_t index, std::string* word, std::string* replacement = nullptr) const;
    // The replacement an open user dictionary holds for the word.
    bool Replacement(const std::string& word, std::string* replacement) const;

private:
    struct Dictionary;
    Dictionary* Find(uint16_t id) const;
    uint16_t Insert(std::unique_ptr<Dictionary> dictionary);

    bool m_started = false;
    int m_language = 0;
    uint16_t m_nextId = 1;
    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
};

// The settings of the checker, exchanged with the settings file by the application.
struct CSpellerSettings
{
    int language = 1;                  // Speller Language
    std::string dictionaries;          // user dictionary paths joined with "\r"
    std::string defaultDictionary;     // DefaultDictionary
    bool dictionariesFailed = false;   // some of the list could not be opened
    int checkDocCaptions = 1;
    int checkTopicCaptions = 1;
    int alwaysHighlightMisspelledWords = 1;
    bool warnMisspelledWords = false;
    POINT dialogPosition{0, 0};        // ptSpellChecker
};
extern CSpellerSettings theSpellerSettings;

// The private folder of the ignore/replace list; "Scratch.pfw" is only ever made and deleted there.
std::string ScratchDictionaryPath();

class CSpeller
{
public:
    static constexpr int kMaxUserSlots = 5;

    ~CSpeller() { Close(); }

    bool Open(int language) { return Open(language, LexiconPath(language), ThesaurusPath(language)); }
    // With the lexicon's and the thesaurus's paths taken beforehand (a worker reads no settings).
    bool Open(int language, const std::string& lexicon, const std::string& thesaurus);
    void Close();
    bool IsOpen() const { return m_open; }
    int GetLanguage() const { return m_language; }

    int OpenDictionary(const std::string& path);   // the new slot, -1 on failure
    int CreateDictionary(const std::string& path); // the new slot, -1 on failure
    uint32_t CloseDictionary(int slot);
    void CreateIgnoreReplace(const std::string& path);
    void RemoveIgnoreReplace(const std::string& path);
    bool IsFull() const;
    static bool RetryWithoutFullStop(std::string& word, uint32_t code);

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    int MainSlotCount() const { return m_mainSlots; }
    int IgnoreReplaceSlot() const { return m_ignoreSlot; }
    int ThesaurusSlot() const { return m_thesaurusSlot; }
    bool IsSlotReadOnly(int slot) const;
    uint16_t SlotId(int slot) const;
    // Usable for checks: open with at least one slot.
    bool IsUsable() const { return m_open && !m_slots.empty(); }

    uint32_t CheckWord(const std::string& word) const { return m_engine.CheckWord(word); }
    std::vector<std::string> Suggestions(const std::string& word) const { return m_engine.Suggestions(word); }
    bool GetSynonyms(const std::string& word, std::vector<std::string>& list) const;
    bool GetReplacement(const std::string& word, std::string* replacement) const;
    uint32_t AddWord(int slot, const std::string& word, const std::string& replacement = {});
    uint32_t RemoveWord(int slot, const std::string& word);
    // Every word of a slot's dictionary, "word" or "word\treplacement".
    std::vector<std::string> ListWords(int slot) const;

    // The dialog's answer (2 Close, 972 Ignore, 973 Ignore All, 974 Replace, 975 Replace All)
    // as a result code: Cancel, Ok, or AutoReplace with replacement kept. Ignore All and Replace
    // All record the word in the ignore/replace list when one is open.
    uint32_t ApplyAnswer(int answer, const std::string& word, const std::string& replacement);

    // User dictionaries of the settings: opened in list order after the main slots. Paths that
    // fail are dropped from the list and reported through failed.
    void OpenUserDictionaries(CSpellerSettings& settings, std::vector<std::string>* failed = nullptr);
    void CloseUserDictionaries(); // every slot above the main slots

    void BeginCheck() { ++m_checksRunning; }
    void EndCheck() { if (m_checksRunning > 0) --m_checksRunning; }
    int ChecksRunning() const { return m_checksRunning; }

private:
    struct Slot
    {
        uint16_t id;
        bool readOnly;
    };
    int AddSlot(uint16_t id, bool readOnly);
    // The speller is open and has room for the dictionary at path (traced when full).
    bool MayOpenAnother(const std::string& path) const;
    void RemoveSlot(int slot);

    CSpellEngine m_engine;
    bool m_open = false;
    int m_language = 0;
    int m_thesaurusSlot = -1;
    int m_ignoreSlot = -1;
    std::string m_ignorePath;
    std::vector<Slot> m_slots;
    int m_mainSlots = 0;
    int m_userOpenCount = 0; // nesting of OpenUserDictionaries
    int m_checksRunning = 0;
};

// The application's speller; null when none runs.
CSpeller* GetSpeller();
// Starts the speller with the language of the settings; false (and none) when the engine or
// its lexicon cannot be opened.
bool StartSpeller();
// Opens the speller on a worker; the user-interface thread takes it when the worker posts that it
// is done (FinishSpellerLoad), and GetSpeller() stays null until then. StartSpeller waits for it.
void StartSpellerInBackground();
// A background load begun before the settings are read, with the language and folders of then:
// the next StartSpellerInBackground or StartSpeller keeps it when the settings choose its
// lexicon and thesaurus, else drops it and opens theirs. Until then it is not taken.
void StartSpellerAhead();
bool IsSpellerLoading();
void FinishSpellerLoad();
// Waits for a load still running and drops it; a speller already taken stays.
void DropSpellerLoad();
void StopSpeller(); // removes the ignore/replace list, closes and deletes the speller
// The paths of the settings' dictionary list in order (empty entries skipped), and the n-th of
// them, empty when there are fewer.
std::vector<std::string> DictionaryPaths(const CSpellerSettings& settings);
std::string GetDictionaryPath(const CSpellerSettings& settings, int n);
