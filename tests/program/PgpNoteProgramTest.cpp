// A note encrypted with PGP in the running program, driven by real X input: the note's Encrypt
// dialog offers PGP when GnuPG works, and the recipients dialog chooses the key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GnuPgHome.h"

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr const char* kPhrase = "MAPLE-QUARTZ-2290";

// The GnuPG home the program finds in GNUPGHOME for the span of a test.
class CScopedGnuPgHome
{
public:
    CScopedGnuPgHome()
    {
        own.Make("Ada Owner <ada@example.org>", "");
        other.Make("Ben Other <ben@example.org>", "");
        own.ImportFrom(other);
        const char* previous = std::getenv("GNUPGHOME");
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        setenv("GNUPGHOME", own.folder.c_str(), 1);
    }
    ~CScopedGnuPgHome()
    {
        if (m_hadPrevious)
            setenv("GNUPGHOME", m_previous.c_str(), 1);
        else
            unsetenv("GNUPGHOME");
        own.Remove();
        other.Remove();
    }
    gnupg_test::CGnuPgHome own, other;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace

TEST(ProgramPgpNote, ANoteIsEncryptedThroughThePgpChoiceAndTheRecipientsDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CScopedGnuPgHome keys;
    CProgramSession run("kv-pgp-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", std::string("to Ada: ") + kPhrase));
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "\r\n[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Lines: the root, Alpha. File, Encrypt...: the PGP choice, OK.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("key alt+f"));
    EXPECT_TRUE(RunXDo("key y"));
    const Window encrypt = run.WaitFor("Encrypt", std::chrono::seconds(10));
    ASSERT_NE(encrypt, 0u) << "the Encrypt dialog did not open";
    SaveWindowShot("KV_PGP_ENCRYPT_SHOT", encrypt);
    // Alt+P reaches the PGP choice first (the permanent box shares the letter); space takes it.
    EXPECT_TRUE(RunXDo("key alt+p"));
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet();
    SaveWindowShot("KV_PGP_CHOICE_SHOT", encrypt);
    EXPECT_TRUE(RunXDo("key alt+o"));

    // The recipients: Ada's key is the first line; space ticks it.
    const Window chooser = run.WaitFor("Korvane - Key Selection Dialog", std::chrono::seconds(15));
    ASSERT_NE(chooser, 0u) << "the recipients dialog did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet();
    SaveWindowShot("KV_PGP_KEYS_SHOT", chooser);
    EXPECT_TRUE(RunXDo("key alt+o"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // Saved as a PGP message that Ada's gpg opens.
    const std::string text = ReadNoteText(file, "Alpha");
    ASSERT_EQ(text.rfind("-----BEGIN PGP MESSAGE-----", 0), 0u) << text;
    EXPECT_EQ(text.find(kPhrase), std::string::npos);
    std::string message = text.substr(0, text.find("-----END PGP MESSAGE-----") + 25);
    for (char& c : message)
        if (c == '\r')
            c = '\n';
    const std::filesystem::path armour = run.folders.Base() / "note.asc";
    const std::filesystem::path clear = run.folders.Base() / "note.txt";
    gnupg_test::WriteFile(armour, message);
    ASSERT_EQ(keys.own.RunGpg({"--output", clear.string(), "--decrypt", armour.string()}), 0);
    EXPECT_EQ(gnupg_test::ReadFile(clear), std::string("to Ada: ") + kPhrase);
}
