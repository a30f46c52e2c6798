// The commands every item view answers, on a small tree without windows.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "document/DocData.h"
#include "elements/BrowseHistory.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingStatusBar.h"
#include "support/ScopedHost.h"
#include "support/ElementHosts.h"

namespace {

// A note whose menu, while it is tracked, lets a worker try to lock the note.
class MenuNote : public CDocData
{
public:
    bool workerGotLock = false;
    // The lock is tried from a second thread because an attempt by the calling thread would prove
    // nothing if its owner could take the lock again. Lock(200) has to succeed while this call is
    // still running, which stands for the time the menu is open.
    bool ShowContextMenu(int, int) override
    {
        std::thread worker([this] {
            if (Lock(200)) {
                workerGotLock = true;
                Unlock();
            }
        });
        // Joining before the return makes workerGotLock final when the caller reads it, so the
        // plain bool needs no synchronisation.
        worker.join();
        return true;
    }
};

// One object plays three hosts. A test sets pane and answer before it runs a command, then reads
// the undo kinds and question texts the command left here. Both lists grow until a test clears
// them, so expected counts include earlier commands of the same test.
class Hosts : public IElementHost, public IElementUndoHost, public IMessageHost
{
public:
    CTestRootFile root;
    int pane = 1;
    std::vector<int> undo;
    std::vector<std::string> questions;
    int answer = Msg::IdOk;

    int GetActivePane() override { return pane; }
    void RecordUndo(int kind, CElementData*) override { undo.push_back(kind); }
    // Gives the preset answer to every question, so a test that needs different answers changes
    // the field between commands.
    CAnswer Ask(const CQuestion& question) override
    {
        questions.push_back(question.text);
        return {answer, false};
    }
};

class ItemCommands : public testing::Test
{
protected:
    // The hosts are installed before the tree is built and used. The four notes become children of
    // m_root in index order, and the fixture does not delete them itself.
    void SetUp() override
    {
        RegisterDocumentModel();
        m_root.SetCaption("Root");
        m_hosts.root = &m_root;
        ElementsHost().application.Install(&m_hosts);
        ElementsHost().undo.Install(&m_hosts);
        FoundationHost().messages.Install(&m_hosts);
        for (int i = 0; i < 4; ++i) {
            m_notes[i] = new CDocData;
            m_notes[i]->SetCaption("Note " + std::to_string(i));
            ASSERT_EQ(m_root.AppendChild(m_notes[i]), 0);
        }
        // The pending link id is static and would carry over from one test to the next. Zero means
        // that no link has been started.
        CElementData::CurrentLinkId = 0;
    }
    void TearDown() override
    {
        // CurrentElement is static while the tree is a member of the fixture, so it has to be
        // reset before the notes go away. The hosts are taken out for the same reason: m_hosts
        // ends with the fixture.
        CElementData::CurrentElement = nullptr;
        CElementData::CurrentLinkId = 0;
        ElementsHost().application.Uninstall();
        ElementsHost().undo.Uninstall();
        FoundationHost().messages.Uninstall();
    }
    void MakeCurrent(CElementData* e) { e->MakeCurrent(false, false, 0); }

    Hosts m_hosts;
    CCollectionData m_root;
    CDocData* m_notes[4] = {};
};

TEST_F(ItemCommands, BackAndForwardWalkTheVisitedItemsAndSayWhenNothingIsLeft)
{
    CRecordingBarScope status;
    // The history is global too. It is emptied here for a known start and again at the end, so
    // that no entry for these notes outlives them.
    ClearBrowseHistory();
    CItemCommandState state;
    ASSERT_TRUE(UpdateItemCommand(nullptr, ItemCmd::BrowseBack, state));
    // Back stays enabled with nothing to go back to; running it reports that in the status line
    // instead. Both calls also accept a null item.
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(RunItemCommand(nullptr, ItemCmd::BrowseBack));
    EXPECT_EQ(status.bar.statusLine, "Browse Undo stack is empty.");

    for (int i = 0; i < 3; ++i)
        MakeCurrent(m_notes[i]);
    // The visits 0, 1, 2 leave note 2 current. Two steps back reach notes 1 and 0, and the third
    // finds nothing and stays on note 0. Forward mirrors this up to note 2.
    const struct {
        int command;
        CElementData* current;
        const char* status;
    } steps[] = {
        {ItemCmd::BrowseBack, m_notes[1], ""},
        {ItemCmd::BrowseBack, m_notes[0], ""},
        {ItemCmd::BrowseBack, m_notes[0], "Browse Undo stack is empty."},
        {ItemCmd::BrowseForward, m_notes[1], ""},
        {ItemCmd::BrowseForward, m_notes[2], ""},
        {ItemCmd::BrowseForward, m_notes[2], "Browse Redo stack is empty."},
    };
    for (const auto& step : steps) {
        // Cleared before each step, because a step that moves is expected to write nothing, and an
        // older message would look like its own.
        status.bar.statusLine.clear();
        RunItemCommand(CElementData::CurrentElement, step.command);
        EXPECT_EQ(CElementData::CurrentElement, step.current) << step.command;
        EXPECT_EQ(status.bar.statusLine, step.status) << step.command;
    }
    ClearBrowseHistory();
}

TEST_F(ItemCommands, GoToWebAddressOpensTheItemsCaption)
{
    CRecordingDesktop desktop;
    // Declared after the desktop, so it is destroyed first and the desktop outlives its use as
    // host.
    CScopedHost scope(ElementsHost().desktop, &desktop);
    m_notes[1]->SetCaption("example");
    ASSERT_TRUE(RunItemCommand(m_notes[1], ItemCmd::GoToWebAddress));
    // The bare word of the caption is completed to a full web address before it is opened.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://www.example.com"});
}

TEST_F(ItemCommands, LinkStartKeepsAnIdAndCreateLinkOnTheSameItemAsksNothing)
{
    MakeCurrent(m_notes[0]);
    ASSERT_TRUE(RunItemCommand(m_notes[0], ItemCmd::LinkStart));
    const uint32_t id = m_notes[0]->GetLinkId();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(CElementData::CurrentLinkId, id);
    // A second LinkStart must keep the id; a new one would cut the item off from others already
    // linked under the old id.
    RunItemCommand(m_notes[0], ItemCmd::LinkStart);
    EXPECT_EQ(m_notes[0]->GetLinkId(), id);
    // Linking an item to the chain it is already in returns false, and does so before any question
    // is asked.
    EXPECT_FALSE(CreateLinkFrom(m_notes[0], id));
    EXPECT_TRUE(m_hosts.questions.empty());

    MakeCurrent(m_notes[1]);
    CItemCommandState state;
    ASSERT_TRUE(UpdateItemCommand(m_notes[1], ItemCmd::CreateLink, state));
    EXPECT_TRUE(state.enabled);
    // CreateLink takes its id from CurrentLinkId, which LinkStart on note 0 set, so making another
    // item current must not clear it.
    RunItemCommand(m_notes[1], ItemCmd::CreateLink);
    EXPECT_EQ(m_notes[1]->GetLinkId(), id);
    EXPECT_TRUE(m_notes[1]->HasAttr(Attr::Linked));
}

TEST_F(ItemCommands, LinkTogetherMergesTwoChains)
{
    CreateLinkFrom(m_notes[0], 0); // nothing for id 0
    MakeCurrent(m_notes[0]);
    RunItemCommand(m_notes[0], ItemCmd::LinkStart);
    const uint32_t first = m_notes[0]->GetLinkId();
    ASSERT_TRUE(CreateLinkFrom(m_notes[1], first));
    MakeCurrent(m_notes[2]);
    RunItemCommand(m_notes[2], ItemCmd::LinkStart);
    const uint32_t second = m_notes[2]->GetLinkId();
    ASSERT_TRUE(CreateLinkFrom(m_notes[3], second));
    // From here notes 0 and 1 form one chain and notes 2 and 3 another. Without two different ids
    // the merge below would have nothing to do.
    ASSERT_NE(first, second);

    // Cancel refuses the whole operation: the call returns false and note 2 keeps its old id.
    m_hosts.answer = Msg::IdCancel;
    EXPECT_FALSE(CreateLinkFrom(m_notes[2], first));
    EXPECT_EQ(m_notes[2]->GetLinkId(), second);
    m_hosts.answer = Msg::IdNo; // "&Link Together"
    EXPECT_TRUE(CreateLinkFrom(m_notes[2], first));
    // Only note 2 was passed in, yet note 3 must change as well, because merging moves the whole
    // second chain to the first id.
    for (CDocData* note : m_notes)
        EXPECT_EQ(note->GetLinkId(), first) << note->GetCaption();
    // Two questions, one for the cancelled and one for the accepted merge. Joining the unlinked
    // notes 1 and 3 to a chain asked nothing.
    EXPECT_EQ(m_hosts.questions.size(), 2u);
}

TEST_F(ItemCommands, ALinkToEntryJoinsTheItemTheCommandsActOnToThatChain)
{
    MakeCurrent(m_notes[0]);
    RunItemCommand(m_notes[0], ItemCmd::LinkStart);
    const uint32_t listed = m_notes[0]->GetLinkId();
    MakeCurrent(m_notes[1]);
    RunItemCommand(m_notes[1], ItemCmd::LinkStart);
    // The pending id has to differ from the listed one, or the checks below could not tell which
    // of them was used.
    ASSERT_NE(CElementData::CurrentLinkId, listed);

    // Not the pending link: the one the entry names.
    MakeCurrent(m_notes[2]);
    EXPECT_TRUE(LinkToListedItem(listed));
    EXPECT_EQ(m_notes[2]->GetLinkId(), listed);
    EXPECT_TRUE(m_notes[2]->HasAttr(Attr::Linked));
    // The item whose context menu was opened comes first.
    ContextMenuItem = m_notes[3];
    EXPECT_TRUE(LinkToListedItem(listed));
    // This global wins over the current item, so it is reset as soon as the call is done; left
    // set, it would redirect later commands and outlive the note.
    ContextMenuItem = nullptr;
    EXPECT_EQ(m_notes[3]->GetLinkId(), listed);
    EXPECT_FALSE(LinkToListedItem(0)) << "an entry without a link id does nothing";
    EXPECT_TRUE(m_hosts.questions.empty());
}

TEST_F(ItemCommands, CreateLinkIsPossibleOnAFramedWritableItemOrWithoutOne)
{
    EXPECT_TRUE(CanCreateLinkHere()) << "no current item";
    MakeCurrent(m_notes[0]);
    EXPECT_TRUE(CanCreateLinkHere());
    m_notes[0]->SetStateBits(State::OperationsAllowed, false);
    EXPECT_FALSE(CanCreateLinkHere()) << "not framed";
    // Framing is restored before the item becomes read-only, so that each refusal has just one
    // possible cause.
    m_notes[0]->SetStateBits(State::OperationsAllowed, true);
    m_notes[0]->SetReadOnly(true);
    EXPECT_FALSE(CanCreateLinkHere()) << "read-only";
    m_notes[0]->SetReadOnly(false);
    EXPECT_TRUE(CanCreateLinkHere());
}

TEST_F(ItemCommands, BackgroundColourWhileTypingRecordsNoUndoStep)
{
    MakeCurrent(m_notes[2]);
    m_hosts.pane = 2;
    // The colour index is the distance from BackgroundFirst, so +9 selects colour 9. With pane 2
    // active the colour still changes, but no undo step is recorded.
    RunItemCommand(m_notes[2], ItemCmd::BackgroundFirst + 9);
    EXPECT_EQ(m_notes[2]->GetBackgroundColorIndex(), 9);
    EXPECT_TRUE(m_hosts.undo.empty());
    m_hosts.pane = 1;
    RunItemCommand(m_notes[2], ItemCmd::BackgroundFirst + 3);
    EXPECT_EQ(m_notes[2]->GetBackgroundColorIndex(), 3);
    // Compares the whole list, so it also shows that the change made in pane 2 added no step
    // later.
    EXPECT_EQ(m_hosts.undo, std::vector<int>{132});
}

TEST_F(ItemCommands, StylesAndCaptionLocationWithTheirChecks)
{
    // The getter is a pointer to member function, which lets one loop check four different flags.
    // undo is the kind that RecordUndo must receive for the command.
    struct Case {
        int command;
        bool (CElementData::*get)() const;
        int undo;
    };
    const Case cases[] = {{ItemCmd::Bold, &CElementData::IsBold, 122},
                          {ItemCmd::Italic, &CElementData::IsItalic, 123},
                          {ItemCmd::Underline, &CElementData::IsUnderline, 125},
                          {ItemCmd::Strikeout, &CElementData::IsStrikeout, 124}};
    for (const Case& c : cases) {
        // Emptied for each command, since the steps of the former one would otherwise be in the
        // comparison below.
        m_hosts.undo.clear();
        CItemCommandState state;
        ASSERT_TRUE(UpdateItemCommand(m_notes[1], c.command, state));
        EXPECT_TRUE(state.enabled);
        EXPECT_FALSE(state.checked);
        RunItemCommand(m_notes[1], c.command);
        EXPECT_TRUE((m_notes[1]->*c.get)());
        // The same state object is filled again, so checked has to go from false to true through
        // this call.
        UpdateItemCommand(m_notes[1], c.command, state);
        EXPECT_TRUE(state.checked);
        EXPECT_EQ(m_hosts.undo, std::vector<int>{c.undo});
    }
    // Starts from empty layout flags, so the position read below comes from the command alone. The
    // commands count up from CaptionNone: +2 gives position 2, the one for which CaptionSide shows
    // its check.
    m_notes[1]->SetLayoutFlagsRaw(0);
    RunItemCommand(m_notes[1], ItemCmd::CaptionNone + 2);
    EXPECT_EQ(m_notes[1]->GetCaptionPosition(), 2);
    CItemCommandState side;
    UpdateItemCommand(m_notes[1], ItemCmd::CaptionSide, side);
    EXPECT_TRUE(side.checked);
    EXPECT_TRUE(side.enabled);
    m_notes[1]->TogglePinup();
    UpdateItemCommand(m_notes[1], ItemCmd::CaptionSide, side);
    EXPECT_FALSE(side.enabled); // a pin-up keeps its caption on top
}

TEST_F(ItemCommands, CopyFrameOfAnExpandedTopicChangesOnlyItsChildren)
{
    // The tree is topic with inner and child below it, and deep below inner. The command runs on
    // child, so inner is the one sibling to change, and deep shows whether the copying goes a
    // level too far.
    auto* topic = new CCollectionData;
    topic->SetCaption("Topic");
    ASSERT_EQ(m_root.AppendChild(topic), 0);
    auto* inner = new CCollectionData;
    auto* deep = new CDocData;
    ASSERT_EQ(inner->AppendChild(deep), 0);
    ASSERT_EQ(topic->AppendChild(inner), 0);
    auto* child = new CDocData;
    ASSERT_EQ(topic->AppendChild(child), 0);
    topic->SetExpanded(true);
    // Without child windows the siblings are the targets.
    child->SetBackgroundColor(12);
    child->SetCaptionPosition(2);
    m_hosts.answer = Msg::IdOk;
    RunItemCommand(child, ItemCmd::CopyFrame);
    ASSERT_EQ(m_hosts.questions.size(), 1u);
    EXPECT_NE(m_hosts.questions[0].find("SIBLINGS?"), std::string::npos);
    EXPECT_EQ(inner->GetBackgroundColorIndex(), 12);
    EXPECT_EQ(inner->GetCaptionPosition(), 2);
    EXPECT_NE(deep->GetBackgroundColorIndex(), 12); // grandchildren keep theirs
    // The whole copy is one step of kind 50, however many siblings it changes.
    EXPECT_EQ(m_hosts.undo, std::vector<int>{50});
    m_hosts.answer = Msg::IdCancel;
    // A new colour for the source makes an unwanted copy visible: inner would turn from 12 to 5 if
    // Cancel were not respected.
    child->SetBackgroundColor(5);
    RunItemCommand(child, ItemCmd::CopyFrame);
    EXPECT_EQ(inner->GetBackgroundColorIndex(), 12);
}

TEST_F(ItemCommands, TemplateTextAndGoToEnd)
{
    CItemCommandState state;
    UpdateItemCommand(m_notes[0], ItemCmd::Template, state);
    // The text names what the command would do next, so it changes with the attribute: "&Add"
    // while the item is no template, "&Remove" once it is one.
    EXPECT_EQ(state.text, "&Add");
    RunItemCommand(m_notes[0], ItemCmd::Template);
    EXPECT_TRUE(m_notes[0]->HasAttr(Attr::Template));
    UpdateItemCommand(m_notes[0], ItemCmd::Template, state);
    EXPECT_EQ(state.text, "&Remove");
    RunItemCommand(m_notes[0], ItemCmd::Template);
    EXPECT_FALSE(m_notes[0]->HasAttr(Attr::Template));

    MakeCurrent(m_notes[0]);
    RunItemCommand(m_notes[0], ItemCmd::GoToEnd); // a collapsed root activates the root itself
    EXPECT_EQ(CElementData::CurrentElement, &m_root);
}

TEST_F(ItemCommands, MakeDefaultModelAsksAndMovesTheModelOfTheKind)
{
    const std::string question = "Are you sure you want this item to be a model for all new items of this type?";
    CItemCommandState state;
    ASSERT_TRUE(UpdateItemCommand(m_notes[0], ItemCmd::MakeDefaultModel, state));
    EXPECT_TRUE(state.enabled);
    m_hosts.answer = Msg::IdCancel;
    RunItemCommand(m_notes[0], ItemCmd::MakeDefaultModel);
    EXPECT_EQ(m_hosts.questions, std::vector<std::string>{question});
    // Relies on the static table having no note model at the start, which is why the test clears
    // the entry again at its end.
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], nullptr);

    m_hosts.answer = Msg::IdOk;
    RunItemCommand(m_notes[0], ItemCmd::MakeDefaultModel);
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], m_notes[0]);
    UpdateItemCommand(m_notes[0], ItemCmd::MakeDefaultModel, state);
    EXPECT_FALSE(state.enabled); // already the model
    RunItemCommand(m_notes[1], ItemCmd::MakeDefaultModel);
    EXPECT_EQ(CElementData::DefaultTemplates[DEFTPL_NOTE], m_notes[1]);
    // One question for the cancelled try, one for note 0 and one for note 1. Replacing an existing
    // model asks again.
    EXPECT_EQ(m_hosts.questions.size(), 3u);

    // The table is static, so the entry would point to a note of this fixture after the tree is
    // gone.
    CElementData::DefaultTemplates[DEFTPL_NOTE] = nullptr;
}

TEST_F(ItemCommands, LockFromDeletingCountsOnTheAncestors)
{
    MakeCurrent(m_notes[3]);
    RunItemCommand(m_notes[3], ItemCmd::LockFromDeleting);
    EXPECT_TRUE(m_notes[3]->HasAttr(Attr::DeleteLocked));
    // The locked note raises the counter of the topic above it from 0 to 1. The same command run
    // again takes the lock off and must bring the counter back to 0.
    EXPECT_EQ(m_root.GetDeleteLockCount(), 1);
    RunItemCommand(m_notes[3], ItemCmd::LockFromDeleting);
    EXPECT_EQ(m_root.GetDeleteLockCount(), 0);
}

// The main toolbar's pin-up button shows whether the item is pinned up, told once per change.
TEST_F(ItemCommands, ThePinUpButtonsPictureFollowsThePinnedState)
{
    struct CPictures : IAppServicesHost {
        void SetToolbarButtonImage(std::uint32_t command, int image) override { seen.emplace_back(command, image); }
        std::vector<std::pair<std::uint32_t, int>> seen;
    } pictures;
    // Install hands back the host that was there before. It is put back at the end, because
    // pictures is a local object and must not stay installed after the test.
    IAppServicesHost* previous = FoundationHost().appServices.Install(&pictures);
    CDocData* note = m_notes[2];
    note->SetLayoutFlagsRaw(0);
    MakeCurrent(note);
    CItemCommandState state;
    UpdateItemCommand(note, ItemCmd::PinUp, state); // an earlier test may have left another state seen
    pictures.seen.clear();
    ASSERT_TRUE(note->CanPinUp());
    RunItemCommand(note, ItemCmd::PinUp);
    ASSERT_TRUE(note->IsPinnedUp());
    // Updated twice while pinned, but image 26 may be reported once only, as nothing changed in
    // between. Unpinning then reports 17, which gives the two entries expected below.
    UpdateItemCommand(note, ItemCmd::PinUp, state);
    UpdateItemCommand(note, ItemCmd::PinUp, state);
    EXPECT_TRUE(state.checked);
    RunItemCommand(note, ItemCmd::PinUp);
    UpdateItemCommand(note, ItemCmd::PinUp, state);
    using Seen = std::vector<std::pair<std::uint32_t, int>>;
    EXPECT_EQ(pictures.seen, (Seen{{ItemCmd::PinUp, 26}, {ItemCmd::PinUp, 17}}));
    FoundationHost().appServices.Install(previous);
}

TEST_F(ItemCommands, TheContextMenuIsTrackedWithTheItemUnlocked)
{
    auto* note = new MenuNote;
    ASSERT_EQ(m_root.AppendChild(note), 0);
    // The worker started inside the note's menu gets the lock only if this function does not hold
    // it while the menu is shown.
    EXPECT_TRUE(ShowItemContextMenu(note, POINT{10, 10}));
    EXPECT_TRUE(note->workerGotLock);
    EXPECT_EQ(ContextMenuItem, note); // the chosen command acts on it
    ContextMenuItem = nullptr;
}

TEST_F(ItemCommands, SaveAsKeepsTheTopicWhenTheConversionFails)
{
    auto* topic = new CCollectionData;
    topic->SetCaption("Keep me");
    ASSERT_EQ(m_root.AppendChild(topic), 0);
    ASSERT_EQ(topic->AppendChild(new CDocData), 0);
    // Count and position are taken beforehand, so the checks below show that the very same object
    // is at its old place with its child and caption, not a copy of it.
    const int count = m_root.GetChildCount();
    const int index = topic->GetIndexInParent();
    EXPECT_FALSE(SaveTopicAs(topic)); // no data-file conversion here
    EXPECT_EQ(m_root.GetChildCount(), count);
    EXPECT_EQ(m_root.GetChildAt(index), topic);
    EXPECT_EQ(topic->GetChildCount(), 1);
    EXPECT_EQ(topic->GetCaption(), "Keep me");
}

// The Selector as the Dial command sees it: a caption edit that may be open, the current column.
class DialSelector : public IElementSelectorHost
{
public:
    bool editing = false;
    std::string editText;
    int editSelection = 0;
    int column = 0;

    int GetCurrentColumn() override { return column; }
    // Without an open edit it returns false and leaves both outputs untouched, so the caller has
    // to go by the return value.
    bool GetCaptionEditText(std::string& text, int& selectionStart) override
    {
        if (!editing)
            return false;
        text = editText;
        selectionStart = editSelection;
        return true;
    }
};

TEST(DialText, TheCaptionEditTheCurrentColumnOrTheNoteBeingEdited)
{
    RegisterDocumentModel();
    Hosts hosts;
    CCollectionData root;
    hosts.root = &root;
    DialSelector selector;
    ElementsHost().application.Install(&hosts);
    ElementsHost().selector.Install(&selector);
    auto* plain = new CDocData;
    plain->SetCaption("Office 555-1111");
    plain->SetText("Home 555-2222", false);
    // An empty selection at 6 gives the note a caret away from the start, so a caret of 0 could
    // not pass for it.
    plain->SetSelection(6, 6, false);
    auto* columns = new CDocData;
    columns->SetCaption("Ann\t555-3333\t555-4444");
    columns->SetText("Mobile 555-5555", false);
    ASSERT_GE(root.AppendChild(plain), 0);
    ASSERT_GE(root.AppendChild(columns), 0);

    // caret is -1 where the text is put together from caption and note, since no edit position
    // applies there. 16 is the start of the selection in the caption edit, and -2 is a marker
    // replaced by the note's caret in the check.
    struct Case {
        const char* what;
        CElementData* item;
        bool editing;
        int column;
        int pane;
        std::string text;
        int caret;
    };
    // An open caption edit comes first, even with pane 2 active; then the note being edited; then
    // the caption with the note's text after a \r. Caption columns are split at tabs and counted
    // from 0, so column 2 of columns is "555-4444", while column 3 does not exist and leaves
    // nothing before the \r.
    const Case cases[] = {
        {"caption and text", plain, false, 0, 1, "Office 555-1111\rHome 555-2222", -1},
        {"the first column", columns, false, 0, 1, "Ann\rMobile 555-5555", -1},
        {"the current column", columns, false, 2, 1, "555-4444\rMobile 555-5555", -1},
        {"a column past the caption's", columns, false, 3, 1, "\rMobile 555-5555", -1},
        {"the caption edit", columns, true, 2, 1, "Work 555-6666 or 555-7777", 16},
        {"the caption edit before the note", plain, true, 0, 2, "Work 555-6666 or 555-7777", 16},
        {"the note being edited", plain, false, 0, 2, "Home 555-2222", -2},
    };
    for (const Case& c : cases) {
        selector.editing = c.editing;
        selector.editText = "Work 555-6666 or 555-7777";
        selector.editSelection = 16;
        selector.column = c.column;
        hosts.pane = c.pane;
        c.item->MakeCurrent(false, false, 0);
        // Start values that no case expects, so an output DialTextOf fails to set shows up as an
        // error.
        std::string text = "left over";
        int caret = 99;
        DialTextOf(c.item, text, caret);
        EXPECT_EQ(text, c.text) << c.what;
        // -2: the note's own caret.
        EXPECT_EQ(caret, c.caret == -2 ? plain->GetPlainTextCaret() : c.caret) << c.what;
    }
    // There is no fixture here, so the test itself clears the static pointer and removes the hosts
    // before its local objects end.
    CElementData::CurrentElement = nullptr;
    ElementsHost().selector.Uninstall();
    ElementsHost().application.Uninstall();
}

} // namespace
