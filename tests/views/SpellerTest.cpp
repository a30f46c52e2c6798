/*
 * Checks spelling, suggestions, user dictionaries and text scanning against the installed en_US
 * dictionaries, with real files in a temporary folder. The fixture hands each of its tests a
 * speller with language 1 open, so slots 0 and 1 are taken and user dictionaries start at slot 2,
 * with the ignore list placed after them. The scanner tests run text through that same speller.
 * The thread test opens spellers of its own, and the last two tests drive the one speller the
 * application shares, so they stop it first and put the global folders and language back when
 * done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TempFolder.h"
#include "support/TestMessageHost.h"
#include "views/NoteSpelling.h"
#include "views/SpellScan.h"
#include "views/Speller.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// \r\n and zero bytes as they are, which the byte-for-byte comparisons below rely on.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next call opens it. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool Contains(const std::vector<std::string>& list, const std::string& entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Gives each test its own folder and its own open speller, so files and slots left by one test
// cannot change the slot numbers or words another expects.
class SpellerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kv-speller-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The slash at the end is what lets Path() join a name by plain concatenation.
        m_dir = std::string(pattern) + "/";
        // Tested ahead of Open so that a machine without the dictionary reports that, and not a
        // failing speller. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(LexiconExists(1)) << "the en_US Hunspell dictionary is not installed";
        ASSERT_TRUE(m_speller.Open(1));
    }
    void TearDown() override
    {
        // The speller lets go of its dictionaries before their folder is removed. The chmod gives
        // back the write permission that a test may have taken from a file.
        m_speller.Close();
        std::system(("chmod -R u+w " + m_dir + " && rm -rf " + m_dir).c_str());
    }
    std::string Path(const std::string& name) const { return m_dir + name; }

    std::string m_dir;
    CSpeller m_speller;
};

TEST_F(SpellerTest, OpensTheLexiconAndTheThesaurusAsMainSlots)
{
    // The lexicon takes slot 0 and the thesaurus slot 1. Later tests count on this total of 2 when
    // they name slots by number.
    EXPECT_EQ(m_speller.MainSlotCount(), 2);
    EXPECT_EQ(m_speller.ThesaurusSlot(), 1);
    EXPECT_TRUE(m_speller.IsUsable());

    CSpeller unknown;
    // A failed Open must leave the speller closed, not half open with some slots filled.
    EXPECT_FALSE(unknown.Open(11));
    EXPECT_FALSE(unknown.IsOpen());
}

// The lexicon engine keeps one character table for all its instances, counted without a lock:
// spellers opened and closed on several threads at once must neither lose nor free it early
// (a table lost is a leak the address checks report; one freed early breaks the others' checks).
TEST(SpellerThreadsTest, LexiconsOpenedAndClosedOnSeveralThreadsAtOnceKeepChecking)
{
    ASSERT_TRUE(LexiconExists(1)) << "the en_US Hunspell dictionary is not installed";
    std::vector<std::thread> threads;
    // One counter per thread, sized before the threads start, so no two threads write the same
    // element and no lock is needed. The counters are read only after the joins.
    std::vector<int> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&wrong, t] {
            // Four threads with six rounds each make 24 openings and closings that overlap. The
            // index t is captured by value because the loop goes on changing its own.
            for (int round = 0; round < 6; ++round) {
                CSpeller speller;
                // The conditions stop at the first that fails, so a speller that did not open is
                // not asked for words, and a round adds at most 1 to the count.
                if (!speller.Open(1) || speller.CheckWord("house") != SpellCode::Ok ||
                    speller.CheckWord("hoouse") == SpellCode::Ok)
                    ++wrong[t];
                speller.Close();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < wrong.size(); ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST_F(SpellerTest, ChecksWordsAgainstTheLexicon)
{
    // A word handed over with its full stop gets a code of its own, neither Ok nor misspelled:
    // "hello." answers DropFullStop, which tells the caller that the word holds without the stop.
    const struct {
        const char* word;
        uint32_t code;
    } cases[] = {
        {"hello", SpellCode::Ok},           {"Hello", SpellCode::Ok},
        {"don't", SpellCode::Ok},           {"recieve", SpellCode::NotInDictionary},
        {"teh", SpellCode::NotInDictionary}, {"hello.", SpellCode::DropFullStop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_speller.CheckWord(c.word), c.code) << c.word;
}

TEST_F(SpellerTest, SuggestionsAndSynonymsComeFromTheRealDictionaries)
{
    const std::vector<std::string> suggestions = m_speller.Suggestions("recieve");
    EXPECT_TRUE(Contains(suggestions, "receive"));
    EXPECT_LE(suggestions.size(), 10u);
    // Counts the room the list needs when each entry is followed by one character and the whole by
    // one more: "receive" alone takes 1 + 7 + 1 = 9.
    size_t used = 1;
    for (const std::string& s : suggestions)
        used += s.size() + 1;
    EXPECT_LE(used, kSpellListMax);

    std::vector<std::string> synonyms;
    ASSERT_TRUE(m_speller.GetSynonyms("happy", synonyms));
    EXPECT_TRUE(Contains(synonyms, "glad"));
    EXPECT_FALSE(Contains(synonyms, "unhappy")); // an antonym
    // Thesaurus entries carry a part of speech in parentheses, which must not come out as a
    // synonym.
    EXPECT_FALSE(Contains(synonyms, "(adj)"));
    // A capitalised word has to find the same entry as the lower-case one.
    ASSERT_TRUE(m_speller.GetSynonyms("Happy", synonyms));
    EXPECT_TRUE(Contains(synonyms, "glad"));
}

TEST_F(SpellerTest, UserDictionaryKeepsWordsAndReplacementsAcrossOpenings)
{
    const std::string path = Path("Personal.pfw");
    int slot = m_speller.CreateDictionary(path);
    ASSERT_EQ(slot, 2);
    EXPECT_EQ(m_speller.AddWord(slot, "Korvanex"), SpellCode::Ok);
    EXPECT_EQ(m_speller.AddWord(slot, "teh", "the"), SpellCode::Ok);
    // In memory the accented letter is the single byte E9; in the file it becomes the two bytes C3
    // A9. Reading the file again has to turn it back, as the second speller shows.
    EXPECT_EQ(m_speller.AddWord(slot, "caf\xe9x"), SpellCode::Ok);
    // A tab separates a word from its replacement in the file, and a newline ends the entry, so a
    // word holding such a character could not be read back as one word.
    EXPECT_EQ(m_speller.AddWord(slot, "two words\tx"), SpellCode::BadArgument);
    EXPECT_EQ(m_speller.AddWord(slot, std::string(51, 'a')), SpellCode::BadArgument);
    EXPECT_EQ(m_speller.CheckWord("Korvanex"), SpellCode::Ok);
    EXPECT_EQ(m_speller.CheckWord("teh"), SpellCode::AutoReplace);
    // Read while the dictionary is still open: each added word is already in the file, and the two
    // refused ones left no trace.
    EXPECT_EQ(ReadFile(path), "Korvanex\nteh\tthe\ncaf\xc3\xa9x\n"); // UTF-8 on disk

    // A second speller has none of the first one's memory, so what it lists can only come from the
    // file.
    CSpeller again;
    ASSERT_TRUE(again.Open(1));
    slot = again.OpenDictionary(path);
    ASSERT_GE(slot, 0);
    // An entry with a replacement is listed as word, tab, replacement; one without is the bare
    // word.
    EXPECT_EQ(again.ListWords(slot), (std::vector<std::string>{"Korvanex", "teh\tthe", "caf\xe9x"}));
    std::string replacement;
    EXPECT_TRUE(again.GetReplacement("teh", &replacement));
    EXPECT_EQ(replacement, "the");
    EXPECT_EQ(again.RemoveWord(slot, "Korvanex"), SpellCode::Ok);
    // Removing an absent word is told apart from success, and the file below keeps its other
    // entries in their order.
    EXPECT_EQ(again.RemoveWord(slot, "Korvanex"), SpellCode::NotFound);
    EXPECT_EQ(again.CheckWord("Korvanex"), SpellCode::NotInDictionary);
    EXPECT_EQ(ReadFile(path), "teh\tthe\ncaf\xc3\xa9x\n");
}

TEST_F(SpellerTest, WriteProtectedDictionaryOpensReadOnlyAndDamagedOneIsRepaired)
{
    const std::string locked = Path("Locked.pfw");
    WriteFile(locked, "alphaq\n");
    chmod(locked.c_str(), 0444);
    const int lockedSlot = m_speller.OpenDictionary(locked);
    ASSERT_GE(lockedSlot, 0);
    EXPECT_TRUE(m_speller.IsSlotReadOnly(lockedSlot));
    EXPECT_EQ(m_speller.CheckWord("alphaq"), SpellCode::Ok);
    // The refusal must leave the file as it was, not just return a code, hence the comparison of
    // its bytes on the next line.
    EXPECT_NE(m_speller.AddWord(lockedSlot, "betaq"), SpellCode::Ok);
    EXPECT_EQ(ReadFile(locked), "alphaq\n");

    const std::string damaged = Path("Damaged.pfw");
    // The length is given because the literal holds zero bytes: 7 for "gammaq\n", 2 zeros and 7
    // for "deltaq\n" make 16. Without it the string would end after the first word.
    const std::string bytes = std::string("gammaq\n\0\0deltaq\n", 16);
    WriteFile(damaged, bytes);
    const int slot = m_speller.OpenDictionary(damaged);
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(m_speller.IsSlotReadOnly(slot));
    // The words on both sides of the zero bytes survive the repair, and the slot stays writable,
    // unlike that of the write-protected file.
    EXPECT_EQ(m_speller.ListWords(slot), (std::vector<std::string>{"gammaq", "deltaq"}));
    EXPECT_EQ(ReadFile(damaged + ".damaged"), bytes); // nothing lost

    // Opening does not create: a missing file answers -1, and only CreateDictionary makes a new
    // one.
    EXPECT_EQ(m_speller.OpenDictionary(Path("Missing.pfw")), -1);
}

// Lines that are no word are written back as they were read, however often the file is saved.
TEST_F(SpellerTest, LinesThatAreNoWordSurviveEverySave)
{
    const std::string path = Path("Personal.pfw");
    // One \r before the \n belongs to the line end, so "betaq\r\n" is a word. "alphaq\r\r\n" has a
    // \r left over after that, and the second line is nothing but a \r; neither counts as a word.
    WriteFile(path, "alphaq\r\r\n\r\r\nbetaq\r\n");
    const int slot = m_speller.OpenDictionary(path);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_speller.ListWords(slot), std::vector<std::string>{"betaq"});
    // Two additions mean two saves, so a line that were dropped or doubled on saving would show in
    // the final bytes.
    ASSERT_EQ(m_speller.AddWord(slot, "gammaq"), SpellCode::Ok);
    ASSERT_EQ(m_speller.AddWord(slot, "deltaq"), SpellCode::Ok);
    // The words come first, each ended by a plain \n, and the lines that are no word follow with
    // their own bytes and line ends.
    EXPECT_EQ(ReadFile(path), "betaq\ngammaq\ndeltaq\nalphaq\r\r\n\r\r\n");
}

// Only a user dictionary of a size that is read whole is opened; nothing else is ever written.
TEST_F(SpellerTest, FilesThatAreNoDictionaryOrTooLargeAreNotOpened)
{
    const std::string notes = Path("notes.txt");
    const std::string text = "first line\r\n\r\nsecond line\n";
    WriteFile(notes, text);
    EXPECT_EQ(m_speller.OpenDictionary(notes), -1);
    // Tried on an existing file as well, because creating one there could otherwise empty it.
    EXPECT_EQ(m_speller.CreateDictionary(notes), -1);
    EXPECT_EQ(ReadFile(notes), text);

    const std::string large = Path("Large.pfw");
    WriteFile(large, "wordq\n");
    // truncate lengthens the file to one byte over the limit without writing the data, and the
    // added part reads as zero bytes. Zero bytes are what got the damaged dictionary repaired, so
    // the check for a ".damaged" file below shows that the size is refused before any repair.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxUserDictionaryBytes) + 1), 0);
    std::vector<std::string> told;
    CTestMessageHost messages;
    // Collects the messages in place of a user, so the test can count them and look for the file's
    // name.
    messages.showMessage = [&](const std::string& message, unsigned) {
        told.push_back(message);
        return 0;
    };
    EXPECT_EQ(m_speller.OpenDictionary(large), -1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Large.pfw"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(large.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kMaxUserDictionaryBytes) + 1);
    EXPECT_FALSE(Exists(large + ".damaged"));
}

TEST_F(SpellerTest, CapacityKeepsOneSlotForTheIgnoreList)
{
    // Two main slots and four user dictionaries make six, and from there IsFull answers true
    // although one slot is left. A fifth dictionary is refused, yet the ignore list still gets
    // slot 6.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(m_speller.IsFull()) << i;
        ASSERT_GE(m_speller.CreateDictionary(Path("d" + std::to_string(i) + ".pfw")), 0);
    }
    EXPECT_TRUE(m_speller.IsFull());
    EXPECT_EQ(m_speller.CreateDictionary(Path("d4.pfw")), -1);

    m_speller.CreateIgnoreReplace(Path("Scratch.pfw"));
    EXPECT_EQ(m_speller.IgnoreReplaceSlot(), 6);
    EXPECT_TRUE(m_speller.IsFull());

    // Closing a slot below keeps the slots dense and the list's slot number right.
    ASSERT_EQ(m_speller.CloseDictionary(3), SpellCode::Ok);
    // With slot 3 closed, slots 4 to 6 move down by one, so the list goes from 6 to 5. Two main
    // slots, three dictionaries and the list make six, and a fourth dictionary fits again. Slot
    // numbers kept from before a close may therefore point to another dictionary.
    EXPECT_EQ(m_speller.IgnoreReplaceSlot(), 5);
    EXPECT_EQ(m_speller.SlotCount(), 6);
    EXPECT_FALSE(m_speller.IsFull());
}

TEST_F(SpellerTest, IgnoreAllAndReplaceAllGoIntoTheIgnoreList)
{
    const std::string scratch = Path("Scratch.pfw");
    m_speller.CreateIgnoreReplace(scratch);
    ASSERT_GE(m_speller.IgnoreReplaceSlot(), 0);
    // Answer 973 puts the word into the list, so the next check accepts it. Answer 975 stores a
    // pair there, while 974 returns the same AutoReplace code but stores nothing.
    EXPECT_EQ(m_speller.ApplyAnswer(973, "zzkq", ""), SpellCode::Ok);
    EXPECT_EQ(m_speller.CheckWord("zzkq"), SpellCode::Ok);
    EXPECT_EQ(m_speller.ApplyAnswer(975, "recieve", "receive"), SpellCode::AutoReplace);
    std::string replacement;
    EXPECT_TRUE(m_speller.GetReplacement("recieve", &replacement));
    EXPECT_EQ(replacement, "receive");
    EXPECT_EQ(m_speller.ApplyAnswer(974, "qqx", "x"), SpellCode::AutoReplace);
    EXPECT_EQ(m_speller.CheckWord("qqx"), SpellCode::NotInDictionary); // Replace records nothing
    EXPECT_EQ(m_speller.ApplyAnswer(972, "qqx", ""), SpellCode::Ok);
    EXPECT_EQ(m_speller.ApplyAnswer(2, "qqx", ""), SpellCode::Cancel);

    // A new check starts with an empty list.
    m_speller.CreateIgnoreReplace(scratch);
    EXPECT_EQ(m_speller.CheckWord("zzkq"), SpellCode::NotInDictionary);

    // Only the list's own file is deleted, never a file of that name elsewhere.
    const std::string other = Path("other/Scratch.pfw");
    mkdir(Path("other").c_str(), 0700);
    WriteFile(other, "keep\n");
    // The whole path is compared, not just the file name: the call with the other folder's path
    // deletes neither file, and the list's own file goes only with its own path.
    m_speller.RemoveIgnoreReplace(other);
    EXPECT_TRUE(Exists(other));
    EXPECT_TRUE(Exists(scratch));
    m_speller.RemoveIgnoreReplace(scratch);
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(m_speller.IgnoreReplaceSlot(), -1);
}

TEST_F(SpellerTest, TheApplicationsListGoesInThePrivateFolder)
{
    const std::string path = ScratchDictionaryPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, GetPrivateTempFolder() + "Scratch.pfw");
    struct stat st {};
    ASSERT_EQ(stat(GetPrivateTempFolder().c_str(), &st), 0);
    // The mask keeps the permission bits of group and others: mode 0700 leaves 0, while 0750 would
    // leave 050 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SpellerTest, UserDictionariesOfTheSettingsOpenInOrderAndFailuresAreDropped)
{
    const std::string a = Path("a.pfw"), b = Path("b.pfw");
    WriteFile(a, "firstq\n");
    WriteFile(b, "secondq\n");
    CSpellerSettings settings;
    // Paths are separated by \r. The doubled one makes an empty entry, which is dropped without
    // being reported, whereas the missing file is dropped and reported.
    settings.dictionaries = a + "\r\r" + Path("missing.pfw") + "\r" + b;
    std::vector<std::string> failed;
    m_speller.OpenUserDictionaries(settings, &failed);
    EXPECT_EQ(failed, std::vector<std::string>{Path("missing.pfw")});
    EXPECT_TRUE(settings.dictionariesFailed);
    // The settings are rewritten to the paths that opened, so position 1 in the list is now b and
    // matches the second user slot, 2 + 1 = 3. A position past the end gives an empty path.
    EXPECT_EQ(settings.dictionaries, a + "\r" + b);
    EXPECT_EQ(GetDictionaryPath(settings, 1), b);
    EXPECT_EQ(GetDictionaryPath(settings, 2), "");
    EXPECT_EQ(m_speller.ListWords(m_speller.MainSlotCount() + 1), std::vector<std::string>{"secondq"});

    // Nested openings share the slots; the last close removes them.
    m_speller.OpenUserDictionaries(settings);
    // Still two main slots and two dictionaries: the second opening only adds to a count. The
    // first close therefore changes nothing, and the second brings the slots back to 2.
    EXPECT_EQ(m_speller.SlotCount(), 4);
    m_speller.CloseUserDictionaries();
    EXPECT_EQ(m_speller.SlotCount(), 4);
    m_speller.CloseUserDictionaries();
    EXPECT_EQ(m_speller.SlotCount(), 2);
    EXPECT_EQ(m_speller.CheckWord("firstq"), SpellCode::NotInDictionary);
}

TEST_F(SpellerTest, AddToDictionaryGoesIntoTheDefaultDictionaryWithoutAsking)
{
    const std::string a = Path("a.pfw"), b = Path("b.pfw");
    WriteFile(a, "");
    WriteFile(b, "");
    CSpellerSettings settings;
    settings.dictionaries = a + "\r" + b;
    m_speller.OpenUserDictionaries(settings);
    // Starts as true so that the check below proves the call sets it. A false result with failed
    // also false means nothing was tried and the user must choose, which differs from an addition
    // that went wrong.
    bool failed = true;
    EXPECT_FALSE(AddWordToDefaultDictionary(m_speller, settings, "zorbq", failed)) << "no default: the user chooses";
    EXPECT_FALSE(failed);
    settings.defaultDictionary = b;
    EXPECT_TRUE(AddWordToDefaultDictionary(m_speller, settings, "zorbq", failed));
    // The word went to b, the second dictionary, and not simply to the first one open: a in slot 2
    // stays empty.
    EXPECT_EQ(m_speller.ListWords(m_speller.MainSlotCount() + 1), std::vector<std::string>{"zorbq"});
    EXPECT_TRUE(m_speller.ListWords(m_speller.MainSlotCount()).empty());
    EXPECT_EQ(m_speller.CheckWord("zorbq"), SpellCode::Ok);
    // A default that is not among the open dictionaries is no default.
    settings.defaultDictionary = Path("gone.pfw");
    EXPECT_FALSE(AddWordToDefaultDictionary(m_speller, settings, "quxq", failed));
    EXPECT_FALSE(failed);
    m_speller.CloseUserDictionaries();
}

// ---- the word scanner

std::vector<std::string> MisspelledWords(const CSpeller& speller, const std::string& text, int32_t start = 0)
{
    std::vector<std::string> words;
    int32_t pos = start;
    const int32_t end = static_cast<int32_t>(text.size());
    // The scanner answers the offset of the next misspelled word, the end offset when there is
    // none, or a negative value when it was stopped, so both of the latter end the loop.
    while (true) {
        uint32_t code = 0;
        int32_t length = 0;
        const int32_t found = FindMisspelledWord(speller, text, pos, end, &code, &length);
        if (found < 0 || found >= end)
            break;
        words.push_back(text.substr(static_cast<size_t>(found), static_cast<size_t>(length)));
        // Goes on behind the word found, and by at least one character, so that a length of 0
        // could not keep the loop on the same spot.
        pos = found + std::max(length, 1);
    }
    return words;
}

TEST_F(SpellerTest, ScannerFindsTheWordsTheRulesCheck)
{
    using Words = std::vector<std::string>;
    // Words in capitals, words with digits, addresses and quoted words are passed over. The
    // literals with control bytes are split because a hex escape takes in the hex digits after it:
    // "\x01F" would be the one byte 1F, not 01 and an F.
    const struct {
        std::string text;
        Words words;
    } cases[] = {
        {"Teh cat will recieve it.", {"Teh", "recieve"}},
        {"It ends with recieve.", {"recieve"}}, // checked with its full stop, then without
        {"don't e-mailq R&D x_yzq", {"e-mailq", "x_yzq"}},
        {"re-entrq", {"entrq"}}, // the hyphen joins only as the second character
        {"ABCQ Winz95 zzkq@example.com see http://qqzx.example/zzkq/ fine", {}},
        {"He said \"qwzx\" and 'qwzx' loudly", {}},
        {"mis\x01" "Fx\x02" "pelt here", {"mis\x01" "Fx\x02" "pelt"}}, // a font command inside
        {"mis\x01" "Lx\x02" "peltq", {"mis", "peltq"}},                   // another command ends it
        {"\x02\x17 zzkq", {"zzkq"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MisspelledWords(m_speller, c.text), c.words) << c.text;

    // A quoted word at the very start of the scanned range is checked.
    EXPECT_EQ(MisspelledWords(m_speller, "\"qwzx\" x", 1), Words{"qwzx"});
}

TEST_F(SpellerTest, ScannerChecksLongRunsInBoundedPieces)
{
    // Sixty letters are longer than one piece, so the first answer is cut at kScanWordMax. A scan
    // begun at 51 finds the rest, 60 - 51 = 9 letters, with the full stop not counted.
    const std::string text = std::string(60, 'q') + ". end";
    uint32_t code = 0;
    int32_t length = 0;
    EXPECT_EQ(FindMisspelledWord(m_speller, text, 0, static_cast<int32_t>(text.size()), &code, &length), 0);
    EXPECT_EQ(length, static_cast<int32_t>(kScanWordMax));
    EXPECT_EQ(FindMisspelledWord(m_speller, text, 51, static_cast<int32_t>(text.size()), &code, &length), 51);
    EXPECT_EQ(length, 9);
}

TEST_F(SpellerTest, ScannerReportsProgressAndStopsWhenAsked)
{
    const std::string text = "good words here and zzkq";
    int32_t passed = 0;
    SpellProgress keepGoing = [&](int32_t n) { passed += n; return true; };
    uint32_t code = 0;
    int32_t length = 0;
    EXPECT_EQ(FindMisspelledWord(m_speller, text, 0, 24, &code, &length, &keepGoing), 20);
    // The steps reported add up to the end of the word found, not its start: zzkq begins at 20 and
    // has 4 letters, 24 in all.
    EXPECT_EQ(passed, 24);
    EXPECT_TRUE(IsMisspelledCode(code));

    SpellProgress stop = [](int32_t) { return false; };
    // A callback that answers false gives -1, so a stopped scan cannot be taken for one that
    // reached the end.
    EXPECT_EQ(FindMisspelledWord(m_speller, text, 0, 24, &code, &length, &stop), -1);
    // With an empty text the end is 0, so this 0 means nothing was found, not a word at the start.
    EXPECT_EQ(FindMisspelledWord(m_speller, "", 0, 0, &code, &length), 0);
}

} // namespace

// The application's speller loaded on a worker: the load keeps the folders of its start whatever
// the program does to the settings meanwhile, StartSpeller waits for it, and StopSpeller drops a
// load still running.
TEST(ApplicationSpellerTest, ABackgroundLoadKeepsTheFoldersOfItsStartAndIsTakenOrDropped)
{
    // A copy, not a reference, because the test overwrites the global folders and needs the
    // installed ones back.
    const CSpellFolders kept = SpellFolders();
    const int language = theSpellerSettings.language;
    theSpellerSettings.language = 1;
    // Starts from no speller and no load, whatever ran before in this process.
    StopSpeller();

    StartSpellerInBackground();
    EXPECT_TRUE(IsSpellerLoading());
    // Settings changed and their strings freed while the worker reads: not its business.
    SpellFolders().lexicons = std::string(200, 'x') + "/nowhere/";
    // Over 200 characters do not fit in a string's own small buffer, so the assignment really
    // replaces the storage; with short paths a worker reading the shared string might go
    // unnoticed.
    SpellFolders().thesauri = std::string(200, 'y') + "/nowhere/";
    ASSERT_TRUE(StartSpeller()) << "StartSpeller takes the load begun with the installed folders";
    EXPECT_FALSE(IsSpellerLoading());
    ASSERT_NE(GetSpeller(), nullptr);
    EXPECT_EQ(GetSpeller()->CheckWord("house"), SpellCode::Ok);
    EXPECT_EQ(GetSpeller()->MainSlotCount(), 2) << "the thesaurus came too";
    StopSpeller();
    EXPECT_EQ(GetSpeller(), nullptr);

    // Begun with folders that hold nothing: the load brings no speller, and StartSpeller opens
    // one from the folders of now.
    StartSpellerInBackground();
    // From here on the installed folders are back in place, also for the load begun and dropped
    // below.
    SpellFolders() = kept;
    ASSERT_TRUE(StartSpeller());
    EXPECT_EQ(GetSpeller()->CheckWord("house"), SpellCode::Ok);
    StopSpeller();

    StartSpellerInBackground();
    StopSpeller();
    EXPECT_FALSE(IsSpellerLoading()) << "a load still running is dropped";
    EXPECT_EQ(GetSpeller(), nullptr);

    theSpellerSettings.language = language;
}

// A load begun before the settings file is read: a post does not take it, and the settings, once
// read, keep it when they choose its lexicon or have the one they choose opened in its place.
TEST(ApplicationSpellerTest, ALoadBegunAheadOfTheSettingsIsTakenOnlyWhenTheyChooseItsLexicon)
{
    const CSpellFolders kept = SpellFolders();
    const int language = theSpellerSettings.language;
    theSpellerSettings.language = 1;
    StopSpeller();
    // The settings' own folder: a lexicon of one word beside the installed affix rules.
    char pattern[] = "/tmp/kv-lexicon-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string own = std::string(pattern) + "/";
    // A Hunspell lexicon is a pair of files with the same base name, so the affix rules are copied
    // beside the word list. The first line of the .dic file is its number of words, here 1.
    WriteFile(own + "en_US.aff", ReadFile(kept.lexicons + "en_US.aff"));
    WriteFile(own + "en_US.dic", "1\nzorble\n");

    // The rows cover both ways the settings can fall, and for another lexicon both orders of
    // start, since StartSpeller must notice the change by itself when no background start came
    // before it.
    struct Case
    {
        const char* name;
        bool ownFolder;        // the settings read choose the folder of one word
        bool backgroundFirst;  // the start's StartSpellerInBackground comes before StartSpeller
    };
    const Case cases[] = {
        {"same lexicon", false, true},
        {"other lexicon, background start", true, true},
        {"other lexicon, StartSpeller only", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSpellerAhead();
        EXPECT_TRUE(IsSpellerLoading());
        // Whether or not the worker is done by now, this call must hand over nothing, because the
        // settings could still choose another lexicon.
        FinishSpellerLoad(); // a post of its worker, before the settings are read
        EXPECT_EQ(GetSpeller(), nullptr) << "taken before the settings were read";
        if (c.ownFolder)
            SpellFolders().lexicons = own;
        if (c.backgroundFirst)
            StartSpellerInBackground();
        ASSERT_TRUE(StartSpeller());
        EXPECT_FALSE(IsSpellerLoading());
        // Two words tell the lexicons apart: "zorble" is only in the folder of one word and
        // "house" only in the installed lexicon. Checking both shows which one is open, and that
        // the other is not.
        EXPECT_EQ(GetSpeller()->CheckWord("zorble") == SpellCode::Ok, c.ownFolder);
        EXPECT_EQ(GetSpeller()->CheckWord("house") == SpellCode::Ok, !c.ownFolder);
        // Stopped before the folders are put back, so the next row begins with neither a speller
        // nor a load left from this one.
        StopSpeller();
        SpellFolders() = kept;
    }

    // A start that ends before the settings drops the load.
    StartSpellerAhead();
    // Nothing has taken the load yet, so dropping it must leave neither a load nor a speller
    // behind.
    DropSpellerLoad();
    EXPECT_FALSE(IsSpellerLoading());
    EXPECT_EQ(GetSpeller(), nullptr);

    std::system(("rm -rf " + own).c_str());
    theSpellerSettings.language = language;
}
