// Stored filter conditions: their settings form, descriptions and applying them; smart folders
// with their conditions read from and written back to the settings file of an earlier run.

#include "SearchFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/IniFile.h"
#include "search/Filter.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n pairs that the tests search for. A file that can't be opened gives an
// empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file, so a second Read in one test sees nothing of the first. The stream
// closes on return, before a settings file opens the path.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Supplies the filter records of smart folder conditions. They are CFilterCondition objects, which
// is what lets a test cast a folder condition's filter to that type.
class CFilterRecordHost : public ISmartFolderHost
{
public:
    std::unique_ptr<CFilterRecord> MakeFilterRecord(unsigned command) override
    {
        return std::make_unique<CFilterCondition>(command);
    }
};

class FilterTest : public SearchTest
{
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // One file per test name, for instance kvfilter_Descriptions.ini, so that tests running in
        // parallel processes don't overwrite each other's settings.
        m_path = fs::path(testing::TempDir()) /
                 ("kvfilter_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
        m_previous = SelectorHost().smartFolders.Install(&m_records);
    }
    void TearDown() override
    {
        // The folders go first, while the host that makes their filter records is still installed.
        // theActiveFolder may point at one of them, so it is cleared rather than left dangling.
        DeleteAllFolders();
        theActiveFolder = nullptr;
        SelectorHost().smartFolders.Install(m_previous);
        fs::remove(m_path);
        fs::remove(m_path.string() + ".out");
        SearchTest::TearDown();
    }

    // The condition written alone into section "C", as the file's text.
    std::string Written(CFilterCondition& condition)
    {
        {
            // true opens the file for writing and false, in Read, for reading; ExchangeSettings
            // takes its direction from that. The block ends the file object's life before the text
            // is read back.
            CSettingsIniFile out(true, m_path.c_str());
            condition.ExchangeSettings(out, "C");
            EXPECT_TRUE(out.Save());
        }
        return ReadText(m_path);
    }
    CFilterCondition Read(const std::string& text)
    {
        WriteText(m_path, text);
        CFilterCondition condition(0);
        CSettingsIniFile in(false, m_path.c_str());
        condition.ExchangeSettings(in, "C");
        return condition;
    }

    fs::path m_path;
    CFilterRecordHost m_records;
    ISmartFolderHost* m_previous = nullptr;
};

TEST_F(FilterTest, ACommandConditionWritesOnlyItsCommand)
{
    CFilterCondition condition(1215);
    const std::string text = Written(condition);
    EXPECT_NE(text.find("[C]\r\nCommand=1215\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Options1"), std::string::npos);
    std::string description;
    condition.GetDescription(description);
    EXPECT_EQ(description, "Filter all Databases");
}

TEST_F(FilterTest, Descriptions)
{
    struct CCase
    {
        const char* text;
        uint16_t flags;
        uint32_t styles;
        const char* expected;
    };
    // No case sets a base GUID, hence Root in each. A search text is quoted and styles add "+
    // Attributes..." after it; with an empty text the styles replace the item types wording, as
    // the first two rows show with the same flags.
    const CCase cases[] = {
        {"", 0x6100, 0, "Root: Search for Certain item types"},
        {"", 0x6100, CSearchKey::STYLE_BOLD, "Root: Search for Attributes..."},
        {"red", 0x6200, 0, "Root: Neural: \"red\""},
        {"a AND b", 0x6080, CSearchKey::STYLE_ITALIC, "Root: Boolean: \"a AND b\" + Attributes..."},
        {">10", 0x6400, 0, "Root: Size: \">10\""},
    };
    for (const CCase& c : cases) {
        CFilterCondition condition(0);
        condition.m_strSearch = c.text;
        condition.m_nFlags = c.flags;
        condition.m_nStyles = c.styles;
        std::string description;
        condition.GetDescription(description);
        EXPECT_EQ(description, c.expected);
    }
}

TEST_F(FilterTest, ReadingKeepsWhatIsValid)
{
    CFilterCondition noParams = Read("[C]\r\nSearchString=abc\r\n");
    EXPECT_EQ(noParams.m_strSearch, "abc");
    EXPECT_EQ(noParams.m_nFlags, 0);
    EXPECT_EQ(noParams.m_nOptions, 0u);
    EXPECT_EQ(noParams.m_dwMask1, 0x7FFFFF7Fu);

    // A GUID that can't be parsed becomes the null GUID and doesn't stop the other keys from being
    // read. 811264 is 0xC6100: the low 16 bits give the flags 0x6100, and the rest, 0xC, gives the
    // two options.
    CFilterCondition badGuid = Read("[C]\r\nSearchBaseUUID=not a guid\r\nParams=811264\r\n");
    EXPECT_TRUE(IsNullGuid(badGuid.m_BaseGuid));
    EXPECT_EQ(badGuid.m_nFlags, 0x6100);
    EXPECT_EQ(badGuid.m_nOptions, uint32_t(CFilterCondition::OPT_BASE_FIRST | CFilterCondition::OPT_BARRIERS));

    // FieldCount promises three, but Field0 is the null GUID and Field2 isn't there, so only
    // Field1 is kept. The list can therefore be shorter than its stored count.
    CFilterCondition fields = Read("[C]\r\nSearchMode=1\r\nFieldCount=3\r\n"
                                   "Field0={00000000-0000-0000-0000-000000000000}\r\n"
                                   "Field1={12345678-1234-1234-1234-123456789ABC}\r\n");
    EXPECT_EQ(fields.m_Fields.size(), 1u);
}

TEST_F(FilterTest, ASearchConditionRoundTrips)
{
    CFilterCondition condition(0);
    condition.m_strSearch = "needle";
    condition.m_strFileMask = "*.txt";
    condition.m_BaseGuid = CreateGuid();
    condition.m_nStyles = CSearchKey::STYLE_BOLD;
    condition.m_strFaceName = "Arial";
    condition.m_nColor = 3;
    condition.m_dwMask1 = 0x11;
    condition.m_nFlags = 0x2080;
    condition.m_nOptions = CFilterCondition::OPT_CASE;
    const std::string text = Written(condition);
    CFilterCondition back = Read(text);
    EXPECT_EQ(back.m_strSearch, "needle");
    EXPECT_EQ(back.m_strFileMask, "*.txt");
    EXPECT_TRUE(back.m_BaseGuid == condition.m_BaseGuid);
    EXPECT_EQ(back.m_nStyles, condition.m_nStyles);
    EXPECT_EQ(back.m_strFaceName, "Arial");
    EXPECT_EQ(back.m_nColor, 3);
    EXPECT_EQ(back.m_dwMask1, 0x11u);
    // The test doesn't set m_dwMask2, so this is the value a condition has when none is given.
    EXPECT_EQ(back.m_dwMask2, 0xFFFEFFF1u);
    EXPECT_EQ(back.m_nFlags, 0x2080);
    EXPECT_EQ(back.m_nOptions, uint32_t(CFilterCondition::OPT_CASE));
    // Comparing the whole text also catches a key that comes back changed but has no check of its
    // own above.
    EXPECT_EQ(Written(back), text);
}

TEST_F(FilterTest, ApplyingCombinesWithTheFilterMarks)
{
    CDocData* both = Note(root, "both", "needle hay");
    CDocData* needleOnly = Note(root, "needleOnly", "needle");
    CDocData* marked = Note(root, "marked", "hay");
    CDocData* none = Note(root, "none", "straw");
    struct CCase
    {
        int combine;
        std::vector<CDocData*> shown;
    };
    // The notes both and marked carry marks beforehand; both and needleOnly contain the word. 0
    // replaces the marks with the hits, SF_WITHIN keeps the marked notes that hit, and SF_ADD
    // joins the two sets. SF_INVERT with SF_WITHIN keeps the marked notes that don't hit, which
    // leaves only marked.
    const CCase cases[] = {
        {0, {both, needleOnly}},
        {CSearchQuery::SF_WITHIN, {both}},
        {CSearchQuery::SF_ADD, {both, needleOnly, marked}},
        {CSearchQuery::SF_WITHIN | CSearchQuery::SF_INVERT, {marked}},
    };
    for (const CCase& c : cases) {
        // Apply changes the marks, so they are set anew for each case; otherwise the second case
        // would start from the first one's result.
        for (CDocData* note : {both, needleOnly, marked, none}) note->SetFilterMark(note == both || note == marked);
        CFilterCondition condition(0);
        condition.m_strSearch = "needle";
        EXPECT_TRUE(condition.Apply(c.combine, nullptr)) << c.combine;
        for (CDocData* note : {both, needleOnly, marked, none}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), note) != c.shown.end();
            EXPECT_EQ(note->IsFilterMarked(), expected) << c.combine << " " << note->GetCaption();
        }
    }
}

TEST_F(FilterTest, ABaseOutsideTheScopeIsNotApplied)
{
    CCollectionData* inside = Topic(root, "inside");
    CCollectionData* outside = Topic(root, "outside");
    outside->SetGuidRaw(CreateGuid());
    CFilterCondition condition(0);
    condition.m_BaseGuid = outside->GetGuidRaw();
    // The same condition is refused for a scope that doesn't contain its base, and applied with a
    // null scope, which sets no such limit.
    EXPECT_FALSE(condition.Apply(0, inside));
    EXPECT_TRUE(condition.Apply(0, nullptr));
}

// Sections of an earlier run: Folder1 is missing, Folder0 has a search condition and one
// condition section that is absent, Folder2 a disabled command condition.
constexpr const char* kEarlierRun = "[Folders]\r\nNumberOfFolders=3\r\nActiveFolder=2\r\n"
                                    "[Folder0]\r\nName=<Work>\r\nNumberOfConditions=2\r\n"
                                    "[Folder0C0]\r\nFlags=9\r\nOpMode=2\r\nSearchString=<needle>\r\nParams=811264\r\n"
                                    "[Folder2]\r\nName=<Later>\r\nNumberOfConditions=1\r\n"
                                    "[Folder2C0]\r\nFlags=1\r\nOpMode=6\r\nCommand=1215\r\n"
                                    "[Folder7]\r\nName=<Stale>\r\n";

TEST_F(FilterTest, SmartFoldersOfAnEarlierRunRoundTrip)
{
    WriteText(m_path, kEarlierRun);
    CSettingsIniFile previous(false, m_path.c_str());
    // NumberOfFolders is 3, but the missing Folder1 is skipped, so Folder2 lands at index 1.
    // ActiveFolder=2 is the number in the file and has to follow that shift, hence
    // theFolderList[1] below.
    ASSERT_EQ(ExchangeFolders(previous), 1);
    ASSERT_EQ(theFolderList.size(), 2u);
    EXPECT_EQ(theFolderList[0]->m_strName, "Work");
    EXPECT_EQ(theFolderList[1]->m_strName, "Later");
    EXPECT_EQ(theActiveFolder, theFolderList[1]);
    CFolderData& work = *theFolderList[0];
    // Unlike a missing folder, a missing condition section keeps its place: Folder0C1 becomes a
    // KIND_NONE condition and the size stays 2.
    ASSERT_EQ(work.size(), 2u);
    EXPECT_EQ(work[0]->GetKind(), CFolderCondition::KIND_SEARCH);
    EXPECT_TRUE(work[0]->IsEnabled());
    EXPECT_EQ(work[1]->GetKind(), CFolderCondition::KIND_NONE); // its section is missing
    std::string description;
    work[0]->Describe(description);
    EXPECT_EQ(description, "[OR] Root: Exact: \"needle\"");
    const CFolderCondition& later = *(*theFolderList[1])[0];
    EXPECT_FALSE(later.IsEnabled());
    description.clear();
    later.Describe(description);
    EXPECT_EQ(description, "[OR] [NOT] Filter all Databases");

    const fs::path out = m_path.string() + ".out";
    {
        CSettingsIniFile file(true, out.c_str());
        // The earlier file is used here and again for the lines that weren't exchanged, so it must
        // outlive both calls. Save comes last to include what they add.
        ExchangeFolders(file, &previous);
        file.KeepUnexchangedLinesOf(previous);
        ASSERT_TRUE(file.Save());
    }
    const std::string text = ReadText(out);
    // Folders are numbered by their place in the list when written: Later moves from Folder2 to
    // Folder1, its condition from Folder2C0 to Folder1C0, and ActiveFolder from 2 to 1.
    EXPECT_NE(text.find("[Folders]\r\nNumberOfFolders=2\r\nActiveFolder=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Folder1]\r\nName=<Later>\r\nNumberOfConditions=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Folder1C0]\r\nFlags=1\r\nOpMode=6\r\nCommand=1215\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Folder0C0]\r\nFlags=9\r\nOpMode=2\r\nSearchString=<needle>\r\nParams=811264\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Stale"), std::string::npos) << text; // the earlier run's extra folder goes

    CSettingsIniFile again(false, out.c_str());
    ASSERT_EQ(ExchangeFolders(again), 1);
    // The list still held two folders before this read, so 2 rather than 4 shows that reading
    // replaces the list instead of adding to it.
    EXPECT_EQ(theFolderList.size(), 2u);
}

TEST_F(FilterTest, ActivatingAFolderShowsItsMembersAndConditionHits)
{
    CDocData* byHand = Note(root, "byHand", "hay");
    CDocData* found = Note(root, "found", "needle");
    CDocData* neither = Note(root, "neither", "straw");
    // Membership is stored as the folder's name followed by \x01. byHand doesn't contain the
    // search text, so only this can mark it; found is the reverse case, marked by the condition
    // alone.
    byHand->SetFoldersRaw(std::string("Work") + '\x01');
    auto* folder = new CFolderData("Work");
    auto* condition = new CFolderCondition;
    // The type has to be set before GetFilter is used, since the filter belongs to the search
    // kind. The cast relies on the installed host making CFilterCondition records.
    condition->SetType(CFolderCondition::KIND_SEARCH, 0);
    static_cast<CFilterCondition*>(condition->GetFilter())->m_strSearch = "needle";
    folder->push_back(condition);
    theFolderList.push_back(folder);
    EXPECT_TRUE(ActivateFolder(folder, nullptr));
    EXPECT_TRUE(IsActiveFilterList(folder));
    EXPECT_TRUE(byHand->IsFilterMarked());
    EXPECT_TRUE(found->IsFilterMarked());
    EXPECT_FALSE(neither->IsFilterMarked());
    // ASSERT rather than EXPECT, since front() on an empty list is undefined. Activating the
    // folder also hands the condition's search text to the view's expression.
    ASSERT_FALSE(g_regExpForView.GetTerms().empty());
    EXPECT_EQ(g_regExpForView.GetTerms().front().GetKey(), "needle");
}

} // namespace
