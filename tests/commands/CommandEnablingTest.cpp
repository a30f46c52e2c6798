// The enabling of the main-window commands over the situations an item can be in.
#include "MainCommandFixture.h"

#include "commands/CloneCommands.h"
#include "commands/DeleteCommands.h"
#include "commands/EditCommands.h"
#include "commands/InsertCommands.h"

namespace {

// The values index the table of names below, so a new situation goes into both at the same place.
enum class Situation {
    NoCurrentItem,
    NoteInExpandedTopic,
    TopicOwnLine,
    NoteInReadOnlyTopic,
    ReadOnlyNoteInTopic,
    RecycleBinCurrent,
    TwoNotesSelected,
    RootCurrent,
    NoteInRecycleBin,
};

// In the order of the enumeration, for the test names.
const char* const kSituationNames[] = {"NoCurrentItem",       "NoteInExpandedTopic", "TopicOwnLine",
                                       "NoteInReadOnlyTopic", "ReadOnlyNoteInTopic", "RecycleBinCurrent",
                                       "TwoNotesSelected",    "RootCurrent",         "NoteInRecycleBin"};

struct EnablingRow {
    Situation situation;
    int command;
    bool enabled;
};

// Joins the situation's name and the command id. Test names must be unique, so the table may hold
// a pair of situation and command only once.
std::string RowName(const testing::TestParamInfo<EnablingRow>& info)
{
    return std::string(kSituationNames[int(info.param.situation)]) + "_" + std::to_string(info.param.command);
}

// Serves the table test and the plain tests further down. The plain ones run without a parameter,
// so they must not call GetParam.
class CommandEnabling : public MainCommandTest, public testing::WithParamInterface<EnablingRow>
{
protected:
    // Starts from the same tree for each situation, a topic with two notes, and then sets only
    // what makes the situation differ. It expects to be called once per test, on a root without
    // other children.
    void Arrange(Situation situation)
    {
        CCollectionData* topic = AddTopic(root, "Topic");
        CDocData* first = AddNote(topic, "first");
        CDocData* second = AddNote(topic, "second");
        switch (situation) {
        // Building the tree makes nothing current, so there is nothing to do here.
        case Situation::NoCurrentItem: break;
        case Situation::NoteInExpandedTopic: MakeCurrent(first); break;
        case Situation::TopicOwnLine: MakeCurrent(topic); break;
        case Situation::NoteInReadOnlyTopic:
            // Set after both notes are in, so that the lock bears on the command under test and
            // not on the set-up.
            topic->SetReadOnly(true);
            MakeCurrent(first);
            break;
        case Situation::ReadOnlyNoteInTopic:
            first->SetReadOnly(true);
            MakeCurrent(first);
            break;
        case Situation::RecycleBinCurrent:
            // The ordinary topic takes the part of the bin: the host's pointer decides which topic
            // that is, not its caption.
            host.recycleBin = topic;
            MakeCurrent(topic);
            break;
        case Situation::TwoNotesSelected:
            MakeCurrent(second);
            // The selection list is filled directly, and the current item is one of the two, so a
            // command has to look at the selection to see that there is more than one target.
            selector.selected = {second, first};
            break;
        case Situation::RootCurrent: MakeCurrent(root); break;
        case Situation::NoteInRecycleBin:
            host.recycleBin = topic;
            MakeCurrent(first);
            break;
        }
    }
};

TEST_P(CommandEnabling, FollowsTheTargetRules)
{
    const EnablingRow row = GetParam();
    Arrange(row.situation);
    const CMainCommand* entry = FindMainCommand(row.command);
    ASSERT_NE(entry, nullptr);
    // Only the state is asked for; the command itself does not run, so Delete rows leave the tree
    // as it is.
    EXPECT_EQ(UpdateMainCommand(*entry).enabled, row.enabled);
}

using S = Situation;
constexpr int kNote = InsertCmd::NewNote, kTopic = InsertCmd::NewTopic, kDelete = DeleteCmd::DeleteSelection,
              kDuplicate = DeleteCmd::Duplicate, kCaption = EditCmd::CaptionEdit, kClone = CloneCmd::Clone;

// Each row is one test. A read-only topic refuses both new items and the loss of a child, while a
// selection of two still allows Delete but not the commands that need a single target. Undo is off
// in its row because arranging the tree records no step. The root can have its caption edited but
// not be cloned, as it has no parent to take the clone.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandEnabling,
    testing::Values(EnablingRow{S::NoCurrentItem, kTopic, false}, EnablingRow{S::NoCurrentItem, kDelete, false},
                    EnablingRow{S::NoteInExpandedTopic, kTopic, true}, EnablingRow{S::NoteInExpandedTopic, kNote, true},
                    EnablingRow{S::NoteInExpandedTopic, kDelete, true},
                    EnablingRow{S::NoteInExpandedTopic, kDuplicate, true},
                    EnablingRow{S::TopicOwnLine, kDelete, true}, EnablingRow{S::NoteInReadOnlyTopic, kTopic, false},
                    EnablingRow{S::NoteInReadOnlyTopic, kDelete, false},
                    // The note itself read-only: its topic still takes new items and may lose it.
                    EnablingRow{S::ReadOnlyNoteInTopic, kTopic, true}, EnablingRow{S::ReadOnlyNoteInTopic, kDelete, true},
                    EnablingRow{S::RecycleBinCurrent, kTopic, false}, EnablingRow{S::RecycleBinCurrent, kNote, false},
                    EnablingRow{S::TwoNotesSelected, kDelete, true}, EnablingRow{S::TwoNotesSelected, kTopic, false},
                    EnablingRow{S::TwoNotesSelected, kDuplicate, false},
                    EnablingRow{S::TwoNotesSelected, EditCmd::Undo, false},
                    // The root's line with its children shown: Delete takes the children.
                    EnablingRow{S::RootCurrent, kDelete, true}, EnablingRow{S::RootCurrent, kTopic, true},
                    EnablingRow{S::NoteInExpandedTopic, kCaption, true}, EnablingRow{S::RootCurrent, kCaption, true},
                    EnablingRow{S::ReadOnlyNoteInTopic, kCaption, false}, EnablingRow{S::TwoNotesSelected, kCaption, false},
                    EnablingRow{S::NoteInRecycleBin, kCaption, false}, EnablingRow{S::NoCurrentItem, kCaption, false},
                    // A clone needs a writable parent to go into.
                    EnablingRow{S::NoteInExpandedTopic, kClone, true}, EnablingRow{S::NoteInReadOnlyTopic, kClone, false},
                    EnablingRow{S::RootCurrent, kClone, false}, EnablingRow{S::NoCurrentItem, kClone, false}),
    RowName);

TEST_F(CommandEnabling, UndoAndRedoFollowTheirLists)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    // New Topic needs a current item as its target; without one it would be disabled and no step
    // would be recorded.
    MakeCurrent(topic);
    const CMainCommand& undo = *FindMainCommand(EditCmd::Undo);
    const CMainCommand& redo = *FindMainCommand(EditCmd::Redo);
    // The topic above was added directly and not through a command, so both lists are still empty.
    EXPECT_FALSE(UpdateMainCommand(undo).enabled);
    EXPECT_FALSE(UpdateMainCommand(redo).enabled);
    RunMainCommand(*FindMainCommand(InsertCmd::NewTopic));
    EXPECT_TRUE(UpdateMainCommand(undo).enabled);
    EXPECT_FALSE(UpdateMainCommand(redo).enabled);
    // The single step moves from the undo list to the redo list, which swaps the two enabled
    // states.
    RunMainCommand(undo);
    EXPECT_FALSE(UpdateMainCommand(undo).enabled);
    EXPECT_TRUE(UpdateMainCommand(redo).enabled);
}

TEST_F(CommandEnabling, ADisabledCommandDoesNotRunAndTheContextItemIsForgotten)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* note = AddNote(topic, "note");
    topic->SetReadOnly(true);
    MakeCurrent(note);
    // Set as if the command came from the item's context menu. It has to be cleared even when the
    // command is refused, or a later command would still find this item as its target.
    ContextMenuItem = note;
    // The run checks the enabling itself and returns false, so a caller need not ask first.
    EXPECT_FALSE(RunMainCommand(*FindMainCommand(InsertCmd::NewNote)));
    EXPECT_EQ(topic->GetChildCount(1), 1);
    EXPECT_EQ(GetContextMenuElement(), nullptr);
}

TEST_F(CommandEnabling, EveryCommandHasOneEntry)
{
    std::vector<int> ids;
    for (const CMainCommand& entry : GetMainCommands()) {
        EXPECT_NE(entry.run, nullptr) << entry.command;
        ids.push_back(entry.command);
    }
    // Sorting brings equal ids next to each other, so one pass over neighbours finds a duplicate;
    // reaching the end means there is none.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

} // namespace
