// The options tree's rules, the history of whole searches and its settings, and the search base.
#include "SearchFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "foundation/IniFile.h"
#include "search/SearchHistory.h"
#include "search/SearchOptions.h"
#include "search/SearchScope.h"
#include "search/SearchSettings.h"
#include "search/SearchSettingsLoan.h"

namespace {

namespace fs = std::filesystem;

// "in:" names a row below "Search Inside Collections:".
int Row(const char* caption, int from = 0)
{
    // The prefix is cut off and the search starts at the inside heading, because some captions
    // occur in both halves of the table and a search from the top would return the upper one.
    if (std::string_view(caption).starts_with("in:")) return Row(caption + 3, SOR_SEARCH_INSIDE);
    for (int row = from; row < kSearchOptionRowCount; ++row)
        if (std::string(SearchOptionTable()[row].caption) == caption) return row;
    // The failure is recorded but the test goes on, so callers may receive -1 as a row.
    ADD_FAILURE() << caption;
    return -1;
}

CSearchOptionsState Defaults()
{
    CSearchOptionsState state;
    state.Fill(kDefaultKindWord1, kDefaultKindWord2);
    return state;
}

} // namespace

TEST(SearchOptionsTable, OwnDefaultsMakeTheDefaultKindWords)
{
    uint32_t first = 0, second = 0;
    for (int row = 0; row < kSearchOptionRowCount; ++row) {
        const CSearchOptionRow& r = SearchOptionTable()[row];
        // Only rows with a bit of their own take part. The mask alone tells SetKindMaskBits which
        // of the two words it belongs to.
        if (r.own && r.byDefault) SetKindMaskBits(r.mask, true, first, second);
    }
    EXPECT_EQ(first, kDefaultKindWord1);
    // The default second word holds bits no row shows; every row bit is in it.
    EXPECT_EQ(second & ~kDefaultKindWord2, 0u);
    // Pins one row by its number and two by their place in the tree, so that a row inserted or
    // moved in the table is noticed here.
    EXPECT_EQ(SearchOptionTable()[65].caption, std::string("Sorting Bin"));
    EXPECT_EQ(CSearchOptionsState().GetParent(Row("Also Encrypted")), Row("Closed File"));
    EXPECT_EQ(CSearchOptionsState().GetHeading(Row("Open File")), SOR_SEARCH_INSIDE);
}

TEST(SearchOptionsTable, OpeningClearsTheFiveOptInRows)
{
    // With all bits set each row would be checked, so the rows found unchecked below were cleared
    // by ClearOptInKinds and by nothing else.
    uint32_t first = 0xFFFFFFFF, second = 0xFFFFFFFF;
    ClearOptInKinds(first, second);
    CSearchOptionsState state;
    state.Fill(first, second);
    for (const char* caption : {"File Manager", "Web Page", "Closed File", "Also Shared", "Also Encrypted"})
        EXPECT_FALSE(state.IsChecked(Row(caption))) << caption;
    EXPECT_TRUE(state.IsChecked(Row("Open File")));
    // The marker bit of the second word is no kind and has to survive the clearing.
    EXPECT_TRUE(second & kSecondWordBit);
    // Twice in a row gives the same words.
    uint32_t again1 = first, again2 = second;
    ClearOptInKinds(again1, again2);
    EXPECT_EQ(again1, first);
    EXPECT_EQ(again2, second);
}

TEST(SearchOptionsTable, FillAndCollectRoundTripTheRowBits)
{
    CSearchOptionsState state = Defaults();
    uint32_t first = 0, second = 0;
    state.CollectMasks(first, second);
    EXPECT_EQ(first, kDefaultKindWord1);
    // CollectMasks returns only bits that have a row, while the default word holds more, so the
    // expected value is written out here instead of using kDefaultKindWord2.
    EXPECT_EQ(second, 0x87FAFFC1u);
    EXPECT_TRUE(state.IsChecked(0));
    EXPECT_TRUE(state.IsChecked(SOR_SEARCH_INSIDE));
    // Parts without kinds: the kinds are filled in, and the other way round.
    CSearchOptionsState parts;
    parts.Fill(0x00800000, kSecondWordBit);
    EXPECT_TRUE(parts.IsChecked(SOR_UNREAD));
    EXPECT_TRUE(parts.IsChecked(SOR_NEW));
    CSearchOptionsState kinds;
    kinds.Fill(0x10000000, kSecondWordBit);
    EXPECT_TRUE(kinds.IsChecked(SOR_SUBJECT));
    EXPECT_TRUE(kinds.IsChecked(Row("\"BCC\"")));
    CSearchOptionsState none;
    // With neither a kind nor a part there is nothing to complete, so filling in must not switch
    // on the whole e-mail branch.
    none.Fill(0, kSecondWordBit);
    EXPECT_FALSE(none.IsChecked(0));
    EXPECT_FALSE(none.IsChecked(SOR_EMAIL));
}

// One user change from the default tree and the rows it must leave checked or unchecked.
struct CCheckCase {
    const char* name;
    // Applied one after the other, each to the tree the previous step left behind.
    std::vector<std::pair<const char*, CSearchOptionsState::CheckMode>> steps;
    std::vector<const char*> on;
    std::vector<const char*> off;
};

TEST(SearchOptionsTree, CheckRules)
{
    using M = CSearchOptionsState::CheckMode;
    // Message kinds (Incoming, Sent, New) and message parts (Recipients, Subject and so on) depend
    // on each other: when the last of one group goes off, the other group goes off too, and E-Mail
    // with them. Checking one part while no kind is on brings back the kinds but not the other
    // parts. A heading checked again gives its children their defaults, not their earlier state,
    // so Open File returns and Closed File does not.
    const std::vector<CCheckCase> cases = {
        {"unread and read off leave incoming off", {{"Unread", M::Uncheck}, {"Read", M::Uncheck}},
         {"E-Mail", "Sent"}, {"Incoming"}},
        {"shared and encrypted off keep closed file", {{"Closed File", M::Check}, {"Also Shared", M::Check},
          {"Also Encrypted", M::Check}, {"Also Shared", M::Uncheck}, {"Also Encrypted", M::Uncheck}},
         {"Closed File"}, {"Also Shared"}},
        {"every part off unchecks the kinds",
         {{"Recipients", M::Uncheck}, {"Subject", M::Uncheck}, {"Message", M::Uncheck}, {"Data", M::Uncheck},
          {"Time/Sent", M::Uncheck}},
         {"Note", "Search for Types:"}, {"Incoming", "Sent", "New", "Unread", "E-Mail"}},
        {"every kind off unchecks the parts", {{"Incoming", M::Uncheck}, {"Sent", M::Uncheck}, {"New", M::Uncheck}},
         {"Note"}, {"Recipients", "Subject", "Message", "Data", "Time/Sent", "E-Mail"}},
        {"subject with no kind checks the kinds",
         {{"E-Mail", M::Uncheck}, {"Subject", M::Check}},
         {"Incoming", "Unread", "Read", "Sent", "New", "E-Mail", "Subject"}, {"Message", "Recipients"}},
        {"a heading restores its children's defaults", {{"in:File", M::Uncheck}, {"in:File", M::Check}},
         {"Open File"}, {"Closed File", "Also Shared"}},
        {"a child checks its ancestors", {{"Also Shared", M::Check}},
         {"Closed File", "in:File", "Also Shared"}, {"Also Encrypted"}},
        {"the last own child off unchecks a group", {{"In Selector", M::Uncheck}, {"Embedded", M::Uncheck}},
         {"Image"}, {"File Attachment"}},
        {"toggle twice is no change", {{"Note", M::Toggle}, {"Note", M::Toggle}}, {"Note"}, {}},
    };
    for (const CCheckCase& c : cases) {
        CSearchOptionsState state = Defaults();
        // True applies the rules to the rows around the changed one; without it only the row
        // itself would change.
        for (const auto& [caption, mode] : c.steps) state.SetItemCheck(Row(caption), mode, true);
        for (const char* caption : c.on) EXPECT_TRUE(state.IsChecked(Row(caption))) << c.name << ": " << caption;
        for (const char* caption : c.off) EXPECT_FALSE(state.IsChecked(Row(caption))) << c.name << ": " << caption;
    }
}

TEST(SearchOptionsTree, SecondWordRowsAreNoMessageParts)
{
    // Kinds cleared without the rule, so that parts stand alone; a collection row whose low bits
    // look like a message part must not bring the kinds back.
    CSearchOptionsState state = Defaults();
    // False skips the rules. With them, switching off the last kind would also uncheck the parts,
    // and the state needed here could not be reached.
    for (int kind : {SOR_INCOMING, SOR_SENT, SOR_NEW}) state.SetItemCheck(kind, CSearchOptionsState::Uncheck, false);
    const int delivery = Row("Delivery");
    // The test proves something only if this row's low bits really overlap the message parts; the
    // top bit is masked out of the comparison.
    ASSERT_TRUE(SearchOptionTable()[delivery].mask & kMessagePartsMask & 0x7FFFFFFF);
    // Two toggles, so that one of them is a check whatever state the row starts in. Only a check
    // could bring the kinds back.
    state.SetItemCheck(delivery, CSearchOptionsState::Toggle, true);
    state.SetItemCheck(delivery, CSearchOptionsState::Toggle, true);
    EXPECT_FALSE(state.IsChecked(SOR_INCOMING));
    state.SetItemCheck(SOR_SUBJECT, CSearchOptionsState::Toggle, true);
    state.SetItemCheck(SOR_SUBJECT, CSearchOptionsState::Toggle, true);
    EXPECT_TRUE(state.IsChecked(SOR_INCOMING)) << "a real part does";
}

TEST(SearchOptionsTree, CheckingTheSameStateChangesNothing)
{
    CSearchOptionsState state = Defaults();
    // The result tells whether anything changed: false for a state the row already has and, below,
    // for a row number just outside either end of the table.
    EXPECT_FALSE(state.SetItemCheck(Row("Note"), CSearchOptionsState::Check, true));
    EXPECT_FALSE(state.SetItemCheck(Row("Closed File"), CSearchOptionsState::Uncheck, true));
    EXPECT_TRUE(state.SetItemCheck(Row("Note"), CSearchOptionsState::Uncheck, true));
    EXPECT_FALSE(state.SetItemCheck(-1, CSearchOptionsState::Toggle, true));
    EXPECT_FALSE(state.SetItemCheck(kSearchOptionRowCount, CSearchOptionsState::Toggle, true));
}

TEST(SearchOptionsTree, DoubleClicks)
{
    // The first click of a double click already toggled the row.
    {
        CSearchOptionsState state = Defaults();
        const int image = Row("Image");
        // Looked up from Image on, since Row would otherwise return the first row with this
        // caption.
        const int embedded = Row("Embedded", image);
        state.SetItemCheck(embedded, CSearchOptionsState::Toggle, true); // off
        state.SetItemCheck(embedded, CSearchOptionsState::Toggle, true); // first click of a double click on an unchecked row: on
        // DoubleClick goes by the state the first click left. The row is checked now, so it
        // becomes the only one checked under its heading.
        state.DoubleClick(embedded);
        uint32_t first = 0, second = 0;
        state.CollectMasks(first, second);
        EXPECT_EQ(first, 0x800u) << "only the double-clicked row is left under its heading";
        EXPECT_TRUE(state.IsChecked(image));
        EXPECT_TRUE(state.IsChecked(0));
        EXPECT_EQ(second, 0x84007F01u) << "the rows of the other heading stay";
    }
    {
        CSearchOptionsState state = Defaults();
        const int open = Row("Open File");
        state.SetItemCheck(Row("Syncbase", SOR_SEARCH_INSIDE), CSearchOptionsState::Uncheck, true);
        state.SetItemCheck(open, CSearchOptionsState::Toggle, true); // first click on a checked row: off
        // This time the first click left the row unchecked. It stays off while the other rows of
        // the heading return to their defaults: Syncbase, switched off by hand above, comes back,
        // and Closed File stays off because that is its default.
        state.DoubleClick(open);
        EXPECT_FALSE(state.IsChecked(open));
        EXPECT_TRUE(state.IsChecked(Row("Syncbase", SOR_SEARCH_INSIDE))) << "the heading went back to its defaults";
        EXPECT_TRUE(state.IsChecked(Row("Topic", SOR_SEARCH_INSIDE)));
        EXPECT_FALSE(state.IsChecked(Row("Closed File")));
    }
    {
        CSearchOptionsState state = Defaults();
        const int file = Row("File", SOR_SEARCH_INSIDE);
        // Unchecking File also unchecks the rows below it, and the double click must not bring
        // those back.
        state.SetItemCheck(file, CSearchOptionsState::Toggle, true);
        state.DoubleClick(file);
        EXPECT_FALSE(state.IsChecked(file));
        EXPECT_FALSE(state.IsChecked(Row("Open File"))) << "the rows below stay unchecked";
    }
}

namespace {

// Sets both keys to the same text. Keys below lists mainKey only, so differences in the other
// fields have to be checked on the entry itself.
std::unique_ptr<CSearchParams> Entry(const std::string& key, int type = 0)
{
    auto entry = std::make_unique<CSearchParams>();
    entry->mainKey = entry->searchKey = key;
    entry->searchType = type;
    return entry;
}

std::vector<std::string> Keys(const CSearchParamsArray& history)
{
    std::vector<std::string> out;
    for (const auto& entry : history.Entries()) out.push_back(entry->mainKey);
    return out;
}

} // namespace

TEST(SearchHistory, AddingRules)
{
    CSearchParamsArray history;
    history.Add(Entry("Apple"), false);
    history.Add(Entry("pear"), false);
    // Equal to "Apple" when case is ignored: the old entry goes and the new one is put in front as
    // a whole, with its own spelling and search type.
    history.Add(Entry("apple", 2), false);
    EXPECT_EQ(Keys(history), (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(history.At(0)->searchType, 2);
    history.Add(Entry("APPLE"), true);
    EXPECT_EQ(Keys(history), (std::vector<std::string>{"APPLE", "apple", "pear"})) << "case sensitive keeps both";
    // An exact match counts in case-sensitive mode too, so "pear" moves to the front instead of
    // appearing twice.
    history.Add(Entry("pear"), true);
    EXPECT_EQ(Keys(history), (std::vector<std::string>{"pear", "APPLE", "apple"}));
    EXPECT_EQ(history.Find("Pear", true), -1);
    EXPECT_EQ(history.Find("Pear", false), 0);
    // An index past either end gives null, so callers can ask without checking the count first.
    EXPECT_EQ(history.At(3), nullptr);
    EXPECT_EQ(history.At(-1), nullptr);

    CSearchParamsArray full;
    for (int i = 0; i < 21; ++i) full.Add(Entry("key" + std::to_string(i)), false);
    ASSERT_EQ(full.GetCount(), kSearchHistoryLimit);
    EXPECT_EQ(full.At(0)->mainKey, "key20");
    EXPECT_EQ(full.At(19)->mainKey, "key1") << "the 21st distinct key drops the oldest";
}

class SearchSettingsFile : public ::testing::Test
{
protected:
    // Removing a file that was never written is no error, so this also suits tests that end early.
    void TearDown() override { fs::remove(m_path); }
    std::string Text() const
    {
        std::ifstream in(m_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The running test's name is part of the file name, which keeps the tests of this fixture from
    // reading each other's file.
    fs::path m_path = fs::temp_directory_path() /
                      ("kvsearchdlg_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
};

TEST_F(SearchSettingsFile, SettingsAndHistoryRoundTrip)
{
    CSearchDlgSettings settings;
    settings.searchType = 2;
    settings.collapsed = 0;
    settings.kindWord1 = 0x20;
    settings.kindWord2 = 0x80000100;
    settings.minDate = 1700000000;
    CSearchParamsArray history;
    // The length is given as the literal holds bytes that are hard to count: eight in all. Control
    // bytes, a tab and the angle brackets with which the file itself encloses values must all come
    // back unchanged.
    auto odd = Entry(std::string("a\x1F" "b\tc<>\x01", 8), 4);
    odd->fileMask = "*.txt";
    odd->kindWord1 = 0x7FFFFF7F;
    odd->kindWord2 = 0xFFFEFFF1;
    odd->fontName = "Liberation Sans";
    odd->styles = 0x300;
    odd->colorEnabled = 1;
    odd->color = 5;
    odd->webCache = true;
    odd->allTopics = 0;
    history.Add(std::move(odd), false);
    history.Add(Entry("second"), false);
    {
        CSettingsIniFile out(true, m_path.c_str());
        // The exchange functions work in the section that is current, so it has to be selected
        // before them, for writing as for reading.
        out.SelectSection("Search");
        ExchangeSearchDlgSettings(out, settings);
        ExchangeSearchHistory(history, out);
        ASSERT_TRUE(out.Save());
    }
    const std::string text = Text();
    EXPECT_NE(text.find("SearchDlgHistoryLength=2"), std::string::npos) << text;
    // Number 0 is the newest entry: "second" was added last. The entry with the odd key is
    // therefore number 1, which the search for LookInCaption1 below refers to.
    EXPECT_NE(text.find("MainKey0=<second>"), std::string::npos) << text;
    EXPECT_EQ(text.find("dSearchCollapsed=1"), std::string::npos) << "defaults are not written";
    EXPECT_EQ(text.find("LookInCaption1"), std::string::npos) << text;

    CSettingsIniFile in(false, m_path.c_str());
    in.SelectSection("Search");
    CSearchDlgSettings read;
    ExchangeSearchDlgSettings(in, read);
    EXPECT_EQ(read.searchType, 2);
    EXPECT_EQ(read.collapsed, 0);
    EXPECT_EQ(read.kindWord1, 0x20u);
    EXPECT_EQ(read.kindWord2, 0x80000100u);
    EXPECT_EQ(read.minDate, 1700000000);
    EXPECT_EQ(read.allTopics, 1);
    CSearchParamsArray back;
    // Has to be gone after reading: a stored history replaces the list and is not added to it.
    back.Add(Entry("stale"), false);
    ExchangeSearchHistory(back, in);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(*back.At(0), *history.At(0));
    EXPECT_EQ(*back.At(1), *history.At(1));
}

TEST_F(SearchSettingsFile, AFileWithoutTheHistoryKeepsItAndBadTypesBecomeExact)
{
    {
        std::ofstream out(m_path);
        // A search type out of range becomes 0, while the value beside it is still taken. There is
        // no history length either, and without it the list in memory stays as it is.
        out << "[Search]\nSearchType=9\nOptions1=32\n";
    }
    CSettingsIniFile in(false, m_path.c_str());
    in.SelectSection("Search");
    CSearchDlgSettings read;
    ExchangeSearchDlgSettings(in, read);
    EXPECT_EQ(read.searchType, 0);
    EXPECT_EQ(read.kindWord1, 32u);
    CSearchParamsArray history;
    history.Add(Entry("kept"), false);
    ExchangeSearchHistory(history, in);
    EXPECT_EQ(Keys(history), std::vector<std::string>{"kept"});
}

using SearchBaseTest = SearchTest;

TEST_F(SearchBaseTest, BaseByScopeAndBarriers)
{
    CCollectionData* outer = Topic(root, "Outer");
    CCollectionData* barrier = Topic(outer, "Barrier");
    CCollectionData* inner = Topic(barrier, "Inner");
    CDocData* note = Note(inner, "Note");
    barrier->SetAttributesRaw(barrier->GetAttributes() | Attr::SearchBarrier);

    // Without allTopics the base is the active collection, or the one that holds the active note,
    // even if it is a barrier. With allTopics and barriers passed it is the root. Otherwise the
    // way goes up from the active item to the nearest barrier above it: from the note that is
    // Barrier, but from Barrier itself the climb goes on to the root. No active item also gives
    // the root.
    struct {
        CElementData* active;
        bool allTopics, passBarriers;
        CElementData* base;
    } const cases[] = {
        {note, false, false, inner},   {inner, false, false, inner},  {note, true, true, root},
        {note, true, false, barrier},  {barrier, true, false, root},  {outer, true, false, root},
        {nullptr, true, false, root},  {barrier, false, false, barrier},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSearchBase(c.active, root, c.allTopics, c.passBarriers), c.base)
            << (c.active ? c.active->GetCaption() : "none") << " " << c.allTopics << c.passBarriers;
}

TEST_F(SearchBaseTest, CountingTheItemsInScope)
{
    CCollectionData* topic = Topic(root, "T");
    for (int i = 0; i < 5; ++i) Note(topic, "n" + std::to_string(i));
    CSearch search(root, nullptr);
    search.SetBase(root);
    const int all = CountItemsInScope(search, root, false);
    // The base counts as well: the root, the topic and five notes make 7, and from the topic on
    // there are 6.
    EXPECT_EQ(all, 7);
    EXPECT_EQ(CountItemsInScope(search, topic, false), 6);
}

class SearchSettingsLoanTest : public SearchSettingsFile
{
protected:
    void SetUp() override
    {
        // Both settings objects are shared by the whole process, so each test starts and ends with
        // the defaults.
        GetSearchDlgSettings() = CSearchDlgSettings();
        SearchSettings() = CSearchSettings();
    }
    void TearDown() override
    {
        GetSearchDlgSettings() = CSearchDlgSettings();
        SearchSettings() = CSearchSettings();
        SearchSettingsFile::TearDown();
    }
};

TEST_F(SearchSettingsLoanTest, ALoanGivesTheValuesBackOnceAndTheFileKeepsTheLendersMeanwhile)
{
    GetSearchDlgSettings().kindWord1 = 0x20;
    SearchSettings().caseSensitive = 1;
    {
        // The loan remembers both settings objects as they are now. What is set from here on
        // belongs to the borrower and is thrown away on return.
        CSearchSettingsLoan loan;
        GetSearchDlgSettings().kindWord1 = 0x40;
        GetSearchDlgSettings().searchType = 3;
        SearchSettings().caseSensitive = 0;
        SearchSettings().color = 7;
        {
            // The program closes with the dialog open: the file gets the user's own values.
            CSettingsIniFile out(true, m_path.c_str());
            // While a loan is open this writes the lender's values: 0x20 and not 0x40 has to reach
            // the file. The values in memory are swapped only for the writing.
            ExchangeSearchDialogSections(out);
            ASSERT_TRUE(out.Save());
        }
        EXPECT_EQ(GetSearchDlgSettings().kindWord1, 0x40u) << "the borrower's values are back after writing";
        EXPECT_EQ(SearchSettings().color, 7);
        loan.Return();
        EXPECT_EQ(GetSearchDlgSettings().kindWord1, 0x20u);
        // Set after the early return, so that a second return by the destructor at the end of the
        // block would be seen: it would put 0x20 back.
        GetSearchDlgSettings().kindWord1 = 0x80;
    }
    EXPECT_EQ(GetSearchDlgSettings().kindWord1, 0x80u) << "a second return changes nothing";
    EXPECT_EQ(SearchSettings().caseSensitive, 1);
    EXPECT_EQ(GetSearchDlgSettings().searchType, 0);

    // The memory goes back to the defaults first; otherwise the checks below could pass on values
    // that were never read.
    GetSearchDlgSettings() = CSearchDlgSettings();
    SearchSettings() = CSearchSettings();
    CSettingsIniFile in(false, m_path.c_str());
    ExchangeSearchDialogSections(in);
    EXPECT_EQ(GetSearchDlgSettings().kindWord1, 0x20u);
    EXPECT_EQ(GetSearchDlgSettings().searchType, 0);
    EXPECT_EQ(SearchSettings().caseSensitive, 1);
    // The borrower's 7 was never stored and the lender had no colour set, so the default remains.
    EXPECT_EQ(SearchSettings().color, -1);
}
