// Where the insert commands put new items, what they make current, and their undo.
#include "MainCommandFixture.h"

#include "commands/EditCommands.h"
#include "commands/InsertCommands.h"
#include "datafiles/DataFileHosts.h"
#include "elements/ElemOptions.h"
#include "support/ScopedHost.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

#include <chrono>
#include <ctime>
#include <future>
#include <thread>

namespace {

// The three notes are added as a, b, c, but Lines lists the topic from its top line down, where
// the highest child index stands: c, b, a. Expected positions in these tests follow from that, as
// an item shown below b has a lower index than b.
class InsertCommands : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        topic = AddTopic(root, "Topic");
        a = AddNote(topic, "a");
        b = AddNote(topic, "b");
        c = AddNote(topic, "c");
    }
    // Returns void because ASSERT_TRUE needs it. A failure here ends Run but not the calling test.
    static void Run(int command) { ASSERT_TRUE(RunMainCommand(*FindMainCommand(command))); }

    CCollectionData* topic = nullptr;
    CDocData *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(InsertCommands, ANewTopicGoesBelowTheCurrentChildAndBecomesCurrent)
{
    MakeCurrent(b);
    Run(InsertCmd::NewTopic);
    ASSERT_EQ(topic->GetChildCount(1), 4);
    CElementData* created = CElementData::CurrentElement;
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->AsCollection());
    EXPECT_EQ(created->GetParent(), topic);
    // The new topic has no caption yet and shows as the empty string. It took index 1, between a
    // at 0 and b, which moved up to 2.
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "", "a"}));
    EXPECT_FALSE(created->AsCollection()->IsExpanded());
    // The new line must be opened for typing its caption, exactly once.
    EXPECT_EQ(selector.captionEdits, std::vector<CElementData*>{created});
}

TEST_F(InsertCommands, WithTheTopicsOwnLineCurrentTheNewItemIsShownFirst)
{
    MakeCurrent(topic);
    Run(InsertCmd::NewNote);
    CElementData* created = CElementData::CurrentElement;
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->AsDocument());
    EXPECT_EQ(Lines(topic).front(), created->GetCaption());
    // Shown first means the last index, here 3.
    EXPECT_EQ(topic->GetChild(topic->GetChildCount(1) - 1, 1), created);
}

// The root's own line is current in a fresh data folder: what goes in there must become current
// too, so that its caption edit opens on the new line.
TEST_F(InsertCommands, AnItemInsertedIntoTheRootBecomesCurrentAndIsEdited)
{
    for (int command : {InsertCmd::NewTopic, InsertCmd::NewNote}) {
        MakeCurrent(root);
        // Emptied for each command, so the list compared below holds this insertion's edit alone.
        selector.captionEdits.clear();
        Run(command);
        CElementData* created = CElementData::CurrentElement;
        ASSERT_NE(created, root) << command;
        EXPECT_EQ(created->GetParent(), root) << command;
        EXPECT_EQ(selector.captionEdits, std::vector<CElementData*>{created}) << command;
    }
}

TEST_F(InsertCommands, ACollapsedTopicPassesTheItemToItsParentUnlessItsMenuIssuedIt)
{
    CCollectionData* closed = AddTopic(topic, "closed", false);
    AddNote(closed, "inside");
    MakeCurrent(closed);
    Run(InsertCmd::NewTopic);
    // The collapsed topic keeps its one child; the new item goes beside it, where the user can see
    // it.
    EXPECT_EQ(CElementData::CurrentElement->GetParent(), topic);
    EXPECT_EQ(closed->GetChildCount(1), 1);

    // The item whose context menu is open takes precedence over the rule for collapsed topics, so
    // the new topic goes inside. The command also uses the setting up: it is null afterwards and
    // can't steer the next insertion.
    ContextMenuItem = closed;
    Run(InsertCmd::NewTopic);
    EXPECT_EQ(closed->GetChildCount(1), 2);
    EXPECT_EQ(GetContextMenuElement(), nullptr);
}

TEST_F(InsertCommands, UndoRemovesTheInsertedItemAndRedoBringsItBack)
{
    const std::vector<std::string> before = Lines(topic);
    MakeCurrent(a);
    Run(InsertCmd::NewNote);
    CElementData* note = CElementData::CurrentElement;
    ASSERT_TRUE(note && note->AsDocument());
    // The caption changes after the insertion was recorded. Redo must bring back the note as it
    // was when undone, with this caption, and not as it was first inserted.
    note->SetCaption("typed");

    EXPECT_EQ(PerformUndo(), "Insert Note undone");
    EXPECT_EQ(Lines(topic), before);
    EXPECT_EQ(PerformRedo(), "Insert Note redone");
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a", "typed"}));
}

TEST_F(InsertCommands, AFormReplyNoteIsListedAndUndoneInOneStep)
{
    MakeCurrent(a);
    Run(InsertCmd::NewFormReplyNote);
    CDocData* note = CElementData::CurrentElement ? CElementData::CurrentElement->AsDocument() : nullptr;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsListed());
    // Listing the note must not add a step of its own, or one undo would leave the note in the
    // tree.
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(PerformUndo(), "Insert Form Reply Note undone");
    EXPECT_EQ(topic->GetChildCount(1), 3);
}

// The LAN Sync Wizard's master in the current file: a Syncbase at the current place, named as
// asked and collapsed, undone as one insertion.
TEST_F(InsertCommands, ASyncbaseGoesToTheCurrentPlaceWithItsCaption)
{
    MakeCurrent(b);
    // The first argument asks for a Syncbase, the second gives the caption. The topic that
    // receives it must not become one itself, which is checked below.
    CCollectionData* made = InsertNewTopic(true, "Shared");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), topic);
    EXPECT_TRUE(made->IsSyncbase());
    EXPECT_FALSE(made->IsExpanded());
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "Shared", "a"}));
    EXPECT_FALSE(topic->IsSyncbase());
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(PerformUndo(), "Insert Topic undone");
    EXPECT_EQ(topic->GetChildCount(1), 3);
}

TEST_F(InsertCommands, ARefusedInsertionLeavesTheTreeAndTheUndoListAsTheyWere)
{
    MakeCurrent(b);
    topic->SetReadOnly(true);
    InsertNewTopic(false, nullptr);
    EXPECT_EQ(topic->GetChildCount(1), 3);
    // A refused insertion must leave no record, as there would be nothing for an undo to take
    // back.
    EXPECT_EQ(GetUndoRecordCount(), 0);

    // A topic that refuses the kind: the new item is destroyed (the sanitizer sees a leak else).
    struct CRefusingTopic : CCollectionData {
        // Refuses whatever is offered, so the failure comes from the topic's own rule and not from
        // a read-only flag, which is cleared on the next line.
        bool CanAcceptChild(CElementData*) override { return false; }
    };
    topic->SetReadOnly(false);
    auto* refusing = new CRefusingTopic;
    refusing->SetExpanded(true);
    ASSERT_EQ(topic->AppendChild(refusing), INSERT_OK);
    MakeCurrent(refusing);
    EXPECT_LT(InsertElementHere(new CCollectionData, refusing, true), INSERT_NO_SELECTOR_ROOM);
    EXPECT_EQ(refusing->GetChildCount(1), 0);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

// The program's data-file host: while another thread (a save) holds the topic locked, an insert
// into it only beeps; once it is let go, or when the lock is the inserting thread's own, the
// insert is made.
TEST_F(InsertCommands, TheInsertionTopicIsBeepedWhileItIsBeingSaved)
{
    CDataFilesElementHost files;
    CScopedHost<IElementDataFileHost> scope(ElementsHost().dataFiles, &files);
    // The two promises fix the order of the threads: locked tells the test that the lock is held,
    // release tells the saver to let it go.
    std::promise<void> locked, release;
    // The thread uses the promises and the topic by reference, so it has to be joined before they
    // go out of scope.
    std::thread saver([&] {
        EXPECT_NE(topic->Lock(), nullptr);
        locked.set_value();
        // Let go after a while all the same: an insert that waits for the lock would hang.
        release.get_future().wait_for(std::chrono::seconds(5));
        topic->Unlock();
    });
    // Without this wait the insertion could run before the saver has the lock, and the test would
    // pass or fail by chance.
    locked.get_future().wait();
    MakeCurrent(b);
    InsertNewNote(true);
    release.set_value();
    // Joining here, and not at the end, makes sure the lock is gone before the second insertion
    // tries again.
    saver.join();
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(topic->GetChildCount(1), 3);

    InsertNewNote(true);
    // The count stays at 1, so the insertion that went through made no sound.
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(topic->GetChildCount(1), 4);

    // A lock of the user-interface thread's own is no save in the way.
    ASSERT_NE(topic->Lock(), nullptr);
    InsertNewNote(true);
    topic->Unlock();
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(topic->GetChildCount(1), 5);
}

TEST_F(InsertCommands, TheSelectorGridDialogOpensForAWritableTopicOnly)
{
    const CMainCommand& grid = *FindMainCommand(EditCmd::ShowAsSelectorGrid);
    MakeCurrent(b);
    // b is a note, and the grid belongs to topics.
    EXPECT_FALSE(UpdateMainCommand(grid).enabled);

    // The topic comes from the context menu while b is still current. Updating the command must
    // not use the setting up, because Run needs it right after.
    ContextMenuItem = topic;
    EXPECT_TRUE(UpdateMainCommand(grid).enabled);
    Run(EditCmd::ShowAsSelectorGrid);
    EXPECT_EQ(host.gridEdits, std::vector<CElementData*>{topic});

    topic->SetReadOnly(true);
    MakeCurrent(topic);
    EXPECT_EQ(SelectorGridTarget(), nullptr);
}

} // namespace

// The user's default templates of notes and topics shape what the insert commands make.
TEST_F(InsertCommands, NewNotesAndTopicsAreWritableCopiesOfTheDefaultTemplates)
{
    ElementOptions options = GetElementOptions();
    // A copy of the options as they were, put back at the end because they are shared by the whole
    // program.
    const ElementOptions saved = options;
    // The text that marks the place of the date. The template's caption contains it, so a new note
    // shows whether it was replaced.
    options.stampDateMarker = "%date%";
    SetElementOptions(options);
    CCollectionData* templates = AddTopic(root, "Templates");
    CDocData* letter = AddNote(templates, "Letter %date%");
    letter->SetText("Dear reader,", false);
    letter->SetReadOnly(true);
    // A creation time far in the past: if it were copied along with the text, the check against
    // before would fail.
    letter->SetCreatedTimeRaw(CTime(1000));
    // The note template is named through its flag, while the topic template below is entered in
    // the table directly.
    letter->SetDefaultTemplateFlag(true);
    CCollectionData* project = AddTopic(templates, "Project");
    AddNote(project, "Plan");
    project->SetTopicFlag(CCollectionData::TF_OVERSTUFF, true);
    CElementData::DefaultTemplates[DEFTPL_TOPIC] = project;

    MakeCurrent(b);
    // Taken before the command runs, so a creation time set by the insertion can't be earlier.
    const std::time_t before = std::time(nullptr);
    Run(InsertCmd::NewNote);
    CDocData* note = CElementData::CurrentElement ? CElementData::CurrentElement->AsDocument() : nullptr;
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note, letter);
    EXPECT_EQ(note->GetParent(), topic);
    EXPECT_EQ(note->GetText(), letter->GetText());
    EXPECT_EQ(note->GetText().rfind("Dear reader,", 0), 0u);
    EXPECT_FALSE(note->IsReadOnly(false));
    EXPECT_GE(note->GetCreatedTime().GetTime(), before);
    EXPECT_EQ(note->GetCaption().find("%date%"), std::string::npos) << note->GetCaption();
    // The template keeps its marker and its read-only state; both were changed in the copy alone.
    EXPECT_EQ(letter->GetCaption(), "Letter %date%");
    EXPECT_TRUE(letter->IsReadOnly(false));

    Run(InsertCmd::NewTopic);
    CCollectionData* made = CElementData::CurrentElement ? CElementData::CurrentElement->AsCollection() : nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, project);
    ASSERT_EQ(made->GetChildCount(1), 1);
    // The topic's content is copied with it, but the TF_OVERSTUFF flag is not, and the template
    // still has it.
    EXPECT_EQ(made->GetChild(0, 1)->GetCaption(), "Plan");
    EXPECT_FALSE(made->GetTopicFlags() & CCollectionData::TF_OVERSTUFF);
    EXPECT_TRUE(project->GetTopicFlags() & CCollectionData::TF_OVERSTUFF);

    // Without templates the items are fresh.
    CElementData::DefaultTemplates[DEFTPL_NOTE] = nullptr;
    Run(InsertCmd::NewNote);
    ASSERT_TRUE(CElementData::CurrentElement && CElementData::CurrentElement->AsDocument());
    // The table entry is empty now, so the template's text must no longer appear.
    EXPECT_NE(CElementData::CurrentElement->AsDocument()->GetText(), letter->GetText());
    SetElementOptions(saved);
}

// A folder the user chooses becomes a file manager in the insert topic with one undo step;
// Cancel makes none, and the next choice starts at the folder chosen last.
TEST_F(InsertCommands, AChosenFolderBecomesAFileManagerAndCancelMakesNone)
{
    // Stands in for the folder dialog. The string goes both ways: it comes in as the folder to
    // start at and leaves as the one chosen. It is recorded before it is overwritten, and an empty
    // answer means Cancel.
    struct CFolderChooser : ICommandFiles {
        bool ChooseFolderToManage(std::string& folder) override
        {
            offered.push_back(folder);
            if (answer.empty())
                return false;
            folder = answer;
            return true;
        }
        std::string answer;
        std::vector<std::string> offered;
    } chooser;
    // Records the folders and returns a plain topic as the file manager, so the insertion can be
    // tested without reading a disk.
    struct CManagers : IFileLinkActions {
        CElementData* CreateFileManager(const std::string& folder) override
        {
            made.push_back(folder);
            auto* manager = new CCollectionData;
            manager->SetCaption("projects");
            return manager;
        }
        std::vector<std::string> made;
    } managers;
    CScopedHost<ICommandFiles> files(CommandsHost().files, &chooser);
    CScopedHost<IFileLinkActions> links(TopicsHost().fileLinks, &managers);
    // True when the kind had no creator and this test adds one; the end of the test then removes
    // it, and a creator that was there before is left alone.
    const bool registered = !IsCreatableCode(ET_FILE_MANAGER);
    if (registered)
        RegisterElementCreator(ET_FILE_MANAGER, [] { return static_cast<CElementData*>(new CCollectionData); });

    MakeCurrent(b);
    Run(InsertCmd::NewFileManager);
    EXPECT_TRUE(managers.made.empty());
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_EQ(GetUndoRecordCount(), 0);

    chooser.answer = "/data/projects";
    Run(InsertCmd::NewFileManager);
    EXPECT_EQ(managers.made, std::vector<std::string>{"/data/projects"});
    // The manager goes below the current note b, like other new items.
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "projects", "a"}));
    EXPECT_EQ(PerformUndo(), "Insert File Manager undone");
    EXPECT_EQ(topic->GetChildCount(1), 3);

    chooser.answer.clear();
    Run(InsertCmd::NewFileManager);
    // What the dialog started at in the three runs. The first was cancelled and left nothing to
    // remember, so the second starts empty too; the third starts at the folder chosen in the
    // second.
    EXPECT_EQ(chooser.offered, (std::vector<std::string>{"", "", "/data/projects"}));
    if (registered)
        RegisterElementCreator(ET_FILE_MANAGER, nullptr);
}
