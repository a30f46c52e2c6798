// Synchronized with Palm: the current database or calendar becomes the handheld's partner and
// stops being it on the second use; items of other kinds cannot take the mark.
#include "sync/HandheldTableFixture.h"

#include "sync/SyncCommands.h"

namespace {

// Adds one step to the table fixture: the command under test works on the static
// CElementData::CurrentElement, which the tests set by hand and which outlives a test.
class HandheldMarkCommandTest : public HandheldTableTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base fixture takes its data down, so the pointer does not go on
        // naming an element of this test.
        CElementData::CurrentElement = nullptr;
        HandheldTableTest::TearDown();
    }
};

TEST_F(HandheldMarkCommandTest, TheMarkGoesOnAndOffADatabaseAndACalendar)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    root->AppendChild(database);
    database->AddHandheldLayoutColumns();
    auto* calendar = static_cast<CCalendarData*>(CreateElementOfType(ET_CALENDAR));
    root->AppendChild(calendar);
    CDocData* note = Note("plain");
    root->AppendChild(note);

    CElementData::CurrentElement = note;
    EXPECT_FALSE(CanMarkHandheldSync());
    // The command is run although CanMarkHandheldSync() has just said no: it must itself leave the
    // partner alone and not count on a disabled menu item.
    RunMarkHandheldSync(SyncCmd::MarkHandheld);
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);

    CElementData::CurrentElement = database;
    EXPECT_TRUE(CanMarkHandheldSync());
    EXPECT_FALSE(IsMarkedHandheldSync());
    RunMarkHandheldSync(SyncCmd::MarkHandheld);
    EXPECT_EQ(g_pHandheldAddressBook, database);
    EXPECT_TRUE(IsMarkedHandheldSync());
    EXPECT_NE(database->GetSyncPrefs(), nullptr);
    EXPECT_TRUE(shown.empty()) << "no partner before: nothing asked";
    RunMarkHandheldSync(SyncCmd::MarkHandheld);  // asked, as every change while there is a partner
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);
    EXPECT_FALSE(IsMarkedHandheldSync());

    // The database has been unmarked by now, so marking the calendar meets no partner and shows no
    // message.
    CElementData::CurrentElement = calendar;
    EXPECT_TRUE(CanMarkHandheldSync());
    RunMarkHandheldSync(SyncCmd::MarkHandheld);
    EXPECT_EQ(g_pHandheldCalendar, calendar);
    EXPECT_TRUE(IsMarkedHandheldSync());
    RunMarkHandheldSync(SyncCmd::MarkHandheld);
    EXPECT_EQ(g_pHandheldCalendar, nullptr);
    // Two messages for four runs on markable elements: one from each second use, first the
    // database's and then the calendar's. rfind(text, 0) == 0 tests that the message begins with
    // the text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("Are you sure you want to sync the current Database", 0), 0u);
    EXPECT_EQ(shown[1].rfind("Are you sure you want to synchronize the current Calendar", 0), 0u);
}

TEST_F(HandheldMarkCommandTest, ADatabaseWithoutTheLayoutIsRefusedWithItsMessage)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    root->AppendChild(database);
    // One text column in place of the set that AddHandheldLayoutColumns() makes in the other test,
    // so the structure check fails and no partner is set.
    database->AddColumn(FK_TEXT, "Name", false);
    CElementData::CurrentElement = database;
    RunMarkHandheldSync(SyncCmd::MarkHandheld);
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Database structure is incompatible with Palm Address Book.");
}

} // namespace
