// The search key's skip scan against a plain reference scan, the item operations it asks, and
// its stored and settings forms.
#include "elements/ElemFixture.h"

#include <filesystem>
#include <map>
#include <random>

#include <unistd.h>

#include "elements/SearchKey.h"
#include "foundation/IniFile.h"
#include "foundation/RtfString.h"

namespace {

// An item with styled text: bold where the flags say so, and attachment names by number.
class StyledItem : public TestNote
{
public:
    // The three fields are independent: nothing keeps bold as long as text, so a test that uses
    // styles sizes it itself. Names are keyed by the two-digit number in an attachment marker, so
    // "A01" looks up 1.
    std::string text;
    std::vector<bool> bold;
    std::map<int, std::string> names;

    // The scan compares this length with the range it was given, so a styled test must scan the
    // same text the item holds.
    int32_t GetStyledTextLength() override { return static_cast<int32_t>(text.size()); }
    bool GetAttachmentFileName(int number, std::string& name) override
    {
        auto it = names.find(number);
        if (it == names.end()) return false;
        name = it->second;
        return true;
    }
    // No asked style matches anywhere, even outside the flags. Otherwise the start must lie inside
    // bold, and every flag from there must be set. A length of 0 still tests one position, and a
    // range running past the end is judged on the flags that exist. With flags 0,1,1, position 1
    // and length 5 match, while position 0 does not.
    bool MatchStyleAt(uint32_t styles, const std::string&, int32_t, int32_t pos, int32_t length) override
    {
        if (styles == 0) return true;
        if (pos < 0 || pos >= static_cast<int32_t>(bold.size())) return false;
        for (int32_t p = pos; p < pos + std::max(length, 1) && p < static_cast<int32_t>(bold.size()); ++p)
            if (!bold[static_cast<size_t>(p)]) return false;
        return true;
    }
};

// ---- the reference: every start position tried in turn -------------------------------------

struct Options
{
    std::string key;
    bool caseSensitive = false;
    bool wholeWords = false;
};

// Without case, a no-break space equals a blank and letters compare in upper case. Both sides of a
// comparison must pass through here, or a key with 0xA0 would miss a text with a blank.
char Folded(char c, bool caseSensitive)
{
    if (caseSensitive) return c;
    return static_cast<unsigned char>(c) == 0xA0 ? ' ' : UpperCodePageChar(c);
}

// The field separator 0x03 is refused before the wildcard is looked at, so no key byte can carry a
// match from one field into the next. The wildcard takes any other byte except zero, tab, carriage
// return, 0x01, 0x02 and 0x17. The view's explicit length of 5 lists exactly those bytes without
// the literal's closing zero.
bool Matches(char keyByte, char textByte, bool caseSensitive)
{
    if (textByte == '\x03') return false;
    if (keyByte == CSearchKey::kWildcard)
        return std::string_view("\x01\x02\t\r\x17", 5).find(textByte) == std::string_view::npos && textByte != 0;
    return Folded(keyByte, caseSensitive) == Folded(textByte, caseSensitive);
}

// A command's opening and closing bytes count as word edges. So a word directly behind a font
// change is whole even without a blank before it.
bool Edge(char c)
{
    return std::string_view("\x01\x02\x03\r\x17", 5).find(c) != std::string_view::npos ||
           IsWordSeparator(static_cast<unsigned char>(c));
}

// Callers treat a result of 0 or less as a command without a usable end and advance by one byte,
// which keeps their loops moving.
int32_t Length(const std::string& t, size_t at)
{
    return CommandLength(std::string_view(t).substr(at));
}

// Attachment markers and C commands are looked into, except those starting with CN, which are
// passed like a font change. A text that breaks off right after the C also counts as searched.
bool Searched(const std::string& t, size_t at)
{
    return at + 1 < t.size() && (t[at + 1] == 'A' || (t[at + 1] == 'C' && (at + 2 >= t.size() || t[at + 2] != 'N')));
}

// First match in a field without commands (0x03 splits fields); its offset or -1.
int32_t FindInField(const Options& o, const std::string& field)
{
    // The loop bound is written as p + n so that a field shorter than the key ends it at once,
    // where a subtraction of unsigned sizes would wrap. An empty field, such as an unknown
    // attachment's name, gives -1 for any key that has bytes.
    const size_t n = o.key.size();
    for (size_t p = 0; p + n <= field.size(); ++p) {
        bool ok = true;
        // A 0x01 inside a field never matches, and Matches refuses 0x03. In "ab\x03b a" the key
        // "bb" is therefore not found, although its letters stand on both sides of the separator.
        for (size_t k = 0; ok && k < n; ++k) ok = field[p + k] != '\x01' && Matches(o.key[k], field[p + k], o.caseSensitive);
        if (ok && o.wholeWords)
            ok = (p == 0 || Edge(field[p - 1])) && (p + n >= field.size() || field[p + n] == 0 || Edge(field[p + n]));
        if (ok) return static_cast<int32_t>(p);
    }
    return -1;
}

// The two kinds of hit share this record. A hit in running text leaves inCommand at -1 and length
// spans the matched stretch. A hit inside a command has the command's own start as offset, and
// inCommand tells where in the body or name it lies.
struct Found
{
    int32_t offset = -1;
    int32_t length = 0;
    int32_t inCommand = -1; // offset inside the command's body or the name
};

// Deliberately the slow way: each start is tried afresh, with no skip table and no state kept
// between starts, so it can serve as the yardstick for FindInText. Commands are handled before
// characters, because a hit may not begin on a 0x01.
Found ReferenceFind(const Options& o, const std::string& t, const StyledItem& item)
{
    for (size_t p = 0; p < t.size();) {
        if (t[p] == '\x01') {
            const int32_t n = Length(t, p);
            if (Searched(t, p) && n > 0) {
                std::string body;
                if (t[p + 1] == 'A') {
                    // Only a marker of exactly five bytes (0x01, A, two digits, 0x02) names an
                    // attachment. The digits '0' and '2' give 0 * 10 + 2 = 2. Any other length, or
                    // a number the item lacks, leaves the body empty and so without a hit.
                    auto it = n == 5 ? item.names.find((t[p + 2] - '0') * 10 + (t[p + 3] - '0')) : item.names.end();
                    if (it != item.names.end()) body = it->second;
                } else if (p + 4 < p + size_t(n) - 1) {
                    // Four bytes lead the body and one closes it, hence n - 5. The command 0x01
                    // "CH:ab" 0x03 "b a" 0x02 is 11 bytes long and yields the 6 bytes between.
                    // With nothing between, n is 5 and the condition above leaves the body empty.
                    body = t.substr(p + 4, size_t(n) - 5);
                }
                const int32_t at = FindInField(o, body);
                if (at >= 0) return {static_cast<int32_t>(p), static_cast<int32_t>(o.key.size()), at};
            }
            // Stepping over the whole command keeps its bytes from being read as text.
            p += n > 0 ? size_t(n) : 1;
            continue;
        }
        size_t q = p;
        bool ok = true;
        for (size_t k = 0; ok && k < o.key.size(); ++k) {
            // Commands are passed only between two key bytes. With k > 0 a match starts on its
            // first character, and since the loop stops with the last key byte, commands behind
            // the hit are not added to its length. A command that is itself searched is not
            // passed, so it breaks the match.
            while (k > 0 && q < t.size() && t[q] == '\x01' && !Searched(t, q)) {
                const int32_t n = Length(t, q);
                q += n > 0 ? size_t(n) : 1;
            }
            // The end of the text fails the match before t[q] is read.
            ok = q < t.size() && t[q] != '\x01' && Matches(o.key[k], t[q], o.caseSensitive);
            ++q;
        }
        // The byte before the start and the byte at q are the raw neighbours, so a neighbouring
        // command supplies the edge through its 0x02 or 0x01. The text's own ends and a zero byte
        // also count.
        if (ok && o.wholeWords)
            ok = (p == 0 || Edge(t[p - 1])) && (q >= t.size() || t[q] == 0 || Edge(t[q]));
        if (ok) return {static_cast<int32_t>(p), static_cast<int32_t>(q - p), -1};
        ++p;
    }
    return {};
}

// Texts of words, blanks, separators and commands of every kind the scan meets.
std::string RandomText(std::mt19937& rng, std::vector<size_t>& boundaries)
{
    // Adjacent literals are split after a hex escape where the next letter would otherwise be read
    // as another hex digit, as in "\x01" "FB--:A\x02". The marker A07 has no name in the test's
    // item, and "CH:" has an empty body.
    static const char* const kPieces[] = {
        "a", "b", "A", "B", "ab", "ba", " ", ".", "\xA0", "\r", "\t", "\x03", "\x17", "\x1F", "\xE4", "\xC4",
        "\x01" "F---:-\x02", "\x01" "FB--:A\x02", "\x01" "L1\x02", "\x01" "P0\x02", "\x01" "CN:3\x02",
        "\x01" "A01\x02", "\x01" "A02\x02", "\x01" "A07\x02", "\x01" "CH:ab\x03" "b a\x02", "\x01" "CR:x\x03" "AB\x03" "a\x02",
        "\x01" "Z", "\x01" "CH:\x02",
    };
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(0, 40);
    std::string text;
    static const char kRunBytes[] = "abAB .\xA0\xE4";
    for (int i = count(rng); i > 0; --i) {
        // Each piece's start is noted before it is appended, so a scan started at one of these
        // offsets never begins in the middle of a command.
        boundaries.push_back(text.size());
        if (rng() % 8 == 0) {
            // A long plain stretch, as most of a note is.
            for (int k = 20 + int(rng() % 200); k > 0; --k) text += kRunBytes[rng() % (sizeof kRunBytes - 1)];
            continue;
        }
        text += kPieces[piece(rng)];
    }
    return text;
}

// Keys of one to five bytes from a small alphabet shared with the texts make chance hits frequent.
// No key contains a command byte, and none is empty.
Options RandomOptions(std::mt19937& rng)
{
    static const char kKeyBytes[] = {'a', 'b', 'A', 'B', ' ', '.', '\x1F', '\xE4'};
    std::uniform_int_distribution<size_t> byte(0, std::size(kKeyBytes) - 1);
    std::uniform_int_distribution<int> length(1, 5);
    std::bernoulli_distribution coin(0.3);
    Options o;
    for (int i = length(rng); i > 0; --i) o.key += kKeyBytes[byte(rng)];
    o.caseSensitive = coin(rng);
    o.wholeWords = coin(rng);
    return o;
}

TEST(SearchKeyScan, AgreesWithTheReferenceOnRandomTextsAndKeys)
{
    // The fixed seed makes a failing round repeatable with the same library.
    std::mt19937 rng(57);
    StyledItem item;
    item.names = {{1, "ab.b"}, {2, "B A"}};
    for (int round = 0; round < 20000; ++round) {
        std::vector<size_t> boundaries;
        const std::string text = RandomText(rng, boundaries);
        const Options o = RandomOptions(rng);
        // A fresh scan from a piece boundary, as callers resume behind a hit.
        const size_t from = boundaries.empty() ? 0 : boundaries[rng() % boundaries.size()];
        // The range is a copy, so its first byte is the start of the text for both scans. A whole
        // word may begin there whatever stood before it in the full text.
        const std::string range = text.substr(from);
        const Found want = ReferenceFind(o, range, item);

        // The case and word flags are in place before SetKey is called. A change of case after it
        // goes through SetCaseSensitive, as the later tests do.
        CSearchKey key;
        key.m_bCaseSensitive = o.caseSensitive;
        key.m_bWholeWords = o.wholeWords;
        key.SetKey(o.key);
        // The field holds a position after a hit inside a command, and -1 asks for a scan from the
        // beginning.
        key.m_nCommandState = -1;
        const int32_t got = key.FindInText(range.data(), static_cast<int32_t>(range.size()), &item, false, false);
        ASSERT_EQ(got, want.offset) << "round " << round << " key '" << o.key << "' cs " << o.caseSensitive
                                    << " ww " << o.wholeWords << " text " << testing::PrintToString(range);
        // What is compared depends on the kind of hit. In running text it is the matched length
        // including passed commands. Inside a command it is the position in the body or name: the
        // key ".b" in the name "ab.b" must leave 2.
        if (got >= 0 && want.inCommand < 0) {
            ASSERT_EQ(key.m_nMatchLength, want.length) << "round " << round;
        } else if (got >= 0) {
            ASSERT_EQ(key.m_nCommandState, want.inCommand) << "round " << round;
        }
    }
}

// Notes as most are: long plain runs and passed commands only, with the key planted whole,
// split over commands, in the other case, at the text's ends and at 16-byte block edges.
std::string PlantedText(std::mt19937& rng, const std::string& key)
{
    // None of these is looked into, so every hit here lies in running text and its length can be
    // compared without a second case.
    static const char* const kPassed[] = {"\x01" "F---:-\x02", "\x01" "FB--:A\x02", "\x01" "L1\x02",
                                          "\x01" "P0\x02", "\x01" "CN:3\x02", "\x01" "Z"};
    static const char kRunBytes[] = "abcABC .\xA0\xE4\xC4\r\x03";
    auto passed = [&] { return std::string(kPassed[rng() % std::size(kPassed)]); };
    auto run = [&](size_t n) {
        std::string r;
        for (; n > 0; --n) r += kRunBytes[rng() % (sizeof kRunBytes - 1)];
        return r;
    };
    // Each letter may change case, so a case-sensitive search may miss a planted key; the
    // reference decides what is right.
    auto planted = [&] {
        std::string k = key;
        for (char& c : k)
            if (rng() % 2) c = rng() % 2 ? UpperCodePageChar(c) : LowerCodePageChar(c);
        // Commands (runs of one or two) inside it at a place or two.
        for (int cuts = int(rng() % 3); cuts > 0 && k.size() > 1; --cuts) {
            // The place is between 1 and size - 1, so the first insertion never lands before or
            // behind the key. A second one may fall inside the first and break that command up,
            // which is also a wanted input.
            const size_t at = 1 + rng() % (k.size() - 1);
            k.insert(at, rng() % 3 ? passed() : passed() + passed());
        }
        return k;
    };
    std::string text;
    if (rng() % 4 == 0) text += planted();
    for (int i = int(rng() % 6); i >= 0; --i) {
        // Runs of a length that puts the next piece at or beside a block edge.
        const size_t edge = 16 * (1 + rng() % 4) - key.size() / 2;
        text += run(rng() % 3 ? edge - 2 + rng() % 5 : rng() % 40);
        // The values 2 and 3 add nothing, so two runs join into a longer one.
        const unsigned what = unsigned(rng() % 4);
        if (what == 0)
            text += planted();
        else if (what == 1)
            text += passed();
    }
    if (rng() % 4 == 0) text += planted();
    if (rng() % 4 == 0) text += passed();
    return text;
}

TEST(SearchKeyScan, AgreesWithTheReferenceOverPassedCommandsAndLongRuns)
{
    static const char kKeyBytes[] = {'a', 'b', 'c', 'A', ' ', '\xE4', '\xC4', '\xA0', '\x1F'};
    std::mt19937 rng(1914);
    StyledItem item;
    constexpr int kRounds = 15000;
    int found = 0;
    for (int round = 0; round < kRounds; ++round) {
        Options o;
        // Three draws in four leave out the last byte of the list, the wildcard, which keeps it
        // rare.
        for (size_t n = 2 + rng() % 5; n > 0; --n) o.key += kKeyBytes[rng() % (std::size(kKeyBytes) - (rng() % 4 ? 1 : 0))];
        o.caseSensitive = rng() % 4 == 0;
        o.wholeWords = rng() % 4 == 0;
        const std::string text = PlantedText(rng, o.key);
        const Found want = ReferenceFind(o, text, item);
        CSearchKey key;
        key.m_bCaseSensitive = o.caseSensitive;
        key.m_bWholeWords = o.wholeWords;
        key.SetKey(o.key);
        key.m_nCommandState = -1;
        const int32_t got = key.FindInText(text.data(), static_cast<int32_t>(text.size()), &item, false, false);
        ASSERT_EQ(got, want.offset) << "round " << round << " key " << testing::PrintToString(o.key) << " cs "
                                    << o.caseSensitive << " ww " << o.wholeWords << " text "
                                    << testing::PrintToString(text);
        if (got >= 0) {
            ASSERT_EQ(key.m_nMatchLength, want.length) << "round " << round;
            ++found;
        }
    }
    // Both outcomes are well represented.
    EXPECT_GT(found, kRounds / 5);
    EXPECT_LT(found, kRounds * 4 / 5);
}

TEST(SearchKeyScan, AWordIsFoundWholeOrOverCommandsButNotInACommandOrOverASeparator)
{
    // The filler shares no letter with the key, so only the planted part can match.
    const std::string run(40, 'x');
    struct Case
    {
        std::string text;
        int32_t offset;
        int32_t length;
    };
    // Offsets 13 and 31 place the four letters over bytes 16 and 32. Lengths include passed
    // commands: "p", an 8-byte font command and "uep" make 12, and 3 + 8 + 4 + 1 make 16.
    const Case cases[] = {
        {"Puep" + run, 0, 4},
        {run + "pUEP", 40, 4},
        {run.substr(0, 13) + "puep" + run, 13, 4},               // across the first block's edge
        {run.substr(0, 31) + "puep" + run, 31, 4},
        {run + "p\x01" "F---:-\x02" "uep" + run, 40, 12},
        {run + "pue\x01" "FB--:A\x02\x01" "L1\x02" "p", 40, 16},  // over two commands, at the end
        {"pu\x01" "Z" "ep", -1, 0},                               // a cut command's byte is a character
        {"\x01" "FPUEP:-\x02" + run, -1, 0},                      // a command's bytes are not text
        {"pu\x03" "ep" + run, -1, 0},
        {"pue\x01" "F---:-\x02", -1, 0},
        {run + "\xE4" "puep", 41, 4},
    };
    CSearchKey key;
    key.SetKey("puep");
    for (const Case& c : cases) {
        key.m_nCommandState = -1;
        EXPECT_EQ(key.FindInText(c.text.data(), int32_t(c.text.size()), nullptr, false, false), c.offset)
            << testing::PrintToString(c.text);
        if (c.offset >= 0) {
            EXPECT_EQ(key.m_nMatchLength, c.length) << testing::PrintToString(c.text);
        }
    }
    // The code page's letters fold to one another.
    key.SetKey("\xE4" "b");
    const std::string folded = run + "\xC4" "\x01" "F---:-\x02" "B";
    key.m_nCommandState = -1;
    EXPECT_EQ(key.FindInText(folded.data(), int32_t(folded.size()), nullptr, false, false), 40);
}

// ---- edge cases through the item operations -------------------------------------------------

TEST(SearchKeyScan, AnAttachmentNameHitIsTheMarkerAndTheNextScanPassesIt)
{
    StyledItem item;
    item.names = {{1, "report.txt"}};
    // The marker starts at 4 and is five bytes long, so the text goes on at 9 and the plain word
    // stands at 10. The second scan starts at 9 and therefore reports 1.
    const std::string text = "see \x01" "A01\x02 report";
    CSearchKey key;
    key.SetKey("report");
    key.m_nCommandState = -1;
    ASSERT_EQ(key.FindInText(text.data(), int32_t(text.size()), &item, false, false), 4);
    // The caller takes the whole marker as the hit and goes on behind it.
    key.m_nCommandState = -1;
    EXPECT_EQ(key.FindInText(text.data() + 9, int32_t(text.size()) - 9, &item, false, false), 1);
    // An item without the attachment has nothing to look into.
    StyledItem bare;
    key.m_nCommandState = -1;
    EXPECT_EQ(key.FindInText(text.data(), int32_t(text.size()), &bare, false, false), 10);
}

TEST(SearchKeyScan, StyledModeAsksTheItemAndAnEmptyKeyFindsTheFirstStyledRun)
{
    StyledItem item;
    // The font command fills bytes 3 to 10, "cd" is at 11 and 12, and the next command starts at
    // 13. The empty key must thus give 11 with length 2, not the command's own start at 3.
    item.text = "ab \x01" "FB--:-\x02" "cd\x01" "F---:-\x02" "ef";
    item.bold.assign(item.text.size(), false);
    for (size_t i = 3; i < 13; ++i) item.bold[i] = true; // from the bold font to the next font
    CSearchKey key;
    key.m_nStyles = CSearchKey::STYLE_BOLD;
    key.SetKey("");
    ASSERT_EQ(key.FindInText(item.text.data(), int32_t(item.text.size()), &item, false, true), 11);
    EXPECT_EQ(key.m_nMatchLength, 2);
    key.SetKey("cd");
    EXPECT_EQ(key.FindInText(item.text.data(), int32_t(item.text.size()), &item, false, true), 11);
    key.SetKey("ab");
    EXPECT_EQ(key.FindInText(item.text.data(), int32_t(item.text.size()), &item, false, true), -1);
    // A range longer than the item's text is no tail of it: no document positions.
    StyledItem shorter;
    shorter.text = "cd";
    EXPECT_EQ(key.FindInText(item.text.data(), int32_t(item.text.size()), &shorter, false, true), -1);
}

class SearchKeyItemTest : public ElementTest
{
};

TEST_F(SearchKeyItemTest, CaptionCriteriaTakeTheItemsAttributes)
{
    // No key is set, so the criteria alone decide: 0 is a hit at the caption's start. Colour -1
    // asks for none, and 16 is the colour index that kAnyColorButDefault does not accept.
    struct Case
    {
        uint32_t styles;
        int32_t color;
        bool bold;
        int captionColor;
        int32_t result;
    };
    const Case cases[] = {
        {CSearchKey::STYLE_BOLD, -1, true, 16, 0},
        {CSearchKey::STYLE_BOLD, -1, false, 16, -1},
        {0, CSearchKey::kAnyColorButDefault, false, 3, 0},
        {0, CSearchKey::kAnyColorButDefault, false, 16, -1},
        {0, 3, false, 3, 0},
        {0, 3, false, 4, -1},
    };
    for (const Case& c : cases) {
        StyledItem item;
        item.SetBold(c.bold);
        item.SetCaptionColorIndex(c.captionColor);
        CSearchKey key;
        key.m_nStyles = c.styles;
        key.m_nColor = c.color;
        const std::string caption = "caption";
        EXPECT_EQ(key.FindInText(caption.data(), int32_t(caption.size()), &item, true, false), c.result)
            << c.styles << " " << c.color << " " << c.captionColor;
    }
}

TEST(SearchKeyScan, ALongKeyIsCutAndTheTableFollowsTheCaseOption)
{
    CSearchKey key;
    key.SetKey(std::string(300, 'x'));
    EXPECT_EQ(key.GetKeyLength(), 255);
    key.SetKey("Ab");
    const std::string text = "xxAB ab";
    EXPECT_EQ(key.FindInText(text.data(), int32_t(text.size()), nullptr, false, false), 2);
    // The same key must now miss, because the text has "AB" and "ab" but no "Ab". The copy below
    // must bring both the key and the case option with it.
    key.SetCaseSensitive(true);
    key.m_nCommandState = -1;
    EXPECT_EQ(key.FindInText(text.data(), int32_t(text.size()), nullptr, false, false), -1);
    CSearchKey copy;
    copy.CopyFrom(key);
    const std::string exact = "xxAb";
    EXPECT_EQ(copy.FindInText(exact.data(), int32_t(exact.size()), nullptr, false, false), 2);
}

// ---- stored forms -----------------------------------------------------------------------------

TEST(SearchKeyStored, ArchiveAndFindSectionRoundTrip)
{
    CSearchKey key;
    key.m_bWholeWords = true;
    key.m_nStyles = CSearchKey::STYLE_ITALIC;
    key.m_strFontName = "Arial";
    key.m_nColor = 17;
    // The key mixes a wildcard, a blank and angle brackets, so both stored forms have to keep
    // bytes beyond plain letters.
    key.SetKey("a\x1F" "c <x>");
    key.SetCaseSensitive(true);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        key.Serialize(ar);
        // The archive buffers its output, so it is closed before the file's bytes are taken.
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    EXPECT_EQ(int32_t(bytes.size()), key.GetArchiveSize());
    EXPECT_EQ(bytes[0], 0x1F); // case, whole words, styles, face and colour follow
    CMemFile in(bytes.data(), bytes.size());
    CArchive load(&in, CArchive::load);
    CSearchKey back;
    back.Serialize(load);
    EXPECT_EQ(back.GetKey(), key.GetKey());
    EXPECT_EQ(back.m_idxWildcard, 1);
    EXPECT_TRUE(back.m_bCaseSensitive && back.m_bWholeWords);
    EXPECT_EQ(back.m_strFontName, "Arial");
    EXPECT_EQ(back.m_nColor, 17);

    // The process number keeps test processes running side by side from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kvfind" + std::to_string(::getpid()) + ".ini")).string();
    {
        CSettingsIniFile out(true, path.c_str());
        out.SelectSection("Find");
        key.ExchangeSettings(out);
        ASSERT_TRUE(out.Save());
    }
    CSettingsIniFile read(false, path.c_str());
    ASSERT_GE(read.SelectSection("Find"), 0);
    CSearchKey settled;
    settled.ExchangeSettings(read);
    std::filesystem::remove(path);
    EXPECT_EQ(settled.GetKey(), key.GetKey());
    EXPECT_EQ(settled.m_nStyles, key.m_nStyles);
    EXPECT_EQ(settled.m_nColor, 17);
    EXPECT_TRUE(settled.m_bCaseSensitive);
    // The first candidate at 1 follows an "x" and is no whole word. The one at 9 follows a blank
    // and ends with the text, so finding it shows that whole words and the wildcard came back
    // working.
    const std::string text = "xa!c <x> a?c <x>";
    EXPECT_EQ(settled.FindInText(text.data(), int32_t(text.size()), nullptr, false, false), 9);
}

} // namespace
