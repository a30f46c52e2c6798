/*
 * Tests the texts of a technical information dialog apart from the collecting of their data.
 * MakeTechnicalTexts turns a filled CTechnicalFacts into strings, so the wording can be checked
 * with made-up numbers, while GatherTechnicalFacts reads the real machine and can only be held to
 * plausible ranges. AssertionStateText and ParseOsVersion are run on their own against tables.
 */
#include "dialogs/TechnicalInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TechnicalInfo, AssertionStateNamesWhereFailuresGo)
{
    struct Case { bool enabled, dialog, log, stack; const char* text; };
    // Failures need somewhere to go: with neither dialog nor log the text says disabled even
    // though enabled is true. The stack flag only adds a suffix to a destination and is none
    // itself.
    const Case cases[] = {
        {true, false, true, false, "Assertions: ASSERT.TXT Only"}, // the default settings
        {true, true, true, false, "Assertions: Dialog and ASSERT.TXT"},
        {true, true, false, false, "Assertions: Dialog Only"},
        {true, true, true, true, "Assertions: Dialog and ASSERT.TXT w/ Stack"},
        {true, false, true, true, "Assertions: ASSERT.TXT Only w/ Stack"},
        {true, false, false, true, "Assertions Disabled"},
        {false, true, true, true, "Assertions Disabled"},
    };
    // On failure the four flags print as digits, 1010 for the first row.
    for (const Case& c : cases)
        EXPECT_EQ(AssertionStateText(c.enabled, c.dialog, c.log, c.stack), c.text)
            << c.enabled << c.dialog << c.log << c.stack;
}

TEST(TechnicalInfo, TextsOfTheDialog)
{
    CTechnicalFacts facts;
    // The day is padded with a blank, as in __DATE__. The dialog's text has a single blank there
    // and drops the seconds.
    facts.buildDate = "Dec  5 2026";
    facts.buildTime = "09:07:33";
    facts.systemName = "Debian GNU/Linux 12 (bookworm)";
    facts.osMajor = 6;
    facts.osMinor = 1;
    facts.screenWidth = 1280;
    facts.screenHeight = 1024;
    // A value of -1 is shown as >256, while 256 further down is printed as it is.
    facts.screenColors = -1;
    facts.freeMemoryKB = 2048;
    facts.installedMemoryKB = 8192;
    // 3 times 2^30 bytes, shown as 3.0G. The LL is needed because the result doesn't fit a 32-bit
    // int.
    facts.freeDiskBytes = 3LL << 30;
    facts.assertEnabled = facts.assertLog = true;
    const CTechnicalTexts texts = MakeTechnicalTexts(facts);
    EXPECT_EQ(texts.compilation, "Korvane 2007");
    EXPECT_EQ(texts.compilationDate, "09:07, Dec 5 2026");
    EXPECT_EQ(texts.serialVersion, "Archive Version: 93");
    EXPECT_EQ(texts.environment, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(texts.osInfo, "OS Version number 6.1");
    EXPECT_EQ(texts.machine, "Screen resolution: 1280 X 1024\nScreen Colors: >256\nFree Memory:  2048 K\n"
                             "Installed RAM:  8192 K\nFree disk space: 3.0G");
    EXPECT_EQ(texts.assertions, "Assertions: ASSERT.TXT Only");

    facts.screenColors = 256;
    // A negative size means the free space is not known.
    facts.freeDiskBytes = -1;
    EXPECT_EQ(MakeTechnicalTexts(facts).machine,
              "Screen resolution: 1280 X 1024\nScreen Colors: 256\nFree Memory:  2048 K\n"
              "Installed RAM:  8192 K\nFree disk space: unknown");
}

TEST(TechnicalInfo, OsVersionFromTheKernelRelease)
{
    struct Case { const char* release; int major, minor; };
    // Reading stops after the second number, so 6.1.0-13-amd64 gives 6 and 1. A missing minor
    // counts as 0, and text without a leading number gives 0 for both.
    const Case cases[] = {{"6.1.0-13-amd64", 6, 1}, {"5.15", 5, 15}, {"7", 7, 0}, {"", 0, 0}, {"x.y", 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that the expected zeros were really written by the call.
        int major = -1, minor = -1;
        ParseOsVersion(c.release, major, minor);
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
    }
}

TEST(TechnicalInfo, GatheredFactsAreThisMachines)
{
    const CTechnicalFacts facts = GatherTechnicalFacts();
    EXPECT_GT(facts.installedMemoryKB, 0);
    EXPECT_LE(facts.freeMemoryKB, facts.installedMemoryKB);
    // Also rules out the -1 for unknown, so the test needs a disk with some room left.
    EXPECT_GT(facts.freeDiskBytes, 0);
    EXPECT_GT(facts.osMajor, 0);
}

} // namespace
