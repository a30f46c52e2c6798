/*
 * Checks that the values of the saving and backup pages reach the code that uses them and come
 * back unchanged, and that typed numbers are tested as they are read. Store spreads one page over
 * several global settings (saving options, journal options, application settings and the backup
 * series), and Read collects them again. The fixture copies the global settings before each test
 * and puts them back afterwards, so tests may store what they like.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AppSettings.h"
#include "app/SavingOptions.h"
#include "datafiles/Backup.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "foundation/UtilFiles.h"

namespace {

class SavingOptionsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The page values end up in several places, so each is restored by its own call; the
        // series backup is set again from the saved settings after theAppSettings has its old
        // value back.
        SetSavingOptions(m_saving);
        SetJournalOptions(m_journal);
        theAppSettings = m_settings;
        SetSecondaryBackupSettings(m_settings.seriesBackupPath, m_settings.numberOfBaksInSeries,
                                   m_settings.oldestBakAgeInSeries);
    }

    // Initialised when the fixture object is built, before the test body runs; googletest builds a
    // new one for each test.
    const SavingOptions m_saving = GetSavingOptions();
    const JournalOptions m_journal = GetJournalOptions();
    const CAppSettings m_settings = theAppSettings;
};

// Older settings count kilobytes (no measure); the page shows and stores megabytes.
TEST_F(SavingOptionsTest, TheFileSizeShowsInMegabytesWhateverTheStoredMeasure)
{
    struct Case {
        // The size is length times measure, where measure 0 stands for 1024, shown in whole
        // megabytes rounded down: 1500 x 1024 is about 1.46 MB and shows 1, and 3000000 x 1 is
        // about 2.86 MB and shows 2.
        int length, measure, shown;
    } const cases[] = {{10240, 0, 10}, {5120, 0, 5}, {1500, 0, 1}, {7, 1048576, 7}, {3000000, 1, 2}};
    for (const Case& c : cases) {
        SavingOptions saving = GetSavingOptions();
        saving.maxFileLength = c.length;
        saving.maxFileLengthMeasure = c.measure;
        SetSavingOptions(saving);
        EXPECT_EQ(CSavingPageValues::Read().maxFileMegabytes, c.shown) << c.length << " x " << c.measure;
    }
}

TEST_F(SavingOptionsTest, StoringGivesTheSavingCodeAndTheJournalTheirSettings)
{
    CSavingPageValues values;
    values.maxFileMegabytes = 12;
    values.autoSave = false;
    values.autoSaveMinutes = 9;
    values.async = false;
    values.autoFileRecovery = true;
    values.createBaks = false;
    values.autoBakOnExit = false;
    values.Store();
    const SavingOptions saving = GetSavingOptions();
    const JournalOptions journal = GetJournalOptions();
    // The number is stored as typed and the measure says megabytes, so 12 is kept as 12 x 1048576
    // and not converted to kilobytes.
    EXPECT_EQ(saving.maxFileLength, 12);
    EXPECT_EQ(saving.maxFileLengthMeasure, 1048576);
    EXPECT_EQ(saving.autoSaveMinutes, 9);
    EXPECT_FALSE(saving.async);
    EXPECT_FALSE(saving.createBaks);
    EXPECT_FALSE(saving.autoBakOnExit);
    // The on/off switch for automatic saving goes to the journal's options, while its interval
    // goes to the saving options.
    EXPECT_FALSE(journal.autoSaveActive);
    EXPECT_TRUE(journal.autoFileRecovery);

    // What the settings file gets.
    CAppSettings collected;
    CollectAppSettings(collected);
    EXPECT_TRUE(collected.autoFileRecovery);
    EXPECT_EQ(collected.maxFileLength, 12);
    EXPECT_EQ(collected.maxFileLengthMeasure, 1048576);
    // Reading the page again gives the 12 that was stored, so opening and storing it repeatedly
    // does not shift the size.
    EXPECT_EQ(CSavingPageValues::Read().maxFileMegabytes, 12);
}

TEST_F(SavingOptionsTest, TheIntervalAndNumbersAreCheckedAsTheFieldsAreRead)
{
    struct Case {
        const char* text;
        bool accepted;
        int value;
        const char* message;
    } const cases[] = {
        {"5", true, 5, ""},
        {" 60 ", true, 60, ""},
        {"0", false, 0, "Please enter an integer between 1 and 60."},
        {"61", false, 0, "Please enter an integer between 1 and 60."},
        {"", false, 0, "Please enter an integer."},
        {"5x", false, 0, "Please enter an integer."},
        {"99999999999", false, 0, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        int value = -1;
        std::string message;
        EXPECT_EQ(ReadPageInteger(c.text, kMinAutoSaveMinutes, kMaxAutoSaveMinutes, value, message), c.accepted)
            << c.text;
        EXPECT_EQ(message, c.message) << c.text;
        // After a refusal the content of value is not checked, so callers should go by the result
        // and not by value.
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(SavingOptionsTest, ARelativeBackupFolderIsStoredAbsoluteAndAnEmptyOneMakesNoSchedule)
{
    CSeriesBackupPageValues values{"backup", 5, 90};
    values.Store();
    // The name is appended directly, so GetCurrentFolder must return a path that ends in a
    // separator.
    const std::string expected = GetCurrentFolder() + "backup";
    EXPECT_EQ(theAppSettings.seriesBackupPath, expected);
    // The setting is kept without a slash at the end, whereas GetSeriesBackupFolder adds one so
    // that file names can follow directly.
    EXPECT_EQ(GetSeriesBackupFolder(), expected + "/");
    // One threshold for each of the 5 backups in the series.
    EXPECT_EQ(GetSeriesBackupThresholds().size(), 5u);
    EXPECT_EQ(CSeriesBackupPageValues::Read().folder, expected);

    CSeriesBackupPageValues{"", 5, 90}.Store();
    EXPECT_EQ(theAppSettings.seriesBackupPath, "");
    EXPECT_EQ(GetSeriesBackupFolder(), "");
    // Without a folder every threshold present must be 0; an empty list would pass as well.
    for (uint32_t threshold : GetSeriesBackupThresholds())
        EXPECT_EQ(threshold, 0u) << "no schedule without a folder";
}

} // namespace
