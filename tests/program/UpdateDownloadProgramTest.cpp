// The start-up check of the running program, with the maker's key installed as a packager does,
// finds an update on a loopback site; Yes, a folder that is gone, the folder dialog and the
// download follow, and a file signed by any key but the maker's is refused and removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "app/LoopbackHttpServer.h"
#include "support/GnuPgHome.h"

namespace {

namespace fs = std::filesystem;
using namespace program_test;

// Two separate key homes play the parts: the program is given the maker's public key, while the
// package on the site is signed by the stranger. The dialogs are then answered in the order they
// appear, each awaited by its title before a key is sent, up to the error that ends the download.
TEST(UpdateDownloadProgram, TheFoundUpdateIsDownloadedAndAForeignSignatureRefused)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    gnupg_test::CGnuPgHome maker, stranger;
    maker.Make("The Maker <releases@example.org>", "");
    const std::string makerKey = (maker.folder / "update-signing-key.asc").string();
    ASSERT_EQ(maker.RunGpg({"--armor", "--output", makerKey, "--export", maker.fingerprint}), 0);
    stranger.Make("Not The Maker <stranger@example.org>", "");
    // 2 << 20 is 2,097,152, so the package is 2 MiB of the letter k.
    const std::string bytes(2 << 20, 'k');
    const fs::path file = stranger.folder / "kv2007_00_43.deb";
    gnupg_test::WriteFile(file, bytes);
    // The signature is a real one over these very bytes, so the signer's key is the one thing
    // wrong with it.
    ASSERT_EQ(stranger.RunGpg({"--pinentry-mode", "loopback", "--passphrase", "", "--detach-sign", "--output",
                               file.string() + ".sig", file.string()}),
              0);
    CLoopbackHttpServer site;
    site.SetPage("/ftp/kv/2007/kv2007_00_43.deb", {200, bytes});
    site.SetPage("/ftp/kv/2007/kv2007_00_43.deb.sig", {200, gnupg_test::ReadFile(file.string() + ".sig")});
    // Set before the start, so that the program started next can inherit them.
    setenv("KV_PROGRAM_UPDATE_SITE", site.Address().c_str(), 1);
    setenv("KORVANE_UPDATE_KEY", makerKey.c_str(), 1);

    CProgramSession run("kv-update-");
    const fs::path chosen = run.folders.Base() / "chosen";
    fs::create_directories(chosen);
    // "gone" is never created, which brings up the warning and then the folder dialog.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCheckUpdatesOnStart=1\r\nUpdatesDir=" << (run.folders.Base() / "gone").string() << "\r\n";
    // The result is kept rather than asserted here: a failed ASSERT leaves the test at once, and
    // the two variables would stay set for later tests in this process.
    const bool started = run.Start();
    unsetenv("KV_PROGRAM_UPDATE_SITE");
    unsetenv("KORVANE_UPDATE_KEY");
    ASSERT_TRUE(started) << "the main window did not appear";

    const Window found = run.WaitFor("New update found", std::chrono::seconds(30));
    ASSERT_NE(found, 0u) << "the start-up check offered nothing";
    RunXDo("key Return"); // Yes
    const Window warning = run.WaitFor("Warning");
    ASSERT_NE(warning, 0u) << "the missing folder was not reported";
    RunXDo("key Return");
    const Window folderDialog = run.WaitFor("Choose directory to store the downloaded update");
    ASSERT_NE(folderDialog, 0u);
    // Selects what the dialog's box already holds, so the typed path replaces it.
    RunXDo("key ctrl+a");
    RunXDo("type --delay 15 " + chosen.string());
    RunXDo("key Return");
    const Window failed = run.WaitFor("Error", std::chrono::seconds(30));
    ASSERT_NE(failed, 0u) << "no failure was shown";
    RunXDo("key Return");

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(chosen))
        left.push_back(entry.path().filename().string());
    // Neither the package nor its signature may stay in the chosen folder.
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    const std::vector<std::string> requests = site.Requests();
    // Shows that the program got as far as asking for the signature, so the error did not come
    // from an earlier step.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "GET /ftp/kv/2007/kv2007_00_43.deb.sig"), requests.end())
        << ::testing::PrintToString(requests);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    std::ifstream ini(run.folders.Data() / "KV.INI", std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    // Searched as a prefix: an entry for chosen/kv2007_00_43.deb would be found too.
    EXPECT_EQ(settings.find("UpdateFile=" + chosen.string()), std::string::npos);
    stranger.Remove();
    maker.Remove();
}

} // namespace
