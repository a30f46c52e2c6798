/*
 * Checks web page items from their stored record up to the browser window that shows them. Offline
 * copies go from a saved file into a map keyed by address, and from there through an archive and
 * back, or out to a file in the private temporary folder. The fixture makes that folder and
 * registers the item kinds, and its helpers set the shared read and write versions around a
 * transfer. Some tests take the bytes of one write and edit them by hand to get repeated or
 * damaged records. The address box, the button band and the browser policy need no items and are
 * checked from tables of cases.
 */
#include "topics/TopicFixture.h"

#include <sys/stat.h>

#include <fstream>

#include "app/AppSettings.h"
#include "attachments/AttachmentData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "elements/ContextMenu.h"
#include "foundation/Messages.h"
#include "html/AddressBox.h"
#include "html/HtmlPolicy.h"
#include "html/HtmlData.h"
#include "html/OfflineCopies.h"
#include "html/ViewBars.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/TempFolder.h"
#include "support/LoopbackServer.h"
#include "support/TestMessageHost.h"

namespace {

// True for a folder as well as a file, since stat answers for both; one test relies on this to see
// that no picture folder was made.
bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Binary mode keeps CR LF as given, which the offline map's line end check depends on. The stream
// is a temporary, so the file is flushed and closed when the statement ends and can be read
// straight after. A file that cannot be opened is not reported here.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so a comparison with expected text fails instead of the
// helper.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Position of the needle's bytes in a written record, or npos. The search works on bytes, so zeros
// in the record do not end it.
size_t Find(const std::vector<BYTE>& haystack, const std::string& needle)
{
    auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return at == haystack.end() ? std::string::npos : size_t(at - haystack.begin());
}

class WebPageTest : public TopicTest
{
protected:
    // The base class goes first because m_folder is used to build the private folder's path. The
    // folder must exist before it is set as the place for temporary pages; if mkdir fails, the
    // fatal assertion ends the set-up and the test body is not run.
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterWebPages();
        RegisterAttachmentItems();
        m_temp = m_folder + "/private/";
        ASSERT_EQ(mkdir(m_temp.c_str(), 0700), 0);
        SetPrivateTempFolder(m_temp);
    }
    // Undone in the reverse order: the private folder setting is cleared while the base fixture
    // still stands.
    void TearDown() override
    {
        SetPrivateTempFolder(std::string());
        ElementsHost().selectorFiles.Uninstall();
        TopicTest::TearDown();
    }
    // A saved page file in the scratch folder.
    std::string SavedPage(const std::string& name, const std::string& html)
    {
        // The name is joined to the scratch folder, so two pages saved under one name in a test
        // overwrite each other; the map tests use this to store several texts by way of p.html.
        const std::string path = m_folder + "/" + name;
        WriteFile(path, html);
        return path;
    }
    // Stores the map alone, without an item around it, in the record layout of the given version,
    // and puts the write version back to 93 for the writes that follow.
    std::vector<BYTE> WriteMap(COfflineContentMap& map, int version = 93)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            // The archive lives in its own block so that it is closed and gone before the file's
            // bytes are detached; otherwise buffered bytes could be absent from the result.
            CKorvaneArchive ar(&file, CArchive::store);
            map.Serialize(ar);
            ar.Close();
        }
        SetWriteVersion(93);
        return file.Detach();
    }
    // Loads into the map passed in, so entries already there take part in the outcome.
    void ReadMap(COfflineContentMap& map, const std::vector<BYTE>& bytes)
    {
        SetReadVersion(93);
        CMemFile file(bytes.data(), bytes.size());
        CKorvaneArchive ar(&file, CArchive::load);
        // The restore is in a destructor because Serialize throws on damaged bytes in some tests.
        // Without it the read version would stay at 93 for whatever runs next.
        struct CRestore {
            ~CRestore() { SetReadVersion(-1); }
        } restore;
        map.Serialize(ar);
    }

    // Ends with a slash, so tests put a file name straight behind it.
    std::string m_temp;
};

} // namespace

// ---- the offline map's record -------------------------------------------------------------------

TEST_F(WebPageTest, OfflineEntriesAreStoredInHashBucketOrderLatestFirst)
{
    // Buckets: "ab" 1, "\xE9" "a" 4 (a signed byte), "r" and "a" 14, "b" 15.
    EXPECT_EQ(COfflineContentMap::HashKey("ab"), 1u);
    // The literal is split because a hex escape takes in following hex digits: "\xE9a" would be
    // read as one escape. The expected values agree with hash * 33 + upper-case letter, modulo 17:
    // "ab" gives 65 * 33 + 66 = 2211 = 17 * 130 + 1. With E9 taken as -23 the key lands in bucket
    // 4; taken as 233 it would land in 2.
    EXPECT_EQ(COfflineContentMap::HashKey("\xE9" "a"), 4u);
    EXPECT_EQ(COfflineContentMap::HashKey("\xE9" "A"), 4u);
    // Letter case must not change the bucket, or a lookup in other letter case would search the
    // wrong chain.
    EXPECT_EQ(COfflineContentMap::HashKey("A"), COfflineContentMap::HashKey("a"));
    COfflineContentMap map;
    for (const char* key : {"b", "\xE9" "a", "ab", "a", "r"})
        ASSERT_TRUE(map.StoreFromFile(key, SavedPage("p.html", std::string("<p>") + key + "</p>\r\n")));
    // "r" was stored after "a" in the shared bucket 14 and therefore stands ahead of it; the other
    // keys follow their bucket numbers, not the order of storing.
    EXPECT_EQ(map.GetAddresses(), (std::vector<std::string>{"ab", "\xE9" "a", "r", "a", "b"}));

    const std::vector<BYTE> bytes = WriteMap(map);
    // The count, then the first entry's address and HTML (CR LF read as LF).
    ASSERT_GE(bytes.size(), 14u);
    // The count takes two bytes, low byte first. The address has a length byte of 2, and the HTML
    // one of 10: "<p>ab</p>" is 9 characters and CR LF has become a single LF.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 14),
              (std::vector<BYTE>{5, 0, 2, 'a', 'b', 10, '<', 'p', '>', 'a', 'b', '<', '/', 'p'}));
    EXPECT_LT(Find(bytes, "ab"), Find(bytes, "\xE9" "a"));
    EXPECT_LT(Find(bytes, "<p>r</p>"), Find(bytes, "<p>a</p>"));

    // Read entries go to the head of their bucket too: a bucket's order turns at each read.
    COfflineContentMap back;
    ReadMap(back, bytes);
    // The file holds "r" before "a". Reading puts "r" at the head of bucket 14 and then "a" in
    // front of it, so the two have changed places.
    EXPECT_EQ(back.GetAddresses(), (std::vector<std::string>{"ab", "\xE9" "a", "a", "r", "b"}));
    ASSERT_NE(back.Lookup("AB"), nullptr);
    EXPECT_EQ(back.Lookup("AB")->GetHtml(), "<p>ab</p>\n");
    COfflineContentMap again;
    ReadMap(again, WriteMap(back));
    // Two reads turn the shared bucket twice, which gives the first order back, so the bytes match
    // the first write. After a single read they would differ.
    EXPECT_EQ(WriteMap(again), bytes);
}

TEST_F(WebPageTest, TwoEntriesOfOneAddressReadAsOneWithTheLaterContent)
{
    COfflineContentMap first, second;
    ASSERT_TRUE(first.StoreFromFile("http://x/", SavedPage("1.html", "one")));
    ASSERT_TRUE(second.StoreFromFile("HTTP://X/", SavedPage("2.html", "two")));
    // Both maps hold one entry, under the same address in different letter case. The bytes are
    // joined by hand because a map would not keep the two side by side.
    std::vector<BYTE> bytes = WriteMap(first);
    const std::vector<BYTE> other = WriteMap(second);
    // The low byte of the entry count goes from 1 to 2, to cover the entry appended next.
    bytes[0] = 2;
    // The second map's own two-byte count is skipped; what is appended is its entry alone.
    bytes.insert(bytes.end(), other.begin() + 2, other.end());

    COfflineContentMap map;
    ReadMap(map, bytes);
    EXPECT_EQ(map.GetCount(), 1);
    ASSERT_NE(map.Lookup("http://x/"), nullptr);
    EXPECT_EQ(map.Lookup("http://x/")->GetHtml(), "two");
}

TEST_F(WebPageTest, AnOfflineMapRunningPastItsRecordIsAReadError)
{
    // The first record claims 0x7FFE = 32766 entries but holds one, with address "a" and empty
    // HTML, so reading runs out at the second.
    COfflineContentMap map;
    // A count of entries that cannot be there, and an HTML text longer than the record.
    EXPECT_THROW(ReadMap(map, {0xFE, 0x7F, 1, 'a', 0}), CArchiveException);
    // Here the string length is escaped twice: FF means a two-byte length follows, FFFF there
    // means a four-byte one. That reads 0x00100000 = 1048576 characters, where two are left.
    EXPECT_THROW(ReadMap(map, {1, 0, 1, 'a', 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00, 'x', 'y'}), CArchiveException);
    // The address itself claims 200 characters and one is there, so the error comes before an HTML
    // text is reached.
    EXPECT_THROW(ReadMap(map, {1, 0, 200, 'a'}), CArchiveException);

    // Inside a data file's topic the read stops with the archive error, keeping what came before.
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    auto* page = new CHtmlData("http://k/", "K");
    ASSERT_TRUE(page->StoreOfflineCopy("http://offline/", SavedPage("k.html", "k")));
    topic->AppendChild(page);
    // Children are written from the last one: the link comes first in the file.
    topic->AppendChild(NewLink("kept", "/a"));
    std::vector<BYTE> bytes = Write(topic.get(), 93);
    // The address occurs in the record as plain text, so its place leads back to the fields before
    // it: one length byte, and before that the two bytes of the count.
    const size_t key = Find(bytes, "http://offline/");
    ASSERT_NE(key, std::string::npos);
    // Low byte first, the two bytes now read 0x7FF0 = 32752 entries, while a single one follows.
    bytes[key - 3] = 0xF0; // the count before the key's length byte
    bytes[key - 2] = 0x7F;
    // Unlike the bare map above, reading a topic does not let the exception out: the caller gets
    // the topic as far as it was read and finds the failure in the archive error code.
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"kept"}));
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

// ---- the item's record in every layout ------------------------------------------------------------

struct RecordCase {
    // Layouts are numbered, and a letter stands for its character code, so 'W' is 87 and ranks
    // below 93.
    int version;
    // What a record of this version carries besides the caption. The test derives its expectations
    // from these flags, so a new layout needs just a new row.
    bool title, history, offline;
};

class WebPageRecordTest : public WebPageTest, public ::testing::WithParamInterface<RecordCase>
{
};

// Writes one item in the layout under test, reads it back in the same layout and compares what
// survived. The page has a title, a history and an offline copy, so that a part the layout drops
// shows up as a difference.
TEST_P(WebPageRecordTest, ItemComesBackWithWhatItsVersionHolds)
{
    const RecordCase c = GetParam();
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    auto* page = new CHtmlData("http://example.com/", "Example");
    page->SetHistory({"http://example.com/b", "http://example.com/"});
    ASSERT_TRUE(page->StoreOfflineCopy("http://example.com/b", SavedPage("b.html", "<b>B</b>")));
    topic->AppendChild(page);
    topic->AppendChild(NewLink("after", "/c"));

    const std::vector<BYTE> first = Write(topic.get(), c.version);
    std::unique_ptr<CElementData> back(Read(first, c.version));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    ASSERT_EQ(back->AsCollection()->GetChildCount(1), 2);
    // The page was added first and is child 0, although the link added after it comes earlier in
    // the file.
    CHtmlData* read = back->AsCollection()->GetChild(0, 1)->AsHtml();
    ASSERT_NE(read, nullptr);
    if (c.history) {
        EXPECT_EQ(read->GetCaption(), "Example");
        EXPECT_EQ(read->GetTitle(), "Example");
        EXPECT_EQ(read->GetInitialURL(), "http://example.com/");
        EXPECT_EQ(read->GetHistory(), page->GetHistory());
    } else {
        // Older records: the caption held the title, which the fix-up takes as the address.
        EXPECT_EQ(read->GetInitialURL(), "Example");
        // The caption has been used up as the address, so the new caption comes from the
        // separately stored title. A layout without a title leaves it empty.
        EXPECT_EQ(read->GetCaption(), c.title ? "Example" : "");
        EXPECT_EQ(read->GetHistory(), (std::vector<std::string>{"Example"}));
    }
    // Asked for in capitals although stored in small letters: the lookup ignores letter case after
    // a read as well.
    EXPECT_EQ(read->GetOfflineContents().HasContent("HTTP://EXAMPLE.COM/B"), c.offline);
    // Looks at the raw bytes too, so a layout without offline copies must leave them out when
    // writing, not just pass over them when reading.
    EXPECT_EQ(Find(first, "<b>B</b>") != std::string::npos, c.offline);
    // A byte for byte second write is expected just of layouts that hold the history. In the older
    // ones the item comes back with another address than it had, as the branch above shows.
    if (c.history) {
        EXPECT_EQ(Write(back.get(), c.version), first);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, WebPageRecordTest,
                         ::testing::Values(RecordCase{93, true, true, true}, RecordCase{'W', true, true, true},
                                           RecordCase{'V', true, true, false}, RecordCase{'P', true, true, false},
                                           RecordCase{'O', true, false, false}, RecordCase{'?', true, false, false},
                                           RecordCase{'>', false, false, false}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             // The version is printed as a number, 'W' giving "Version87".
                             // GoogleTest accepts letters, digits and underscores in such names,
                             // so '?' and '>' could not be used as they are.
                             return "Version" + std::to_string(info.param.version);
                         });

TEST_F(WebPageTest, RecordBeforeHistoriesTakesTheCaptionAsItsAddress)
{
    // Written as such a record was: the address in the caption, the title beside it.
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    // Made without address or title, so the caption set next is the one text that can turn into
    // the address.
    auto* old = new CHtmlData;
    old->SetCaption("http://a.example/");
    topic->AppendChild(old);
    std::vector<BYTE> bytes = Write(topic.get(), 'O');
    std::unique_ptr<CElementData> back(Read(bytes, 'O'));
    ASSERT_NE(back, nullptr);
    CHtmlData* read = back->AsCollection()->GetChild(0, 1)->AsHtml();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetInitialURL(), "http://a.example/");
    // The title beside the caption was empty, and it takes the caption's place once the address
    // has moved out of it.
    EXPECT_EQ(read->GetCaption(), "");
    EXPECT_EQ(read->GetHistory(), (std::vector<std::string>{"http://a.example/"}));
    EXPECT_EQ(read->GetURL(), "http://a.example/");
}

// ---- the item -----------------------------------------------------------------------------------------

TEST_F(WebPageTest, AddressesComeFromCurrentHistoryInitialThenCaption)
{
    // The sources are added from the weakest to the strongest, and after each step GetURL must
    // switch to the new one: caption, then the history's entry, then the current address.
    CHtmlData page;
    page.SetCaption("http://caption/");
    EXPECT_EQ(page.GetURL(), "http://caption/");
    EXPECT_EQ(page.GetInitialURL(), "http://caption/");
    page.SetHistory({"http://h/"});
    EXPECT_EQ(page.GetURL(), "http://h/");
    page.SetCurrentURL("http://now/");
    EXPECT_EQ(page.GetURL(), "http://now/");

    CCollectionData source;
    source.SetCaption("X");
    // An item made from another kind takes the caption as its address as well and starts its
    // history with it, but gets no title.
    CHtmlData made(source);
    EXPECT_EQ(made.GetCaption(), "X");
    EXPECT_EQ(made.GetInitialURL(), "X");
    EXPECT_EQ(made.GetHistory(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(made.GetTitle(), "");
}

TEST_F(WebPageTest, GoToInitialUrlMovesItFirstIgnoringCase)
{
    CHtmlData page("a", "T");
    // "A" is the initial address in other letter case. It is taken out and "a" goes to the front
    // in the item's own spelling, while "b" and "c" keep their order.
    page.SetHistory({"b", "A", "c"});
    // A current address outranks the history in GetURL, so the last check fails if the move leaves
    // "c" in place.
    page.SetCurrentURL("c");
    page.GoToInitialURL();
    EXPECT_EQ(page.GetHistory(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(page.GetURL(), "a");
}

TEST_F(WebPageTest, ClipboardTextWithoutATitleIsTheAddress)
{
    for (const auto& [title, shown] : {std::pair{"Title", "Title"}, std::pair{"", "http://t/"}}) {
        CHtmlData page("http://t/", title);
        COleDataSource source;
        ASSERT_TRUE(page.RenderClipboardData(source, CF_TEXT));
        const std::vector<BYTE>* text = source.GetData(CF_TEXT);
        ASSERT_NE(text, nullptr);
        // Reading stops at the first zero, as a program pasting plain text would, and so gets the
        // title, or the address when there is no title.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data())), shown);
        // The full block is two zero-terminated strings, the shown text and then the address. With
        // an empty title the address therefore stands there twice.
        EXPECT_EQ(std::string(text->begin(), text->end()), std::string(shown) + '\0' + "http://t/" + '\0');
    }
}

TEST_F(WebPageTest, WebPagesNeverBecomeDatabasesOrGrids)
{
    CHtmlData page("http://t/", "T");
    for (int target : {int(ET_DATABASE), 48}) {
        // The return value is the permission, the flag says whether the item decided at all.
        // Starting from false, the flag shows that the refusal is the item's own answer.
        bool answered = false;
        EXPECT_FALSE(page.IsOperationAllowed(COperationQuery{Op::ChangeInto, &page, target}, &answered)) << target;
        EXPECT_TRUE(answered) << target;
    }
}

TEST_F(WebPageTest, FactoryMakesWebPagesWithTheirKindIcon)
{
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_WEB_PAGE));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsHtml(), nullptr);
    EXPECT_EQ(made->GetTypeName(), "Web Page");
    CHtmlData& page = *made->AsHtml();
    page.SetHistory({"http://k/"});
    // The icon depends on whether there is an offline copy for the page's address: '/' without
    // one, 'z' once it is stored, here under the address in capitals.
    EXPECT_EQ(page.GetKindIcon(), '/');
    ASSERT_TRUE(page.StoreOfflineCopy("HTTP://K/", SavedPage("k.html", "k")));
    EXPECT_EQ(page.GetKindIcon(), 'z');
    std::string text;
    page.ExportAsText(text, 0);
    EXPECT_EQ(text, "http://k/\r\n");
}

// ---- copies and their temporary files ------------------------------------------------------------------

TEST_F(WebPageTest, TemporaryPagesAreUniquePerCopyAndGoWithTheirCopy)
{
    COfflineContentMap map;
    ASSERT_TRUE(map.StoreFromFile("http://one/", SavedPage("1.html", "one")));
    ASSERT_TRUE(map.StoreFromFile("http://two/", SavedPage("2.html", "two")));
    const std::string one = map.GetTempPage("http://one/");
    const std::string two = map.GetTempPage("http://two/");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    // rfind with position 0 can match just at the start, so this tests the prefix: private folder,
    // then KV_OC.
    EXPECT_EQ(one.rfind(m_temp + "KV_OC", 0), 0u) << one;
    // Asking again for the same entry gives the same file, even in other letter case, instead of
    // one more file per call.
    EXPECT_EQ(map.GetTempPage("http://ONE/"), one);
    // Depending on the picture setting the file may start with the picture rule, so that is taken
    // off before comparing.
    EXPECT_EQ(WithoutPicturePolicy(ReadFile(one)), "one");
    EXPECT_FALSE(Exists(m_temp + "KV_TMP")); // no pictures, no picture folder

    // Removing an entry deletes the temporary file made for it and leaves the other entry's file
    // alone.
    EXPECT_TRUE(map.RemoveContent("http://one/"));
    EXPECT_FALSE(Exists(one));
    EXPECT_TRUE(Exists(two));
    EXPECT_TRUE(map.RemoveContent("http://two/"));
    EXPECT_FALSE(Exists(two));
    EXPECT_EQ(map.GetCount(), 0);
    // An emptied map must take new entries again.
    ASSERT_TRUE(map.StoreFromFile("http://three/", SavedPage("3.html", "three")));
    EXPECT_TRUE(map.HasContent("http://three/"));
}

TEST_F(WebPageTest, PicturesOfACopyAreWrittenUnderTheirBaseNames)
{
    WriteFile(m_folder + "/pic.png", "PNGDATA");
    const std::string page = SavedPage("page.html", "<html><body><img src=\"pic.png\"></body></html>");
    COfflineContent copy;
    // Loading also picks up the picture lying beside the page as a resource and turns its address
    // in the HTML into one inside KV_TMP, written with a backslash.
    ASSERT_TRUE(copy.LoadFromFile(page, page));
    ASSERT_EQ(copy.GetResources().GetChildCount(), 1);
    EXPECT_NE(copy.GetHtml().find("KV_TMP\\pic.png"), std::string::npos) << copy.GetHtml();
    // A name that tries to leave the folder is kept to its base name.
    copy.GetResources().GetChildAt(0)->SetCaption("../../evil.png");
    // The picture's file name comes from its caption. Taken literally, KV_TMP/../../evil.png would
    // lead from the private folder up into the scratch folder, which is the place looked at below.
    const std::string shown = copy.WriteTempPage();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(ReadFile(m_temp + "KV_TMP/evil.png"), "PNGDATA");
    EXPECT_FALSE(Exists(m_folder + "/evil.png"));

    // A missing file changes nothing: the picture stays.
    EXPECT_FALSE(copy.LoadFromFile(m_folder + "/missing.html", page));
    EXPECT_EQ(copy.GetResources().GetChildCount(), 1);
    EXPECT_NE(copy.GetHtml().find("KV_TMP"), std::string::npos);
}

TEST_F(WebPageTest, CopyingAWebPageCopiesItsOfflineEntries)
{
    CHtmlData source("http://s/", "S");
    ASSERT_TRUE(source.StoreOfflineCopy("http://s/", SavedPage("s.html", "new")));
    CHtmlData target("http://t/", "T");
    // The same address in other letter case, so copying has to replace this entry instead of
    // adding a second.
    ASSERT_TRUE(target.StoreOfflineCopy("HTTP://S/", SavedPage("t.html", "old")));
    target.CopyAttributes(&source);
    EXPECT_EQ(target.GetOfflineContents().GetCount(), 1);
    EXPECT_EQ(target.GetOfflineContents().Lookup("http://s/")->GetHtml(), "new");
    // The histories are joined with the target's own address in front, so the target still opens
    // its own page first.
    EXPECT_EQ(target.GetHistory(), (std::vector<std::string>{"http://t/", "http://s/"}));
}

// ---- the address box --------------------------------------------------------------------------------------

TEST(AddressBoxTest, SelectionGoesFirstInTheHistory)
{
    struct Case {
        // Index of the chosen entry; -1 means none is chosen.
        int selected;
        std::vector<std::string> history;
    };
    // Saving moves the chosen entry to the front and keeps the order of the rest: with index 2, x
    // y z becomes z x y. With nothing chosen, or with the first entry, the order stays.
    for (const Case& c : {Case{2, {"z", "x", "y"}}, Case{1, {"y", "x", "z"}}, Case{-1, {"x", "y", "z"}},
                          Case{0, {"x", "y", "z"}}}) {
        CAddressBoxModel box;
        for (const char* address : {"x", "y", "z"})
            box.Add(address, false);
        box.SetSelection(c.selected);
        EXPECT_EQ(box.SaveHistory(), c.history) << c.selected;
    }
}

TEST(AddressBoxTest, AnAddressInOtherLetterCaseIsOneEntrySelectedBothTimes)
{
    CAddressBoxModel box;
    box.Add("http://a/", false);
    // The second argument asks for the entry to be selected, here index 1.
    box.Add("http://B/", true);
    EXPECT_EQ(box.GetSelection(), 1);
    // Found as the entry at index 1, which keeps its first spelling and is selected again.
    box.Add("http://b/", true);
    // An empty address is neither added nor does it disturb the selection.
    box.Add("", true);
    EXPECT_EQ(box.GetEntries(), (std::vector<std::string>{"http://a/", "http://B/"}));
    EXPECT_EQ(box.GetSelection(), 1);
    // Loading replaces the entries, drops the repeated "Q" in favour of the earlier "q", and
    // leaves nothing selected although an entry was selected before.
    box.LoadHistory({"q", "Q", "r"});
    EXPECT_EQ(box.GetEntries(), (std::vector<std::string>{"q", "r"}));
    EXPECT_EQ(box.GetSelection(), -1);
}

TEST(ViewBarsTest, ButtonsPastTheBandGoBehindTheChevron)
{
    // Three buttons 30, 40, 50 wide with a gap of 2 (row 126), a chevron 20 wide.
    const std::vector<int> widths = {30, 40, 50};
    // A button takes its width plus the gap, so the row needs 32 + 42 + 52 = 126. When that is
    // more than the room, the chevron's 20 are taken off first and buttons are counted into the
    // rest: room 93 leaves 73, one short of 74, so one button shows; room 52 leaves exactly 32 for
    // it, and 51 leaves 31, too little.
    struct Case {
        int room;
        int shown;
        bool chevron;
    } cases[] = {
        {126, 3, false}, // exactly the row: no chevron
        {200, 3, false},
        {125, 2, true},  // one pixel short: the last button and the chevron's room go
        {94, 2, true},   // 32 + 42 fits in 94 - 20
        {93, 1, true},
        {52, 1, true},
        {51, 0, true},
        {0, 0, true},
    };
    for (const Case& c : cases) {
        const CBandFit fit = FitBandButtons(widths, 2, c.room, 20);
        EXPECT_EQ(fit.shown, c.shown) << c.room;
        EXPECT_EQ(fit.chevron, c.chevron) << c.room;
    }
    // With no buttons nothing can be hidden, so even a room of 0 brings no chevron.
    EXPECT_FALSE(FitBandButtons({}, 2, 0, 20).chevron);
}

TEST_F(WebPageTest, OfflineCommandIsOffForLocalFilesAndPagesMapBackToTheirAddress)
{
    const std::string file = SavedPage("local.html", "x");
    // The file scheme is recognised in either letter case.
    EXPECT_FALSE(CanMakeAvailableOffline("file://" + file));
    EXPECT_FALSE(CanMakeAvailableOffline("FILE://" + file));
    EXPECT_TRUE(CanMakeAvailableOffline("http://example.com/"));

    COfflinePageMap pages;
    pages.Remember(m_temp + "KV_OC1.html", "http://a/");
    // Decided from the location alone: no such file was written in this test, and the page map is
    // not passed in.
    EXPECT_TRUE(IsOfflinePageLocation("file://" + m_temp + "KV_OC1.html"));
    // The page was remembered by its plain path and is found by its file address; the last lookup
    // uses the path form again.
    EXPECT_EQ(pages.FindPageAddress("file://" + m_temp + "KV_OC1.html"), "http://a/");
    pages.ForgetAddress("HTTP://A/");
    // An unknown page gives an empty address. Forgetting went by the web address, in other letter
    // case, not by the file.
    EXPECT_EQ(pages.FindPageAddress(m_temp + "KV_OC1.html"), "");
}

// ---- the browser policy --------------------------------------------------------------------------------------

TEST(BrowserPolicyTest, ReceivedHtmlNeverRunsScripts)
{
    // A policy with nothing set does not allow scripts; they have to be turned on.
    EXPECT_FALSE(ScriptsAllowed(CBrowserPolicy{}));
    EXPECT_TRUE(ScriptsAllowed(CBrowserPolicy{false, true, true}));
    // Differs from the line before in the first flag alone, which overrides the permission.
    EXPECT_FALSE(ScriptsAllowed(CBrowserPolicy{true, true, true}));
}

TEST(BrowserPolicyTest, NavigationsFollowTheLinkRule)
{
    struct Case {
        const char* address;
        // Whether the window may follow web links itself; it becomes the policy's third flag.
        bool browses;
        NavigationAnswer answer;
    };
    // Stands for the private folder. Files in it load whether the window browses or not; other
    // files load just where it browses, and are otherwise refused, not passed outside as a web
    // address is. The path with ".." starts with this folder's text but leads out of it, so
    // comparing the start of the string is not enough.
    const std::string mine = "/run/user/0/korvane-tmp/";
    for (const Case& c : {Case{"http://example.com/", true, NavigationAnswer::Allow},
                          Case{"HTTPS://example.com/", true, NavigationAnswer::Allow},
                          Case{"http://example.com/", false, NavigationAnswer::OpenOutside},
                          Case{"file:///run/user/0/korvane-tmp/KV_OC1.html", true, NavigationAnswer::Allow},
                          Case{"file:///run/user/0/korvane-tmp/KV_HM1.html", false, NavigationAnswer::Allow},
                          Case{"file:///tmp/KV_HM1.html", false, NavigationAnswer::Refuse},
                          Case{"file:///run/user/0/korvane-tmp/../../etc/passwd", false, NavigationAnswer::Refuse},
                          Case{"file:///home/me/page.html", true, NavigationAnswer::Allow},
                          Case{"file:///home/me/page.html", false, NavigationAnswer::Refuse},
                          Case{"javascript:alert(1)", true, NavigationAnswer::Refuse},
                          Case{"mailto:someone@example.com", true, NavigationAnswer::OpenOutside},
                          Case{"someone@example.com", true, NavigationAnswer::OpenOutside},
                          Case{"about:blank", false, NavigationAnswer::Allow}}) {
        EXPECT_EQ(DecideNavigation(CBrowserPolicy{false, false, c.browses}, c.address, mine), c.answer) << c.address;
    }
}

TEST(BrowserPolicyTest, TheBrowserLoadsAddressesAndLocalPathsButNoCaptions)
{
    // Surrounding blanks go, and a local path becomes a file address with its space and '#'
    // escaped, since a bare '#' would begin a fragment. Host names without a scheme get http, but
    // "notes.txt" does not pass for one. An empty result means there is nothing to load.
    const struct { const char* address; const char* loaded; } cases[] = {
        {"http://example.com/a.html", "http://example.com/a.html"},
        {"  file:///tmp/page.html ", "file:///tmp/page.html"},
        {"/tmp/my page#1.html", "file:///tmp/my%20page%231.html"},
        {"about:blank", "about:blank"},
        {"Web Page", ""},
        {"www.example.com", "http://www.example.com"},
        {"example.org/a.html", "http://example.org/a.html"},
        {"notes.txt", ""},
        {"C:\\pages\\a.htm", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserAddressOf(c.address), c.loaded) << c.address;
}

TEST(BrowserPolicyTest, ReceivedHtmlLoadsWebPicturesOnlyWhenTheyAreShown)
{
    struct Case {
        bool received;
        bool shown;
        const char* address;
        bool loads;
    };
    // A picture is held back when three things meet: the HTML was received, external pictures are
    // not shown, and the address is http, https or ftp. Files, data and cid parts load regardless,
    // and a web address on the local machine counts as web like the others.
    for (const Case& c : {Case{true, false, "KV_TMP/pic.png", true}, Case{true, false, "file:///tmp/p/pic.png", true},
                          Case{true, false, "data:image/png;base64,AAAA", true}, Case{true, false, "cid:part1", true},
                          Case{true, false, "http://127.0.0.1/pic.png", false},
                          Case{true, false, "HTTPS://example.org/pic.png", false},
                          Case{true, false, "ftp://example.org/pic.png", false},
                          Case{true, true, "KV_TMP/pic.png", true}, Case{true, true, "http://127.0.0.1/pic.png", true},
                          Case{true, true, "https://example.org/pic.png", true},
                          Case{false, false, "http://127.0.0.1/pic.png", true}}) {
        CBrowserPolicy policy;
        policy.received = c.received;
        policy.showExternalImages = c.shown;
        EXPECT_EQ(PictureMayLoad(policy, c.address), c.loads) << c.address << " received " << c.received
                                                               << " shown " << c.shown;
    }
}

TEST(BrowserPolicyTest, ThePictureRuleGoesAheadOfThePicturesAndComesOutAgain)
{
    // Received HTML with external pictures not shown: the one combination here under which a page
    // is changed.
    CBrowserPolicy off;
    off.received = true;
    CBrowserPolicy on = off;
    on.showExternalImages = true;
    // The browser applies this rule to what it parses after it, hence its place ahead of the
    // pictures. The web schemes are not in the list, so pictures from there do not load.
    const std::string rule = "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src file: data: cid:\">";
    struct Case {
        const char* page;
        // The part of the page that must stand before the rule; its length is the position
        // expected for the rule.
        const char* ruled;
    };
    // The rule goes behind the head tag if there is one, else behind html, else behind the
    // doctype, else to the very start. "<header>" begins like "<head" but must not be taken for
    // it.
    for (const Case& c :
         {Case{"<HTML><HEAD><title>t</title></HEAD><body><p>x</p></body></HTML>", "<HTML><HEAD>"},
          Case{"<html lang=\"en\"><header>h</header><body></body></html>", "<html lang=\"en\">"},
          Case{"<!DOCTYPE html><body>x</body>", "<!DOCTYPE html>"}, Case{"plain", ""}}) {
        const std::string page = c.page;
        const std::string ruled = WithPicturePolicy(page, off);
        EXPECT_EQ(ruled.find(rule), std::string(c.ruled).size()) << ruled;
        // Taking the rule out must give the page back to the letter, because pages are stored
        // without it.
        EXPECT_EQ(WithoutPicturePolicy(ruled), page);
        EXPECT_EQ(WithPicturePolicy(page, on), page);
        EXPECT_EQ(WithPicturePolicy(page, CBrowserPolicy{}), page);
    }

    // Web pictures are parked under other names, local ones stay; the names come back.
    struct Picture {
        const char* tag;
        const char* parked;
    };
    // A '>' inside quotes does not end a tag, and an attribute keeps its own spelling behind the
    // data-kv- prefix, so that SRC can come back as SRC. The src of a link and text in comments
    // stay as they are. The last case shows that a lone '<' is not a tag and that a tag cut off at
    // the end is still treated.
    for (const Picture& p :
         {Picture{"<img src=\"http://x/p.png\">", "<img data-kv-src=\"http://x/p.png\">"},
          Picture{"<IMG alt='a>b' SRC='HTTPS://x/p.png' width=4>", "<IMG alt='a>b' data-kv-SRC='HTTPS://x/p.png' width=4>"},
          Picture{"<img src=http://x/p.png/>", "<img data-kv-src=http://x/p.png/>"},
          Picture{"<img src=\"KV_TMP/p.png\">", "<img src=\"KV_TMP/p.png\">"},
          Picture{"<img src=\"file:///tmp/p.png\">", "<img src=\"file:///tmp/p.png\">"},
          Picture{"<td background=\"http://x/b.gif\">", "<td data-kv-background=\"http://x/b.gif\">"},
          Picture{"<a src=\"http://x/\" href=\"http://x/\">", "<a src=\"http://x/\" href=\"http://x/\">"},
          Picture{"<!-- <img src=\"http://x/p.png\"> -->", "<!-- <img src=\"http://x/p.png\"> -->"},
          Picture{"a < b <img src=\"http://x/p.png\"", "a < b <img data-kv-src=\"http://x/p.png\""}}) {
        const std::string ruled = WithPicturePolicy(p.tag, off);
        // These fragments have no html or head tag, so the rule stands at the very front.
        EXPECT_EQ(ruled, rule + p.parked);
        EXPECT_EQ(WithoutPicturePolicy(ruled), p.tag);
        EXPECT_EQ(WithPicturePolicy(p.tag, on), p.tag);
    }
}

TEST_F(WebPageTest, AnOfflinePageBlocksWebPicturesUnlessTheSettingShowsThem)
{
    // The setting is shared by the whole program, so its value is kept here and put back at the
    // end.
    const bool saved = theAppSettings.showExternallyReferencedImages;
    COfflineContentMap map;
    const std::string html = "<html><head></head><body><img src=\"http://127.0.0.1:1/far.png\"></body></html>";
    ASSERT_TRUE(map.StoreFromFile("http://one/", SavedPage("1.html", html)));
    theAppSettings.showExternallyReferencedImages = false;
    // The setting takes effect when the temporary page is made, not when the copy is stored.
    const std::string page = ReadFile(map.GetTempPage("http://one/"));
    EXPECT_NE(page, html);
    EXPECT_EQ(WithoutPicturePolicy(page), html);
    theAppSettings.showExternallyReferencedImages = true;
    // The same stored entry now gives the unchanged page, so the file must not simply be reused
    // from before the setting changed.
    EXPECT_EQ(ReadFile(map.GetTempPage("http://one/")), html);
    // A page read back from the browser with the rule is stored without it.
    ASSERT_TRUE(map.StoreFromFile("http://one/", SavedPage("2.html", page)));
    // The setting shows pictures at this point, so nothing is added on the way out; a rule left in
    // the stored copy would be seen here.
    EXPECT_EQ(ReadFile(map.GetTempPage("http://one/")), html);
    theAppSettings.showExternallyReferencedImages = saved;
}

// ---- conversions ----------------------------------------------------------------------------------------------

TEST_F(WebPageTest, APageThatCannotBeHadIsNotConvertedIntoAnEmptyNote)
{
    RegisterDocumentModel();
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/page.html", "<html><body><p>Page words</p></body></html>");
    // Nothing was written to the server under this path, so the page cannot be had.
    auto* missing = new CHtmlData(server.Url("http", "/gone.html"), "Gone");
    auto* present = new CHtmlData(server.Url("http", "/page.html"), "Here");
    root->AppendChild(missing);
    root->AppendChild(present);

    CTestMessageHost messages;
    std::vector<std::string> shown;
    // Takes the place of the message box: it notes the text and answers OK, so the test does not
    // wait for a user.
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    // 0 means nothing was converted. The user is told once and the item stays where it was, still
    // a web page.
    EXPECT_EQ(missing->ConvertInto(ET_NOTE, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("could not be loaded"), std::string::npos) << shown[0];
    EXPECT_EQ(root->GetChild(0, 1), missing);

    EXPECT_EQ(present->ConvertInto(ET_NOTE, 0), 1);
    // The note stands at the index the page had, behind the page that could not be loaded.
    CElementData* note = root->GetChild(1, 1);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->AsDocument(), nullptr);
    EXPECT_EQ(note->GetCaption(), "Here");
    EXPECT_NE(note->GetText().find("Page words"), std::string::npos) << note->GetText();
}

TEST_F(WebPageTest, AnHtmlFieldMadeOfAWebPageHoldsThePageUnderItsAddress)
{
    RegisterForms();
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    // The picture is named relative to the page, and is there to show that converting does not
    // attach it.
    server.Write("/page.html", "<html><body><p>Field words</p><img src=\"pic.png\"></body></html>");
    const std::string address = server.Url("http", "/page.html");
    // HTML fields live in forms.
    CElementData* form = CreateElementOfType(ET_FORM);
    ASSERT_NE(form, nullptr);
    ASSERT_GE(root->AppendChild(form), 0);
    CCollectionData* topic = form->AsCollection();
    auto* missing = new CHtmlData(server.Url("http", "/gone.html"), "Gone");
    auto* present = new CHtmlData(address, "Here");
    ASSERT_GE(topic->AppendChild(missing), 0);
    ASSERT_GE(topic->AppendChild(present), 0);
    CTestMessageHost messages;
    int shown = 0;
    messages.showMessage = [&](const std::string&, unsigned) { return ++shown, Msg::IdOk; };

    COperationQuery query;
    query.action = Op::ChangeInto;
    query.arg = ET_HTML_FIELD;
    bool answered = false;
    // The permission and the flag are both checked: the item itself must say yes, and not leave
    // the question open.
    EXPECT_TRUE(present->IsOperationAllowed(query, &answered));
    EXPECT_TRUE(answered);

    EXPECT_EQ(missing->ConvertInto(ET_HTML_FIELD, 0), 0);
    EXPECT_EQ(shown, 1) << "refused with the message";
    EXPECT_EQ(topic->GetChild(0, 1), missing);

    EXPECT_EQ(present->ConvertInto(ET_HTML_FIELD, 0), 1);
    CElementData* made = topic->GetChild(1, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetTypeCode(), ET_HTML_FIELD);
    auto* field = static_cast<CHTMLField*>(made);
    // The field is named after the address; the title "Here" is not used for it.
    EXPECT_EQ(field->GetCaption(), address);
    EXPECT_NE(field->GetHtml().find("Field words"), std::string::npos) << field->GetHtml();
    EXPECT_EQ(field->GetImageTopic().GetChildCount(), 0) << "pictures on the web are not attached";
    // The new field counts as changed.
    EXPECT_TRUE(field->IsModified(false));
}

TEST_F(WebPageTest, ATopicMadeOfAWebPageKeepsItsAddressInTheCaption)
{
    auto* page = new CHtmlData("http://a.example/", "Title");
    root->AppendChild(page);
    EXPECT_EQ(page->ConvertInto(ET_TOPIC, 0), 1);
    CElementData* topic = root->GetChild(0, 1);
    ASSERT_NE(topic, nullptr);
    ASSERT_NE(topic->AsCollection(), nullptr);
    // Title and address are joined by " URL: " into one caption, so the address is not lost with
    // the item kind.
    EXPECT_EQ(topic->GetCaption(), "Title URL: http://a.example/");
}

TEST_F(WebPageTest, ADroppedAddressBecomesAWebPageWhereTheHostMakesOne)
{
    // The topic asks an installed host to make the item for a dropped address; this one makes a
    // web page with an empty title.
    class CWebPageMaking : public ITopicNoteMaking
    {
    public:
        CElementData* MakePastedWebPage(const std::string& address) override { return MakeWebPage(address, ""); }
    } making;
    ITopicNoteMaking* previous = TopicsHost().noteMaking.Install(&making);
    // Blanks on both sides and a closing zero, as part of the data: the address expected below has
    // none of them.
    std::vector<BYTE> text{' ', 'h', 't', 't', 'p', ':', '/', '/', 'd', '/', ' ', 0};
    COleDataSource address;
    address.CacheGlobalData(RegisterClipboardFormat("UniformResourceLocator"), text);
    CElementData* made = root->CreateItemsFromData(address, 0, 0, 1, false);
    // Put back before the assertions, since a failing one leaves the function at once and the host
    // is a local object that would be gone while still installed.
    TopicsHost().noteMaking.Install(previous);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsHtml(), nullptr);
    EXPECT_EQ(made->AsHtml()->GetURL(), "http://d/");
    EXPECT_EQ(made->AsHtml()->GetInitialURL(), "http://d/");
}

TEST_F(WebPageTest, TheItemDrivesItsOpenBrowserWindow)
{
    // Stands in for the browser window and notes the calls in the order they arrive.
    struct CRecordingWindow : IHtmlBrowserWindow {
        std::vector<std::string> calls;
        void NavigateToItemURL() override { calls.push_back("navigate"); }
        void SaveHistory() override { calls.push_back("save"); }
        void LoadHistory() override { calls.push_back("load"); }
        void PrintPage() override { calls.push_back("print"); }
    } window;
    CHtmlData page("http://a/", "A");
    page.SetBrowserWindow(&window);
    page.GoToInitialURL();
    EXPECT_TRUE(page.OnSelectorKey('z'));
    page.OnSelected();
    // The log covers the three calls above together: both the calls made and their order count, so
    // saving the history must come last.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"navigate", "load", "navigate", "save"}));
    EXPECT_TRUE(page.IsModified(false));

    std::unique_ptr<CElementData> copy(page.Clone());
    // A copy starts without a window; sharing the pointer would let two items steer one window.
    EXPECT_EQ(copy->AsHtml()->GetBrowserWindow(), nullptr);
    page.SetBrowserWindow(nullptr);
}

TEST_F(WebPageTest, TheContextMenuOffersTheInitialAddressAndEditingItGoesThere)
{
    auto* page = new CHtmlData("http://a.example/", "A");
    root->AppendChild(page);
    CKorvaneMenu menu;
    ASSERT_TRUE(page->BuildContextMenu(&menu));
    const std::vector<int> commands = menu.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], kCommandGoToInitialURL);
    EXPECT_EQ(commands[1], kCommandEditInitialURL);
    // A separator sets the two address commands apart from the rest of the menu.
    EXPECT_EQ(menu.Entries()[2].type, CKorvaneMenu::CEntry::Separator);
    // No window is attached yet, so the offline command is left out of the menu.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCommandMakeAvailableOffline), 0) << "only with a window";

    struct CRecordingWindow : IHtmlBrowserWindow {
        int navigated = 0;
        void NavigateToItemURL() override { ++navigated; }
        void SaveHistory() override {}
        void LoadHistory() override {}
        void PrintPage() override {}
    } window;
    page->SetBrowserWindow(&window);
    EXPECT_FALSE(page->EditInitialURL("http://a.example/")) << "the same text changes nothing";
    EXPECT_EQ(window.navigated, 0);
    // A new address is stored, put first in the history and opened in the window with a single
    // navigation, and the item counts as changed.
    EXPECT_TRUE(page->EditInitialURL("http://b.example/"));
    EXPECT_EQ(page->GetInitialURL(), "http://b.example/");
    ASSERT_FALSE(page->GetHistory().empty());
    EXPECT_EQ(page->GetHistory()[0], "http://b.example/");
    EXPECT_EQ(window.navigated, 1);
    EXPECT_TRUE(page->IsModified(false));
    // The page belongs to the root and outlives the local window, so the pointer has to be cleared
    // before the function ends.
    page->SetBrowserWindow(nullptr);
}
