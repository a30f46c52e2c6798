/*
 * Checks message boxes from their geometry up to the question a worker thread asks. The layout
 * tests call pure functions with fixed sizes and compare pixels. The others put a test host in
 * place of real boxes and a test loop in place of the user interface, with the test's own thread
 * as the UI thread. A worker's question waits in that loop until the test runs it, so whether and
 * when a test runs the loop decides what the worker gets back. The last tests replay scripted
 * answers and check that the script host itself reports a mismatch.
 */
#include "foundation/MessageLayout.h"
#include "support/FuncWorker.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "support/ScriptMessageHost.h"
#include "support/TestMessageHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Seven pixels a character: easy widths to reason about.
int FixedExtent(const std::string& text) { return static_cast<int>(text.size()) * 7; }

TEST(MessageLayoutTest, MeasuresWidestLineAndWrappedHeight)
{
    // The width is a cap for long text only. In the two wrapped rows it is five sixths of the
    // reference width: 84 gives 70 and 60 gives 50. "one two three" would need 91 pixels and is
    // broken, while "three four" fits 70 exactly.
    struct Case {
        const char* text;
        int referenceWidth;
        int width;
        int height;
        const char* wrapped;
    } cases[] = {
        {"Hello", 600, 35, 10, "Hello"},
        {"", 600, 0, 0, ""},
        {"\r\nab\r\n\r\nabcd\n", 600, 28, 40, "\nab\n\nabcd"}, // breaks add lines, not width
        {"one two three four", 84, 70, 20, "one two\nthree four"}, // 126 px capped at 70
        {"abcdefghijklmnop qr", 60, 50, 20, "abcdefghijklmnop\nqr"}, // a long word keeps its own line
    };
    for (const Case& c : cases) {
        // The 10 is the height of a line. The third text has the lines "", "ab", "" and "abcd",
        // which makes 40; its final line break opens no further line.
        const CMessageTextSize size = MeasureMessageText(c.text, c.referenceWidth, 10, FixedExtent);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
        EXPECT_EQ(size.wrapped, c.wrapped) << c.text;
    }
}

TEST(MessageLayoutTest, ShortTextIsCentredOnTheIconRow)
{
    CMessageBoxInput in;
    in.text = {70, 10, "x"};
    // Together with by this turns the standard button of 50 x 14 dialog units into pixels: 50 * 8
    // / 4 = 100 wide and 14 * 16 / 8 = 28 high.
    in.bx = 8;
    in.by = 16;
    in.buttonCount = 2;
    const CMessageBoxLayout out = LayoutMessageBox(in);
    // cw = 70 + 32 + 10; rw = 10 + 2 * 100; W = 210 + 20.
    EXPECT_EQ(out.clientWidth, 230);
    // The icon row starts at 10 and is 32 high, so its middle is at 26. The icon begins 16 above
    // that, and the text, 10 high, begins 5 above it at 21.
    EXPECT_EQ(out.icon.y, 10 + 16 - 16);
    EXPECT_EQ(out.message.top, 10 + 16 - 5);
    // The content, 112 wide, is centred in 230 and starts at 59. The text follows after the icon
    // and a gap, at 101.
    EXPECT_EQ(out.message.left, 115 - 56 + 10 + 32);
    ASSERT_EQ(out.buttons.size(), 2u);
    EXPECT_EQ(out.buttons[0].top, 20 + 32);
    // The row of 210 is the widest part and fills the box between its margins, so it starts at 10.
    EXPECT_EQ(out.buttons[0].left, (230 - 20 - 210) / 2 + 10);
    EXPECT_EQ(out.buttons[1].left - out.buttons[0].left, 110);
    EXPECT_EQ(out.buttons[0].Height(), 28);
    EXPECT_EQ(out.clientHeight, 52 + 28 + 10);
}

TEST(MessageLayoutTest, RightAlignedRowEndsAtTheRightAndExtraAreaPushesButtonsDown)
{
    CMessageBoxInput in;
    in.text = {300, 60, "x"};
    in.buttonCount = 5;
    in.rightAligned = true;
    in.extraWidth = 500;
    in.extraHeight = 40;
    in.extraSpansWidth = true;
    const CMessageBoxLayout out = LayoutMessageBox(in);
    // cw = max(342, 500); rw = 4 * 10 + 5 * 100 = 540; W = 560.
    EXPECT_EQ(out.clientWidth, 560);
    // The text takes the whole content width of 500 less the 42 for the icon and its gap, not just
    // its own 300.
    EXPECT_EQ(out.message.Width(), 500 - 42);
    EXPECT_EQ(out.extra.left, (560 - 500) / 2);
    // At 60 the text is higher than the icon's 32 and sets the height of the row. The extra area
    // starts at 80, and the buttons come 40 + 10 below that, at 130.
    EXPECT_EQ(out.extra.top, 20 + 60);
    EXPECT_EQ(out.buttons[4].left, 560 - 110);
    // Five buttons with a step of 110 bring the first one back to 10, the left margin.
    EXPECT_EQ(out.buttons[0].left, 560 - 110 - 4 * 110);
    EXPECT_EQ(out.buttons[0].top, 20 + 60 + 10 + 40);

    in.buttonCount = 0;
    in.extraWidth = in.extraHeight = 0;
    in.extraSpansWidth = false;
    EXPECT_EQ(LayoutMessageBox(in).clientWidth, 342 + 20); // no buttons: as wide as the content
}

TEST(MessageLayoutTest, ButtonsWidenToTheWidestCaptionAndTheBoxWithThem)
{
    CMessageBoxInput in;
    in.text = {70, 20, "x"};
    in.buttonCount = 3;
    in.buttonWidth = 140;
    in.buttonHeight = 34;
    const CMessageBoxLayout out = LayoutMessageBox(in);
    // rw = 2 * 10 + 3 * 140; W = 440 + 20.
    EXPECT_EQ(out.clientWidth, 460);
    for (const CRect& button : out.buttons)
        EXPECT_EQ(button.Size(), CSize(140, 34));
    // The text is only 20 high, so the row keeps the icon's 32, and the taller buttons make the
    // box 96 high.
    EXPECT_EQ(out.clientHeight, 20 + 32 + 34 + 10);
    EXPECT_EQ(out.buttons[2].left - out.buttons[1].left, 150);
    EXPECT_EQ(out.buttons[0].left, 10);
    in.rightAligned = true; // the row still ends a gap inside the right edge
    const CMessageBoxLayout right = LayoutMessageBox(in);
    EXPECT_EQ(right.buttons[2].right, 460 - 10);
    // The row already fills the box, so the first button stands at 10 just as it does when
    // centred.
    EXPECT_EQ(right.buttons[0].left, 460 - 10 - 440);
    in.buttonWidth = 60; // smaller than 50 x 14 dialog units: the standard size
    in.buttonHeight = 20;
    EXPECT_EQ(LayoutMessageBox(in).buttons[0].Size(), CSize(100, 28));
}

// Puts a host in place that answers Yes to each plain message box and notes its text and whether
// it was shown on the UI thread. A test that expects no box checks that shownText is still empty.
class SafeMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.showMessage = [this](const std::string& text, unsigned) {
            shownOnUiThread = loop.IsUiThread();
            shownText = text;
            return Msg::IdYes;
        };
    }
    // The wait limit is shared by the whole program, so the 50 ms one test sets would otherwise
    // carry over into later tests.
    void TearDown() override { SetMessageWaitLimit(60000); }

    CTestUiLoop loop;
    CTestMessageHost host;
    std::atomic<bool> shownOnUiThread{false};
    std::string shownText;
};

TEST_F(SafeMessageTest, WorkerWaitsForTheAnswerGivenOnTheUiThread)
{
    // -1 means that SafeMessageBox has not returned yet. Zero would not do, since that is its
    // result when nobody answered.
    std::atomic<int> answer{-1};
    FuncWorker worker([&] { answer = SafeMessageBox("Replace the file?", Msg::YesNo | Msg::IconQuestion); });
    worker.Start();
    // The loop has to run before the join: the worker is waiting for this thread to show the box,
    // and joining first would hold both up until the wait limit.
    ASSERT_TRUE(loop.RunUntil([&] { return answer != -1; }, 5000));
    worker.Join();
    EXPECT_EQ(answer, Msg::IdYes);
    EXPECT_TRUE(shownOnUiThread);
    EXPECT_EQ(shownText, "Replace the file?");

    // A thread made without the program's thread classes is no exception.
    answer = -1;
    // Cleared so that the check below speaks of the second box and not of the first.
    shownOnUiThread = false;
    std::thread plain([&] { answer = SafeMessageBox("Plain", Msg::Ok); });
    ASSERT_TRUE(loop.RunUntil([&] { return answer != -1; }, 5000));
    plain.join();
    EXPECT_TRUE(shownOnUiThread);
}

TEST_F(SafeMessageTest, UiThreadThatNeverComesGivesNoAnswerAfterTheLimit)
{
    SetMessageWaitLimit(50);
    std::atomic<int> answer{-1};
    FuncWorker worker([&] { answer = SafeMessageBox("Nobody sees this", Msg::OkCancel); });
    worker.Start();
    worker.Join(); // the loop is not run: the worker must come back by itself
    EXPECT_EQ(answer, 0);
    loop.RunPending(); // the dropped call never runs later
    // Still empty after the loop has run: the call was withdrawn when the worker gave up, not
    // merely delayed.
    EXPECT_TRUE(shownText.empty());
}

TEST_F(SafeMessageTest, PostingWorkerGetsNoAnswerAndTheUserANoticeOfTheStylesKind)
{
    // Two styles without an icon differ here: 0 becomes an error, 2 an information. With an icon,
    // the icon decides, and the button bits beside it make no difference.
    struct Case {
        unsigned style;
        NoticeKind kind;
    } cases[] = {
        {0, NoticeKind::Error},
        {Msg::OkCancel | Msg::IconStop, NoticeKind::Error},
        {Msg::IconInformation, NoticeKind::Information},
        {2, NoticeKind::Information},
        {Msg::YesNo | Msg::IconQuestion, NoticeKind::Warning},
        {Msg::IconExclamation, NoticeKind::Warning},
    };
    for (const Case& c : cases) {
        // The host lives through all the rounds, so the count of one below needs an empty list
        // each time.
        host.notices.clear();
        std::atomic<int> answer{-1};
        FuncWorker worker([&] { answer = SafeMessageBox("Sent", c.style); });
        // Set before Start, so that the worker finds it when it asks. The question then becomes a
        // notice, and the call returns 0 at once.
        worker.m_postMessages = true;
        worker.Start();
        worker.Join(); // returns without the loop running
        EXPECT_EQ(answer, 0);
        // The notice is delivered only when the loop runs, after the worker has already ended.
        loop.RunPending();
        ASSERT_EQ(host.notices.size(), 1u) << c.style;
        EXPECT_EQ(host.notices[0].first, c.kind) << c.style;
        EXPECT_EQ(host.notices[0].second, "Sent");
    }
    EXPECT_TRUE(shownText.empty());
}

TEST_F(SafeMessageTest, OkSkipOkToAllAsksOnceOkToAllIsChosen)
{
    std::vector<std::vector<CMessageButton>> asked;
    // The id of the "OK to All" button. The caller gets IdOk for it, and the choice itself comes
    // back through okToAll.
    int answer = 6;
    host.askWithButtons = [&](const std::string&, const std::vector<CMessageButton>& buttons) {
        asked.push_back(buttons);
        return answer;
    };
    bool okToAll = false;
    EXPECT_EQ(AskOkSkipOkToAll("Overwrite a.txt?", okToAll, nullptr, "&Rename"), Msg::IdOk);
    EXPECT_TRUE(okToAll);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 4u);
    EXPECT_EQ(asked[0][0].caption, "OK");
    EXPECT_EQ(asked[0][1].caption, "&Skip");
    EXPECT_EQ(asked[0][2].caption, "OK to &All");
    // The caller's own caption becomes a fourth button with the id 7, the same value that is
    // returned when it is chosen.
    EXPECT_EQ(asked[0][3].id, 7);
    // okToAll is still true from the call before, so IdOk comes back without the host being asked.
    EXPECT_EQ(AskOkSkipOkToAll("Overwrite b.txt?", okToAll), Msg::IdOk);
    EXPECT_EQ(asked.size(), 1u); // not asked again

    okToAll = false;
    // Cancel and an unanswered box (0) both come back as IdCancel; 7 is passed through. None of
    // them sets okToAll.
    for (int given : {Msg::IdCancel, 7, 0}) {
        answer = given;
        EXPECT_EQ(AskOkSkipOkToAll("c", okToAll, nullptr, "&Rename"), given == 7 ? 7 : Msg::IdCancel);
    }
    EXPECT_FALSE(okToAll);
}

TEST_F(SafeMessageTest, YesNoIsTrueOnlyForYes)
{
    int answer = Msg::IdYes;
    std::vector<CMessageButton> seen;
    host.askWithButtons = [&](const std::string&, const std::vector<CMessageButton>& buttons) {
        seen = buttons;
        return answer;
    };
    // The true moves the default from the first button to the second, and the 12 adds a third
    // button that carries the help topic.
    EXPECT_TRUE(AskYesNo("Go on?", Msg::IdiQuestion, true, 12));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].isDefault);
    EXPECT_TRUE(seen[1].isDefault);
    // The second button answers IdCancel, so choosing it and cancelling the box are the same to
    // the caller.
    EXPECT_EQ(seen[1].id, Msg::IdCancel);
    EXPECT_EQ(seen[2].helpTopic, 12);
    for (int other : {Msg::IdCancel, Msg::IdNo, 0}) {
        answer = other;
        EXPECT_FALSE(AskYesNo("Go on?", Msg::IdiQuestion));
    }
}

TEST(QuestionTest, StyleWordGivesTheBoxButtonsDefaultIconAndSafeAnswer)
{
    // The escape answer does not have to belong to a button: Abort, Retry and Ignore have no
    // Cancel, yet theirs is IdCancel. With Yes and No it is IdNo, and with a lone OK it is IdOk.
    const struct {
        unsigned style;
        std::vector<std::string> captions;
        int defaultAnswer;
        int escapeAnswer;
        int icon;
    } cases[] = {
        {Msg::Ok, {"OK"}, Msg::IdOk, Msg::IdOk, 0},
        {Msg::OkCancel | Msg::IconStop, {"OK", "Cancel"}, Msg::IdOk, Msg::IdCancel, Msg::IdiHand},
        {Msg::YesNo | Msg::IconQuestion | Msg::DefButton2, {"&Yes", "&No"}, Msg::IdNo, Msg::IdNo, Msg::IdiQuestion},
        {Msg::YesNoCancel | Msg::IconExclamation, {"&Yes", "&No", "Cancel"}, Msg::IdYes, Msg::IdCancel, Msg::IdiExclamation},
        {2 | Msg::IconInformation, {"&Abort", "&Retry", "&Ignore"}, 3, Msg::IdCancel, Msg::IdiAsterisk},
        {5 | 0x300, {"&Retry", "Cancel"}, 4, Msg::IdCancel, 0}, // a default past the last button: the first
    };
    for (const auto& c : cases) {
        const CQuestion q = CQuestion::FromStyle("text", c.style);
        std::vector<std::string> captions;
        for (const CMessageButton& button : q.buttons)
            captions.push_back(button.caption);
        // The style is printed in hexadecimal on a failure, so its button, icon and default bits
        // can be read apart.
        EXPECT_EQ(captions, c.captions) << std::hex << c.style;
        EXPECT_EQ(q.DefaultAnswer(), c.defaultAnswer) << std::hex << c.style;
        EXPECT_EQ(q.escapeAnswer, c.escapeAnswer) << std::hex << c.style;
        EXPECT_EQ(q.options.icon, c.icon) << std::hex << c.style;
        EXPECT_FALSE(q.options.rightAligned);
    }
}

// A ticked answer is kept under the key and answered from there; an unticked one and a ticked
// Cancel are not kept.
TEST_F(SafeMessageTest, KeyedQuestionKeepsTheTickedAnswerAndAsksNoMore)
{
    CTestKeptAnswers kept;
    CScriptMessageHost script({{"Upload?", Msg::IdNo},
                               {"Upload?", Msg::IdCancel, true},
                               {"Upload?", Msg::IdNo, true}});
    const CQuestion question = CQuestion::FromStyle("Upload?", Msg::YesNoCancel).Key("upload");
    // The first round answers No without a tick, the second ticks Cancel and the third ticks No.
    // Reaching the third box at all shows that neither of the first two answers was kept.
    for (int i = 0; i < 3; ++i)
        Ask(question);
    EXPECT_EQ(kept.kept, (std::map<std::string, int>{{"upload", Msg::IdNo}}));
    // The script has no line left, so a fourth box would fail the test; the answer has to come
    // from what was kept.
    EXPECT_EQ(Ask(question), Msg::IdNo);
    EXPECT_EQ(script.asked.size(), 3u);

    // From a worker the kept answer comes without the user-interface thread.
    std::atomic<int> answer{-1};
    FuncWorker worker([&] { answer = Ask(question); });
    worker.Start();
    // The loop is not run here, so a question that needed the UI thread would hold this join up
    // until the wait limit and then give 0.
    worker.Join();
    EXPECT_EQ(answer, Msg::IdNo);
    // Without a key nothing is kept, however the box was left.
    CScriptMessageHost plain({{"Again?", Msg::IdYes}});
    // The newer script host takes the question although the first one still exists.
    EXPECT_EQ(Ask(CQuestion::FromStyle("Again?", Msg::YesNo)), Msg::IdYes);
    EXPECT_EQ(kept.kept.size(), 1u);
}

// The script host fails a test on a question it does not expect, on an answer the question has
// no button for and on a line never asked.
TEST_F(SafeMessageTest, ScriptHostFailsOnAnyQuestionOutOfTheScript)
{
    // Made without a key, which the last case below depends on. Each expected failure has to be
    // the only one its block reports, so a mismatch must not also complain about an unused line.
    const CQuestion yesNo = CQuestion::FromStyle("Delete the file?", Msg::YesNo);
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptMessageHost script;
            Ask(yesNo);
        },
        "question not in the script: \"Delete the file?\"");
    // The script gives a part of the question's text, and "Rename" does not occur in "Delete the
    // file?".
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptMessageHost script({{"Rename", Msg::IdYes}});
            Ask(yesNo);
        },
        "expected a question with \"Rename\"");
    // The text matches this time, but IdOk is 1 and the question offers only Yes and No.
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptMessageHost script({{"Delete", Msg::IdOk}});
            Ask(yesNo);
        },
        "answer 1 is not a button");
    // Nothing is asked, so the failure comes when the script host is destroyed at the end of the
    // block with a line left over.
    EXPECT_NONFATAL_FAILURE({ CScriptMessageHost script({{"Delete", Msg::IdYes}}); }, "question never asked");
    // The third value asks for the box to be ticked, which a question without a key does not
    // offer.
    EXPECT_NONFATAL_FAILURE(
        {
            CScriptMessageHost script({{"Delete", Msg::IdYes, true}});
            Ask(yesNo);
        },
        "no \"don't ask again\" box");
}

} // namespace
