/*
 * Checks words against Hunspell lexicons and the user's own word lists, looks up synonyms with
 * MyThes, and loads the program's speller on a worker thread. CSpellEngine owns the open
 * dictionaries and knows them by id; CSpeller puts numbered slots over those ids, the lexicon and
 * thesaurus first, then the user's lists and the ignore list. The last part holds one speller, one
 * load in progress and one dropped load. A finished load becomes the program's speller through
 * TakeLoadedSpeller, called by the worker's post or by a caller that waits for it.
 */
#include "views/Speller.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <unordered_map>

#include <hunspell.hxx>
#include <mythes.hxx>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/UiBridge.h"
#include "platform/AsciiText.h"

CSpellerSettings theSpellerSettings;

namespace {

// Only the first entry names a thesaurus; for the others ThesaurusPath is empty and the speller
// opens without synonyms.
const std::vector<CSpellLanguage> kLanguages = {
    {1, "American English", "en_US", "th_en_US_v2"},
    {2, "UK English", "en_GB", nullptr},
    {3, "French", "fr_FR", nullptr},
    {4, "German", "de_DE", nullptr},
    {5, "Spanish", "es_ES", nullptr},
    {6, "Italian", "it_IT", nullptr},
    {7, "Dutch", "nl_NL", nullptr},
    {8, "Swedish", "sv_SE", nullptr},
    {9, "Danish", "da_DK", nullptr},
    {10, "Norwegian", "nb_NO", nullptr},
};

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The name must have something before the extension, and case does not matter. Creating and
// repairing test this before they write, so no other kind of file is overwritten.
bool IsUserDictionaryPath(const std::string& path)
{
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".pfw") == 0;
}

// The whole of a user dictionary; Failed when it cannot be read, TooLarge when it is only a part.
uint32_t ReadUserDictionary(const std::string& path, std::string& bytes)
{
    // One byte more than the limit is asked for, so a file of exactly the limit can be told from a
    // longer one.
    if (ReadWholeFile(path, bytes, kMaxUserDictionaryBytes + 1) != 0)
        return SpellCode::Failed;
    return bytes.size() > kMaxUserDictionaryBytes ? SpellCode::TooLarge : SpellCode::Ok;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text is the same in both encodings and skips the conversion.
std::string ToUtf8(const std::string& word) { return IsAscii(word) ? word : CodePageToUtf8(word); }

// A word in the engine's code page, or empty when a character has no byte in it.
std::string FromUtf8(const std::string& utf8)
{
    if (IsAscii(utf8))
        return utf8;
    bool lossy = false;
    std::string text = Utf8ToCodePage(utf8, CP_ACP, &lossy);
    // A partly converted word would be a different word, so one lost character empties the whole.
    return lossy ? std::string() : text;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A file without any write bit counts as write-protected also for root.
bool IsWritable(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
        return false;
    // The folder counts as well as the file: a writable list in a write-protected folder is opened
    // read-only too.
    return access(path.c_str(), W_OK) == 0 && access(ParentFolder(path).c_str(), W_OK) == 0;
}

bool IsAcceptableEntry(const std::string& text, size_t max)
{
    if (text.size() > max)
        return false;
    // Tab, line ends and NUL give the file its structure or mark it as damaged, so an entry must
    // not hold them. The length of 4 is needed to get the NUL into the set.
    return text.find_first_of(std::string("\t\r\n\0", 4)) == std::string::npos;
}

} // namespace

bool IsMisspelledCode(uint32_t code)
{
    // AutoReplace and DropFullStop are instructions to the caller and do not count as
    // misspellings. Of the codes listed here CheckWord itself returns NotInDictionary.
    switch (code) {
    case SpellCode::Misspelled:
    case SpellCode::MisspelledCapitals:
    case SpellCode::MisspelledDouble:
    case SpellCode::MisspelledForm:
    case SpellCode::NotInDictionary:
        return true;
    default:
        return false;
    }
}

const std::vector<CSpellLanguage>& SpellLanguages() { return kLanguages; }

const CSpellLanguage* FindSpellLanguage(int code)
{
    for (const CSpellLanguage& language : kLanguages)
        if (language.code == code)
            return &language;
    return nullptr;
}

CSpellFolders& SpellFolders()
{
    static CSpellFolders folders;
    return folders;
}

std::string LexiconPath(int language)
{
    const CSpellLanguage* found = FindSpellLanguage(language);
    // No separator is added between folder and name: the folder strings must end with one.
    return found ? SpellFolders().lexicons + found->lexicon + ".dic" : std::string();
}

std::string ThesaurusPath(int language)
{
    const CSpellLanguage* found = FindSpellLanguage(language);
    return found && found->thesaurus ? SpellFolders().thesauri + found->thesaurus + ".idx" : std::string();
}

bool LexiconExists(int language)
{
    const std::string dic = LexiconPath(language);
    // A lexicon is a pair of files; the word list without its .aff file counts as missing.
    return !dic.empty() && FileExists(dic) && FileExists(dic.substr(0, dic.size() - 4) + ".aff");
}

// ---- engine

namespace {

// Hunspell counts its instances in a global without a lock and builds or frees its character
// table by that count: lexicons are made and dropped one at a time, whatever the thread.
std::mutex& LexiconLifeMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct CLexiconDelete
{
    void operator()(Hunspell* lexicon) const
    {
        // Held for the whole destructor, since that is where Hunspell changes its global count.
        std::lock_guard lock(LexiconLifeMutex());
        delete lexicon;
    }
};

std::unique_ptr<Hunspell, CLexiconDelete> MakeLexicon(const std::string& aff, const std::string& dic)
{
    std::lock_guard lock(LexiconLifeMutex());
    return std::unique_ptr<Hunspell, CLexiconDelete>(new Hunspell(aff.c_str(), dic.c_str()));
}

} // namespace

// One open dictionary of any of the three kinds. kind tells which members are in use: lexicon,
// thesaurus, or the word lists below them.
struct CSpellEngine::Dictionary
{
    enum Kind { Lexicon, Thesaurus, User } kind = User;
    uint16_t id = 0;
    std::string path;
    bool readOnly = false;
    std::unique_ptr<Hunspell, CLexiconDelete> lexicon;
    std::unique_ptr<MyThes> thesaurus;
    // User dictionaries: words in file order and each word's replacement (empty for none);
    // lines that do not read as a word of the code page are kept byte for byte, line end too.
    std::vector<std::string> order;
    // Holds exactly the words in order. Both must change together, as Serialise and WordAt look up
    // each ordered word with at(), which throws when it is missing.
    std::unordered_map<std::string, std::string> entries;
    std::vector<std::string> keptLines;

    bool Load(const std::string& bytes);
    std::string Serialise() const;
    bool Save() const { return WriteWholeFile(path, Serialise()); }
};

// Reads one entry a line, "word" or "word, tab, replacement". A NUL anywhere refuses the file
// before anything is taken in, which OpenDictionary reports as Damaged.
bool CSpellEngine::Dictionary::Load(const std::string& bytes)
{
    if (bytes.find('\0') != std::string::npos)
        return false;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string raw = bytes.substr(at, end - at);
        // For a last line without a line end this goes one past the size, which ends the loop.
        at = end + 1;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        const std::string word = FromUtf8(line.substr(0, tab));
        const std::string replacement = tab == std::string::npos ? std::string() : FromUtf8(line.substr(tab + 1));
        // Text after the tab that came back empty did not convert. Loaded as it is, the entry
        // would turn from a replacement into a plainly accepted word. "teh" with a tab and nothing
        // after it is not lost: it has no replacement.
        const bool lost = tab != std::string::npos && replacement.empty() && tab + 1 < line.size();
        // Of duplicate words the first counts and later lines are kept unread. SIZE_MAX switches
        // the length limit off, so a longer entry from the file still loads although AddWord would
        // not take it.
        if (word.empty() || lost || entries.count(word) || !IsAcceptableEntry(word, SIZE_MAX) ||
            !IsAcceptableEntry(replacement, SIZE_MAX)) {
            keptLines.push_back(raw);
            continue;
        }
        order.push_back(word);
        entries.emplace(word, replacement);
    }
    return true;
}

// Kept lines go to the end, so a save may move them below the words. They still carry their
// carriage return, while words are written with a bare newline.
std::string CSpellEngine::Dictionary::Serialise() const
{
    std::string out;
    for (const std::string& word : order) {
        out += ToUtf8(word);
        const std::string& replacement = entries.at(word);
        if (!replacement.empty())
            out += '\t' + ToUtf8(replacement);
        out += '\n';
    }
    for (const std::string& line : keptLines)
        out += line + '\n';
    return out;
}

CSpellEngine::CSpellEngine() = default;
CSpellEngine::~CSpellEngine() = default;

uint32_t CSpellEngine::StartInstance(int language)
{
    // Tested before EndInstance, so an unknown language leaves the running instance and its
    // dictionaries alone.
    if (!FindSpellLanguage(language))
        return SpellCode::BadArgument;
    EndInstance();
    m_started = true;
    m_language = language;
    return SpellCode::Ok;
}

void CSpellEngine::EndInstance()
{
    // Destroys the open dictionaries, and ids handed out earlier stop resolving. The id counter
    // runs on, so a new instance does not start again with the same numbers.
    m_dictionaries.clear();
    m_started = false;
}

CSpellEngine::Dictionary* CSpellEngine::Find(uint16_t id) const
{
    for (const auto& dictionary : m_dictionaries)
        if (dictionary->id == id)
            return dictionary.get();
    return nullptr;
}

uint16_t CSpellEngine::Insert(std::unique_ptr<Dictionary> dictionary)
{
    // 0 is skipped because CSpeller::SlotId uses it for no slot; ids still in use are skipped once
    // the counter has wrapped round.
    while (m_nextId == 0 || Find(m_nextId))
        ++m_nextId;
    dictionary->id = m_nextId++;
    m_dictionaries.push_back(std::move(dictionary));
    return m_dictionaries.back()->id;
}

// The end of the name decides the kind: .dic is a lexicon, .idx a thesaurus, and anything else
// must be a user dictionary. *id is written only on success.
uint32_t CSpellEngine::OpenDictionary(const std::string& path, bool readOnly, uint16_t* id)
{
    if (!m_started || !id)
        return SpellCode::BadArgument;
    if (!FileExists(path))
        return SpellCode::NotFound;
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->path = path;
    dictionary->readOnly = readOnly;
    if (EndsWith(path, ".dic")) {
        const std::string aff = path.substr(0, path.size() - 4) + ".aff";
        if (!FileExists(aff))
            return SpellCode::NotFound;
        dictionary->kind = Dictionary::Lexicon;
        // Lexicons and thesauri are read-only whatever the caller asked for.
        dictionary->readOnly = true;
        dictionary->lexicon = MakeLexicon(aff, path);
    } else if (EndsWith(path, ".idx")) {
        const std::string dat = path.substr(0, path.size() - 4) + ".dat";
        if (!FileExists(dat))
            return SpellCode::NotFound;
        dictionary->kind = Dictionary::Thesaurus;
        dictionary->readOnly = true;
        dictionary->thesaurus = std::make_unique<MyThes>(path.c_str(), dat.c_str());
    } else {
        if (!IsUserDictionaryPath(path))
            return SpellCode::BadArgument;
        // A code of its own, so that the caller can try again with readOnly set, as
        // CSpeller::OpenDictionary does.
        if (!readOnly && !IsWritable(path))
            return SpellCode::ReadOnlyOnly;
        std::string bytes;
        if (const uint32_t read = ReadUserDictionary(path, bytes); read != SpellCode::Ok)
            return read;
        if (!dictionary->Load(bytes))
            return SpellCode::Damaged;
    }
    *id = Insert(std::move(dictionary));
    return SpellCode::Ok;
}

uint32_t CSpellEngine::CreateDictionary(const std::string& path, uint16_t* id)
{
    // The extension is tested before the write below, which empties a file that already exists.
    if (!m_started || !id || !IsUserDictionaryPath(path))
        return SpellCode::BadArgument;
    // An empty list has nothing to lose: the ignore list is made anew for every check.
    if (!WriteWholeFile(path, std::string()))
        return SpellCode::Failed;
    // The defaults of Dictionary fit a new list: kind User, writable and without words.
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->path = path;
    *id = Insert(std::move(dictionary));
    return SpellCode::Ok;
}

uint32_t CSpellEngine::CloseDictionary(uint16_t id)
{
    auto it = std::find_if(m_dictionaries.begin(), m_dictionaries.end(),
                           [id](const auto& dictionary) { return dictionary->id == id; });
    if (it == m_dictionaries.end())
        return SpellCode::BadArgument;
    m_dictionaries.erase(it);
    return SpellCode::Ok;
}

// A damaged word list loses its NUL bytes; the file as it was is kept beside it as ".damaged".
uint32_t CSpellEngine::RepairDictionary(const std::string& path)
{
    std::string bytes;
    if (!IsUserDictionaryPath(path) || ReadUserDictionary(path, bytes) != SpellCode::Ok)
        return SpellCode::Failed;
    // The copy comes first: when it cannot be written the damaged list is left untouched.
    if (!WriteWholeFile(path + ".damaged", bytes))
        return SpellCode::Failed;
    // Load refuses a file for its NUL bytes alone, so the repaired file can be opened. The
    // characters around a removed NUL close up.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return WriteWholeFile(path, bytes) ? SpellCode::Ok : SpellCode::Failed;
}

// User dictionaries are asked before the lexicons, in the order they were opened, and the first
// that knows the word decides. A replacement entered by the user thus holds even for a word the
// lexicon accepts.
uint32_t CSpellEngine::CheckWord(const std::string& word) const
{
    if (word.empty())
        return SpellCode::Ok;
    std::string capitalLowered = word;
    // Only the first letter is lowered, and only in ASCII: "Teh" at the start of a sentence finds
    // the entry "teh", while "TEH" becomes "tEH" and does not.
    capitalLowered[0] = LowerAscii(capitalLowered[0]);
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->kind != Dictionary::User)
            continue;
        auto it = dictionary->entries.find(word);
        if (it == dictionary->entries.end() && capitalLowered != word)
            it = dictionary->entries.find(capitalLowered);
        if (it != dictionary->entries.end())
            return it->second.empty() ? SpellCode::Ok : SpellCode::AutoReplace;
    }
    // Comes after the user lists, so that an entry such as "approx." can match with its stop. The
    // lexicons see the word once the caller has dropped the stop.
    if (word.size() > 1 && word.back() == '.')
        return SpellCode::DropFullStop;
    const std::string utf8 = ToUtf8(word);
    bool anyLexicon = false;
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->kind != Dictionary::Lexicon)
            continue;
        anyLexicon = true;
        if (dictionary->lexicon->spell(utf8))
            return SpellCode::Ok;
    }
    // With no lexicon open nothing can be judged, and words pass instead of all being reported.
    return anyLexicon ? SpellCode::NotInDictionary : SpellCode::Ok;
}

namespace {

// Adds entries while the list stays within kSpellListMax (each entry with its NUL, and the
// empty string that ends the list).
void AddBounded(std::vector<std::string>& list, size_t& used, const std::string& entry, size_t max)
{
    // "cat" needs 3 + 1 + 1 bytes of room but adds 4 to used, as the final empty string is counted
    // once. An entry that does not fit is skipped, and a shorter one after it may still go in.
    if (entry.empty() || list.size() >= max || used + entry.size() + 1 + 1 > kSpellListMax)
        return;
    if (std::find(list.begin(), list.end(), entry) != list.end())
        return;
    list.push_back(entry);
    used += entry.size() + 1;
}

} // namespace

std::vector<std::string> CSpellEngine::Suggestions(const std::string& word, size_t max) const
{
    std::vector<std::string> list;
    size_t used = 0;
    const std::string utf8 = ToUtf8(word);
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->kind != Dictionary::Lexicon)
            continue;
        // A suggestion with a character outside the code page arrives as an empty string, which
        // AddBounded leaves out.
        for (const std::string& suggestion : dictionary->lexicon->suggest(utf8))
            AddBounded(list, used, FromUtf8(suggestion), max);
    }
    return list;
}

// Looks the word up as written, then in lower case, in each thesaurus. The first lookup that finds
// an entry ends the search, even if all its synonyms are filtered out.
std::vector<std::string> CSpellEngine::Synonyms(const std::string& word) const
{
    std::vector<std::string> list;
    size_t used = 0;
    const std::string lowered = LowerAscii(word);
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->kind != Dictionary::Thesaurus)
            continue;
        for (const std::string& key : {word, lowered}) {
            const std::string utf8 = ToUtf8(key);
            mentry* meanings = nullptr;
            const int count = dictionary->thesaurus->Lookup(utf8.c_str(), static_cast<int>(utf8.size()), &meanings);
            for (int m = 0; m < count; ++m)
                for (int s = 0; s < meanings[m].count; ++s) {
                    std::string synonym = meanings[m].psyns[s] ? meanings[m].psyns[s] : "";
                    // Entries carry their kind in brackets: "(adj)", "glad (related term)",
                    // "unhappy (antonym)".
                    if (synonym.empty() || synonym[0] == '(' || synonym.find("(antonym)") != std::string::npos)
                        continue;
                    // Cuts the note off the end: "glad (related term)" becomes "glad".
                    const size_t note = synonym.find(" (");
                    if (note != std::string::npos)
                        synonym.erase(note);
                    if (synonym != utf8)
                        AddBounded(list, used, FromUtf8(synonym), SIZE_MAX);
                }
            // MyThes allocated the meanings and frees them here, with the count it gave; this has
            // to come before the return below.
            if (meanings)
                dictionary->thesaurus->CleanUpAfterLookup(&meanings, count);
            if (count > 0)
                return list;
        }
    }
    return list;
}

// Changes the list in memory, writes the whole file, and undoes the change when the write fails,
// so that memory and file agree. A word already listed keeps its place and gets the new
// replacement; an empty replacement makes it a plainly accepted word.
uint32_t CSpellEngine::AddWord(uint16_t id, const std::string& word, const std::string& replacement)
{
    Dictionary* dictionary = Find(id);
    if (!dictionary || dictionary->kind != Dictionary::User || dictionary->readOnly)
        return SpellCode::BadArgument;
    if (word.empty() || !IsAcceptableEntry(word, kSpellWordMax) || !IsAcceptableEntry(replacement, kSpellWordMax))
        return SpellCode::BadArgument;
    auto it = dictionary->entries.find(word);
    const bool existed = it != dictionary->entries.end();
    const std::string previous = existed ? it->second : std::string();
    if (existed)
        it->second = replacement;
    else {
        dictionary->order.push_back(word);
        dictionary->entries.emplace(word, replacement);
    }
    if (dictionary->Save())
        return SpellCode::Ok;
    if (existed)
        dictionary->entries[word] = previous;
    else {
        // The word was the last one pushed, so taking off the end undoes exactly that.
        dictionary->order.pop_back();
        dictionary->entries.erase(word);
    }
    return SpellCode::Failed;
}

uint32_t CSpellEngine::RemoveWord(uint16_t id, const std::string& word)
{
    Dictionary* dictionary = Find(id);
    if (!dictionary || dictionary->kind != Dictionary::User || dictionary->readOnly)
        return SpellCode::BadArgument;
    auto it = dictionary->entries.find(word);
    if (it == dictionary->entries.end())
        return SpellCode::NotFound;
    // Copied before the erase, which ends the iterator, and needed if the entry has to be put
    // back.
    const std::string replacement = it->second;
    const auto place = std::find(dictionary->order.begin(), dictionary->order.end(), word);
    // The position is remembered so that a failed save can put the word back where it stood and
    // keep the file order.
    const size_t index = static_cast<size_t>(place - dictionary->order.begin());
    dictionary->order.erase(place);
    dictionary->entries.erase(it);
    if (dictionary->Save())
        return SpellCode::Ok;
    dictionary->order.insert(dictionary->order.begin() + static_cast<std::ptrdiff_t>(index), word);
    dictionary->entries.emplace(word, replacement);
    return SpellCode::Failed;
}

uint32_t CSpellEngine::WordAt(uint16_t id, size_t index, std::string* word, std::string* replacement) const
{
    // NotFound also marks the end of the list: ListWords counts up until it gets it.
    const Dictionary* dictionary = Find(id);
    if (!dictionary || dictionary->kind != Dictionary::User || index >= dictionary->order.size())
        return SpellCode::NotFound;
    if (word)
        *word = dictionary->order[index];
    if (replacement)
        *replacement = dictionary->entries.at(dictionary->order[index]);
    return SpellCode::Ok;
}

bool CSpellEngine::Replacement(const std::string& word, std::string* replacement) const
{
    for (const auto& dictionary : m_dictionaries) {
        if (dictionary->kind != Dictionary::User)
            continue;
        auto it = dictionary->entries.find(word);
        // An entry without a replacement does not end the search; a later dictionary may still
        // have one.
        if (it != dictionary->entries.end() && !it->second.empty()) {
            if (replacement)
                *replacement = it->second;
            return true;
        }
    }
    return false;
}

// ---- speller

std::string ScratchDictionaryPath()
{
    const std::string folder = GetPrivateTempFolder();
    // Without a temporary folder the path is empty, and CreateIgnoreReplace then does nothing.
    return folder.empty() ? std::string() : folder + "Scratch.pfw";
}

// Answers true once the engine runs, even when neither file could be opened. Callers that need a
// usable speller look at SlotCount as well, as OpenSpeller does.
bool CSpeller::Open(int language, const std::string& lexicon, const std::string& thesaurus)
{
    Close();
    if (m_engine.StartInstance(language) != SpellCode::Ok)
        return false;
    m_open = true;
    m_language = language;
    uint16_t id = 0;
    if (m_engine.OpenDictionary(lexicon, true, &id) == SpellCode::Ok)
        AddSlot(id, true);
    else
        TraceOut("dict #%d failed: %s\n", language, lexicon.c_str());
    if (!thesaurus.empty()) {
        if (m_engine.OpenDictionary(thesaurus, true, &id) == SpellCode::Ok)
            m_thesaurusSlot = AddSlot(id, true);
        else
            TraceOut("thes failed: %s\n", thesaurus.c_str());
    }
    // Slots from here on belong to the user. AddWord and RemoveWord refuse lower ones, and the
    // user slots are counted from this number.
    m_mainSlots = SlotCount();
    return true;
}

void CSpeller::Close()
{
    if (!m_open)
        return;
    // m_ignorePath is not cleared here, so RemoveIgnoreReplace can still delete the file after the
    // speller was closed.
    m_engine.EndInstance();
    m_thesaurusSlot = -1;
    m_ignoreSlot = -1;
    m_open = false;
    m_slots.clear();
    m_mainSlots = 0;
    m_userOpenCount = 0;
}

int CSpeller::AddSlot(uint16_t id, bool readOnly)
{
    m_slots.push_back({id, readOnly});
    return SlotCount() - 1;
}

void CSpeller::RemoveSlot(int slot)
{
    m_slots.erase(m_slots.begin() + slot);
    // Slots are positions, so those above the removed one move down: with the ignore list in slot
    // 4, removing slot 2 makes it slot 3. Slot numbers held by callers shift in the same way.
    for (int* kept : {&m_thesaurusSlot, &m_ignoreSlot}) {
        if (*kept == slot)
            *kept = -1;
        else if (*kept > slot)
            --*kept;
    }
}

bool CSpeller::IsFull() const
{
    const int user = SlotCount() - m_mainSlots;
    // While there is no ignore list the last place is kept free for it, so one dictionary fewer
    // may be opened.
    return user >= kMaxUserSlots || (user >= kMaxUserSlots - 1 && m_ignoreSlot < 0);
}

bool CSpeller::IsSlotReadOnly(int slot) const
{
    return slot >= 0 && slot < SlotCount() && m_slots[static_cast<size_t>(slot)].readOnly;
}

uint16_t CSpeller::SlotId(int slot) const
{
    // The engine gives out no id 0, so a bad slot ends in an error there and not in some other
    // dictionary.
    return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<size_t>(slot)].id : 0;
}

bool CSpeller::MayOpenAnother(const std::string& path) const
{
    if (!m_open)
        return false;
    if (IsFull()) {
        TraceOut("open dictionary failed: too many open! (%s)\n", path.c_str());
        return false;
    }
    return true;
}

// Tries to open for writing first. A damaged list is repaired and opened again, and a
// write-protected one is opened read-only. Answers the new slot, or -1.
int CSpeller::OpenDictionary(const std::string& path)
{
    if (!MayOpenAnother(path))
        return -1;
    uint16_t id = 0;
    uint32_t code = m_engine.OpenDictionary(path, false, &id);
    if (code == SpellCode::Damaged) {
        TraceOut("Dictionary damaged... ");
        if (m_engine.RepairDictionary(path) == SpellCode::Ok) {
            TraceOut("recovered %s\n", path.c_str());
            code = m_engine.OpenDictionary(path, false, &id);
        }
    }
    bool readOnly = false;
    if (code == SpellCode::ReadOnlyOnly) {
        code = m_engine.OpenDictionary(path, true, &id);
        if (code == SpellCode::Ok) {
            TraceOut("dictionary opened r/o: %s\n", path.c_str());
            readOnly = true;
        }
    }
    // This failure is shown to the user; the others are only traced and answered with -1.
    if (code == SpellCode::TooLarge)
        SafeMessageBox("The dictionary\n" + path + "\nis larger than 64 MB and was not opened.", Msg::IconStop);
    if (code != SpellCode::Ok) {
        TraceOut("open dictionary failed: %s (%lx)\n", path.c_str(), static_cast<unsigned long>(code));
        return -1;
    }
    return AddSlot(id, readOnly);
}

int CSpeller::CreateDictionary(const std::string& path)
{
    if (!MayOpenAnother(path))
        return -1;
    uint16_t id = 0;
    if (m_engine.CreateDictionary(path, &id) != SpellCode::Ok) {
        TraceOut("Could not create dictionary: %s\n", path.c_str());
        return -1;
    }
    return AddSlot(id, false);
}

uint32_t CSpeller::CloseDictionary(int slot)
{
    if (slot < 0 || slot >= SlotCount())
        return SpellCode::BadArgument;
    const uint32_t code = m_engine.CloseDictionary(SlotId(slot));
    // The slot goes only when the engine has closed the dictionary, which keeps slots and ids in
    // step.
    if (code == SpellCode::Ok)
        RemoveSlot(slot);
    return code;
}

void CSpeller::CreateIgnoreReplace(const std::string& path)
{
    if (!m_open || path.empty())
        return;
    // There is one ignore list at a time. The old one is closed first, which also frees its slot
    // for the new one.
    if (m_ignoreSlot >= 0)
        CloseDictionary(m_ignoreSlot);
    // Compares with the full limit and not through IsFull, which would refuse the very place it
    // keeps free for this list.
    if (SlotCount() - m_mainSlots >= kMaxUserSlots)
        return;
    uint16_t id = 0;
    if (m_engine.CreateDictionary(path, &id) != SpellCode::Ok) {
        TraceOut("Could not create ignore/replace: %s\n", path.c_str());
        return;
    }
    m_ignoreSlot = AddSlot(id, false);
    m_ignorePath = path;
}

// Only the file this speller made is ever deleted.
void CSpeller::RemoveIgnoreReplace(const std::string& path)
{
    // The list is closed whatever path was given; the path decides only about deleting the file.
    if (m_ignoreSlot >= 0)
        CloseDictionary(m_ignoreSlot);
    if (!m_ignorePath.empty() && m_ignorePath == path) {
        unlink(m_ignorePath.c_str());
        m_ignorePath.clear();
    }
}

bool CSpeller::RetryWithoutFullStop(std::string& word, uint32_t code)
{
    if (code != SpellCode::DropFullStop || word.empty())
        return false;
    // Shortens the caller's word in place, so the caller checks the same string again: "etc."
    // becomes "etc".
    word.pop_back();
    return true;
}

bool CSpeller::GetSynonyms(const std::string& word, std::vector<std::string>& list) const
{
    if (m_thesaurusSlot < 0)
        return false;
    list = m_engine.Synonyms(word);
    return true;
}

bool CSpeller::GetReplacement(const std::string& word, std::string* replacement) const
{
    return m_engine.Replacement(word, replacement);
}

uint32_t CSpeller::AddWord(int slot, const std::string& word, const std::string& replacement)
{
    // Keeps the lexicon and thesaurus slots out; the ignore list lies above them and is accepted.
    if (slot < m_mainSlots || slot >= SlotCount() || IsSlotReadOnly(slot))
        return SpellCode::BadArgument;
    return m_engine.AddWord(SlotId(slot), word, replacement);
}

uint32_t CSpeller::RemoveWord(int slot, const std::string& word)
{
    if (slot < m_mainSlots || slot >= SlotCount() || IsSlotReadOnly(slot))
        return SpellCode::BadArgument;
    return m_engine.RemoveWord(SlotId(slot), word);
}

std::vector<std::string> CSpeller::ListWords(int slot) const
{
    std::vector<std::string> list;
    std::string word, replacement;
    // A bad slot has id 0, so the first WordAt fails and the list is empty. Entries with a
    // replacement come as word, tab, replacement, as in the file.
    for (size_t i = 0; m_engine.WordAt(SlotId(slot), i, &word, &replacement) == SpellCode::Ok; ++i)
        list.push_back(replacement.empty() ? word : word + '\t' + replacement);
    return list;
}

uint32_t CSpeller::ApplyAnswer(int answer, const std::string& word, const std::string& replacement)
{
    // 973 and 975 enter the word in the ignore list, without and with a replacement, so that
    // CheckWord answers Ok or AutoReplace for it from then on. 974 asks for this one replacement
    // and records nothing. An unlisted answer cancels.
    switch (answer) {
    case 973:
        if (m_ignoreSlot >= 0)
            AddWord(m_ignoreSlot, word);
        return SpellCode::Ok;
    case 974:
        return SpellCode::AutoReplace;
    case 975:
        if (m_ignoreSlot >= 0)
            AddWord(m_ignoreSlot, word, replacement);
        return SpellCode::AutoReplace;
    case 972:
        return SpellCode::Ok;
    default:
        return SpellCode::Cancel;
    }
}

void CSpeller::OpenUserDictionaries(CSpellerSettings& settings, std::vector<std::string>* failed)
{
    // Calls are counted and only the first opens the files. A closed speller returns before the
    // count goes up.
    if (!m_open || m_userOpenCount++ > 0)
        return;
    std::string opened;
    for (const std::string& path : DictionaryPaths(settings)) {
        if (OpenDictionary(path) < 0) {
            TraceOut("Could not open dictionary: %s\n", path.c_str());
            if (failed)
                failed->push_back(path);
            settings.dictionariesFailed = true;
            continue;
        }
        if (!opened.empty())
            opened += '\r';
        opened += path;
    }
    // The setting is written back with the opened paths alone: a dictionary that failed drops out
    // of the list, and dictionariesFailed records that this happened.
    settings.dictionaries = opened;
}

void CSpeller::CloseUserDictionaries()
{
    // Each open needs its close, and only the last close goes on. With a count of 0 the call still
    // closes whatever user slots are open.
    if (m_userOpenCount > 0 && --m_userOpenCount > 0)
        return;
    // Works from the last slot down, so no remaining slot changes its number. The ignore list lies
    // above m_mainSlots and is closed along with the others.
    while (SlotCount() > m_mainSlots)
        CloseDictionary(SlotCount() - 1);
}

std::vector<std::string> DictionaryPaths(const CSpellerSettings& settings)
{
    std::vector<std::string> paths;
    size_t at = 0;
    const std::string& list = settings.dictionaries;
    while (at <= list.size()) {
        size_t end = list.find('\r', at);
        if (end == std::string::npos)
            end = list.size();
        // Paths are separated by carriage returns and empty pieces are skipped, so two separators
        // in a row add no path.
        if (end > at)
            paths.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return paths;
}

std::string GetDictionaryPath(const CSpellerSettings& settings, int n)
{
    const std::vector<std::string> paths = DictionaryPaths(settings);
    return n >= 0 && static_cast<size_t>(n) < paths.size() ? paths[static_cast<size_t>(n)] : std::string();
}

// ---- the application's speller

namespace {
std::unique_ptr<CSpeller>& SpellerSlot()
{
    static std::unique_ptr<CSpeller> speller;
    return speller;
}

// The paths of a language's lexicon and thesaurus, as the settings give them now.
struct CSpellerPaths
{
    int language = 0;
    std::string lexicon;
    std::string thesaurus;
};

CSpellerPaths SpellerPaths(int language) { return {language, LexiconPath(language), ThesaurusPath(language)}; }

std::unique_ptr<CSpeller> OpenSpeller(const CSpellerPaths& paths)
{
    auto speller = std::make_unique<CSpeller>();
    // A speller without any slot would accept every word, so it counts as not opened.
    if (!speller->Open(paths.language, paths.lexicon, paths.thesaurus) || speller->SlotCount() == 0)
        speller.reset();
    return speller;
}

// The lexicon loading on its worker; the result waits here until the user-interface thread takes it.
class ThSpellerLoad : public ThKvw
{
    static constexpr int kBackgroundNice = 19;

public:
    // The paths are taken here: the worker reads no settings the program may change or free.
    // ahead: begun before the settings were read, it is kept only if they choose its lexicon.
    ThSpellerLoad(int language, bool ahead) : m_paths(SpellerPaths(language)), m_ahead(ahead) {}
    // The worker writes to the members, so it must have ended before they are destroyed.
    ~ThSpellerLoad() override { Join(); }
    std::unique_ptr<CSpeller> TakeResult()
    {
        // Waits for the worker if it is still running. The result is moved out, so a second call
        // gives null.
        Join();
        return std::move(m_result);
    }
    int GetLanguage() const { return m_paths.language; }
    bool IsDone() const { return m_done.load(); }
    bool IsAhead() const { return m_ahead; }
    void Confirm() { m_ahead = false; }
    // Whether the settings of now choose the lexicon and thesaurus of this load.
    bool IsCurrent() const
    {
        const CSpellerPaths now = SpellerPaths(theSpellerSettings.language);
        return now.language == m_paths.language && now.lexicon == m_paths.lexicon && now.thesaurus == m_paths.thesaurus;
    }

protected:
    int Run() override
    {
        // The load gives way to the user-interface thread: on one core the first window paints first.
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
        // Stored before m_done is set: whoever sees IsDone true finds the result complete.
        m_result = OpenSpeller(m_paths);
        // Set before the post below, because FinishSpellerLoad passes over a load that is not
        // done.
        m_done = true;
        // Without a user-interface loop the result waits for StartSpeller.
        if (PlatformHost().uiPoster.IsAnswered())
            PostToUiThread([] { FinishSpellerLoad(); });
        return 0;
    }

private:
    const CSpellerPaths m_paths;
    std::unique_ptr<CSpeller> m_result;
    std::atomic<bool> m_done{false};
    bool m_ahead; // read and written on the user-interface thread only
};

// Filled from the start of a load until its result is taken or dropped, so IsSpellerLoading is
// also true for a finished load that waits.
std::unique_ptr<ThSpellerLoad>& LoadSlot()
{
    static std::unique_ptr<ThSpellerLoad> load;
    return load;
}

// A load begun ahead of the settings that they do not choose: its worker is joined when the next
// is dropped or the speller stops, not while the user waits.
std::unique_ptr<ThSpellerLoad>& DroppedSlot()
{
    static std::unique_ptr<ThSpellerLoad> load;
    return load;
}

void DropLoad()
{
    // Replacing a load dropped earlier destroys it, and its destructor waits for its worker.
    DroppedSlot() = std::move(LoadSlot());
}

// A load begun ahead of the settings, now that they are read: dropped when they choose another
// lexicon; false when there is no load left.
bool SettleLoadAhead()
{
    std::unique_ptr<ThSpellerLoad>& load = LoadSlot();
    if (load && load->IsAhead()) {
        if (load->IsCurrent())
            load->Confirm();
        else
            DropLoad();
    }
    return load != nullptr;
}

// Takes the loaded speller, if one is being loaded: true when it became the application's.
// onlyDone: a load still running is left to its worker's post.
bool TakeLoadedSpeller(bool onlyDone)
{
    // A post that found no user-interface loop runs on the worker itself, which cannot wait for itself.
    if (!LoadSlot() || LoadSlot()->GetThreadId() == std::this_thread::get_id())
        return false;
    // A load begun ahead of the settings waits for them before a post takes it.
    if (onlyDone && (LoadSlot()->IsAhead() || !LoadSlot()->IsDone()))
        return false;
    // For a waiting caller: a load begun ahead with other paths is dropped here, and StartSpeller
    // then opens the right lexicon itself.
    if (!SettleLoadAhead())
        return false;
    // Moved out before the wait, so the slot is empty afterwards whether or not the load brought a
    // speller.
    std::unique_ptr<ThSpellerLoad> load = std::move(LoadSlot());
    std::unique_ptr<CSpeller> speller = load->TakeResult();
    if (!speller) {
        TraceOut("no spell checker for language %d\n", load->GetLanguage());
        return false;
    }
    SpellerSlot() = std::move(speller);
    return true;
}
} // namespace

CSpeller* GetSpeller() { return SpellerSlot().get(); }

// The way for callers that need the speller at once: it keeps the one there is, waits for a
// running load, or opens the dictionaries on the calling thread.
bool StartSpeller()
{
    std::unique_ptr<CSpeller>& speller = SpellerSlot();
    if (speller || TakeLoadedSpeller(false))
        return true;
    speller = OpenSpeller(SpellerPaths(theSpellerSettings.language));
    return speller != nullptr;
}

namespace {
void StartLoad(bool ahead)
{
    auto load = std::make_unique<ThSpellerLoad>(theSpellerSettings.language, ahead);
    // If no thread can be started, a normal load is done here and now. One begun ahead is given
    // up, since its language may not be the one the settings choose.
    if (load->Start())
        LoadSlot() = std::move(load);
    else if (!ahead)
        StartSpeller();
}
} // namespace

void StartSpellerInBackground()
{
    if (SpellerSlot())
        return;
    // The settings are read by now, so a load begun ahead is either confirmed or dropped. If
    // dropped, the slot is empty and a new load starts below.
    if (LoadSlot() && LoadSlot()->IsAhead() && SettleLoadAhead()) {
        // Kept: it may have ended while it waited for the settings.
        if (LoadSlot()->IsDone())
            FinishSpellerLoad();
        return;
    }
    if (!LoadSlot())
        StartLoad(false);
}

void StartSpellerAhead()
{
    // Does nothing when a speller or a load is there, so it cannot displace either.
    if (SpellerSlot() || LoadSlot())
        return;
    StartLoad(true);
}

bool IsSpellerLoading() { return LoadSlot() != nullptr; }

void FinishSpellerLoad()
{
    // Leaves early when the speller was already taken, the load was dropped, or it still waits for
    // the settings, so a late post does no harm.
    if (!TakeLoadedSpeller(true))
        return;
    // The note on show underlines its misspelled words now.
    if (theSpellerSettings.alwaysHighlightMisspelledWords)
        if (CElementData* current = CElementData::CurrentElement; current && current->AsDocument())
            current->RedrawView();
}

void DropSpellerLoad()
{
    // Emptying the slots joins both workers, so this call can last as long as the loading does.
    LoadSlot().reset();
    DroppedSlot().reset();
}

void StopSpeller()
{
    DropSpellerLoad(); // waits for a load still running and drops its speller
    std::unique_ptr<CSpeller>& speller = SpellerSlot();
    if (!speller)
        return;
    // Must come before the reset: the speller knows the ignore list's slot and whether it made the
    // file. The file is deleted only if it lies at the scratch path.
    speller->RemoveIgnoreReplace(ScratchDictionaryPath());
    speller.reset();
}
