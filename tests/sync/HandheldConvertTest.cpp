// A Syncbase converted into one that the handheld can hold: topics and plain-text notes that keep
// the identities of the items they replace.

#include "SyncDatabaseFixture.h"

#include "sync/LinearTree.h"
#include "sync/PPFileData.h"

namespace {

// Turns a Syncbase into a copy made of topics and notes and checks that the copy stands in the
// same place with the same sync IDs. Convert wraps the conversion with change tracking off,
// because it refuses to run otherwise; RunConvertForHandheld is tested apart, as the command that
// works from the current element. IDs are read before converting, since the source then leaves the
// tree. Describe shows captions and texts, Kinds the element types. A refused conversion must
// leave the source where it was.
class HandheldConvertTest : public SyncDatabaseTest
{
protected:
    CCollectionData* Convert(CElementData* base)
    {
        g_SyncTracking = false;
        CCollectionData* converted = ConvertSyncbaseForHandheld(base);
        g_SyncTracking = true;
        return converted;
    }
    // Recurses into topics and puts brackets only round children that exist, so a note, a topic
    // holding a note and a note give "nt(n)n", and an empty topic just "t".
    static std::string Kinds(CCollectionData* topic)
    {
        std::string out;
        for (int i = 0; i < topic->GetChildCount(0); ++i) {
            CElementData* child = topic->GetChildAt(i);
            out += child->GetTypeCode() == ET_NOTE ? "n" : child->GetTypeCode() == ET_TOPIC ? "t" : "?";
            if (CCollectionData* inner = child->AsCollection(); inner && inner->GetChildCount(0))
                out += "(" + Kinds(inner) + ")";
        }
        return out;
    }
};

TEST_F(HandheldConvertTest, TheCopyTakesTheSyncbasesPlaceWithTheSameIdentities)
{
    root->AppendChild(NewTopic("Before"));
    CCollectionData* base = Base();
    // The literal is split because a hex escape takes in all the hex digits that follow: unsplit,
    // \x01 would swallow F12A and \x02 the B of Bold. The stretch between the two control
    // characters is gone from the converted text.
    CDocData* styled = Note("Styled", "\x01" "F12A-B:-\x02" "Bold words");
    base->AppendChild(styled);
    CCollectionData* topic = NewTopic("T");
    base->AppendChild(topic);
    topic->AppendChild(Note("T1", "inner"));
    CDocData* marked = Note("Marked", "m");
    base->AppendChild(marked);
    marked->SetTemplate(true);
    root->AppendChild(NewTopic("After"));
    const uint32_t baseId = SyncRecordOf(base)->syncBaseId;
    const uint32_t styledId = SyncRecordOf(styled)->id;
    const uint32_t innerId = SyncRecordOf(Child(topic, "T1"))->id;

    CCollectionData* converted = Convert(base);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"Before", "Base", "After"}));
    EXPECT_EQ(root->GetChildAt(1), converted);
    EXPECT_EQ(Describe(converted), "Styled=Bold words,T[T1=inner],Marked=m");
    EXPECT_EQ(Kinds(converted), "nt(n)n");
    ASSERT_TRUE(converted->IsSyncbase());
    EXPECT_EQ(SyncRecordOf(converted)->syncBaseId, baseId);
    EXPECT_EQ(SyncRecordOf(Child(converted, "Styled"))->id, styledId);
    EXPECT_EQ(SyncRecordOf(Child(Child(converted, "T"), "T1"))->id, innerId);
    EXPECT_TRUE(Child(converted, "Marked")->HasAttr(Attr::Template));
    EXPECT_FALSE(Child(converted, "Styled")->HasAttr(Attr::Template));
    EXPECT_TRUE(shown.empty());
}

TEST_F(HandheldConvertTest, DatabaseRecordsBecomeTopicsOrLongNotes)
{
    CCollectionData* base = Base();
    CDatabaseData* database = Grid(base, {"short", std::string(6000, 'x')});
    // Conversion fails on a child without a sync record, so database records lacking one get it
    // here; those that have one keep their identity.
    for (int i = 0; i < database->GetRecordCount(); ++i)
        if (!SyncRecordOf(database->GetRecord(i))) database->GetRecord(i)->CreateSyncItem();

    CCollectionData* converted = Convert(base);
    ASSERT_NE(converted, nullptr);
    CElementData* replaced = converted->GetChildAt(0);
    ASSERT_EQ(replaced->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(replaced->GetCaption(), "Db");
    CCollectionData* records = replaced->AsCollection();
    ASSERT_EQ(records->GetChildCount(0), 2);
    // In the database's record order; above the note limit of 5000 a record becomes a note.
    for (int i = 0; i < 2; ++i) {
        CElementData* made = records->GetChildAt(i);
        if (made->GetTypeCode() == ET_NOTE) {
            EXPECT_NE(made->AsDocument()->GetTextRef().find(std::string(6000, 'x')), std::string::npos);
        } else {
            EXPECT_EQ(made->GetTypeCode(), ET_TOPIC);
            EXPECT_EQ(made->GetCaption(), ": short");
        }
        EXPECT_NE(SyncRecordOf(made), nullptr);
    }
    // The loop accepts either kind at either place; differing kinds prove that there is one note
    // and one topic.
    EXPECT_NE(records->GetChildAt(0)->GetTypeCode(), records->GetChildAt(1)->GetTypeCode());
}

TEST_F(HandheldConvertTest, RefusalsLeaveTheSyncbaseInPlace)
{
    CCollectionData* base = Base();
    base->AppendChild(Note("N", "n"));
    // Called directly, since the Convert helper would switch tracking off.
    EXPECT_EQ(ConvertSyncbaseForHandheld(base), nullptr) << "change tracking on";
    EXPECT_EQ(Convert(root->GetChildAt(0)->GetChildAt(0)), nullptr) << "not a Syncbase";
    EXPECT_EQ(Bases().size(), 1u);
    EXPECT_EQ(root->GetChildAt(0), base);

    // Marked as a Syncbase but standing in no tree, so there is no place for a copy to take; the
    // test has to delete it itself.
    CCollectionData* loose = NewTopic("Loose");
    loose->CreateSyncBase();
    EXPECT_EQ(Convert(loose), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "This command must be applied to a Syncbase.");
    delete loose;

    // A child without a sync record fails the conversion: the copy goes, the source stays.
    CDocData* unsynced = Note("U", "u");
    base->AppendChild(unsynced);
    // Cleared after appending, because joining the Syncbase gives a note its sync record.
    unsynced->SetSyncItem(nullptr);
    EXPECT_EQ(Convert(base), nullptr);
    EXPECT_EQ(root->GetChildCount(0), 1);
    EXPECT_EQ(root->GetChildAt(0), base);
    // Names the item at which the conversion stopped; rfind from position 0 tests only the
    // beginning of the text.
    EXPECT_EQ(GetLastConvertedDescription().rfind("Note: U, size ", 0), 0u) << GetLastConvertedDescription();
}

TEST_F(HandheldConvertTest, TheCommandConvertsTheSyncbaseOfTheCurrentItem)
{
    CCollectionData* base = Base();
    CDocData* note = Note("N", "\x01" "F12A-B:-\x02" "n");
    base->AppendChild(note);
    // A note inside the Syncbase is enough: the command finds the Syncbase that holds it.
    CElementData::CurrentElement = note;
    RunConvertForHandheld();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Conversion to Palm Organizer format will convert all data", 0), 0u);
    ASSERT_EQ(Bases().size(), 1u);
    EXPECT_NE(Bases()[0], base);
    EXPECT_EQ(Describe(Bases()[0]), "N=n");
    // The command was called with tracking on, which the conversion refuses, so it has to switch
    // it off and on again by itself.
    EXPECT_TRUE(g_SyncTracking);

    // Nothing current inside a Syncbase: the error with the last description.
    shown.clear();
    CElementData::CurrentElement = root;
    RunConvertForHandheld();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("An error has occured during conversion to Palm Organizer Data. ", 0), 0u);
    // The pointer is static and would outlast this test's tree.
    CElementData::CurrentElement = nullptr;
}

TEST_F(HandheldConvertTest, WhatTheHandheldCannotHoldIsDecidedByKind)
{
    CCollectionData* plain = Base();
    plain->AppendChild(Note("Short", "text"));
    CCollectionData* inner = NewTopic("Inner");
    plain->AppendChild(inner);
    EXPECT_FALSE(NeedsHandheldConversion(plain));
    // One character over the limit of 5000.
    CDocData* longNote = Note("Long", std::string(5001, 'x'));
    inner->AppendChild(longNote);
    EXPECT_TRUE(NeedsHandheldConversion(longNote));
    EXPECT_TRUE(NeedsHandheldConversion(plain)) << "through its topic";
    // The argument picks a limit and is not a length: 3 allows 32767 characters, so 5001 fit.
    SetHandheldNoteLimit(3);
    EXPECT_FALSE(NeedsHandheldConversion(plain)) << "a newer conduit takes 32767";
    SetHandheldNoteLimit(0);
    CDocData* hot = Note("Hot", "h");
    // The attribute alone decides here; the text is a single character.
    hot->SetAttributesRaw(hot->GetAttributes() | Attr::HotSpot);
    EXPECT_TRUE(NeedsHandheldConversion(hot));
    delete hot;
    CDatabaseData* database = Grid(inner, {"cell"});
    EXPECT_TRUE(NeedsHandheldConversion(database));
    EXPECT_FALSE(NeedsHandheldConversion(database->GetRecord(0)));
    CPalmPilotFileData handheld;
    EXPECT_TRUE(NeedsHandheldConversion(&handheld)) << "every topic kind but the plain topic";
}

} // namespace
