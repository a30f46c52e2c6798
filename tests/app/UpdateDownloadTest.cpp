/*
 * Tests the way of an update from the accepted question to the launch at exit, using real Debian
 * packages, real GnuPG signatures and a loopback web server. A global environment makes two
 * signing keys before the first test; the fixture installs the pinned one, redirects settings and
 * folders to scratch space and records questions, dialogs and launches instead of showing or
 * running them. Most tests publish a package with its signature, run Download and then compare the
 * folder, the settings and the recorded calls. Downloads end on the UI loop, so results are read
 * after it has run. The remaining tests cover file naming, version comparison, the due date of a
 * check and signature checking by themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/AppFixture.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/LoopbackHttpServer.h"
#include "app/UpdateCheck.h"
#include "app/UpdateDownload.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/UiBridge.h"
#include "support/GnuPgHome.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;
using gnupg_test::CGnuPgHome;

std::string Installer(int minor) { return "/ftp/kv/2007/kv2007_00_" + std::to_string(minor) + ".deb"; }

// Gives a repeatable pattern, so two calls with one size are equal and a signature made over one
// result fits the other. For example, i = 1 gives 7919 >> 3 = 989, of which the low byte 0xDD is
// kept.
std::string Bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

// A Debian package of version whose one file holds size bytes, built by dpkg-deb; the same
// arguments give the same bytes.
std::string Package(const std::string& version, size_t size)
{
    // The cache does more than save time. A package carries time stamps, so building it again
    // could give other bytes, and a signature made over one build would not fit the next. An empty
    // entry means not built yet; references into a std::map stay valid as it grows.
    static std::map<std::pair<std::string, size_t>, std::string> built;
    std::string& bytes = built[{version, size}];
    if (!bytes.empty())
        return bytes;
    char pattern[] = "/tmp/kvdeb.XXXXXX";
    // EXPECT is used because ASSERT returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path control = folder / "root" / "DEBIAN";
    fs::create_directories(control);
    fs::create_directories(folder / "root" / "opt" / "korvane");
    // Modes set explicitly do not depend on the umask of whoever runs the tests; dpkg-deb refuses
    // a control directory whose permissions are too tight or too loose.
    for (const fs::path& made : {folder / "root", control, folder / "root" / "opt", folder / "root" / "opt" / "korvane"})
        fs::permissions(made, fs::perms(0755), fs::perm_options::replace);
    gnupg_test::WriteFile(control / "control", "Package: korvane\nVersion: " + version +
                                                   "\nArchitecture: all\nMaintainer: Tests <tests@example.org>\n"
                                                   "Description: a release of the tests\n");
    gnupg_test::WriteFile(folder / "root" / "opt" / "korvane" / "payload.bin", Bytes(size));
    // Without compression the package is larger than its payload, so the size argument decides on
    // which side of the download limit it falls. Root ownership is written into the archive
    // without the test having to run as root.
    EXPECT_EQ(gnupg_test::Run({"dpkg-deb", "-Znone", "--root-owner-group", "--build", (folder / "root").string(),
                               (folder / "release.deb").string()}),
              0);
    bytes = gnupg_test::ReadFile(folder / "release.deb");
    fs::remove_all(folder);
    EXPECT_GT(bytes.size(), size);
    return bytes;
}

// The dialogs' answers, recorded.
class CRecordingUpdateDialogs : public IUpdateDialogs
{
public:
    // The two references are the dialog's answers. The test sets the install choice beforehand
    // through the field, and closing at once is always declined so that the test stays in control
    // of the exit.
    bool ShowUpdateDownloaded(const std::string& path, bool& installAtExit, bool& closeNow) override
    {
        downloaded.push_back(path);
        installAtExit = install;
        closeNow = false;
        return true;
    }
    // The argument works both ways: it comes in as the folder offered, which is recorded, and goes
    // out as the one chosen. With nothing set in chosen the dialog counts as cancelled and the
    // argument is left as it was.
    bool ChooseUpdateFolder(std::string& folder) override
    {
        offered.push_back(folder);
        if (chosen.empty())
            return false;
        folder = chosen;
        return true;
    }
    std::vector<std::string> downloaded;
    std::vector<std::string> offered;
    std::string chosen;
    bool install = true;
};

// Two signing keys of the test's own: the pinned one and another.
class UpdateKeys : public ::testing::Environment
{
public:
    void SetUp() override
    {
        pinned.Make("Test Releases <releases@example.org>", "");
        other.Make("Someone Else <else@example.org>", "");
        const fs::path file = pinned.folder / "pinned.asc";
        ASSERT_EQ(pinned.RunGpg({"--armor", "--output", file.string(), "--export", pinned.fingerprint}), 0);
        // This copy of the key has its fingerprint filled in, unlike one read from the packager's
        // file, where the fingerprint stays empty. The signature tests rely on having both kinds.
        key.armoredPublicKey = gnupg_test::ReadFile(file);
        key.fingerprint = pinned.fingerprint;
        keyFile = file.string();
        // The other key's public half lies beside the pinned one so that a later test can join the
        // two into a file holding two keys.
        ASSERT_EQ(other.RunGpg({"--armor", "--output", keyFile + ".other", "--export", other.fingerprint}), 0);
    }
    void TearDown() override
    {
        pinned.Remove();
        other.Remove();
    }
    // Returns a detached binary signature over the bytes. The file names inside the key's folder
    // are fixed, so calls for one key must not overlap.
    static std::string Sign(const CGnuPgHome& home, const std::string& bytes)
    {
        const fs::path in = home.folder / "tosign.bin";
        const fs::path out = home.folder / "tosign.bin.sig";
        // A signature left by an earlier call has to go first, since gpg does not overwrite an
        // existing output file without asking.
        fs::remove(out);
        gnupg_test::WriteFile(in, bytes);
        // Loopback mode takes the passphrase from the command line, so no pinentry window can hold
        // up the test run.
        EXPECT_EQ(home.RunGpg({"--pinentry-mode", "loopback", "--passphrase", "", "--output", out.string(),
                               "--detach-sign", in.string()}),
                  0);
        return gnupg_test::ReadFile(out);
    }
    static CGnuPgHome pinned, other;
    static CUpdateSigningKey key;
    static std::string keyFile; // the pinned key's public half, as a packager installs it
};
CGnuPgHome UpdateKeys::pinned, UpdateKeys::other;
CUpdateSigningKey UpdateKeys::key;
std::string UpdateKeys::keyFile;
// The initialiser runs before main, which is early enough for the environment to be set up ahead
// of the first test. GoogleTest owns the object and deletes it, so it must not be deleted here.
const auto* const g_keys = ::testing::AddGlobalTestEnvironment(new UpdateKeys);

class UpdateDownload : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // Stops here with a clear cause if the keys could not be made, instead of letting each
        // test fail later over its signature.
        ASSERT_FALSE(UpdateKeys::key.fingerprint.empty());
        m_saved = theAppSettings;
        m_savedState = GetSettingsFileState();
        // The settings state has been copied just above; from here on, what the update code stores
        // goes to a scratch file and not to the user's own.
        SetRegistryStorePath(m_scratch.Path() + "registry");
        setenv("KORVANE_UPDATE_SITE", m_server.Address().c_str(), 1);
        setenv("KORVANE_UPDATE_KEY", UpdateKeys::keyFile.c_str(), 1);
        theAppSettings.useHttpProxy = 0;
        m_folder = m_scratch.Path() + "updates/";
        fs::create_directories(m_folder);
        theAppSettings.updatesDir = m_folder;
        theAppSettings.updateFile.clear();
        // Says Yes to the question that offers an update and OK to any other box. Failure reports
        // come through here as well, which is why the tests find them in questions after the
        // offer, at index 1.
        m_messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            questions.push_back(text);
            return text.rfind("A new update", 0) == 0 ? Msg::IdYes : Msg::IdOk;
        };
    }
    void TearDown() override
    {
        unsetenv("KORVANE_UPDATE_SITE");
        unsetenv("KORVANE_UPDATE_KEY");
        theAppSettings = m_saved;
        GetSettingsFileState() = m_savedState;
        SetRegistryStorePath("");
        AppModelTest::TearDown();
    }
    // Limits small enough for a test: 8 << 20 is 8,388,608 bytes, and two seconds without data
    // count as a stall. The launcher only notes the path and claims success, so no package is ever
    // installed.
    CUpdateService::Setup MakeSetup()
    {
        CUpdateService::Setup setup;
        setup.launcher = [this](const std::string& path) {
            launched.push_back(path);
            return true;
        };
        setup.maxDownload = 8 << 20;
        setup.stallSeconds = 2;
        return setup;
    }
    // An empty signature publishes no ".sig" page at all, which is the case of a release without
    // one.
    void Publish(int minor, const std::string& bytes, const std::string& signature)
    {
        m_server.SetPage(Installer(minor), {200, bytes});
        if (!signature.empty())
            m_server.SetPage(Installer(minor) + ".sig", {200, signature});
    }
    // Reads the site from the environment at the time of the call, so a test that changes the
    // address must do so first. The minor number is set as though the probe had found it.
    CUpdateDescriptor Descriptor(int minor)
    {
        CUpdateDescriptor descriptor = MakeUpdateDescriptor(GetUpdateSite());
        descriptor.minor = minor;
        return descriptor;
    }
    // Starts the download as the Found question's Yes does and waits for its end.
    void Download(CUpdateService& service, int minor)
    {
        service.OnUpdateFound(Descriptor(minor));
        // A failed ASSERT here leaves only this helper, not the test that called it, so the caller
        // still goes on to its own checks.
        ASSERT_TRUE(m_loop.RunUntil([&] { return !service.IsUpdateDownloadRunning(); }, 30000));
        // Runs what the finished download may have left in the queue, so that its dialogs and
        // reports are recorded before the caller looks.
        m_loop.RunPending();
    }
    std::vector<std::string> FilesInFolder()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to make the result
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    CLoopbackHttpServer m_server;
    CTestUiLoop m_loop;
    CTestMessageHost m_messages;
    CRecordingUpdateDialogs m_dialogs;
    // Declared after m_dialogs because it holds its address. Members are destroyed in reverse
    // order, so the application's host pointer is released before the dialogs go.
    CScopedHost<IUpdateDialogs> m_dialogsHost{AppHost().updateDialogs, &m_dialogs};
    CAppSettings m_saved;
    CSettingsFileState m_savedState;
    std::string m_folder;
    std::vector<std::string> questions;
    std::vector<std::string> launched;
};

TEST_F(UpdateDownload, AGoodlySignedUpdateIsKeptPrivatelyAndHandedOnAtExit)
{
    const std::string bytes = Package("9.00.43", 5 << 20);
    Publish(43, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    CUpdateService service(MakeSetup());
    Download(service, 43);

    ASSERT_EQ(questions.size(), 1u) << ::testing::PrintToString(questions);
    EXPECT_EQ(questions[0], "A new update is available: version 2007(43).\nDo you wish to download and install it now?");
    const std::string path = m_folder + "kv2007_00_43.deb";
    EXPECT_EQ(m_dialogs.downloaded, std::vector<std::string>{path});
    EXPECT_EQ(theAppSettings.updateFile, path);
    // The year and the number share one integer, here 20070043, so that stored versions can be
    // compared as plain numbers.
    EXPECT_EQ(theAppSettings.updateVersion, 2007u * 10000 + 43);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file, although it lies in a folder that others may
    // share.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(gnupg_test::ReadFile(path), bytes);
    EXPECT_TRUE(service.IsInstallAtExit());
    EXPECT_TRUE(GetSettingsFileState().installUpdateAtExit);

    // The close question is not asked again once the install is chosen; at exit the file goes on.
    service.OfferPendingUpdateInstall();
    // The download dialog has already ticked the install, so the close question adds nothing to
    // the one offer counted before.
    EXPECT_EQ(questions.size(), 1u);
    service.InstallPendingUpdateAtExit();
    EXPECT_EQ(launched, std::vector<std::string>{path});
    // Once handed to the launcher the file is forgotten, so the next exit does not offer or launch
    // it again.
    EXPECT_TRUE(theAppSettings.updateFile.empty());
}

TEST_F(UpdateDownload, AFileTakenAgainGetsAFreeName)
{
    const std::string bytes = Package("9.00.44", 1 << 20 | 5);
    Publish(44, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    std::ofstream(m_folder + "kv2007_00_44.deb") << "someone's";
    CUpdateService service(MakeSetup());
    Download(service, 44);
    // The wanted name is taken, so its last character gives way to the first free mark: "_44"
    // becomes "_41". The number in the file name therefore no longer tells the release.
    EXPECT_EQ(theAppSettings.updateFile, m_folder + "kv2007_00_41.deb");
    EXPECT_EQ(gnupg_test::ReadFile(m_folder + "kv2007_00_44.deb"), "someone's");
}

TEST_F(UpdateDownload, EveryFailureIsReportedAndLeavesNoFile)
{
    const std::string bytes = Package("9.00.45", 3 << 20);
    const std::string good = UpdateKeys::Sign(UpdateKeys::pinned, bytes);
    const std::string older = Package("9.00.41", 3 << 20);
    const std::string running = Package("9.00.42", 3 << 20);
    // Each row breaks one thing and keeps the rest right. A page holds status, body, announced
    // length and the point where sending stops: "truncated" announces the full size but has half
    // the body, while "stalled" sends half and then goes quiet. The "oversize" package has a
    // payload of 9 << 20 bytes, above the limit of 8 << 20, and a good signature, so the size
    // alone must refuse it.
    struct Case {
        const char* name;
        CLoopbackHttpServer::Page file;
        std::string signature; // empty: no ".sig" on the site
        std::string says = {}; // the failure's text, where it matters
    } cases[] = {
        {"bad signature", {200, bytes}, UpdateKeys::Sign(UpdateKeys::pinned, bytes + "x")},
        {"second key", {200, bytes}, UpdateKeys::Sign(UpdateKeys::other, bytes)},
        {"no signature", {200, bytes}, ""},
        {"garbage signature", {200, bytes}, "-----BEGIN PGP SIGNATURE-----\nnot one\n"},
        {"truncated", {200, bytes.substr(0, bytes.size() / 2), static_cast<long long>(bytes.size())}, good},
        {"not found", {404, "<html>Not found</html>"}, good},
        {"oversize", {200, Package("9.00.45", 9 << 20)}, UpdateKeys::Sign(UpdateKeys::pinned, Package("9.00.45", 9 << 20))},
        {"stalled", {200, bytes, -1, static_cast<long long>(bytes.size() / 2)}, good},
        // Good signatures of the maker that do not make the file a newer release.
        {"older release under a newer name", {200, older}, UpdateKeys::Sign(UpdateKeys::pinned, older),
         "The update's own version 9.00.41 is not newer than this program's 9.00.42."},
        {"the running release", {200, running}, UpdateKeys::Sign(UpdateKeys::pinned, running),
         "The update's own version 9.00.42 is not newer than this program's 9.00.42."},
        {"no package", {200, Bytes(3 << 20)}, UpdateKeys::Sign(UpdateKeys::pinned, Bytes(3 << 20)),
         "The update is no package whose version can be read."},
        {"signature over another release", {200, bytes}, UpdateKeys::Sign(UpdateKeys::pinned, Package("9.00.44", 3 << 20)),
         "The file's signature is not valid."},
    };
    for (const Case& c : cases) {
        CLoopbackHttpServer server;
        // Set before Download, which builds its descriptor from this address. The fixture's own
        // server is left unused in these cases.
        setenv("KORVANE_UPDATE_SITE", server.Address().c_str(), 1);
        server.SetPage(Installer(45), c.file);
        if (!c.signature.empty())
            server.SetPage(Installer(45) + ".sig", {200, c.signature});
        questions.clear();
        theAppSettings.updateFile.clear();
        {
            CUpdateService service(MakeSetup());
            Download(service, 45);
            EXPECT_FALSE(service.IsInstallAtExit()) << c.name;
        }
        // The first box is the offer and the second the report of the failure; a third would mean
        // that one failure was told twice.
        ASSERT_EQ(questions.size(), 2u) << c.name << ::testing::PrintToString(questions);
        EXPECT_EQ(questions[1].rfind("Update download failed:\n", 0), 0u) << c.name << ": " << questions[1];
        // The heading alone is not enough. Even the rows that name no text must give some reason
        // after it.
        EXPECT_GT(questions[1].size(), std::string("Update download failed:\n").size()) << c.name;
        if (!c.says.empty()) {
            EXPECT_EQ(questions[1], "Update download failed:\n" + c.says) << c.name;
        }
        // Neither a partial download nor a signature file may remain, and the next row relies on
        // the folder being empty too.
        EXPECT_TRUE(FilesInFolder().empty()) << c.name << ::testing::PrintToString(FilesInFolder());
        EXPECT_TRUE(theAppSettings.updateFile.empty()) << c.name;
        EXPECT_TRUE(m_dialogs.downloaded.empty()) << c.name;
    }
}

TEST_F(UpdateDownload, StoppingMidWayDeletesThePartAndTheCloseEndsSoon)
{
    const std::string bytes = Package("9.00.46", 4 << 20);
    m_server.SetPage(Installer(46), {200, bytes, -1, static_cast<long long>(bytes.size() / 2)});
    CUpdateService::Setup setup = MakeSetup();
    // The server stops half way and the stall limit is ten minutes, so the worker cannot end in
    // time by itself. If it ends within the five seconds below, the stop was what woke it.
    setup.stallSeconds = 600;
    CUpdateService service(setup);
    service.OnUpdateFound(Descriptor(46));
    ASSERT_TRUE(m_loop.RunUntil(
        [&] {
            std::error_code error;
            return fs::file_size(m_folder + "kv2007_00_46.deb", error) >= bytes.size() / 2;
        },
        10000));
    EXPECT_TRUE(service.IsUpdateDownloadRunning());
    EXPECT_FALSE(service.IsUpdateDownloadStopping());
    const auto start = std::chrono::steady_clock::now();
    service.StopUpdateDownload();
    EXPECT_TRUE(service.IsUpdateDownloadStopping());
    // While a stop is under way the check command stays disabled, so a second run cannot start on
    // top of the one that is ending.
    EXPECT_FALSE(service.IsCheckCommandEnabled());
    service.JoinWorkers();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The worker has been joined, but what it queued for the user interface still has to run
    // before the settings are looked at.
    m_loop.RunPending();
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_TRUE(theAppSettings.updateFile.empty());
}

TEST_F(UpdateDownload, AtExitAChangedFileIsRefusedAndForgotten)
{
    const std::string bytes = Package("9.00.47", 2 << 20);
    Publish(47, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    CUpdateService service(MakeSetup());
    Download(service, 47);
    const std::string path = theAppSettings.updateFile;
    ASSERT_FALSE(path.empty());
    {
        // Opening for both reading and writing keeps the content, so one byte is replaced and the
        // size stays the same. A look at the size or at the file's existence would not notice; the
        // content has to be checked again at exit.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1000);
        file.put('!');
    }
    service.InstallPendingUpdateAtExit();
    EXPECT_TRUE(launched.empty());
    // A refused file is forgotten as well, so it is not tried again at the next exit.
    EXPECT_TRUE(theAppSettings.updateFile.empty());
}

TEST_F(UpdateDownload, TheCloseQuestionSetsTheInstallOrForgetsTheFile)
{
    const std::string bytes = Package("9.00.48", 2 << 20);
    Publish(48, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    m_dialogs.install = false; // "Start installation after closing" unticked
    // The answer and the "don't show again" tick act separately: Yes sets the install, the tick
    // forgets the file. In the last row both happen, so the install flag is set but there is no
    // file left to launch.
    struct Case {
        int answer;
        bool dontShow;
        bool install;
        bool kept;
    } cases[] = {{Msg::IdYes, false, true, true}, {Msg::IdNo, false, false, true}, {Msg::IdNo, true, false, false},
                 {Msg::IdYes, true, true, false}};
    for (const Case& c : cases) {
        // The service, the folder and the stored state all carry over what the last row chose, so
        // each is started afresh. Emptying the folder also keeps the download from having to take
        // another name.
        theAppSettings.updateFile.clear();
        GetSettingsFileState().installUpdateAtExit = false;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        CUpdateService service(MakeSetup());
        Download(service, 48);
        ASSERT_FALSE(theAppSettings.updateFile.empty());
        ASSERT_FALSE(service.IsInstallAtExit());

        // Created only after Download, so the offer was still answered by the fixture's host. It
        // takes over the whole question and not just its text, because the tick and its key are
        // what this test is about.
        class CAnswers : public CTestMessageHost
        {
        public:
            CAnswer Ask(const CQuestion& question) override
            {
                asked.push_back(question);
                return answer;
            }
            std::vector<CQuestion> asked;
            CAnswer answer;
        } answers;
        answers.answer = {c.answer, c.dontShow};
        service.OfferPendingUpdateInstall();
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text,
                  "New Korvane update has been downloaded, but not installed.\nStart installation after closing Korvane?");
        // A key must be given, as the tick needs a name under which the choice can be remembered.
        EXPECT_FALSE(answers.asked[0].dontAskKey.empty());
        EXPECT_EQ(service.IsInstallAtExit(), c.install) << c.answer << c.dontShow;
        EXPECT_EQ(!theAppSettings.updateFile.empty(), c.kept) << c.answer << c.dontShow;
        service.InstallPendingUpdateAtExit();
        // && binds tighter than the conditional, so one launch is expected only when the install
        // is chosen and the file is still known. The list is cleared for the next row.
        EXPECT_EQ(launched.size(), c.install && c.kept ? 1u : 0u) << c.answer << c.dontShow;
        launched.clear();
    }
}

TEST_F(UpdateDownload, AMissingFolderIsReportedAndTheFolderDialogOffered)
{
    const std::string bytes = Package("9.00.43", 1 << 20 | 1);
    Publish(43, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    // This folder is never created. The service must report that and ask for another instead of
    // making it.
    theAppSettings.updatesDir = m_scratch.Path() + "gone";
    const std::string chosen = m_scratch.Path() + "chosen";
    fs::create_directories(chosen);
    m_dialogs.chosen = chosen;
    CUpdateService service(MakeSetup());
    Download(service, 43);
    ASSERT_GE(questions.size(), 2u);
    EXPECT_EQ(questions[1], "Directory " + m_scratch.Path() + "gone does not exist.");
    EXPECT_EQ(m_dialogs.offered, std::vector<std::string>{fs::temp_directory_path().string()});
    // The chosen folder comes without a closing slash, so the service has to add one before the
    // file name.
    EXPECT_EQ(theAppSettings.updateFile, chosen + "/kv2007_00_43.deb");
    // The folder picked in the dialog serves this download only and does not replace the one in
    // the settings.
    EXPECT_EQ(theAppSettings.updatesDir, m_scratch.Path() + "gone");
}

TEST_F(UpdateDownload, AStaleDownloadIsForgottenAtStartUp)
{
    // The running release is 20070042. An equal or lower stored version is stale and dropped, and
    // 20070043 is kept; 90042 is lower as a number and goes too.
    struct Case {
        unsigned version;
        bool kept;
    } cases[] = {{2007u * 10000 + 42, false}, {2007u * 10000 + 41, false}, {2007u * 10000 + 43, true}, {90042, false}};
    for (const Case& c : cases) {
        // No such file is created here, so the outcome rests on the stored version and not on what
        // is in the folder.
        theAppSettings.updateFile = m_folder + "kv2007_00_43.deb";
        theAppSettings.updateVersion = c.version;
        theAppSettings.checkUpdatesOnStart = 0;
        // With the last message dated now and the check switched off, start-up has no reason to go
        // to the network.
        theAppSettings.lastUpdateMessageTime = static_cast<int>(CTime::GetCurrentTime().GetTime());
        CUpdateService service(MakeSetup());
        service.RunStartupChecks(CTime::GetCurrentTime());
        EXPECT_EQ(!theAppSettings.updateFile.empty(), c.kept) << c.version;
        service.JoinWorkers();
    }
}

TEST(UpdateNames, MakeUniqueFileNameTakesTheFirstFreeMark)
{
    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kvunique"));
    const std::string dir = scratch.Path();
    auto touch = [&](const std::string& name) { std::ofstream(dir + name) << "x"; };
    // A long stem has its last character replaced, while a short one such as "abcdefg" gets a mark
    // added. The wanted name itself is not tried first: with nothing taken, "_43" still becomes
    // "_41", and it comes out as "_43" only when 1 and 2 are gone. After 8 the marks go on with A.
    struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* expected; // empty: none free
    } cases[] = {
        {"kv2007_00_43.deb", {}, "kv2007_00_41.deb"},
        {"kv2007_00_43.deb", {"kv2007_00_41.deb", "kv2007_00_42.deb"}, "kv2007_00_43.deb"},
        {"short.deb", {}, "short1.deb"},
        {"abc.deb", {}, "abc1.deb"},
        {"abcdefg.deb", {"abcdefg1.deb"}, "abcdefg2.deb"},
        {"noext", {}, "noext1"},
        {"kv2007_00_43.deb", {"kv2007_00_41.deb", "kv2007_00_42.deb", "kv2007_00_43.deb", "kv2007_00_44.deb",
                              "kv2007_00_45.deb", "kv2007_00_46.deb", "kv2007_00_47.deb", "kv2007_00_48.deb"},
         "kv2007_00_4A.deb"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const std::string& name : c.taken)
            touch(name);
        EXPECT_EQ(MakeUniqueFileName(dir + c.name), *c.expected ? dir + c.expected : "") << c.name;
    }
    // Every mark taken: no name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Takes each of the 33 marks in turn, 1 to 8 and A to Y. With none left the result is an empty
    // string and not an endless search.
    for (const char* mark = "12345678ABCDEFGHIJKLMNOPQRSTUVWXY"; *mark; ++mark)
        touch(std::string("kv2007_00_4") + *mark + ".deb");
    EXPECT_EQ(MakeUniqueFileName(dir + "kv2007_00_43.deb"), "");
    scratch.Remove();
}

TEST(UpdateNames, APackageVersionIsNewerByItsNumbers)
{
    // Parts are compared as numbers, so "9.0.43" equals "9.00.43" and a closing ".0" adds nothing.
    // The first difference decides: "9.00.41-7" loses at 41 before its revision is reached, while
    // "9.00.42-1" wins by its revision. Versions with an epoch, a tilde, an empty part or a number
    // too large are refused, since not newer is the answer that installs nothing.
    struct Case {
        const char* version;
        bool newer; // than 9.00.42
    } cases[] = {
        {"9.00.43", true},     {"9.0.43", true},     {"10.0", true},       {"9.00.42-1", true},
        {"9.00.42", false},    {"9.0.42.0", false},  {"9.00.41", false},   {"9.00.41-7", false},
        {"1:9.00.50", false},  {"9.00.43~rc1", false}, {"9..43", false},   {"", false},
        {"99999999999.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerPackageVersion(c.version, "9.00.42"), c.newer) << c.version;
}

TEST(UpdateNames, TheStartUpCheckIsDueAfterWholeDays)
{
    const CTime now(2000000000u);
    // A check is due once the full period has passed, to the second: 6 days and 23 hours are
    // 601200 seconds, short of the 604800 in seven days. A check that was never made is due at
    // once.
    struct Case {
        long long age; // seconds; -1 for never
        int period;
        bool due;
    } cases[] = {
        {-1, 7, true},
        {6 * 86400 + 23 * 3600, 7, false},
        {7 * 86400, 7, true},
        {86400 - 1, 1, false},
        {86400, 1, true},
        {99 * 86400 + 86399, 100, false},
        {100 * 86400, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateCheckDue(c.age < 0 ? CTime() : CTime(static_cast<DWORD>(now.GetTime() - c.age)), c.period, now),
                  c.due)
            << c.age << " " << c.period;
}

} // namespace

namespace {

TEST(UpdateSignature, TheInstalledKeyAloneIsTaken)
{
    const std::string bytes = "a release\n";
    const fs::path file = UpdateKeys::other.folder / "release.bin";
    gnupg_test::WriteFile(file, bytes);
    CUpdateSigningKey installed;
    std::string error;
    ASSERT_TRUE(ReadUpdateSigningKey(UpdateKeys::keyFile, installed, error)) << error;
    // A packager's file names no fingerprint, so the file has to hold exactly one key for the
    // maker to be known.
    EXPECT_TRUE(installed.fingerprint.empty()) << "the file's one key is the maker's";
    CUpdateSignatureCheck check(installed);
    EXPECT_TRUE(check.Verify(file.string(), UpdateKeys::Sign(UpdateKeys::pinned, bytes), error)) << error;
    error.clear();
    EXPECT_FALSE(check.Verify(file.string(), UpdateKeys::Sign(UpdateKeys::other, bytes), error));
    // Either reason is accepted, as both refuse the file; which one appears depends on how the
    // signature check fails.
    EXPECT_TRUE(error == "The file's signature is not valid." || error == "The file is not signed by the maker's key.")
        << error;

    // A key file holding two keys names none of them.
    const fs::path both = UpdateKeys::other.folder / "both.asc";
    // Two armoured blocks in a row make one readable file, so reading succeeds below and the
    // refusal comes only from Verify.
    gnupg_test::WriteFile(both, installed.armoredPublicKey + gnupg_test::ReadFile(UpdateKeys::keyFile + ".other"));
    CUpdateSigningKey two;
    ASSERT_TRUE(ReadUpdateSigningKey(both.string(), two, error));
    CUpdateSignatureCheck twoKeys(two);
    error.clear();
    // The signature is by a key that is in the file, and it is refused all the same: with two keys
    // present there is no telling which is the maker's.
    EXPECT_FALSE(twoKeys.Verify(file.string(), UpdateKeys::Sign(UpdateKeys::pinned, bytes), error));
    EXPECT_EQ(error, "The signing key could not be read.");

    // A key whose fingerprint is not the pinned one is not taken at all.
    CUpdateSigningKey wrong = UpdateKeys::key;
    // The key material is still the one that made the signature, so the mismatched fingerprint
    // alone causes the refusal.
    wrong.fingerprint = UpdateKeys::other.fingerprint;
    CUpdateSignatureCheck mismatched(wrong);
    error.clear();
    EXPECT_FALSE(mismatched.Verify(file.string(), UpdateKeys::Sign(UpdateKeys::pinned, bytes), error));
    EXPECT_EQ(error, "The signing key could not be read.");

    // A path that does not exist and one that is a directory both have to fail the read and leave
    // the key unset.
    for (const std::string& missing : {std::string("/nonexistent/update-signing-key.asc"), std::string("/tmp")}) {
        CUpdateSigningKey none;
        EXPECT_FALSE(ReadUpdateSigningKey(missing, none, error)) << missing;
        EXPECT_FALSE(none.IsSet());
    }
}

// An installation without the maker's key asks the site nothing and downloads nothing.
TEST_F(UpdateDownload, WithoutAnInstalledKeyThereAreNoUpdates)
{
    const std::string bytes = Package("9.00.43", 1 << 20 | 7);
    Publish(43, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    setenv("KORVANE_UPDATE_KEY", (m_scratch.Path() + "no-key.asc").c_str(), 1);
    CUpdateService service(MakeSetup());
    EXPECT_FALSE(service.AreUpdatesAvailable());
    // The argument tells whether the check is automatic. Started by hand, it owes the user an
    // explanation, and so one notice is expected.
    service.StartUpdateCheck(false);
    EXPECT_FALSE(service.IsUpdateCheckRunning());
    m_loop.RunPending();
    ASSERT_EQ(m_messages.notices.size(), 1u);
    EXPECT_EQ(m_messages.notices[0].second, "Updates are not available for this installation.");
    service.StartUpdateCheck(true);
    m_loop.RunPending();
    EXPECT_EQ(m_messages.notices.size(), 1u) << "the start-up check says nothing";
    // Starts the download directly, without the offer, to show that this entry also needs the key.
    // The installer and its signature are on the site, so the empty request log below cannot be
    // put down to missing pages.
    service.StartUpdateDownload(Descriptor(43), m_folder + "kv2007_00_43.deb");
    EXPECT_FALSE(service.IsUpdateDownloadRunning());
    m_loop.RunPending();
    EXPECT_TRUE(m_server.Requests().empty()) << ::testing::PrintToString(m_server.Requests());
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_TRUE(theAppSettings.updateFile.empty());

    // The key where the packager put it makes them available.
    setenv("KORVANE_UPDATE_KEY", UpdateKeys::keyFile.c_str(), 1);
    // A second service is built after the variable points to the real key, and the same published
    // release now goes through.
    CUpdateService installed(MakeSetup());
    EXPECT_TRUE(installed.AreUpdatesAvailable());
    Download(installed, 43);
    EXPECT_EQ(theAppSettings.updateFile, m_folder + "kv2007_00_43.deb");
}

// Names in the updates folder (the temporary folder, as the folder dialog offers it, is shared)
// that someone made links: the download and its signature go to names that are free, and what
// the links point to is neither written nor made.
TEST_F(UpdateDownload, NamesTakenByLinksAreNotFollowed)
{
    const std::string bytes = Package("9.00.43", 1 << 20 | 3);
    Publish(43, bytes, UpdateKeys::Sign(UpdateKeys::pinned, bytes));
    const std::string outside = m_scratch.Path() + "outside/";
    fs::create_directories(outside);
    gnupg_test::WriteFile(outside + "precious", "precious");
    // The marks are ruled out one by one. "_43" is a link to an existing file, "_41" is free but
    // the name for its signature is a link, and "_42" is a link whose target does not exist; "_44"
    // is the first with both names free.
    fs::create_symlink(outside + "precious", m_folder + "kv2007_00_43.deb");
    fs::create_symlink(outside + "made.sig", m_folder + "kv2007_00_41.deb.sig");
    // The target is relative to the folder that holds the link, so it leads to outside/made, which
    // does not exist. A test that follows links would call this name free, and writing to it would
    // create the file outside.
    fs::create_symlink("../outside/made", m_folder + "kv2007_00_42.deb");
    CUpdateService service(MakeSetup());
    Download(service, 43);
    EXPECT_EQ(theAppSettings.updateFile, m_folder + "kv2007_00_44.deb")
        << ::testing::PrintToString(questions);
    EXPECT_EQ(gnupg_test::ReadFile(m_folder + "kv2007_00_44.deb"), bytes);
    EXPECT_EQ(gnupg_test::ReadFile(outside + "precious"), "precious");
    std::vector<std::string> outsideFiles;
    for (const auto& entry : fs::directory_iterator(outside))
        outsideFiles.push_back(entry.path().filename().string());
    // The listing shows what the content check above cannot: that neither "made" nor "made.sig"
    // came into being.
    EXPECT_EQ(outsideFiles, std::vector<std::string>{"precious"});
    // The link itself must also still be there, neither removed nor replaced by the download.
    EXPECT_TRUE(fs::is_symlink(m_folder + "kv2007_00_43.deb"));
}

} // namespace
