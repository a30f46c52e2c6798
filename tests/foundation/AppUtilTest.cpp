/*
 * Checks the text logs and the assertion reports built on them by writing into a data folder of
 * the test's own and comparing the file byte for byte. Failed assertions go to the log first and
 * may then ask a dialog, which a recording host answers here so that no window opens and the
 * program does not end. The switches and hosts are global, so the order in which tests set and
 * restore them matters. Later tests change the log file from outside or write from several
 * threads, because the log is kept open between writes.
 */
#include "DiagFixture.h"

#include "foundation/FoundationHost.h"
#include "foundation/logfile.h"
#include "platform/File.h"
#include "support/FoundationTestHosts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace {

using LogTest = DataFolderTest;

// The running alphabet makes a cut at the wrong place visible, which a text of one repeated letter
// would hide.
std::string Pattern(size_t size)
{
    std::string s(size, 'x');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// The length is looked at before the new text goes in: 25600 bytes stay whole and grow to 25603.
// One byte more, and only the last 12288 are kept, followed by the separator and the new text.
TEST_F(LogTest, TrimsOnlyAboveTheLimit)
{
    struct Case
    {
        size_t before;
        bool trimmed;
    } cases[] = {{25600, false}, {25601, true}};
    for (const Case& c : cases) {
        std::string old = Pattern(c.before);
        WriteFile(m_folder + "ASSERT.TXT", old);
        WriteLogText("new");
        std::string expected = c.trimmed ? old.substr(old.size() - 12288) + "\r\n\r\n--\r\n\r\n" + "new" : old + "new";
        EXPECT_EQ(LogText(), expected) << c.before;
    }
}

// A lone '\n' gains a '\r', an existing pair is not doubled, and a bare '\r' is left. The caller's
// string is changed as well, so it must not be a text that is needed in its old form.
TEST_F(LogTest, LineEndsBecomeCrLfAndBareCrStays)
{
    std::string text = "a\nb\r\nc\rd";
    WriteLogText(text);
    EXPECT_EQ(LogText(), "a\r\nb\r\nc\rd");
    EXPECT_EQ(text, "a\r\nb\r\nc\rd"); // converted in place
}

// 511 characters are the most a trace can hold. The longer one is not cut but dropped whole, and
// an assertion line stands in its place right after the 511 already written.
TEST_F(LogTest, TraceOfFiveHundredTwelveCharactersIsDroppedWithAnAssertion)
{
    TraceOut("%s", std::string(511, 'y').c_str());
    EXPECT_EQ(LogText(), std::string(511, 'y'));
    TraceOut("%s", std::string(512, 'z').c_str());
    std::string log = LogText();
    EXPECT_EQ(log.find('z'), std::string::npos);
    EXPECT_EQ(log.substr(511, 13), "AppUtil.cpp: "); // the assertion line follows
    EXPECT_EQ(Count(log, "\r\n"), 1u);
}

// The folder does not exist, so the log cannot be opened. The text is not held back either: once
// the right folder is set again, its log is still empty.
TEST_F(LogTest, LogThatCannotBeOpenedLosesTheTextSilently)
{
    SetDataFolder(m_folder + "missing/");
    WriteLogText("lost");
    SetDataFolder(m_folder);
    EXPECT_EQ(LogText(), "");
}

// The log line holds the file name without its folders and the line number, but not the message.
// With AssertLogEnabled off nothing is added.
TEST_F(LogTest, FailedAssertionWritesOneLineWithTheFileName)
{
    ReportAssertFailure("ignored text", "/some/folder/Widget.cpp", 77);
    EXPECT_EQ(LogText(), "Widget.cpp: 77\r\n");
    AssertLogEnabled = false;
    ReportAssertFailure("/x/Other.cpp", 1);
    EXPECT_EQ(LogText(), "Widget.cpp: 77\r\n");
}

// An expression with a side effect that is needed belongs in VERIFY, because ASSERT skips it while
// assertions are off. The check is false at each call, so the last one, made with assertions on,
// also writes to the log.
TEST_F(LogTest, AssertMacroEvaluatesOnlyWhileEnabled)
{
    int evaluations = 0;
    auto check = [&] { return ++evaluations > 100; };
    AssertEnabled = false;
    ASSERT(check());
    EXPECT_EQ(evaluations, 0);
    VERIFY(check());
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(LogText(), "");
    AssertEnabled = true;
    ASSERT(check());
    EXPECT_EQ(evaluations, 2);
    EXPECT_NE(LogText().find("AppUtilTest.cpp: "), std::string::npos);
}

// The dialog, the clock and abort are replaced for these tests.
int g_dialogs;
// The button the replaced dialog presses; a test sets it before the failure it reports.
int g_answer;
std::string g_message;
bool g_aborted;

class AssertDialogTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // A start other than 0 is needed, because GetIgnoreAllTime gives 0 when nothing is being
        // ignored.
        m_clock.seconds = 1000000;
        g_dialogs = 0;
        g_answer = ASSERT_ID_IGNORE;
        g_aborted = false;
        // The host goes in before the dialog is switched on, so no failure can reach the real one.
        m_previous = FoundationHost().assertions.Install(&m_host);
        AssertDialogEnabled = true;
    }
    void TearDown() override
    {
        FoundationHost().assertions.Install(m_previous);
        AssertDialogEnabled = false;
        DataFolderTest::TearDown();
    }

private:
    struct CRecordingHost : IAssertHost {
        int AskAssertion(const std::string& message, bool) override
        {
            ++g_dialogs;
            g_message = message;
            return g_answer;
        }
        // Only takes note of the call and returns, so the test goes on and can read what was
        // logged before the end.
        void Abort() override { g_aborted = true; }
    } m_host;
    IAssertHost* m_previous = nullptr;

protected:
    CScopedClock m_clock;
};

TEST_F(AssertDialogTest, MessageNamesTheFullPathAndLine)
{
    ReportAssertFailure("Bad count", "/src/foundation/Thing.cpp", 12);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_EQ(g_message, "Bad count\nFile: /src/foundation/Thing.cpp Line: 12");
}

// Ignore All is answered at 1000000. The two failures at 1000003 ask nothing; the one at 1000006
// is past the five seconds, so it asks again and the stored time goes back to 0. Only the dialog
// is silenced, and the log gets all four lines.
TEST_F(AssertDialogTest, IgnoreAllSilencesFiveSeconds)
{
    g_answer = ASSERT_ID_IGNORE_ALL;
    ReportAssertFailure("a.cpp", 1);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_EQ(GetIgnoreAllTime(), m_clock.seconds);
    m_clock.seconds += 3;
    ReportAssertFailure("a.cpp", 2);
    ReportAssertFailure("a.cpp", 3);
    EXPECT_EQ(g_dialogs, 1);
    EXPECT_NE(GetIgnoreAllTime(), 0);
    m_clock.seconds += 3; // six seconds after Ignore All
    g_answer = ASSERT_ID_IGNORE;
    ReportAssertFailure("a.cpp", 4);
    EXPECT_EQ(g_dialogs, 2);
    EXPECT_EQ(GetIgnoreAllTime(), 0);
    EXPECT_EQ(Count(LogText(), "a.cpp: "), 4u); // every failure is logged
}

TEST_F(AssertDialogTest, AbortWritesItsLineBeforeEnding)
{
    g_answer = ASSERT_ID_ABORT;
    ReportAssertFailure("b.cpp", 5);
    EXPECT_TRUE(g_aborted);
    EXPECT_NE(LogText().find("b.cpp: 5\r\n\r\nKorvane aborted from assertion: "), std::string::npos);
}

// The virtual functions give the object the class-table pointer that ASSERT_VALID examines. The
// counter is mutable because AssertValid is const.
struct Checked
{
    virtual ~Checked() = default;
    virtual void AssertValid() const { ++calls; }
    mutable int calls = 0;
};

// The pointer is tested for null, then for writable memory, then for a usable class table, and
// only then is the object called. Any other order would crash on the very pointers the check is
// meant to report.
TEST_F(LogTest, AssertValidChecksPointersBeforeCallingTheObject)
{
    Checked good;
    ASSERT_VALID(&good);
    EXPECT_EQ(good.calls, 1);
    EXPECT_EQ(LogText(), "");

    const Checked* none = nullptr;
    ASSERT_VALID(none);
    EXPECT_NE(LogText().find("ASSERT_VALID fails with NULL pointer.\r\nSTACK TRACE:\r\n"), std::string::npos);

    // A read-only page: not writable.
    long page = sysconf(_SC_PAGESIZE);
    void* ro = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(ro, MAP_FAILED);
    ASSERT_VALID(static_cast<const Checked*>(ro));
    EXPECT_NE(LogText().find("ASSERT_VALID fails with illegal pointer.\r\n"), std::string::npos);
    munmap(ro, static_cast<size_t>(page));

    // Writable memory whose class-table pointer leads nowhere.
    std::vector<uintptr_t> junk(4, 0x10);
    ASSERT_VALID(reinterpret_cast<const Checked*>(junk.data()));
    EXPECT_NE(LogText().find("ASSERT_VALID fails with illegal vtable pointer.\r\n"), std::string::npos);
}

// At 102401 bytes, one above the maximum, opening the log cuts it to the last 51200 and adds the
// separator. Nothing is written here, so the trimming belongs to Open.
TEST_F(LogTest, CLogFileTrimsToHalfItsMaximum)
{
    struct Case
    {
        size_t before;
        bool trimmed;
    } cases[] = {{102400, false}, {102401, true}};
    for (const Case& c : cases) {
        std::string old = Pattern(c.before);
        WriteFile(m_folder + "Mail.log", old);
        CLogFile log("Mail.log", 102400);
        ASSERT_NE(log.Open(), nullptr);
        log.Close();
        EXPECT_EQ(ReadFile(m_folder + "Mail.log"), c.trimmed ? old.substr(old.size() - 51200) + "\r\n\r\n--\r\n\r\n" : old);
    }
}

TEST_F(LogTest, CLogFileReadToStringCollapsesLineFeeds)
{
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    WriteFile(m_folder + "Mail.log", std::string("a\n\n\nb\r\n\r\nc\0\0d", 13));
    CLogFile log("Mail.log", 1000);
    std::string text = "old";
    log.ReadToString(text);
    // The run of three '\n' and the run of two zeros each become one '\n', while the CR LF pairs
    // stay. The old content of the string is replaced.
    EXPECT_EQ(text, "a\nb\r\n\r\nc\nd");
}

// While another handle holds the log, a text is dropped and not saved up, so only the one written
// after the release is found.
TEST_F(LogTest, LogIsExclusiveWhileOpen)
{
    std::unique_ptr<CFile> held = OpenLogFile();
    ASSERT_NE(held, nullptr);
    WriteLogText("dropped");
    held.reset();
    WriteLogText("kept");
    EXPECT_EQ(LogText(), "kept");
}

// The path is what counts, not the file that was opened first. After a delete or a move a new file
// is begun and the moved one gets nothing more; a file put in its place is continued, which gives
// "fourfive".
TEST_F(LogTest, KeptLogFollowsAFileDeletedMovedOrReplaced)
{
    const std::string path = m_folder + "ASSERT.TXT";
    WriteLogText("one");
    ASSERT_EQ(LogText(), "one");
    ASSERT_EQ(std::remove(path.c_str()), 0);
    WriteLogText("two");
    EXPECT_EQ(LogText(), "two");
    ASSERT_EQ(std::rename(path.c_str(), (m_folder + "old.txt").c_str()), 0);
    WriteLogText("three");
    EXPECT_EQ(LogText(), "three");
    EXPECT_EQ(ReadFile(m_folder + "old.txt"), "two");
    WriteFile(m_folder + "new.txt", "four");
    ASSERT_EQ(std::rename((m_folder + "new.txt").c_str(), path.c_str()), 0);
    WriteLogText("five");
    EXPECT_EQ(LogText(), "fourfive");
}

// The position and length must come from the file at each write, not from what this program wrote
// last. After the file is emptied, for example, "three" must start at 0 and not at 3.
TEST_F(LogTest, KeptLogWritesAfterWhatWasWrittenBehindItAndTrimsAtTheFilesLength)
{
    const std::string path = m_folder + "ASSERT.TXT";
    // In the long cases "one" plus 29997 characters makes 30000 bytes. The pattern continues from
    // position 3, so the last 12288 are the same as those of the whole pattern.
    const std::string trimmed = Pattern(30000).substr(30000 - 12288) + "\r\n\r\n--\r\n\r\n";
    struct Case
    {
        const char* name;
        std::function<void()> behind;
        std::string expected;
    } cases[] = {
        {"nothing", [] {}, "onethree"},
        {"appended", [&] { std::ofstream(path, std::ios::app) << "two"; }, "onetwothree"},
        {"emptied", [&] { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }, "three"},
        {"grown past the limit", [&] { std::ofstream(path, std::ios::app) << Pattern(30000).substr(3); },
         trimmed + "three"},
        {"own text past the limit", [] { ASSERT_TRUE(AppendToLogFile(Pattern(30000).substr(3))); },
         trimmed + "three"},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so nothing from the one before counts towards its
        // length.
        std::remove(path.c_str());
        ASSERT_TRUE(AppendToLogFile("one"));
        c.behind();
        ASSERT_TRUE(AppendToLogFile("three"));
        EXPECT_EQ(LogText(), c.expected) << c.name;
    }
}

// The angle brackets keep <1:1> from being found inside <1:10>. The 400 texts come to 2360 bytes,
// well below the limit of 25600. A count of one for each shows that none was lost, torn or written
// twice.
TEST_F(LogTest, LinesFromManyThreadsAreAllKeptWhole)
{
    // Little enough that the log is never trimmed.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int n = 0; n < 100; ++n)
                WriteLogText(("<" + std::to_string(t) + ":" + std::to_string(n) + ">").c_str());
        });
    for (std::thread& writer : writers)
        writer.join();
    const std::string log = LogText();
    for (int t = 0; t < 4; ++t)
        for (int n = 0; n < 100; ++n)
            EXPECT_EQ(Count(log, "<" + std::to_string(t) + ":" + std::to_string(n) + ">"), 1u) << t << ":" << n;
}

} // namespace
