// The "Link to" popup completed from the tree's links before it opens.
#include "app/LinkToMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/MenuMgr.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"

namespace {

// Builds small trees of notes under the fixture's root and completes the popup from them. The link
// that was started last is a static of CElementData, which each test sets before it rebuilds the
// menu.
class LinkToMenuTest : public AppTreeTest
{
protected:
    void TearDown() override
    {
        // Being static, the pending link would outlive this test and change the first entry in the
        // next one.
        CElementData::CurrentLinkId = 0;
        AppTreeTest::TearDown();
    }
    // The topic takes the note, and the pointer returned is only for looking at it. A started link
    // needs both the id and the Linked attribute; link 0 leaves the note without either.
    CDocData* AddNote(CCollectionData* topic, const std::string& caption, uint32_t link = 0)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        EXPECT_EQ(topic->AppendChild(note), INSERT_OK);
        if (link) {
            note->SetLinkId(link);
            note->SetAttributesRaw(note->GetAttributes() | Attr::Linked);
        }
        return note;
    }
    // The popup as the menu manager builds it from the table.
    static CBuiltMenu TableMenu()
    {
        CBuiltMenu menu;
        menu.rowId = 633;
        menu.AppendItem("&Last started", 0, ID_CREATE_LINK);
        return menu;
    }
    // Writes each entry as text=command, with " grey" added when it is disabled, so that a whole
    // menu compares as a list of strings.
    static std::vector<std::string> Texts(const CBuiltMenu& menu)
    {
        std::vector<std::string> out;
        for (const CMenuEntry& entry : menu.entries)
            out.push_back(entry.type == CMenuEntry::Separator
                              ? "-"
                              : entry.text + "=" + std::to_string(entry.command) + (entry.enabled ? "" : " grey"));
        return out;
    }
};

TEST_F(LinkToMenuTest, TheEntriesFollowTheStartedLinksOfTheTree)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uint32_t>> notes; // caption, link id (appended in order)
        uint32_t pending;
        bool canLink;
        std::vector<std::string> texts;
    };
    // In "several" the walk goes from the last child up: link 22 gives "Beta's partner", 33 gives
    // "Gamma", and "Beta" is left out because 22 is already listed. "Alpha" holds the pending link
    // 11 and appears only in the first entry. Ampersands are doubled because a menu takes a single
    // one as the mark of an access key.
    const Case cases[] = {
        {"no started link", {{"Plain", 0}}, 0, true, {"&Last started=925"}},
        {"the pending link is nowhere", {{"Plain", 0}}, 77, true, {"&Last started=925"}},
        {"last started only", {{"Alpha", 11}, {"Plain", 0}}, 11, true, {"&Last started - \"Alpha\"=925"}},
        // The Selector's top line (the last child) first; one entry for each chain.
        {"several",
         {{"Alpha", 11}, {"Beta", 22}, {"Gamma", 33}, {"Beta's partner", 22}, {"Plain", 0}},
         11,
         true,
         {"&Last started - \"Alpha\"=925", "-", "\"Beta's partner\"=45000", "\"Gamma\"=45001"}},
        {"captions cut to twenty characters",
         {{"A caption far longer than twenty", 11}, {"Another long caption here", 22}},
         11,
         true,
         {"&Last started - \"A caption far longer\"=925", "-", "\"Another long caption\"=45000"}},
        {"greyed when the target cannot link",
         {{"Alpha", 11}, {"Beta", 22}},
         11,
         false,
         {"&Last started - \"Alpha\"=925", "-", "\"Beta\"=45000 grey"}},
        {"nothing started, links listed", {{"Beta", 22}}, 0, true, {"&Last started=925", "-", "\"Beta\"=45000"}},
        {"an ampersand shown as it stands",
         {{"R&D", 11}, {"Tom & Jerry", 22}},
         11,
         true,
         {"&Last started - \"R&&D\"=925", "-", "\"Tom && Jerry\"=45000"}},
    };
    for (const Case& c : cases) {
        // The cases share one root, so the notes of the case before must go first. Count and fetch
        // use the same argument, so the loop ends when the count is used up.
        while (root->GetChildCount(4) > 0) {
            CElementData* child = root->GetChild(0, 4);
            root->RemoveChild(child, true);
        }
        for (const auto& [caption, link] : c.notes)
            AddNote(root, caption, link);
        CElementData::CurrentLinkId = c.pending;
        CBuiltMenu menu = TableMenu();
        // Without a current item the pending link has to be found by searching from the root.
        RebuildLinkToMenu(menu, nullptr, root, c.canLink);
        EXPECT_EQ(Texts(menu), c.texts) << c.name;
        // A second pass over the same tree changes nothing.
        EXPECT_FALSE(RebuildLinkToMenu(menu, nullptr, root, c.canLink)) << c.name;
    }
}

TEST_F(LinkToMenuTest, EachEntryCarriesTheLinkIdAndIconOfItsItemFoundInSubTopics)
{
    auto* topic = new CCollectionData;
    topic->SetCaption("Projects");
    ASSERT_EQ(root->AppendChild(topic), INSERT_OK);
    CDocData* inner = AddNote(topic, "Inner", 0x12345678);
    CDocData* started = AddNote(root, "Started", 55);
    CElementData::CurrentLinkId = 55;
    CBuiltMenu menu = TableMenu();
    ASSERT_TRUE(RebuildLinkToMenu(menu, started, root, true));
    // The first entry, the separator and "Inner". The indexes below rely on this, so the test
    // stops here if it fails.
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_EQ(menu.entries[0].text, "&Last started - \"Started\"") << "found from the current item";
    const CMenuEntry& entry = menu.entries[2];
    EXPECT_EQ(entry.text, "\"Inner\"");
    // The command number only tells the place in the list; the link id travels in data, where
    // LinkIdOfLinkToEntry finds it again.
    EXPECT_EQ(entry.data, 0x12345678u);
    // An item whose kind has no icon above 0 gets icon 1.
    EXPECT_EQ(entry.itemIcon, inner->GetKindIcon() > 0 ? inner->GetKindIcon() : 1);
    EXPECT_EQ(LinkIdOfLinkToEntry(&menu, ID_LINK_TO_FIRST), 0x12345678u);
    EXPECT_EQ(LinkIdOfLinkToEntry(&menu, ID_LINK_TO_FIRST + 1), 0u) << "no such entry";
    EXPECT_EQ(LinkIdOfLinkToEntry(&menu, ID_CREATE_LINK), 0u) << "not an entry of the list";
    EXPECT_EQ(LinkIdOfLinkToEntry(nullptr, ID_LINK_TO_FIRST), 0u);

    // The list is rebuilt in place: a link that went is no longer offered.
    inner->SetLinkId(0);
    // Id and attribute go together, as AddNote sets them.
    inner->SetAttributesRaw(inner->GetAttributes() & ~Attr::Linked);
    EXPECT_TRUE(RebuildLinkToMenu(menu, started, root, true));
    // The separator goes with the last listed link.
    EXPECT_EQ(menu.entries.size(), 1u);
}

TEST_F(LinkToMenuTest, AtMostOneThousandAndOneItemsAreListed)
{
    // 1003 different links and none pending, so two of them find no place in the list.
    for (uint32_t i = 1; i <= 1003; ++i)
        AddNote(root, "N" + std::to_string(i), 1000 + i);
    CBuiltMenu menu = TableMenu();
    RebuildLinkToMenu(menu, nullptr, root, true);
    // The two extra entries are the first one and the separator. With 1001 commands from
    // ID_LINK_TO_FIRST on, the last entry lands exactly on ID_LINK_TO_LAST.
    ASSERT_EQ(menu.entries.size(), 2u + 1001u);
    EXPECT_EQ(menu.entries.back().command, static_cast<uint32_t>(ID_LINK_TO_LAST));
}

} // namespace
