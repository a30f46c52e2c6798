/*
 * Checks the values of the editor options page on their way from typed text to the two global
 * settings objects and back, and through the CAppSettings copy that is saved and loaded.
 * CEditorPageValues carries them between the reading, showing and storing functions. The fixture
 * replaces both globals with defaults for each test and puts the earlier ones back afterwards.
 */
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/EditorOptions.h"
#include "document/DocViewIface.h"

namespace {

class EditorOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept because these globals outlive the test; starting from defaults makes expectations
        // such as 0.5 inch and 4 blanks independent of what ran before.
        m_app = theAppSettings;
        m_editor = theDocEditSettings;
        theAppSettings = CAppSettings{};
        theDocEditSettings = CDocEditSettings{};
    }
    void TearDown() override
    {
        theAppSettings = m_app;
        theDocEditSettings = m_editor;
    }

private:
    CAppSettings m_app;
    CDocEditSettings m_editor;
};

TEST_F(EditorOptionsTest, TheTabWidthIsReadInTheUnitOfItsModeWithinItsRange)
{
    struct Case
    {
        int tabType;
        bool centimetres;
        const char* text;
        bool accepted;
        double inches;
        int blanks;
    };
    // With tabType 1 the text is a whole number of blanks from 1 to 10; with tabType 0 it is a
    // width from 0.1 to 10 inches or 0.25 to 26 centimetres. Centimetres are divided by 2.54, so
    // 12.7 is stored as 5 inches. A refused text leaves both values at 0.5 and 4, and an accepted
    // one changes just the value of its own mode.
    const Case cases[] = {
        {1, false, "1", true, 0.5, 1},     {1, false, " 10 ", true, 0.5, 10}, {1, false, "0", false, 0.5, 4},
        {1, false, "11", false, 0.5, 4},   {1, false, "4.5", false, 0.5, 4},  {1, false, "x", false, 0.5, 4},
        {1, false, "", false, 0.5, 4},     {0, false, "0.1", true, 0.1, 4},   {0, false, "10", true, 10, 4},
        {0, false, "0.05", false, 0.5, 4}, {0, false, "10.5", false, 0.5, 4}, {0, true, "12.7", true, 5, 4},
        {0, true, "0.25", true, 0.25 / 2.54, 4}, {0, true, "26", true, 26 / 2.54, 4}, {0, true, "30", false, 0.5, 4},
        {0, true, "0.2", false, 0.5, 4},
    };
    for (const Case& c : cases) {
        CEditorPageValues values;
        values.tabType = c.tabType;
        std::string message;
        EXPECT_EQ(ReadTabWidthText(c.text, c.centimetres, values, message), c.accepted) << c.text;
        EXPECT_NEAR(values.tabInches, c.inches, 1e-9) << c.text;
        EXPECT_EQ(values.spacesPerTab, c.blanks) << c.text;
        // A message is given exactly when the text is refused.
        EXPECT_EQ(message.empty(), c.accepted) << c.text;
    }
    CEditorPageValues values;
    values.tabType = 1;
    std::string message;
    ReadTabWidthText("11", false, values, message);
    EXPECT_EQ(message, "Please enter an integer between 1 and 10.");
    values.tabType = 0;
    ReadTabWidthText("30", true, values, message);
    EXPECT_EQ(message, "Please enter a number between 0.25 and 26.");
}

TEST_F(EditorOptionsTest, EachModeShowsItsOwnValue)
{
    CEditorPageValues values = ReadEditorPageValues();
    EXPECT_EQ(TabWidthText(values, false), "0.5");
    // The width is held in inches and converted for display: 0.5 * 2.54 = 1.27.
    EXPECT_EQ(TabWidthText(values, true), "1.27");
    values.tabType = 1;
    EXPECT_EQ(TabWidthText(values, false), "4");
}

TEST_F(EditorOptionsTest, StoredValuesReachTheEditorAndTheDelimiterLosesItsEscapes)
{
    CEditorPageValues values = ReadEditorPageValues();
    // The page shows a carriage return as a backslash and an r, while the settings hold the real
    // character.
    EXPECT_EQ(values.delimiter, "\\r--");
    EXPECT_EQ(values.fieldMarker, "[");
    EXPECT_TRUE(values.showRuler == theDocEditSettings.showRuler);

    values.delimiter = "\\r\\t==";
    values.fieldMarker = "";
    values.tabType = 1;
    values.spacesPerTab = 6;
    values.lockEncryptedText = false;
    values.alwaysPasteAsNote = true;
    values.showRuler = !theDocEditSettings.showRuler;
    EXPECT_TRUE(StoreEditorPageValues(values)) << "the ruler option changed";
    EXPECT_EQ(theAppSettings.fileDelimiter, "\r\t==");
    // An empty marker text does not clear the setting; the earlier bracket stays.
    EXPECT_EQ(theAppSettings.fieldMarker, '[');
    EXPECT_EQ(theAppSettings.alwaysPasteAsNote, 1);
    EXPECT_EQ(theDocEditSettings.tabType, 1);
    EXPECT_EQ(theDocEditSettings.spacesPerTab, 6);
    EXPECT_FALSE(theDocEditSettings.lockEncryptedText);
    EXPECT_EQ(ReadEditorPageValues().delimiter, "\\r\\t==") << "shown again as typed";

    // Just the first character of the marker is stored. The ruler value is the one stored above,
    // so this second call reports no change.
    values.fieldMarker = "{x";
    EXPECT_FALSE(StoreEditorPageValues(values)) << "the ruler option stayed";
    EXPECT_EQ(theAppSettings.fieldMarker, '{');
}

TEST_F(EditorOptionsTest, TheSettingsFileKeepsWhatThePageStored)
{
    CEditorPageValues values = ReadEditorPageValues();
    values.tabType = 1;
    values.spacesPerTab = 3;
    values.lockEncryptedText = false;
    StoreEditorPageValues(values);
    CAppSettings saved;
    CollectAppSettings(saved);
    EXPECT_EQ(saved.tabType, 1);
    EXPECT_EQ(saved.spacesPerTab, 3);
    EXPECT_EQ(saved.lockEncryptedText, 0);

    // Back to defaults, so the values checked below can come only from the saved copy.
    theDocEditSettings = CDocEditSettings{};
    ApplyAppSettings(saved);
    EXPECT_FALSE(theDocEditSettings.lockEncryptedText) << "the loaded setting reaches the editor";
    EXPECT_EQ(theDocEditSettings.spacesPerTab, 3);
}

TEST_F(EditorOptionsTest, QuickTextKeepsItsLinesAndEmptyLines)
{
    // Single line feeds become CR LF pairs for storage; a text that already has pairs, as in the
    // last check, does not get a second carriage return.
    EXPECT_EQ(QuickTextFromEdit("Regards\n\nregarding"), "Regards\r\n\r\nregarding");
    EXPECT_EQ(QuickTextForEdit("Regards\r\n\r\nregarding"), "Regards\n\nregarding");
    EXPECT_EQ(QuickTextFromEdit("a\r\nb"), "a\r\nb");
}

} // namespace
