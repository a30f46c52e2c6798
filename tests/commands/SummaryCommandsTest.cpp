#include "CommandFixture.h"

#include "app/AppSettings.h"
#include "commands/ChangeType.h"
#include "commands/CommandsHost.h"
#include "commands/SummaryCommands.h"
#include "document/DocCmd.h"
#include "foundation/ClipFormats.h"
#include "foundation/ColorPalette.h"
#include "foundation/FontUtil.h"
#include "support/ScopedHost.h"
#include "topics/TopicsHost.h"
#include "views/ItemSummary.h"

namespace {

// Answers the Create Summary dialog: records the options it was shown and hands back its own.
class CTestSummaryDialog : public ICommandDialogs
{
public:
    bool EditSummaryOptions(CSummarySettings& options) override
    {
        shown.push_back(options);
        if (!ok)
            return false;
        options = chosen;
        return true;
    }
    std::vector<CSummarySettings> shown;
    CSummarySettings chosen;
    bool ok = true;
};

class SummaryCommandsTest : public TreeCommandTest
{
protected:
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        saved = SummaryOptionsFromSettings();
        m_previousDialogs = CommandsHost().dialogs.Install(&dialog);
        dialog.chosen.doCaptions = true;
        dialog.chosen.doBodyText = true;
        dialog.chosen.lineFrom = 1;
        dialog.chosen.lineThru = 1;
    }
    void TearDown() override
    {
        CommandsHost().dialogs.Install(m_previousDialogs);
        StoreSummaryOptions(saved);
        TreeCommandTest::TearDown();
    }
    // The captions of a topic in line order.
    static std::string Lines(CCollectionData* topic)
    {
        std::string out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            out += (out.empty() ? "" : " ") + topic->GetChild(i, 1)->GetCaption();
        return out;
    }

    CTestSummaryDialog dialog;
    ICommandDialogs* m_previousDialogs = nullptr;
    CSummarySettings saved;
};

TEST_F(SummaryCommandsTest, SummaryOfATopicStandsBelowItAndIsOneUndoStep)
{
    Build("X T-() Y");
    AddNotes(Find("T")->AsCollection(), {"a=alpha", "b=beta"});
    MakeCurrent("T");
    EXPECT_TRUE(OnUpdateSummary(scope));
    OnSummary(scope);
    EXPECT_EQ(Lines(root), "X T Summary Y");
    EXPECT_EQ(Current(), "Summary");
    const std::string text = Find("Summary")->AsDocument()->GetTextRef();
    EXPECT_NE(text.find("alpha"), std::string::npos);
    EXPECT_LT(text.find("alpha"), text.find("beta")) << "the top line first";
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Lines(root), "X T Y");
}

TEST_F(SummaryCommandsTest, TheOptionsChosenAreShownAgainNextTime)
{
    AddNotes(root, {"n=text", "m=more"});
    MakeCurrent("n");
    dialog.chosen.doBodyText = false;
    dialog.chosen.marker = "Phrase";
    dialog.chosen.maxIndentLevel = 3;
    OnSummary(scope);
    EXPECT_EQ(Lines(root), "n Summary m");
    EXPECT_EQ(Find("Summary")->AsDocument()->GetTextRef().find("text"), std::string::npos);
    OnSummary(scope);
    ASSERT_EQ(dialog.shown.size(), 2u);
    EXPECT_FALSE(dialog.shown[1].doBodyText);
    EXPECT_EQ(dialog.shown[1].marker, "Phrase");
    EXPECT_EQ(dialog.shown[1].maxIndentLevel, 3);
}

TEST_F(SummaryCommandsTest, CancelInTheDialogChangesNothing)
{
    AddNotes(root, {"n=text"});
    MakeCurrent("n");
    dialog.ok = false;
    OnSummary(scope);
    EXPECT_EQ(Lines(root), "n");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(SummaryCommandsTest, ALongSummaryGoesOnInFurtherNotesUndoneTogether)
{
    Build("T-() Y");
    const std::string line = "n=" + std::string(45000, 'x');
    AddNotes(Find("T")->AsCollection(), {line.c_str(), line.c_str(), line.c_str(), line.c_str(), line.c_str()});
    MakeCurrent("T");
    OnSummary(scope);
    EXPECT_EQ(Lines(root), "T Summary Summary1 Summary2 Y");
    EXPECT_EQ(Current(), "Summary2");
    for (const char* caption : {"Summary", "Summary1", "Summary2"})
        EXPECT_LE(Find(caption)->AsDocument()->GetTextRef().size(), kSummaryNoteRoom) << caption;
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Lines(root), "T Y");
}

// Change into Note on a collapsed topic writes its outline summary with the options of the
// settings (here headings in the level's caption font, captions only) and is undone in one step.
TEST_F(SummaryCommandsTest, ATopicChangedIntoANoteTakesTheOutlineOptionsOfTheSettings)
{
    const CAppSettings settings = theAppSettings;
    theAppSettings.summaryByPointSize = true;
    theAppSettings.summaryCaptionsOnly = 1;
    MakeLogFont(theAppSettings.summaryFonts[1], "Level Two", 16, 96);
    theAppSettings.summaryColors[1] = GetPaletteColor(3);
    CScopedHost noteMaking(TopicsHost().noteMaking, &CommandsNoteMaking());
    Build("X T-() Y");
    AddNotes(Find("T")->AsCollection(), {"a=alpha", "b=beta"});
    MakeCurrent("T");
    ASSERT_TRUE(OnUpdateChangeType(scope, 804));
    OnChangeType(scope, 804);
    EXPECT_EQ(Lines(root), "X T Y");
    CDocData* note = Find("T")->AsDocument();
    ASSERT_NE(note, nullptr);
    const std::string& text = note->GetTextRef();
    const std::string font = GetCaptionLevelFont(1);
    EXPECT_EQ(FontCmdGetFaceName(font), "Level Two");
    EXPECT_EQ(FontCmdGetColorLetter(font), 'D');
    EXPECT_NE(text.find(font + "a"), std::string::npos) << "the notes' lines in the font of their level";
    EXPECT_LT(text.find(font + "a"), text.find(font + "b"));
    EXPECT_EQ(text.find("alpha"), std::string::npos) << "captions only";
    ASSERT_TRUE(DoUndo());
    ASSERT_NE(Find("T")->AsCollection(), nullptr);
    EXPECT_EQ(Lines(Find("T")->AsCollection()), "a b");
    theAppSettings = settings;
}

// A topic dragged into a note brings its outline summary at the drop place: its own line, then
// its notes' lines and texts in their order.
TEST_F(SummaryCommandsTest, ATopicDroppedIntoANoteBringsItsSummary)
{
    CScopedHost noteMaking(TopicsHost().noteMaking, &CommandsNoteMaking());
    Build("T-() X");
    AddNotes(Find("T")->AsCollection(), {"a=alpha", "b=beta"});
    AddNotes(root, {"N=[]"});
    COleDataSource item;
    ASSERT_TRUE(Find("T")->PutIntoDataSource(item));
    CDocData* target = Find("N")->AsDocument();
    ASSERT_NE(target, nullptr);
    UINT format = 0;
    ASSERT_TRUE(target->CanAcceptData(item, &format));
    EXPECT_EQ(format, ClipFormats().element);
    ASSERT_TRUE(target->InsertDataObject(&item, 0, 1, false));
    std::string shown;
    bool inCommand = false;
    for (char c : target->GetTextRef()) {
        inCommand = c == '\x01' || (inCommand && c != '\x02');
        if (!inCommand && c != '\x02')
            shown += c;
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), '[');
    EXPECT_EQ(shown.substr(shown.size() - 2), "]\x17") << "after the summary the note's own text";
    const size_t topic = shown.find('T'), a = shown.find('a'), alpha = shown.find("alpha"), b = shown.find('b', alpha),
                 beta = shown.find("beta");
    EXPECT_LT(topic, a);
    EXPECT_LT(a, alpha);
    EXPECT_LT(alpha, b);
    EXPECT_LT(b, beta);
    EXPECT_NE(beta, std::string::npos);
}

TEST_F(SummaryCommandsTest, OffForASelectionAndInsideAReadOnlyTopic)
{
    Build("T+(a b) U");
    MakeCurrent("a");
    EXPECT_TRUE(OnUpdateSummary(scope));
    Select({"a", "b"});
    EXPECT_FALSE(OnUpdateSummary(scope));
    lines.MultiSelection().Clear();
    Find("T")->SetReadOnly(true);
    EXPECT_FALSE(OnUpdateSummary(scope));
}

} // namespace
