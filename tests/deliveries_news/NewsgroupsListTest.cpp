// Newsgroup lists: the sorted list in memory, its ".gps" file and the file's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "platform/CodePage.h"
#include "support/ScopedHost.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"

namespace {

// Holds newsgroup lists to three things: the order and lookup of entries in memory, the bytes they
// become on disk, and the file name made from a server's name. The file tests share a fixture with
// a scratch folder, an account and a message host that collects error texts; they write a list
// through the account, then read it into another list or compare the raw bytes. The in-memory
// tests need no fixture and measure the list against a plain vector searched by the same halving.
// Entries are compared by index throughout, so order counts as much as content.
std::vector<std::string> NamesOf(const CNewsgroupsArray& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) names.push_back(list[i]->m_name);
    return names;
}

// The insertion place over a plain array of names.
int PlainInsertPlace(const std::vector<std::string>& names, const std::string& name)
{
    // Both ends are settled before the loop, so an equal first entry is inserted in front of and
    // an equal last one behind. The loop can then rely on the name lying strictly between its two
    // bounds.
    if (names.empty() || CompareNoCase(name, names.front()) <= 0) return 0;
    const int last = static_cast<int>(names.size()) - 1;
    if (CompareNoCase(name, names.back()) >= 0) return last + 1;
    int low = 0, high = last;
    // The name stays above names[low] and below names[high]. For "e" in b, d, f, h, j the bounds
    // go 0 and 4, then 0 and 2 after "f", then 1 and 2 after "d"; they are neighbours now, and the
    // place is 2.
    while (high - low >= 2) {
        const int middle = low + (high - low) / 2;
        const int order = CompareNoCase(name, names[static_cast<std::size_t>(middle)]);
        // The first equal entry the halving meets ends the search, wherever it stands in a run of
        // equal names. The place therefore depends on the exact sequence of middles, and a list
        // that halves differently would fail the comparison even if it were sorted.
        if (order == 0) return middle;
        (order < 0 ? high : low) = middle;
    }
    return low + 1;
}

// Each test gets its own folder and an account whose server name needs no escaping, so the
// expected path can be written out literally. Texts shown to the user end up in shown, which lets
// a test demand silence as well as a certain message.
class NewsgroupsListFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kv-newsgroups-"));
        m_account.m_strAccountName = "Work";
        m_account.m_strNNTPServer = "news.example.com";
        // The mask keeps the icon bits of the message box style, so the button bits may vary. The
        // result 1 stands for the OK button.
        m_messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back(text);
            EXPECT_EQ(style & 0xF0u, 0x10u) << "stop icon";
            return 1;
        };
    }
    void TearDown() override { m_folder.Remove(); }

    // The folder's path is joined without a separator, so it has to end in one.
    std::string ListPath() const { return m_folder.Path() + "news.example.com.gps"; }

    CScratchDataFolder m_folder;
    CNewsAccount m_account;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(NewsgroupsListFile, TheRecordOfAltTestIsEighteenBytes)
{
    CNewsgroupsArray list;
    list.Add("alt.test", "Testing", true);
    EXPECT_EQ(m_account.GetNewsgroupsListPath(), ListPath());
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(list));
    // One posting byte, a length byte 8 with its 8 characters, and a length byte 7 with its 7
    // characters make 1 + 1 + 8 + 1 + 7 = 18. The literal is split after \x08 because the "a" of
    // "alt" is a hex digit and would be drawn into the escape.
    const std::string expected = std::string("\x01\x08" "alt.test" "\x07" "Testing", 18);
    EXPECT_EQ(CScratchDataFolder::ReadFile(ListPath()), expected);
    EXPECT_TRUE(m_account.HasNewsgroupsListFile());

    CNewsgroupsArray read;
    // An entry present beforehand shows that reading replaces the list instead of adding to it.
    read.Add("stale", "", true);
    ASSERT_TRUE(m_account.ReadNewsgroupsListFile(read));
    ASSERT_EQ(NamesOf(read), (std::vector<std::string>{"alt.test"}));
    EXPECT_EQ(read[0]->m_description, "Testing");
    EXPECT_EQ(read[0]->m_posting, 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NewsgroupsListFile, EveryStringLengthFormRoundTrips)
{
    // Below 255 one length byte, up to 65533 0xFF and a word, beyond that 0xFF 0xFFFF and a dword.
    CNewsgroupsArray list;
    // The four names are already in sorted order, so indexes 0 to 3 below follow the order of
    // these calls.
    list.Add("a.short", "", false);
    list.Add("b.medium", std::string(300, 'm'), true);
    list.Add("c.long", std::string(70000, 'l'), true);
    // 254 is the longest string with a single length byte, because 255 is 0xFF, the mark of the
    // longer forms.
    list.Add(std::string(254, 'd'), "x", true);
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(list));
    const std::string bytes = CScratchDataFolder::ReadFile(ListPath());
    // An empty description still takes its length byte of zero: 1 + 1 + 7 + 1 = 10 bytes. The
    // explicit size is needed because the literal begins with a zero byte, which would otherwise
    // end the string at once.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x00\x07" "a.short" "\x00", 10));
    // 300 is 0x012C, stored low byte first after the mark. The 13 bytes end with that length; the
    // 300 characters follow them.
    EXPECT_EQ(bytes.substr(10, 13), std::string("\x01\x08" "b.medium" "\xFF\x2C\x01", 13));
    CNewsgroupsArray read;
    ASSERT_TRUE(m_account.ReadNewsgroupsListFile(read));
    ASSERT_EQ(read.GetSize(), 4);
    EXPECT_EQ(read[0]->m_posting, 0);
    EXPECT_EQ(read[1]->m_description, std::string(300, 'm'));
    EXPECT_EQ(read[2]->m_description, std::string(70000, 'l'));
    EXPECT_EQ(read[3]->m_name, std::string(254, 'd'));
}

TEST_F(NewsgroupsListFile, AListOfManyBlocksReadsBackInOrderAndEveryEntryIsFound)
{
    CNewsgroupsArray list;
    // 2503 is prime and does not divide 7919, so the 2500 values of i give 2500 different names in
    // scrambled order; i = 1 gives "group.410". The product stays below 20 million and fits an
    // int.
    for (int i = 2500; i > 0; --i) list.Add("group." + std::to_string(i * 7919 % 2503), "d" + std::to_string(i), i % 3 != 0);
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(list));
    CNewsgroupsArray read;
    ASSERT_TRUE(m_account.ReadNewsgroupsListFile(read));
    ASSERT_EQ(NamesOf(read), NamesOf(list));
    for (int i = 0; i < read.GetSize(); ++i) {
        EXPECT_EQ(read[i]->m_description, list[i]->m_description);
        EXPECT_EQ(read[i]->m_posting, list[i]->m_posting);
        // Pointers are compared, so Find has to return the very entry at this index and not merely
        // one with equal text.
        ASSERT_EQ(read.Find(list[i]->m_name), read[i]);
    }
}

TEST_F(NewsgroupsListFile, AnEmptyFileIsAnEmptyListAndACutFileKeepsTheRecordsBeforeTheCut)
{
    // A file without bytes counts as a successful read of no records, unlike a missing file, which
    // is an error.
    CScratchDataFolder::WriteFile(ListPath(), "");
    CNewsgroupsArray list;
    EXPECT_TRUE(m_account.ReadNewsgroupsListFile(list));
    EXPECT_EQ(list.GetSize(), 0);

    CNewsgroupsArray three;
    three.Add("alt.one", "First", true);
    three.Add("alt.three", "", false);
    three.Add("alt.two", "Second group", true);
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(three));
    const std::string whole = CScratchDataFolder::ReadFile(ListPath());
    // The offsets at which the records end: 1 + 1 + 7 + 1 + 5 = 15, then 1 + 1 + 9 + 1 = 12 more,
    // then 1 + 1 + 7 + 1 + 12 = 22 more.
    const std::size_t ends[] = {15, 27, 49};
    ASSERT_EQ(whole.size(), ends[2]);
    // The loop includes the uncut file. A cut at any byte, even between a length and its text, is
    // still a successful read.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        CScratchDataFolder::WriteFile(ListPath(), whole.substr(0, cut));
        CNewsgroupsArray read;
        EXPECT_TRUE(m_account.ReadNewsgroupsListFile(read)) << cut;
        // A record counts once its last byte is present: a cut at 26 keeps one record, a cut at 27
        // keeps two.
        const int kept = static_cast<int>(std::count_if(std::begin(ends), std::end(ends), [&](std::size_t end) { return end <= cut; }));
        ASSERT_EQ(read.GetSize(), kept) << "cut at " << cut;
        for (int i = 0; i < kept; ++i) EXPECT_EQ(read[i]->m_name, three[i]->m_name);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(NewsgroupsListFile, FileErrorsAreShownAndLeaveWhatWasThere)
{
    CNewsgroupsArray list;
    list.Add("alt.kept", "", true);
    EXPECT_FALSE(m_account.ReadNewsgroupsListFile(list));  // no file yet
    // The failed read empties the list all the same, which is why the entry is added again before
    // writing.
    EXPECT_EQ(list.GetSize(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Error reading file " + ListPath());
    EXPECT_FALSE(m_account.HasNewsgroupsListFile());

    list.Add("alt.kept", "", true);
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(list));
    const std::string before = CScratchDataFolder::ReadFile(ListPath());
    // A folder that takes no new file: writing fails and the old file stays whole.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0500), 0);
    // A user whom permission bits do not bind, such as root, can still write here, so the real
    // access is asked and the failure is tested only where it can occur.
    if (::access((m_folder.Path() + ".").c_str(), W_OK) != 0) {
        list.Add("alt.new", "", true);
        EXPECT_FALSE(m_account.WriteNewsgroupsListFile(list));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], "Error writing file " + ListPath());
        // The bytes of the first write are still there, without "alt.new": a failed write may not
        // truncate or half replace the file.
        EXPECT_EQ(CScratchDataFolder::ReadFile(ListPath()), before);
    }
    ::chmod(m_folder.Path().c_str(), 0700);

    // No server: no file, and nothing is read or written.
    CNewsAccount serverless;
    serverless.m_strAccountName = "None";
    EXPECT_FALSE(serverless.HasNewsgroupsListFile());
    EXPECT_FALSE(serverless.WriteNewsgroupsListFile(list));
    // With an empty server name the path would shrink to the bare extension, so no such file may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + ".gps"));
}

// Newsgroup items of one account, matched exactly.
class CNewsgroupItemsWatch final : public INewsgroupItems
{
public:
    bool HasNewsgroupItem(const std::string& account, const std::string& newsgroup) override
    {
        return account == "Work" && (newsgroup == "comp.lang" || newsgroup == "Alt.Case");
    }
};

TEST_F(NewsgroupsListFile, ReadingAndWritingMarkTheNewsgroupsThatHaveItems)
{
    CNewsgroupItemsWatch items;
    // Declared after the items, so it is destroyed before them and never outlives what it points
    // to.
    CScopedHost scope(DeliveriesNewsHost().newsgroups, &items);
    CNewsgroupsArray list;
    // The first two names are equal for sorting but only one has items, so a mark set without
    // regard to case would show here.
    list.Add("alt.case", "", true);
    list.Add("Alt.Case", "", true);
    list.Add("comp.lang", "", true);
    list.Add("misc.test", "", true);
    ASSERT_TRUE(m_account.WriteNewsgroupsListFile(list));
    const std::set<std::string> expected{"Alt.Case", "comp.lang"};
    // Writing marks the entries of the list it was given, not only the file. The set's count is 0
    // or 1, which matches the integer mark.
    for (int i = 0; i < list.GetSize(); ++i) EXPECT_EQ(list[i]->m_subscribed, int(expected.count(list[i]->m_name))) << i;

    CNewsgroupsArray read;
    ASSERT_TRUE(m_account.ReadNewsgroupsListFile(read));
    ASSERT_EQ(read.GetSize(), 4);
    for (int i = 0; i < read.GetSize(); ++i) EXPECT_EQ(read[i]->m_subscribed, int(expected.count(read[i]->m_name))) << i;
    // Another account on the same server: none of them.
    CNewsAccount other(m_account);
    other.m_strAccountName = "Home";
    // The same server means the same file, and the list still carries the marks of the account
    // "Work". They have to be worked out again for "Home" and not left over.
    ASSERT_TRUE(other.ReadNewsgroupsListFile(read));
    for (int i = 0; i < read.GetSize(); ++i) EXPECT_EQ(read[i]->m_subscribed, 0);
}

TEST(NewsgroupsListName, ServerNamesStayInsideTheDataFolder)
{
    // Letters, digits, "-", "_" and dots after the first character stay; other bytes become "%"
    // and two upper-case hex digits. Escaping the first dot turns ".." into "%2E.", and escaping
    // "/" leaves no way to another folder. Because "%" is escaped too, "a b" gives "a%20b" while
    // "a%20b" gives "a%2520b".
    struct Case {
        const char* server;
        const char* file;
    } const cases[] = {
        {"news.example.com", "news.example.com.gps"},
        {"News-1_a.Example.COM", "News-1_a.Example.COM.gps"},
        {"192.168.0.10", "192.168.0.10.gps"},
        {"..", "%2E..gps"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd.gps"},
        {"/etc/news", "%2Fetc%2Fnews.gps"},
        {".hidden", "%2Ehidden.gps"},
        {"a b%c", "a%20b%25c.gps"},
        {"host:119", "host%3A119.gps"},
        {"caf\xE9", "caf%E9.gps"},
    };
    for (const Case& c : cases) EXPECT_EQ(NewsgroupsListFileName(c.server), c.file) << c.server;
    // The size is passed so that the zero byte reaches the function; a plain literal would end at
    // "a".
    EXPECT_EQ(NewsgroupsListFileName(std::string("a\0b", 3)), "a%00b.gps");
    // Names that differ keep files of their own.
    EXPECT_NE(NewsgroupsListFileName("a b"), NewsgroupsListFileName("a%20b"));
    EXPECT_EQ(GetNewsgroupsListPath("x/y"), GetDataFolder() + "x%2Fy.gps");
}

TEST(NewsgroupsArray, InsertionKeepsTheListSortedIgnoringCase)
{
    // A server that sends its list in order appends at the end.
    CNewsgroupsArray ordered;
    std::vector<int> places;
    // Add returns the index at which the entry was put, and "Alt.C" follows "alt.b" because case
    // is ignored.
    for (const char* name : {"alt.a", "alt.b", "Alt.C", "comp.d"}) places.push_back(ordered.Add(name, "", true));
    EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3}));

    // The binary search's places: in front of an equal first entry, behind an equal last one,
    // and at an equal middle entry.
    CNewsgroupsArray list;
    for (const char* name : {"b", "d", "f", "h", "j"}) list.Add(name, "", true);
    EXPECT_EQ(list.Add("B", "", true), 0);
    EXPECT_EQ(list.Add("J", "", true), 6);
    EXPECT_EQ(list.Add("a", "", true), 0);
    EXPECT_EQ(list.Add("k", "", true), 8);
    // Nine entries are searched here: "f" at 4, "b" at 2 and "d" at 3 leave the gap between 3 and
    // 4, so the place is 4.
    EXPECT_EQ(list.Add("e", "", true), 4);
    // Ten entries now: the search meets "e" at 4, "h" at 6 and the equal "f" at 5, and stops
    // there. "F" takes index 5 and pushes "f" back.
    EXPECT_EQ(list.Add("F", "", true), 5);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a", "B", "b", "d", "e", "F", "f", "h", "j", "J", "k"}));

    // Random names in random order, many equal ignoring case, past the size of a block: sorted,
    // nothing lost, and each at the place the binary search over a plain array gives.
    std::mt19937 random(7);
    std::vector<std::string> names;
    // Three letters in both cases and a dot, in names of one to six characters, make equal names
    // frequent. The remainder is taken directly from the generator, whose sequence the standard
    // fixes for a seed, so the names are the same on every run.
    const char letters[] = "abcABC.";
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int j = 0; j < length; ++j) name += letters[random() % 7];
        names.push_back(name);
    }
    CNewsgroupsArray shuffled;
    std::vector<std::string> plain;
    for (const std::string& name : names) {
        const int place = shuffled.Add(name, "", true);
        // The expected place is worked out before the plain array gets the name, so both sides
        // search the same entries.
        ASSERT_EQ(place, PlainInsertPlace(plain, name)) << name;
        plain.insert(plain.begin() + place, name);
    }
    ASSERT_EQ(shuffled.GetSize(), 3000);
    EXPECT_EQ(NamesOf(shuffled), plain);
    // Order is checked once more without the helper, since the list and the plain array could
    // agree on a wrong place.
    for (int i = 1; i < shuffled.GetSize(); ++i)
        ASSERT_LE(CompareNoCase(shuffled[i - 1]->m_name, shuffled[i]->m_name), 0) << i;
    // Both sides are sorted by plain byte order, which cancels the order of insertion and compares
    // them as bags of names: none lost, doubled or altered.
    std::vector<std::string> listed = NamesOf(shuffled);
    std::sort(listed.begin(), listed.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(listed, names);
}

TEST(NewsgroupsArray, FindTakesTheEntryOfTheSameCase)
{
    CNewsgroupsArray empty;
    EXPECT_EQ(empty.Find("alt.test"), nullptr);

    CNewsgroupsArray single;
    single.Add("alt.test", "", true);
    EXPECT_EQ(single.Find("alt.test"), single[0]);
    // The search reaches the right place, but the spelling differs in case, so there is no hit.
    EXPECT_EQ(single.Find("ALT.TEST"), nullptr);
    EXPECT_EQ(single.Find("alt.tesu"), nullptr);
    EXPECT_EQ(single.Find("alt.tess"), nullptr);

    CNewsgroupsArray list;
    // The variants of one name stand next to each other in the list, also at its very end. A
    // search that ignores case may land on any of them, and Find still has to come out at the one
    // spelled exactly alike.
    for (const char* name : {"aaa", "Alt.Test", "alt.test", "alt.TEST", "bbb", "ccc", "Mid", "mid", "zzz", "ZZZ"})
        list.Add(name, "", true);
    for (int i = 0; i < list.GetSize(); ++i)
        EXPECT_EQ(list.Find(list[i]->m_name), list[i]) << list[i]->m_name;
    EXPECT_EQ(list.Find("ALT.test"), nullptr);  // a third variant of case
    EXPECT_EQ(list.Find("MID"), nullptr);
    EXPECT_EQ(list.Find("Zzz"), nullptr);
    EXPECT_EQ(list.Find("AAA"), nullptr);
    EXPECT_EQ(list.Find("a"), nullptr);      // before the first
    EXPECT_EQ(list.Find("zzzz"), nullptr);   // after the last
    EXPECT_EQ(list.Find("bbc"), nullptr);    // between two

    EXPECT_TRUE(list.SetDescription("mid", "Middle"));
    EXPECT_EQ(list.Find("mid")->m_description, "Middle");
    // The neighbour that differs only in case keeps its empty description.
    EXPECT_EQ(list.Find("Mid")->m_description, "");
    EXPECT_FALSE(list.SetDescription("MID", "none"));
    list.DeleteAll();
    EXPECT_EQ(list.GetSize(), 0);
}

} // namespace
