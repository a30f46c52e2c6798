// An Attachment item's file encrypted and decrypted with PGP in the running program, driven by
// real X input from the item's right-click menu: the recipients dialog chooses the user's key,
// the saved file is what the user's gpg decrypts, and after a restart the ".pgp" file offers
// decrypting, which gives the first bytes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "ScopedGnuPgHome.h"

using namespace program_test;

namespace {

constexpr char kRawFigures[] = "region;sales\r\nnorth;1200\r\n\0south;900\r\n";
const std::string kFigures(kRawFigures, sizeof kRawFigures - 1);

bool ReadFigures(const std::string& file, CAttachmentItemFile& figures)
{
    std::vector<CAttachmentItemFile> items;
    if (!ReadTopLevelAttachmentItems(file, items))
        return false;
    for (const CAttachmentItemFile& item : items)
        if (item.caption == "Figures") {
            figures = item;
            return true;
        }
    return false;
}

// The item's right-click menu on the selector's second line (after a click that opens the item,
// when asked), then its n-th entry.
void ChooseMenuEntry(const CProgramSession& run, int entry, bool openFirst)
{
    const std::string w = std::to_string(run.window);
    if (openFirst) {
        EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
        WaitForQuiet();
    }
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 3"));
    WaitForQuiet();
    std::string keys = "key";
    for (int i = 0; i <= entry; ++i)
        keys += " Down";
    EXPECT_TRUE(RunXDo(keys + " Return"));
    WaitForQuiet();
}

} // namespace

TEST(ProgramAttachmentPgp, AnAttachmentItemIsEncryptedFromItsMenuForGpgAndDecryptedAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CScopedGnuPgHome keys("Ada Owner <ada@example.org>", "Ben Other <ben@example.org>");
    CProgramSession run("kv-attachpgp-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendAttachmentItemToFile(file, "Figures", "figures.csv", kFigures));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    // "&Open...", "Save &As...", "PGP Encr&ypt..." of the open item.
    ChooseMenuEntry(run, 2, true);
    const Window chooser = run.WaitFor("Korvane - Key Selection Dialog", std::chrono::seconds(15));
    ASSERT_NE(chooser, 0u) << "the recipients dialog did not open";
    WaitForQuiet();
    // Ada's key is the first line; space ticks it.
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet();
    SaveWindowShot("KV_ATTACH_PGP_KEYS_SHOT", chooser);
    EXPECT_TRUE(RunXDo("key alt+o"));
    WaitForQuiet();
    SaveWindowShot("KV_ATTACH_PGP_ENCRYPTED_SHOT", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CAttachmentItemFile figures;
    ASSERT_TRUE(ReadFigures(file, figures));
    EXPECT_EQ(figures.fileName, "figures.csv.pgp");
    EXPECT_EQ(figures.bytes.find("north"), std::string::npos) << "saved encrypted";
    const std::filesystem::path sealed = run.folders.Base() / "figures.csv.pgp";
    const std::filesystem::path opened = run.folders.Base() / "figures.csv";
    gnupg_test::WriteFile(sealed, figures.bytes);
    ASSERT_EQ(keys.own.RunGpg({"--output", opened.string(), "--decrypt", sealed.string()}), 0);
    EXPECT_EQ(gnupg_test::ReadFile(opened), kFigures) << "Ada's gpg reads the saved file";

    // After a restart the same place holds "PGP &Decrypt...", also for the item's line alone.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    ChooseMenuEntry(run, 2, false);
    SaveWindowShot("KV_ATTACH_PGP_DECRYPTED_SHOT", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_TRUE(ReadFigures(file, figures));
    EXPECT_EQ(figures.fileName, "figures.csv");
    EXPECT_EQ(figures.bytes, kFigures);
}
