// The items' right-click menus (the shared entries, the user's choices per kind, the topic's own
// entries) and a topic's information text.

#include "TopicFixture.h"

#include <algorithm>
#include <set>

#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/CustomContextMenu.h"
#include "topics/TopicMenu.h"

namespace {

enum : int {
    kTodo = 1262, kCheckmark = 1345, kHotSpot = 1107, kTickler = 1234, kReadOnly = 126, kPinUp = 168,
    kItemInfo = 767, kCut = 57635, kCopy = 57634, kDelete = 737, kRetile = 775, kNewNote = 771,
    kNewTopic = 773, kMoveRight = 1448, kMoveLeft = 1449, kSortColumn = 1451, kRemoveTodo = 61695,
};

class CMenuHost : public CTestTopicHost, public IElementSelectorHost
{
public:
    void PostCommand(int command) override { posted.push_back(command); }
    int GetCurrentColumn() override { return column; }

    std::vector<int> posted;
    int column = 0;
};

// The window: shows nothing, records the menu and answers a chosen command.
class CMenuWindow : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        commands = menu.Commands();
        entries = menu.Entries();
        return choose;
    }
    bool IsContextCommandShown(int settingsType, int command) override
    {
        return choices.IsCommandShown(unsigned(settingsType), unsigned(command));
    }
    std::string GetMainMenuText(int command) override
    {
        return mainMenu.count(command) ? "entry" : std::string();
    }

    CCustomContextMenu choices;
    std::set<int> mainMenu{kCut, kCopy, kDelete};
    std::vector<int> commands;
    std::vector<CKorvaneMenu::CEntry> entries;
    int choose = 0;
};

class TopicMenuTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&menuHost);
        menuHost.root = root;
        previousWindow = ElementsHost().contextMenu.Install(&window);
        InstallTopicPresentation();
        topic = NewTopic("topic");
        root->AppendChild(topic);
        link = NewLink("link");
        topic->AppendChild(link);
    }
    void TearDown() override
    {
        ElementsHost().topics.Uninstall();
        ElementsHost().contextMenu.Install(previousWindow);
        menuHost.root = nullptr;
        TopicTest::TearDown();
    }
    bool Offers(int command) const
    {
        return std::find(window.commands.begin(), window.commands.end(), command) != window.commands.end();
    }

    CMenuHost menuHost;
    CMenuWindow window;
    IContextMenuHost* previousWindow = nullptr;
    CCollectionData* topic = nullptr;
    CElementData* link = nullptr;
};

TEST_F(TopicMenuTest, TheChosenCommandIsPostedAndNothingChosenPostsNothing)
{
    window.choose = kItemInfo;
    EXPECT_TRUE(link->ShowContextMenu(10, 20));
    EXPECT_EQ(menuHost.posted, (std::vector<int>{kItemInfo}));
    EXPECT_EQ(GetContextMenuPoint().x, 10);
    window.choose = 0;
    EXPECT_FALSE(link->ShowContextMenu(10, 20));
    EXPECT_EQ(menuHost.posted.size(), 1u);
}

TEST_F(TopicMenuTest, TheKindsChoicesHideEntriesOfThatKindOnly)
{
    window.choices.FindKind(24)->SetCommandShown(kTodo, false); // "File Link"
    window.choices.FindKind(24)->SetCommandShown(kTickler, false);
    link->ShowContextMenu(0, 0);
    EXPECT_FALSE(Offers(kTodo) || Offers(kTickler));
    EXPECT_TRUE(Offers(kCheckmark) && Offers(kReadOnly) && Offers(kPinUp) && Offers(kItemInfo));
    // The edit entries the main menu holds, and no topic entries from the parent.
    EXPECT_TRUE(Offers(kCut) && Offers(kCopy) && Offers(kDelete));
    EXPECT_FALSE(Offers(57637) || Offers(kRetile));
    EXPECT_EQ(window.entries.back().type, CKorvaneMenu::CEntry::ColorPopup);

    topic->ShowContextMenu(0, 0);
    EXPECT_TRUE(Offers(kTodo) && Offers(kTickler));
}

TEST_F(TopicMenuTest, AReadOnlyItemOffersOnlyToClearItsReadOnlyMark)
{
    link->SetAttributesRaw(link->GetAttributes() | Attr::ReadOnly);
    link->ShowContextMenu(0, 0);
    EXPECT_FALSE(Offers(kTodo) || Offers(kCheckmark) || Offers(kHotSpot) || Offers(kTickler));
    EXPECT_TRUE(Offers(kReadOnly));
}

TEST_F(TopicMenuTest, ColumnEntriesFollowTheColumnUnderTheClick)
{
    link->SetCaption("a\tb\tc");
    auto* other = NewLink("d\te\tf");
    topic->AppendChild(other);
    struct Case {
        int column;
        bool right, left;
    };
    for (const Case& test : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(test.column);
        menuHost.column = test.column;
        link->ShowContextMenu(0, 0);
        EXPECT_EQ(Offers(kMoveRight), test.right);
        EXPECT_EQ(Offers(kMoveLeft), test.left);
        EXPECT_TRUE(Offers(kSortColumn));
    }
    // No columns, no column entries; a read-only topic offers none either.
    other->ShowContextMenu(0, 0);
    EXPECT_TRUE(Offers(kSortColumn));
    auto* plain = NewLink("plain");
    root->AppendChild(plain);
    plain->ShowContextMenu(0, 0);
    EXPECT_FALSE(Offers(kSortColumn));
    topic->SetAttributesRaw(topic->GetAttributes() | Attr::ReadOnly);
    link->ShowContextMenu(0, 0);
    EXPECT_FALSE(Offers(kSortColumn));
}

TEST_F(TopicMenuTest, ATopicAddsRetileTheNewPopupAndItsToDoEntry)
{
    topic->ShowContextMenu(0, 0);
    ASSERT_FALSE(window.entries.empty());
    EXPECT_EQ(window.entries.front().command, kRetile);
    EXPECT_EQ(window.entries[1].type, CKorvaneMenu::CEntry::Separator);
    EXPECT_FALSE(Offers(kNewNote)); // the main menu holds no insert command
    EXPECT_FALSE(Offers(kRemoveTodo));

    window.mainMenu.insert({kNewNote, kNewTopic});
    topic->SetTopicFlag(CCollectionData::TF_CONTAINS_MARKED, true);
    topic->SetExpanded(false);
    topic->ShowContextMenu(0, 0);
    EXPECT_TRUE(Offers(kNewNote) && Offers(kNewTopic));
    const auto popup = std::find_if(window.entries.begin(), window.entries.end(),
                                    [](const auto& e) { return e.type == CKorvaneMenu::CEntry::Popup; });
    ASSERT_NE(popup, window.entries.end());
    EXPECT_EQ(popup->text, "&New");
    EXPECT_EQ(popup->popup->Entries().size(), 2u);
    EXPECT_TRUE(Offers(kRemoveTodo));
    // Expanded, the marked items below are in sight: no entry.
    topic->SetExpanded(true);
    topic->ShowContextMenu(0, 0);
    EXPECT_FALSE(Offers(kRemoveTodo));
}

TEST_F(TopicMenuTest, TheInformationTextCountsWhatLiesBelowAndWhatTheFilterShows)
{
    const std::string one = topic->GetInfoText();
    EXPECT_TRUE(one.ends_with("\r\n\r\nContains: 1 item (1 filtered)\r\n")) << one;
    EXPECT_EQ(link->GetInfoText().find("Contains"), std::string::npos);

    auto* sub = NewTopic("sub");
    topic->AppendChild(sub);
    sub->AppendChild(NewLink("deep"));
    menuHost.filterMode = true;
    link->SetFilterMark(false);
    sub->SetFilterMark(true);
    const std::string three = topic->GetInfoText();
    EXPECT_NE(three.find("Contains: 3 items (1 filtered)"), std::string::npos) << three;
}

} // namespace
