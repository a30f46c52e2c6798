// The application object's start-up: the root data file, safe mode after an improper end, the
// settings file's owner and the hand-off to a running instance.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "elements/ElementModel.h"
#include "foundation/UtilFiles.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "elements/SearchKey.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"
#include "topics/TopicFilter.h"
#include "foundation/Threads.h"
#include "platform/HotKeys.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "topics/ElementFactory.h"
#include "topics/ElementKinds.h"
#include "views/Speller.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// Windows and questions of a start-up, answered as the test says.
class CFakeAppUi : public IAppUi
{
public:
    // Msg::IdNo is "Startup Normally", Msg::IdYes goes on to ask about the root and the settings
    // file one by one, and Msg::IdCancel ends the start. With this default a start that finds a
    // crash marker still gets through.
    int safeModeAnswer = Msg::IdNo;
    std::deque<int> yesNoAnswers; // Msg::IdNo when empty
    std::deque<bool> shiftHeld;   // false when empty
    bool crashReportAnswer = false;
    bool anotherInstanceAnswer = false;
    bool stopAsking = false;
    // Two UIs left at this default are on the same display, so a second start on the same data
    // folder meets the first one's running instance. Tests that want them apart change it.
    std::string display = ":1";

    // From here on the members record what the application did; the ones above script the answers
    // it gets.
    int safeModeQuestions = 0;
    std::string safeModeText;
    std::vector<std::string> yesNoQuestions;
    int crashReportQuestions = 0;
    int anotherInstanceQuestions = 0;
    int broughtToFront = 0;
    bool mainWindowShown = false;
    std::vector<std::string> mailUrls;

    void ShowMainWindow() override { mainWindowShown = true; }
    void BringToFront() override { ++broughtToFront; }
    // The SHIFT probe's steps in their order: "prepare", "pause" and "look".
    std::vector<std::string> probeSteps;
    // Holds one length for each "pause" in probeSteps, in the same order.
    std::vector<int> pauses;
    std::chrono::milliseconds preparation{0}; // how long the work beside the probe takes
    std::chrono::milliseconds prepared{0};    // how long it took
    std::chrono::milliseconds startedBefore{0}; // how long before InitInstance the start began
    // The moment is worked out from the clock at each call, not stored. With startedBefore at 300
    // the caller sees a start that began 300 ms before it asked.
    std::chrono::steady_clock::time_point StartBegan() override
    {
        return std::chrono::steady_clock::now() - startedBefore;
    }
    void PrepareDuringShiftProbe() override
    {
        probeSteps.push_back("prepare");
        const auto start = std::chrono::steady_clock::now();
        // This sleep really takes its time, since the application measures the work against its
        // own clock. sleep_for may overrun, so the time actually spent is kept in prepared and the
        // test reckons with that instead of the requested length.
        std::this_thread::sleep_for(preparation);
        prepared = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
    // Records the length and returns at once. The waits of the probe therefore cost no test time,
    // and the clock does not move on by the pause.
    void Pause(int milliseconds) override
    {
        probeSteps.push_back("pause");
        pauses.push_back(milliseconds);
    }
    // Each look takes one entry off the front of shiftHeld, so {true, false} is a key held at the
    // first look and released before the second. The look is recorded even when no entry is left.
    bool IsShiftHeld() override
    {
        probeSteps.push_back("look");
        if (shiftHeld.empty())
            return false;
        const bool held = shiftHeld.front();
        shiftHeld.pop_front();
        return held;
    }
    // The start-up's questions, which come through the message host.
    int AnswerSafeMode(const std::string& text)
    {
        ++safeModeQuestions;
        safeModeText = text;
        return safeModeAnswer;
    }
    // Answers are used up front to back, so a test must list them in the order the questions come.
    // A question beyond the end of the list is still recorded and gets No.
    int AnswerYesNo(const std::string& text)
    {
        yesNoQuestions.push_back(text);
        if (yesNoAnswers.empty())
            return Msg::IdNo;
        const int answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    bool AskForCrashReport(std::string& description) override
    {
        ++crashReportQuestions;
        // The blanks and the ampersand matter: they have to be escaped in a mail address, which
        // the crash report test looks for. The text is filled in whether or not the report is then
        // accepted.
        description = "it & stopped";
        return crashReportAnswer;
    }
    bool AskAnotherInstance(bool& stop) override
    {
        ++anotherInstanceQuestions;
        // The "don't ask again" choice is passed back independently of the answer, so a No can be
        // remembered as well as a Yes.
        stop = stopAsking;
        return anotherInstanceAnswer;
    }
    bool OpenMailUrl(const std::string& url) override
    {
        // The address is kept for the test to read and reported as opened; no mail program is
        // started.
        mailUrls.push_back(url);
        return true;
    }
    std::string GetSessionDisplay() override { return display; }
};

// Each CApp made here plays one run of the program. The registry and the scratch folders belong to
// the fixture and outlast the single application, so a later CApp in the same test finds what an
// earlier one left, such as its crash marker or its root file. Nothing in them carries over to the
// next test, but globals such as theAppSettings do, and tests that change those put them back
// themselves.
class AppStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because the thread context is set by address: a local would be gone after SetUp
        // while the test still runs on it.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        m_loop = std::make_unique<CTestUiLoop>();
        RegisterDataFileKinds();
        ASSERT_TRUE(m_data.Create("kvstart"));
        // mkdtemp writes the final name over the six X's, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        std::string pattern = fs::temp_directory_path().string() + "/kvinstXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_instances = pattern + "/";
        // The buffer can be used again, as the first name has already been copied to m_instances.
        pattern = fs::temp_directory_path().string() + "/kvresXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_resources = pattern + "/";
        // The safe-mode choice has buttons of its own, the other questions are Yes/No boxes;
        // the UI of the application made last answers them.
        m_messages.showMessage = [this](const std::string& text, unsigned style) {
            // The mask strips icon and other style bits, so a Yes/No box is recognised whatever
            // icon it carries. Before the first NewApp there is no UI to ask, and such a box is
            // treated like the rest: its text goes to m_shown and the answer is OK.
            if ((style & Msg::ButtonMask) == Msg::YesNo && m_ui)
                return m_ui->AnswerYesNo(text);
            m_shown.push_back(text);
            return Msg::IdOk;
        };
        // m_ui is read when the question comes, not when the handler is installed, so each NewApp
        // redirects the questions without a new handler. A test may replace the handler to give a
        // fixed answer.
        m_messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            return m_ui ? m_ui->AnswerSafeMode(text) : Msg::IdCancel;
        };
    }
    void TearDown() override
    {
        // The applications end first, while the loop, the data folder and the instance folder they
        // were using still exist.
        m_apps.clear();
        m_loop.reset();
        m_data.Remove();
        fs::remove_all(m_instances);
        fs::remove_all(m_resources);
    }

    // Makes an application that is not started yet, so a test can still change its folders or give
    // it hot keys before Start. The reference stays valid when m_apps grows, because the vector
    // holds pointers; it ends with m_apps.clear() or pop_back(). With two applications alive,
    // message host questions of either go to the UI passed here last.
    CApp& NewApp(CFakeAppUi& ui)
    {
        m_ui = &ui;
        m_apps.push_back(std::make_unique<CApp>(ui, m_registry));
        CApp& app = *m_apps.back();
        app.SetInstanceFolder(m_instances);
        app.SetSuppliedTopicsFolder(m_resources);
        return app;
    }
    // Uses the same data folder for each start, so a second Start while the first application
    // lives meets a running instance. Tests that need another folder call InitInstance directly.
    bool Start(CApp& app, const std::string& commandLine = "")
    {
        return app.InitInstance(commandLine, m_data.Path());
    }
    std::string Folder() const { return m_data.Path(); }
    // The registry value's name contains the full path of the root file, so roots in different
    // folders have separate markers. For a data folder "/tmp/a/" it is
    // "Crash_/tmp/a/Overview.kvb".
    std::string CrashMarker() const { return "Crash_" + m_data.Path() + "Overview.kvb"; }

    // A data file at path holding topics with the given captions.
    static void MakeDataFile(const std::string& path, const std::string& caption, std::vector<std::string> topics)
    {
        CRootFileData file;
        file.SetPath(path);
        // A failed ASSERT leaves just this helper, not the test that called it; the test then goes
        // on and fails at its own checks.
        ASSERT_GE(file.LoadWithProgress(0), 0);
        file.SetCaption(caption);
        for (const std::string& name : topics) {
            auto* topic = new CCollectionData;
            topic->SetCaption(name);
            file.AppendChild(topic);
        }
        ASSERT_GE(file.Save(true), 0);
        file.CloseFile();
    }

    // A pointer rather than a plain member, so that the loop is made after the thread context is
    // set and ended after the applications, ahead of the folders.
    std::unique_ptr<CTestUiLoop> m_loop;
    CScratchDataFolder m_data;
    std::string m_instances;
    std::string m_resources;
    CMemoryAppRegistry m_registry;
    CTestMessageHost m_messages;
    // Texts of the boxes that were not Yes/No questions, in order. Tests check it to be empty to
    // show that something happened without a message, and clear it first when earlier steps may
    // have filled it.
    std::vector<std::string> m_shown;
    CFakeAppUi* m_ui = nullptr;
    // Dropping an application without ClearCrashMarker leaves its marker in the registry, which
    // the next start takes for an improper end.
    std::vector<std::unique_ptr<CApp>> m_apps;
};

class CCountingMailQuestions : public IMailExitQuestions
{
public:
    int offers = 0;
    void OfferUnsentMail() override { ++offers; }
};

// The offer of the messages that failed walks the whole tree: it comes once the started
// program's event loop runs, not between the loaded tree and the main window's first paint.
TEST_F(AppStartupTest, TheUnsentMailOfferComesOnceTheEventLoopRuns)
{
    CCountingMailQuestions mail;
    IMailExitQuestions* previous = AppHost().mailAtExit.Install(&mail);
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    // The result is kept instead of asserted here: a failing ASSERT would leave the test with the
    // local mail object still installed in the host.
    const bool started = Start(app);
    // Read before the loop runs, as an offer made inside InitInstance and one made by the loop
    // would look the same afterwards.
    const int offersDuringStart = mail.offers;
    m_loop->RunPending();
    // Must come before the first ASSERT and before mail goes out of scope, or the host would keep
    // a pointer to a dead object.
    AppHost().mailAtExit.Install(previous);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ui.mainWindowShown);
    EXPECT_EQ(offersDuringStart, 0);
    EXPECT_EQ(mail.offers, 1) << "asked once, after the start";
    app.ClearCrashMarker();
}

TEST_F(AppStartupTest, FirstStartCreatesARootFileThatTheNextStartLoads)
{
    CFakeAppUi ui;
    CApp& first = NewApp(ui);
    ASSERT_TRUE(Start(first));
    EXPECT_TRUE(ui.mainWindowShown);
    const std::string root = Folder() + "Overview.kvb";
    ASSERT_TRUE(fs::exists(root));
    EXPECT_GT(fs::file_size(root), 0u) << "the new root is a data file on disk from the start";
    EXPECT_EQ(first.GetRootFile()->GetCaption(), "Overview");
    EXPECT_EQ(first.GetDataFolder(), Folder());
    EXPECT_EQ(GetDataFolder(), Folder());
    const std::string log = m_data.LogText();
    const std::size_t header = log.find("--------- 9.00.42 ");
    // The searches below start at this position, so nothing useful could be checked without the
    // header.
    ASSERT_NE(header, std::string::npos);
    for (const char* marker : {"1", "4", "5", "9", "A", "B", "H"})
        EXPECT_NE(log.find(marker, header), std::string::npos) << marker;
    // What companion programs read is recorded at every start.
    EXPECT_EQ(m_registry.ReadString("LastOpenedKvbFileName", ""), root);
    EXPECT_EQ(m_registry.ReadString("ExeFileName", ""), GetProgramFilePath());
    // The version 9.00.42 from the log header as one number: 9 * 10000 + 0 * 100 + 42 = 90042.
    EXPECT_EQ(m_registry.ReadDword("Version", 0), 90042u);
    EXPECT_EQ(m_registry.ReadDword("PalmDateSyncType", 0), 1u);
    // Both steps are needed for the second start: without the first it would ask about safe mode,
    // and without the second it would meet this application as a running instance.
    first.ClearCrashMarker();
    m_apps.clear();

    CFakeAppUi again;
    CApp& second = NewApp(again);
    ASSERT_TRUE(Start(second));
    EXPECT_TRUE(second.GetRootFile()->IsLoaded());
    EXPECT_EQ(again.safeModeQuestions, 0);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

// The element model's root is the root file of the application object while it is the one.
TEST_F(AppStartupTest, TheApplicationsRootFileIsTheElementModelsRoot)
{
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    SetApp(&app);
    EXPECT_EQ(CElementModel::GetRootFile(), nullptr) << "no root before the start";
    ASSERT_TRUE(Start(app));
    ASSERT_NE(app.GetRootFile(), nullptr);
    EXPECT_EQ(CElementModel::GetRootFile(), app.GetRootFile());
    app.ClearCrashMarker();
    m_apps.clear();
    // Nobody called SetApp(nullptr): the application's own end takes it out of the global place,
    // so the element model is not left with a dead root.
    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_EQ(CElementModel::GetRootFile(), nullptr) << "the ended application's root is gone";

    CFakeAppUi again;
    CApp& next = NewApp(again);
    ASSERT_TRUE(Start(next));
    // A loaded root is not enough. The model follows GetApp(), so this started application stays
    // unseen until SetApp names it.
    EXPECT_EQ(CElementModel::GetRootFile(), nullptr) << "an application that is not the one";
    SetApp(&next);
    EXPECT_EQ(CElementModel::GetRootFile(), next.GetRootFile()) << "made the one after its start";
    SetApp(nullptr);
    // The application and its root still live here; just the link from the model is cut.
    EXPECT_EQ(CElementModel::GetRootFile(), nullptr);
}

TEST_F(AppStartupTest, SuppliedTopicsComeFromTheResourceFolderOnceAndStayThere)
{
    const std::string supplied = m_resources + "Supplied Topics.kvb";
    // Written before the start, since the supplied topics are taken in while the new root is made.
    // The file itself becomes one topic "Welcome" in the root, and its two topics arrive as that
    // topic's children.
    MakeDataFile(supplied, "Welcome", {"Getting Started", "Samples"});
    const auto before = CScratchDataFolder::ReadFile(supplied);

    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    CRootFileData* root = app.GetRootFile();
    ASSERT_EQ(root->GetChildCount(), 1);
    CElementData* topic = root->GetChildAt(0);
    EXPECT_EQ(topic->GetCaption(), "Welcome");
    ASSERT_EQ(topic->GetChildCount(), 2);
    EXPECT_TRUE(app.State().suppliedTopicsTaken);
    EXPECT_EQ(CScratchDataFolder::ReadFile(supplied), before) << "the program's copy is never changed or removed";
    app.ClearCrashMarker();
    m_apps.clear();

    CFakeAppUi again;
    CApp& next = NewApp(again);
    ASSERT_TRUE(Start(next));
    EXPECT_EQ(next.GetRootFile()->GetChildCount(), 1) << "only a new root takes them in";
    // The flag belongs to the run, not to the data: this run loaded a root that already had the
    // topics.
    EXPECT_FALSE(next.State().suppliedTopicsTaken);
}

TEST_F(AppStartupTest, ARootFileNamedOnTheCommandLineMustExist)
{
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    const std::string missing = Folder() + "Main.kvb";
    // Unlike the default root, which is created when it is missing, a root named with -O: ends the
    // start and leaves no file behind.
    EXPECT_FALSE(Start(app, "-O:" + missing));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(ui.mainWindowShown);
    EXPECT_NE(m_data.LogText().find("Can't load data file, aborting."), std::string::npos);
    EXPECT_FALSE(m_registry.Has("Crash_" + missing)) << "a failed load removes the crash marker";
}

TEST_F(AppStartupTest, ADamagedRootIsKeptAsideBeforeANewOneIsMade)
{
    const std::string root = Folder() + "Overview.kvb";
    const std::string damaged(300, 'x');
    CScratchDataFolder::WriteFile(root, damaged);
    // Answers each question with buttons of its own for the rest of the test until the next
    // assignment; the UI's safeModeAnswer is bypassed.
    m_messages.askWithButtons = [](const std::string&, const std::vector<CMessageButton>&) { return Msg::IdCancel; };
    {
        CFakeAppUi ui;
        EXPECT_FALSE(Start(NewApp(ui)));
        EXPECT_EQ(CScratchDataFolder::ReadFile(root), damaged) << "cancelled: the file is left as it is";
    }
    m_apps.clear();

    // Here Yes agrees to a new root. The cancelled start has left no crash marker, since a failed
    // load removes it, so this answer is not spent on a safe-mode question.
    m_messages.askWithButtons = [](const std::string&, const std::vector<CMessageButton>&) { return Msg::IdYes; };
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(CScratchDataFolder::ReadFile(Folder() + "Overview_Damaged.kvb"), damaged);
    EXPECT_NE(CScratchDataFolder::ReadFile(root), damaged);
    EXPECT_TRUE(app.GetRootFile()->IsLoaded());
}

TEST_F(AppStartupTest, AProperCloseLeavesNoMarkAndAnImproperEndAsksForSafeMode)
{
    {
        CFakeAppUi ui;
        CApp& app = NewApp(ui);
        ASSERT_TRUE(Start(app));
        EXPECT_EQ(m_registry.ReadDword(CrashMarker(), 0), 1u) << "marked while running";
        app.ClearCrashMarker();
        EXPECT_FALSE(m_registry.Has(CrashMarker()));
    }
    m_apps.clear();
    {
        CFakeAppUi ui;
        CApp& app = NewApp(ui);
        ASSERT_TRUE(Start(app));
        // No question although the first run was marked too: its marker was removed on closing.
        EXPECT_EQ(ui.safeModeQuestions, 0);
        // The run ends without closing: the marker stays.
    }
    // Ending the object does not remove the marker; that takes ClearCrashMarker, which this run
    // did not call.
    m_apps.clear();

    CFakeAppUi ui;
    ui.safeModeAnswer = Msg::IdNo; // "Startup Normally"
    ui.crashReportAnswer = true;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(ui.safeModeQuestions, 1);
    EXPECT_NE(ui.safeModeText.find("was not closed properly"), std::string::npos);
    EXPECT_EQ(ui.crashReportQuestions, 1) << "\"Startup Normally\" still offers the crash report";
    ASSERT_EQ(ui.mailUrls.size(), 1u);
    const std::string& mail = ui.mailUrls[0];
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // the prefix.
    EXPECT_EQ(mail.rfind("mailto:", 0), 0u);
    EXPECT_NE(mail.find("?subject=Crash%20Report&body="), std::string::npos);
    // "it & stopped" has become "it%20%26%20stopped". A bare ampersand would end the body field of
    // the mailto address and begin another one.
    EXPECT_NE(mail.find("it%20%26%20stopped"), std::string::npos) << "the description cannot add parts to the address";
    EXPECT_EQ(mail.find('\n'), std::string::npos);
    EXPECT_EQ(mail.find(' '), std::string::npos);
}

TEST_F(AppStartupTest, SafeModeAnswersDecideWhatIsLoaded)
{
    struct Case
    {
        const char* name;
        int safeMode;
        // The copy question comes only after No to the root. NewRoot is thus No to loading, Yes to
        // setting the old file aside, Yes to the INI file; LoadBoth needs just two answers. No to
        // the copy question as well loads the old root after all.
        std::deque<int> yesNo; // root, copy question, INI, INI rename question
        bool started;
        bool newRoot;
        bool iniSkipped;
        // A start that is cancelled offers no report, and neither does one that declines the
        // settings file; the others offer it once.
        int crashOffers;
    };
    const Case cases[] = {
        {"DoNotRun", Msg::IdCancel, {}, false, false, false, 0},
        {"LoadBoth", Msg::IdYes, {Msg::IdYes, Msg::IdYes}, true, false, false, 1},
        {"RootDeclinedButNotCopied", Msg::IdYes, {Msg::IdNo, Msg::IdNo, Msg::IdYes}, true, false, false, 1},
        {"NewRoot", Msg::IdYes, {Msg::IdNo, Msg::IdYes, Msg::IdYes}, true, true, false, 1},
        {"SettingsDeclined", Msg::IdYes, {Msg::IdYes, Msg::IdNo, Msg::IdYes}, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside by one case would change the names chosen in the next, so each case
        // begins with an empty folder.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        MakeDataFile(Folder() + "Overview.kvb", "Mine", {"kept"});
        CScratchDataFolder::WriteFile(Folder() + "KV.INI", "[Misc]\n");
        // Occupies the first name for a copy, so the root that is set aside must go to
        // "Overview_Old 2.kvb".
        CScratchDataFolder::WriteFile(Folder() + "Overview_Old.kvb", "an earlier copy");
        // Written straight to the registry, this has the effect of an earlier run that ended
        // improperly.
        m_registry.WriteDword(CrashMarker(), 1);

        CFakeAppUi ui;
        ui.safeModeAnswer = c.safeMode;
        ui.yesNoAnswers = c.yesNo;
        CApp& app = NewApp(ui);
        // A lexicon load left over from the case before would make the IsSpellerLoading check
        // below meaningless.
        StopSpeller();
        EXPECT_EQ(Start(app), c.started);
        if (!c.started) {
            EXPECT_FALSE(IsSpellerLoading()) << "the lexicon load begun beside the probe is dropped";
        }
        EXPECT_EQ(ui.crashReportQuestions, c.crashOffers);
        EXPECT_EQ(CScratchDataFolder::ReadFile(Folder() + "Overview_Old.kvb"), "an earlier copy")
            << "an earlier copy is never replaced";
        if (c.started) {
            // The old root holds the one topic "kept" and a new root is empty, so the count tells
            // which of them was loaded.
            EXPECT_EQ(app.GetRootFile()->GetChildCount(), c.newRoot ? 0 : 1);
            EXPECT_EQ(fs::exists(Folder() + "Overview_Old 2.kvb"), c.newRoot);
            EXPECT_EQ(app.State().settingsFileSkipped, c.iniSkipped);
            // Declining the settings file has three effects together: it is renamed to OLD_KV.INI,
            // this run may not write settings, and no KV.INI stands in the folder after the start.
            EXPECT_EQ(app.MayWriteSettings(), !c.iniSkipped);
            EXPECT_EQ(fs::exists(Folder() + "KV.INI"), !c.iniSkipped);
            EXPECT_EQ(fs::exists(Folder() + "OLD_KV.INI"), c.iniSkipped);
        }
        m_apps.clear();
    }
}

TEST_F(AppStartupTest, ShiftHeldThroughBothProbesOffersSafeModeWithoutACrashReport)
{
    CFakeAppUi ui;
    // One entry for each of the two looks; safe mode is offered when both find the key held.
    ui.shiftHeld = {true, true};
    ui.safeModeAnswer = Msg::IdNo;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(ui.safeModeQuestions, 1);
    EXPECT_NE(ui.safeModeText.find("You have pressed SHIFT key"), std::string::npos);
    EXPECT_EQ(ui.crashReportQuestions, 0);
    // The probe runs once per run.
    EXPECT_FALSE(app.IsSafeModeOrShift());
    // A marker left here would bring the safe-mode question in the next start for another reason
    // than SHIFT, and its count of 0 would fail.
    app.ClearCrashMarker();

    CFakeAppUi released;
    released.shiftHeld = {true, false};
    m_apps.clear();
    ASSERT_TRUE(Start(NewApp(released)));
    EXPECT_EQ(released.safeModeQuestions, 0);
}

// The work beside the probe is part of its first second: the probe waits only for the rest of it,
// and the second look after a held SHIFT still comes a whole second later.
TEST_F(AppStartupTest, TheShiftProbeWaitsOnlyForWhatTheWorkBesideItLeftOfItsSecond)
{
    struct Case
    {
        int startedBeforeMs; // the start's work before InitInstance (the toolkit's)
        int preparationMs;
        std::deque<bool> shiftHeld;
        std::vector<std::string> steps;
        bool safeMode;
    };
    // The first pause is what is left of 1000 ms. With 0 + 400 about 600 remain; with 300 + 200
    // about 500. With 0 + 1100 or 1200 + 0 the second is used up, so the first look follows the
    // preparation directly. A second pause and look come only when the first look finds SHIFT
    // held.
    const Case cases[] = {
        {0, 0, {false}, {"prepare", "pause", "look"}, false},
        {0, 400, {true, true}, {"prepare", "pause", "look", "pause", "look"}, true},
        {0, 1100, {true, false}, {"prepare", "look", "pause", "look"}, false},
        {300, 200, {false}, {"prepare", "pause", "look"}, false},
        {1200, 0, {true, true}, {"prepare", "look", "pause", "look"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startedBeforeMs << " + " << c.preparationMs);
        CFakeAppUi ui;
        ui.startedBefore = std::chrono::milliseconds(c.startedBeforeMs);
        ui.preparation = std::chrono::milliseconds(c.preparationMs);
        ui.shiftHeld = c.shiftHeld;
        CApp& app = NewApp(ui);
        ASSERT_TRUE(Start(app));
        EXPECT_EQ(ui.probeSteps, c.steps);
        EXPECT_EQ(ui.safeModeQuestions, c.safeMode ? 1 : 0);
        // Step 0 is the preparation, so step 1 is a pause exactly when part of the first second
        // was left.
        if (c.steps[1] == "pause") {
            ASSERT_FALSE(ui.pauses.empty());
            const int before = c.startedBeforeMs + int(ui.prepared.count());
            // For 300 + 200 ms the pause may be at most 500, and less if the sleep overran. The
            // lower bound below accepts 300, which allows 200 ms for the application's own work in
            // between.
            EXPECT_LE(ui.pauses.front(), 1000 - before);
            // What came between is short: the first look is still about a second after the start.
            EXPECT_GE(ui.pauses.front() + before, 800);
        }
        if (c.shiftHeld.front()) {
            ASSERT_FALSE(ui.pauses.empty());
            // The wait before the second look is not shortened by earlier work. After 1100 ms of
            // preparation it is also the only pause, so back() is right in either case.
            EXPECT_EQ(ui.pauses.back(), 1000);
        }
        app.ClearCrashMarker();
        m_apps.clear();
    }
}

TEST_F(AppStartupTest, OnlyTheFirstInstanceOwnsTheSettingsFileAndItsMarker)
{
    // Another instance holds the settings file of this folder and has marked it.
    CInstanceLock other;
    // Takes just the lock of the settings file, without an application behind it. The start
    // therefore runs through without the question about another instance, but is not the owner of
    // the settings.
    ASSERT_TRUE(other.Acquire(m_instances, SettingsLockName(Folder() + "KV.INI")));
    m_registry.WriteDword(CrashMarker(), 1);

    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(ui.safeModeQuestions, 0) << "the running instance's marker is no improper end";
    EXPECT_FALSE(app.MayWriteSettings());
    app.ClearCrashMarker();
    EXPECT_TRUE(m_registry.Has(CrashMarker())) << "only the first instance removes the marker";
    m_apps.clear();

    other.Release();
    CFakeAppUi firstUi;
    CApp& first = NewApp(firstUi);
    // The marker is still set and this start owns the lock, so here it does count as an improper
    // end. The UI's default answer, a normal start, carries it through.
    ASSERT_TRUE(Start(first));
    EXPECT_TRUE(first.MayWriteSettings());
    first.ClearCrashMarker();
    EXPECT_FALSE(m_registry.Has(CrashMarker()));
    m_apps.clear();

    // A lock that cannot be made is not "first".
    CFakeAppUi thirdUi;
    CApp& third = NewApp(thirdUi);
    // The folder does not exist, so no lock file can be made in it. The start still succeeds,
    // without the right to write settings.
    third.SetInstanceFolder(Folder() + "no such folder/");
    ASSERT_TRUE(Start(third));
    EXPECT_FALSE(third.MayWriteSettings());
}

TEST_F(AppStartupTest, ASecondStartHandsItsFilesToTheRunningInstance)
{
    MakeDataFile(Folder() + "extra.kvb", "Extra", {"one"});
    CFakeAppUi firstUi;
    CApp& first = NewApp(firstUi);
    ASSERT_TRUE(Start(first));
    ASSERT_EQ(first.GetRootFile()->GetChildCount(), 0);

    // Started from another folder with a relative name: the name travels as a full path.
    const std::string elsewhere = Folder() + "elsewhere/";
    fs::create_directories(elsewhere);
    CFakeAppUi secondUi;
    CApp& second = NewApp(secondUi);
    // The second argument is the folder the relative name starts from: "../extra.kvb" seen from
    // elsewhere/ is extra.kvb in the data folder.
    EXPECT_FALSE(second.InitInstance("../extra.kvb", elsewhere)) << "the second start ends after the hand-off";
    EXPECT_FALSE(secondUi.mainWindowShown);
    // The hand-off is received through the event loop, so the first instance has the file only
    // after the loop has run. The wait ends as soon as the child appears, or after 5000 ms at the
    // latest.
    ASSERT_TRUE(m_loop->RunUntil([&] { return first.GetRootFile()->GetChildCount() == 1; }, 5000));
    auto* opened = dynamic_cast<CFileData*>(first.GetRootFile()->GetChildAt(0));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->IsLoaded());
    EXPECT_EQ(opened->GetFullPath(), Folder() + "extra.kvb");

    // The same file again is already open: skipped without a message.
    m_shown.clear();
    CFakeAppUi thirdUi;
    EXPECT_FALSE(NewApp(thirdUi).InitInstance(Folder() + "extra.kvb", Folder()));
    // The condition is never true, so the loop runs its full 300 ms and a wrongly opened second
    // copy or a message has time to show up.
    m_loop->RunUntil([] { return false; }, 300);
    EXPECT_EQ(first.GetRootFile()->GetChildCount(), 1);
    EXPECT_TRUE(m_shown.empty());
}

// After the Options dialog the open files are measured again against the size limit, and the
// hand-off switch read at start-up is written to the registry.
TEST_F(AppStartupTest, AfterTheOptionsTheSizeMarksAndTheHandOffSwitchAreRefreshed)
{
    // Has to be set before the start, because the switch is read there.
    m_registry.WriteDword("OpenFileInSecondInstance", 0);
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_FALSE(app.GetOpenFileInSecondInstance());
    // Removed after it was read, so that finding the value again below proves that
    // AfterOptionsDialog wrote it.
    m_registry.DeleteValue("OpenFileInSecondInstance");
    CRootFileData* root = app.GetRootFile();
    ASSERT_FALSE(root->HasFileFlag(FDF_OVERSIZED));

    // The saving options are global. They are copied here and put back below, with no ASSERT in
    // between that could leave the test early.
    const SavingOptions saved = GetSavingOptions();
    SavingOptions tiny = saved;
    tiny.maxFileLength = 0;
    tiny.maxFileLengthMeasure = 1;
    SetSavingOptions(tiny);
    app.AfterOptionsDialog();
    EXPECT_TRUE(root->HasFileFlag(FDF_OVERSIZED)) << "the root is larger than no bytes";
    EXPECT_TRUE(m_registry.Has("OpenFileInSecondInstance"));
    // The fallback 7 is neither of the two valid values, so a missing value cannot pass for 0 or
    // 1.
    EXPECT_EQ(m_registry.ReadDword("OpenFileInSecondInstance", 7), 0u);

    SetSavingOptions(saved);
    app.SetOpenFileInSecondInstance(true);
    app.AfterOptionsDialog();
    // Measuring again also takes the mark away once the file fits the limit.
    EXPECT_FALSE(root->HasFileFlag(FDF_OVERSIZED));
    EXPECT_EQ(m_registry.ReadDword("OpenFileInSecondInstance", 7), 1u);
}

TEST_F(AppStartupTest, TheAnotherInstanceAnswerCanBeRemembered)
{
    CFakeAppUi firstUi;
    ASSERT_TRUE(Start(NewApp(firstUi)));

    CFakeAppUi no;
    no.anotherInstanceAnswer = false;
    no.stopAsking = true;
    EXPECT_FALSE(Start(NewApp(no)));
    // Read with a fallback of 1, so 0 shows that the value was really stored: no more question,
    // and No as the remembered answer.
    EXPECT_EQ(m_registry.ReadByte("WarningAnotherInstance", 1), 0);
    EXPECT_EQ(m_registry.ReadByte("AnswerAnotherInstance", 1), 0);
    ASSERT_TRUE(m_loop->RunUntil([&] { return firstUi.broughtToFront == 1; }, 5000))
        << "the running window comes to the front";

    CFakeAppUi later;
    // The remembered No is applied without a question and ends this start as well.
    EXPECT_FALSE(Start(NewApp(later)));
    EXPECT_EQ(later.anotherInstanceQuestions, 0) << "not asked again";
}

// The running copy is met only by a start on its display with its data folder; others start
// without the question, and hand no files to it.
TEST_F(AppStartupTest, OnlyAStartOnTheSameDisplayWithTheSameDataFolderMeetsTheRunningInstance)
{
    CFakeAppUi firstUi;
    ASSERT_TRUE(Start(NewApp(firstUi)));
    const std::string otherData = Folder() + "other data/";
    fs::create_directories(otherData);
    // Display and data folder must both match for the question to come. An empty display matches
    // no running copy, even with the same data.
    struct Case {
        const char* display;
        bool sameData;
        bool asked;
    } const cases[] = {
        {":1", true, true},
        {":2", true, false},
        {":1", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + (c.sameData ? " same data" : " other data"));
        CFakeAppUi ui;
        ui.display = c.display;
        const bool started = NewApp(ui).InitInstance("", c.sameData ? Folder() : otherData);
        EXPECT_EQ(ui.anotherInstanceQuestions, c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_FALSE(started) << "No to the question ends the start";
        }
        // Drops just this case's application. The first one has to stay alive, or the following
        // cases would have nothing to meet.
        m_apps.pop_back();
    }
}

// A start for a mail link meets the copy on its data folder and hands it the link as a mail
// request; a start on another data folder, with no copy to meet, opens its window, also when no
// e-mail can be made.
TEST_F(AppStartupTest, AMailLinkGoesToTheCopyOnItsDataFolderOrStartsOne)
{
    CFakeAppUi firstUi;
    CApp& first = NewApp(firstUi);
    std::vector<std::pair<std::uint32_t, std::string>> requests;
    first.SetExternalRequestHandler([&](std::uint32_t code, const std::string& data) { requests.emplace_back(code, data); });
    ASSERT_TRUE(Start(first));

    // The blank and "/QUIT" belong to the link. JoinArguments has to keep them in one argument, or
    // the second start would read /QUIT as a switch of its own.
    const char* argv[] = {"korvane", "mailto:a@b.example?subject=Hi /QUIT"};
    const std::string line = JoinArguments(2, argv);
    CFakeAppUi secondUi;
    EXPECT_FALSE(NewApp(secondUi).InitInstance(line, Folder())) << "the start ends after the hand-off";
    EXPECT_FALSE(secondUi.mainWindowShown);
    EXPECT_EQ(secondUi.anotherInstanceQuestions, 0) << "a mail link is no second copy to ask about";
    ASSERT_TRUE(m_loop->RunUntil([&] { return !requests.empty(); }, 5000));
    EXPECT_EQ(requests[0].first, 0u);
    // The link arrives whole behind a leading slash, with its blank turned into %20, so "/QUIT" is
    // still part of the subject.
    EXPECT_EQ(requests[0].second, "/mailto:a@b.example?subject=Hi%20/QUIT");

    const std::string otherData = Folder() + "other data/";
    fs::create_directories(otherData);
    m_shown.clear();
    CFakeAppUi thirdUi;
    CApp& third = NewApp(thirdUi);
    // The same command line, but no copy runs on this folder. The start goes on and shows its
    // window although the mail itself fails with the one message below.
    EXPECT_TRUE(third.InitInstance(line, otherData));
    EXPECT_TRUE(thirdUi.mainWindowShown);
    EXPECT_EQ(thirdUi.anotherInstanceQuestions, 0);
    ASSERT_EQ(m_shown.size(), 1u) << "no mail account: the e-mail cannot be made";
    EXPECT_EQ(m_shown[0], "E-mail is not available.\nPlease, setup e-mail via E-mail | Setup dialog.");
    // Still the single request from before: the copy on the first folder was not given this link.
    EXPECT_EQ(requests.size(), 1u);
}

// The desktop's mail program as the start-up asks about it.
class CFakeDefaultMailProgram : public IDefaultMailProgram
{
public:
    bool isDefault = false;
    bool answerOk = false;
    bool dontAsk = false;
    int questions = 0;
    int registrations = 0;

    bool IsDefaultMailClient() override { return isDefault; }
    bool RegisterAsMailClient(bool reg) override
    {
        // Counts only requests to register; a call with false would not show up in the number.
        registrations += reg ? 1 : 0;
        return true;
    }
    bool AskToBecomeDefault(bool& box) override
    {
        ++questions;
        // The state of the tick box is passed back with OK and with Cancel alike, so each case can
        // combine them freely.
        box = dontAsk;
        return answerOk;
    }
};

TEST_F(AppStartupTest, TheStartupOfferFollowsItsSettingAndTheAnswer)
{
    // The setting after the offer depends on the answer, not on the box: OK leaves it at 1 even
    // with the box ticked, Cancel sets it to 0. If the program is the default already, nothing is
    // asked and a setting of 0 becomes 1.
    struct Case {
        const char* name;
        bool isDefault;
        int setting;
        bool ok, dontAsk;
        bool asked, registered;
        int settingAfter;
    } const cases[] = {
        {"already the default", true, 0, false, false, false, false, 1},
        {"OK registers", false, 1, true, false, true, true, 1},
        {"OK with the box ticked still asks later", false, 1, true, true, true, true, 1},
        {"Cancel is the answer: asked once", false, 1, false, false, true, false, 0},
        {"Cancel with the box ticked", false, 1, false, true, true, false, 0},
        {"not asked when turned off", false, 0, true, false, false, false, 0},
    };
    // One application serves all cases and is not started: OfferDefaultMailProgram is called
    // directly, with the setting and the mail program placed anew for each case.
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeDefaultMailProgram mail;
        mail.isDefault = c.isDefault;
        mail.answerOk = c.ok;
        mail.dontAsk = c.dontAsk;
        IDefaultMailProgram* previous = AppHost().defaultMailProgram.Install(&mail);
        theAppSettings.askForDefaultMailProgram = c.setting;
        app.OfferDefaultMailProgram();
        // The mail object ends with this pass of the loop, so the host must not keep it.
        AppHost().defaultMailProgram.Install(previous);
        EXPECT_EQ(mail.questions, c.asked ? 1 : 0);
        EXPECT_EQ(mail.registrations, c.registered ? 1 : 0);
        EXPECT_EQ(theAppSettings.askForDefaultMailProgram, c.settingAfter);
    }
    // The setting is global, and the last case leaves it at 0, which later tests would inherit.
    theAppSettings.askForDefaultMailProgram = 1;
}

} // namespace

// A stand-in for the Sorting Bin kind, which lives in a folder above the application.
class CSortingBin : public CCollectionData
{
public:
    CSortingBin* AsSortingBin() override { return this; }
};

namespace {

TEST_F(AppStartupTest, TheSortingBinIsMadeOnceAtTheEndOfTheRootAndForgottenWhenDeleted)
{
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    CRootFileData* root = app.GetRootFile();
    // An ordinary child comes first, so that the bin's place at the end can be told from a place
    // at the beginning.
    root->AppendChild(new CCollectionData);
    // With false the method only looks for the bin; with true, as at the end of this test, it also
    // makes a missing one.
    EXPECT_EQ(app.GetSortingBin(false), nullptr);
    // While the data files cannot store the kind, none is made.
    app.OnShowSortingBin();
    EXPECT_EQ(root->GetChildCount(), 1);
    ASSERT_EQ(m_shown.size(), 1u);

    struct Registered
    {
        // The destructor takes the creator out again on each way out of the test, a failed ASSERT
        // included, so other tests do not find the kind registered.
        Registered() { RegisterElementCreator(ET_SORTING_BIN, [] { return static_cast<CElementData*>(new CSortingBin); }); }
        ~Registered() { RegisterElementCreator(ET_SORTING_BIN, nullptr); }
    } registered;
    app.OnShowSortingBin();
    CElementData* bin = app.GetSortingBin(false);
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->GetCaption(), "Sorting Bin");
    EXPECT_EQ(root->IndexOfChild(bin), root->GetChildCount() - 1);
    app.OnShowSortingBin();
    EXPECT_EQ(root->GetChildCount(), 2) << "a second use shows the same item";

    // The element is deleted here, so bin must not be used afterwards. The application has to
    // forget its pointer too, which the next check shows.
    root->RemoveChild(bin, true);
    EXPECT_EQ(app.GetSortingBin(false), nullptr);
    EXPECT_NE(app.GetSortingBin(true), nullptr);
    EXPECT_EQ(root->GetChildCount(), 2);
}

TEST(WorkerNoticeTest, TheStyleChoosesTheNotice)
{
    // Without an icon the buttons decide: a plain OK box is an error, a Yes/No box a warning. With
    // a stop, information or exclamation icon the notice follows the icon.
    EXPECT_EQ(WorkerNoticeKind(Msg::Ok), NoticeKind::Error);
    EXPECT_EQ(WorkerNoticeKind(Msg::OkCancel | Msg::IconStop), NoticeKind::Error);
    EXPECT_EQ(WorkerNoticeKind(2), NoticeKind::Information);
    EXPECT_EQ(WorkerNoticeKind(Msg::IconInformation), NoticeKind::Information);
    EXPECT_EQ(WorkerNoticeKind(Msg::IconExclamation), NoticeKind::Warning);
    EXPECT_EQ(WorkerNoticeKind(Msg::YesNo), NoticeKind::Warning);
}

} // namespace

namespace {

TEST_F(AppStartupTest, ACrashedMessageIsAskedAboutOnceAndForgottenUnlessSkipped)
{
    {
        CFakeAppUi ui;
        CApp& app = NewApp(ui);
        ASSERT_TRUE(Start(app));
        app.SetCrashEMailID("<id@x>");
        app.SetCrashEMailSender("ann@x", "Report");
        // The message was stored during this run. What the question uses is the state taken over
        // at the start, which was still empty then.
        EXPECT_FALSE(app.AskSkipCrashedEMail()) << "only one remembered at the start counts";
    }
    m_apps.clear();
    CFakeAppUi ui;
    ui.safeModeAnswer = Msg::IdNo;
    // After "Startup Normally" no questions about the root and the settings file come, so this one
    // Yes is left for the question about the message.
    ui.yesNoAnswers = {Msg::IdYes};
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(app.State().crashedEMailId, "<id@x>");
    EXPECT_TRUE(app.AskSkipCrashedEMail());
    ASSERT_FALSE(ui.yesNoQuestions.empty());
    EXPECT_NE(ui.yesNoQuestions.back().find("from ann@x: Report."), std::string::npos);
    EXPECT_FALSE(app.AskSkipCrashedEMail()) << "asked once per run";
}

TEST_F(AppStartupTest, ACrashReportDuringTheRunIsTheRunTimeForm)
{
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    app.OnCrashRecovery(false, false);
    // The first report was offered and refused by the UI's default answer, so no mail address was
    // opened. The same call opens one when the answer is yes.
    EXPECT_TRUE(ui.mailUrls.empty()) << "declined";
    ui.crashReportAnswer = true;
    app.OnCrashRecovery(false, false);
    ASSERT_EQ(ui.mailUrls.size(), 1u);
    EXPECT_NE(ui.mailUrls[0].find("Product:%20Korvane%209%20for%20Windows"), std::string::npos);
}

} // namespace

namespace {

// The desktop's hot keys as the application registers them: "+id key/modifiers" and "-id".
class CFakeHotKeys : public IGlobalHotKeys
{
public:
    bool Register(int id, unsigned key, unsigned modifiers) override
    {
        calls.push_back("+" + std::to_string(id) + " " + std::to_string(key) + "/" + std::to_string(modifiers));
        return true;
    }
    void Unregister(int id) override { calls.push_back("-" + std::to_string(id)); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(AppStartupTest, TheFirstInstanceRegistersItsHotKeysAndChangesThemOnlyWhenTheyChange)
{
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    CFakeHotKeys keys;
    app.SetGlobalHotKeys(&keys);
    ASSERT_TRUE(Start(app));
    // Ctrl+Shift+T and Ctrl+Shift+I, with the system's Ctrl (2) and Shift (4).
    EXPECT_EQ(keys.calls, (Calls{"+1 84/6", "+2 73/6"}));

    // The cases build on each other, each starting from the hot keys the one before left. A change
    // unregisters the id first and then registers the new key, if there is one. The "-1" comes
    // even when the old value was none, as the last case shows; an unchanged value makes no call.
    struct Case {
        bool transporter;
        std::uint16_t value;
        Calls calls;
    } cases[] = {
        {true, 0x0354, {}},                 // the stored value again: not even registered anew
        {false, 0x0478, {"-2", "+2 120/1"}}, // Alt+F9
        {true, 0x0000, {"-1"}},             // none
        {true, 0x0000, {}},
        {true, 0x0170, {"-1", "+1 112/4"}}, // Shift+F1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        keys.calls.clear();
        c.transporter ? app.SetTransporterHotKey(c.value) : app.SetActivateHotKey(c.value);
        EXPECT_EQ(keys.calls, c.calls);
        EXPECT_EQ(c.transporter ? theAppSettings.transporterHotKey : theAppSettings.activateHotKey, c.value);
    }
    keys.calls.clear();
    app.UnregisterHotKeys();
    EXPECT_EQ(keys.calls, (Calls{"-1", "-2"}));
}

TEST_F(AppStartupTest, ASecondInstanceNeitherRegistersNorStoresHotKeys)
{
    CInstanceLock other;
    ASSERT_TRUE(other.Acquire(m_instances, SettingsLockName(Folder() + "KV.INI")));
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    CFakeHotKeys keys;
    app.SetGlobalHotKeys(&keys);
    ASSERT_TRUE(Start(app));
    // Read after the start, which may itself have set the value, so the comparison below sees only
    // what SetActivateHotKey did.
    const std::uint16_t stored = theAppSettings.activateHotKey;
    app.SetActivateHotKey(0x0478);
    app.UnregisterHotKeys();
    EXPECT_TRUE(keys.calls.empty());
    EXPECT_EQ(theAppSettings.activateHotKey, stored);
}

} // namespace

// The start-up's tickler search runs only with its setting and after a proper end; its message
// comes only while the filter still holds the ticklers.
TEST_F(AppStartupTest, TheStartupTicklerSearchFollowsItsSettingAndAProperEnd)
{
    // A copy, not the pointer, because the settings are replaced in the next line and put back at
    // the end.
    const DateTimeSettings dates = *GetDateTimeSettings();
    SetDateTimeSettings(BuildDateTimeSettings("dd.mm.yyyy", "", 1, ".", true, true, "AM", "PM", ":"));
    const bool alarmSetting = theAppSettings.ticklerAlarmOnStartup;
    CFakeAppUi ui;
    CApp& app = NewApp(ui);
    ASSERT_TRUE(Start(app));
    auto* due = new CCollectionData;
    // Dated today, so the tickler is due on whatever day the test runs. The date is written in the
    // format set above.
    due->SetCaption("call ** " + FormatDate(CCalDate::Today(), false));
    app.GetRootFile()->AppendChild(due);
    const std::string message = "You have ticklers.\n\nThe items containing your ticklers were put into the filter\n"
                                "and the filter was made active. To exit the filter, press F4.";
    struct Case
    {
        const char* name;
        bool setting, improperEnd;
        bool found;
    } cases[] = {
        {"on after a proper end", true, false, true},
        {"off", false, false, false},
        {"on after an improper end", true, true, false},
    };
    for (const Case& c : cases) {
        // The element is shared by all cases, and a mark from the one before would look like a
        // find.
        due->SetFilterMark(false);
        m_shown.clear();
        theAppSettings.ticklerAlarmOnStartup = c.setting;
        // Set directly in the state, so one started application can go through proper and improper
        // ends.
        app.State().improperEnd = c.improperEnd;
        app.FilterTextTicklers();
        EXPECT_EQ(app.State().textTicklersFound, c.found) << c.name;
        EXPECT_EQ(due->IsFilterMarked(), c.found) << c.name;
        app.AnnounceStartupTicklers();
        // Filter mode itself is the selector's; without it the message waits.
        EXPECT_EQ(m_shown == std::vector<std::string>{message}, c.found && IsTicklerFilterShown()) << c.name;
        if (IsTicklerFilterShown()) {
            // Another search key means that the filter no longer stands for the ticklers, though
            // filter mode is still on.
            g_findKey.SetKey("something else");
            m_shown.clear();
            app.AnnounceStartupTicklers();
            EXPECT_TRUE(m_shown.empty()) << c.name << ": the filter no longer holds the ticklers";
            // The next case must begin outside filter mode, or IsTicklerFilterShown would speak of
            // this one.
            LeaveFilterMode(false);
        }
    }
    theAppSettings.ticklerAlarmOnStartup = alarmSetting;
    SetDateTimeSettings(dates);
    app.ClearCrashMarker();
}
