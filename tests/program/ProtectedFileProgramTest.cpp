// A protected root data file: the program asks for its password at start, opens the tree and
// writes it protected again at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The model before Xlib, whose macros clash with its names.
#include "crypto/Des.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"

#include "ProgramDriver.h"

using namespace program_test;

namespace {

constexpr const char* kPhrase = "ZEBRA-PHRASE-7731";

// "Overview.kvb" in folder, protected with the password (none: clear), holding one note with the
// phrase.
void MakeProtectedRoot(const std::filesystem::path& folder, const char* password)
{
    static CGlobalData context;
    SetThreadContext(&context);
    RegisterDataFileKinds();
    RegisterDocumentModel();
    RegisterDesBodyCipher();
    CRootFileData root;
    root.SetPath((folder / "Overview.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    auto* note = new CDocData;
    note->SetCaption("Kept");
    note->InsertTextAt(0, kPhrase);
    root.AppendChild(note);
    if (password) {
        root.SetPassword(password);
        root.SetFileFlag(FDF_ENCRYPTED, true);
    }
    ASSERT_EQ(root.Save(true), 0);
    root.Close(false);
    SetThreadContext(nullptr);
}

// A dialog of the program with the caption that is not one of those seen before, waited for.
Window WaitForNewDialog(CProgramSession& run, const std::string& caption, std::vector<Window>& seen,
                        std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::vector<Window> found;
        CollectShownWindows(run.display, DefaultRootWindow(run.display), caption, run.pid, true, found);
        for (Window window : found)
            if (std::find(seen.begin(), seen.end(), window) == seen.end()) {
                seen.push_back(window);
                WaitForFocusIn(run.display, window, std::chrono::seconds(3));
                return window;
            }
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// The program's main window, once it is shown: its caption, and no dialog.
Window WaitForMainWindow(CProgramSession& run, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::vector<Window> dialogs, windows;
        CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, true, dialogs);
        CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, false, windows);
        if (dialogs.empty() && !windows.empty())
            return windows.front();
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

bool ProtectedEverywhere(const std::filesystem::path& folder)
{
    bool protectedAll = true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && ReadText(entry.path()).find(kPhrase) != std::string::npos) {
            ADD_FAILURE() << entry.path() << " holds the phrase in the clear";
            protectedAll = false;
        }
    return protectedAll;
}

// Types into the window once it has the keys and rests, then presses Return on its own once the
// typed text shows (in one chained call the keys came twice).
bool TypeInto(CProgramSession& run, Window window, const std::string& text)
{
    const bool focused = XDo("windowfocus --sync " + std::to_string(window)) &&
                         WaitForFocusIn(run.display, window, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    const bool typed = XDoUntilRedrawn(run.display, window, "type --delay 80 '" + text + "'");
    return focused && typed && RunXDo("key Return");
}

} // namespace

TEST(ProgramProtectedFile, ThePasswordAskedAtStartOpensTheRootWhichStaysProtected)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-protected-");
    const CProgramFolders& folders = run.folders;
    MakeProtectedRoot(folders.Data(), "SECRET");
    ASSERT_EQ(ReadText(folders.Data() / "Overview.kvb").find(kPhrase), std::string::npos);

    ASSERT_TRUE(run.Start({}, false, "Korvane"));
    std::vector<Window> seen;
    const Window question = WaitForNewDialog(run, "Korvane", seen);
    ASSERT_NE(question, 0u) << "no password question at start";
    EXPECT_TRUE(TypeInto(run, question, "secret")); // the password is kept in capitals
    const Window window = WaitForMainWindow(run);
    ASSERT_NE(window, 0u) << "the main window did not open after the password";
    WaitForQuiet();
    ASSERT_TRUE(run.Close(window));

    // Saved at the end, still protected: the phrase is nowhere in the clear.
    EXPECT_TRUE(ProtectedEverywhere(folders.Data()));
}

TEST(ProgramProtectedFile, EncryptTakesThePasswordTwiceInCapitalsAndReopeningAsksForIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-encrypt-");
    MakeProtectedRoot(run.folders.Data(), nullptr);
    // The skill level that shows Encrypt in the File menu.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start());
    WaitForQuiet();
    const std::string main = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("mousemove --window " + main + " 400 300 key alt+f"));
    ASSERT_TRUE(RunXDo("key y"));
    const Window dialog = run.WaitFor("Enter password...");
    ASSERT_NE(dialog, 0u) << "Encrypt opened no password dialog";
    SaveWindowShot("KV_SHOT_ENCRYPTOR", dialog);

    // Each refusal is a message captioned "Encryption" over the dialog, which stays open with the
    // focus in the password field.
    std::vector<Window> messages;
    const auto enterBoth = [&](const std::string& password, const std::string& confirmation) {
        return RunXDo("key ctrl+a type --delay 60 '" + password + "'") && RunXDo("key Tab ctrl+a") &&
               RunXDo("type --delay 60 '" + confirmation + "'") && RunXDo("key Return");
    };
    const std::string tooLong = "abcdefghijklmnopqrstuv"; // 22 characters
    ASSERT_TRUE(enterBoth(tooLong, tooLong));
    const Window lengthMessage = WaitForNewDialog(run, "Encryption", messages);
    ASSERT_NE(lengthMessage, 0u) << "22 characters were taken";
    SaveWindowShot("KV_SHOT_ENCRYPTION_MESSAGE", lengthMessage);
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(enterBoth("secret", "secrex"));
    ASSERT_NE(WaitForNewDialog(run, "Encryption", messages), 0u) << "different passwords were taken";
    ASSERT_TRUE(RunXDo("key Return"));

    // Lower case in one field and capitals in the other agree: letters become capitals as typed.
    ASSERT_TRUE(enterBoth("secret", "SECRET"));
    WaitForState([&] { return !FindWindow(run.display, DefaultRootWindow(run.display), "Enter password...", run.pid); },
                 std::chrono::seconds(10));
    EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Enter password...", run.pid), 0u);
    EXPECT_EQ(WaitForNewDialog(run, "Encryption", messages, std::chrono::seconds(2)), 0u)
        << "the passwords were refused";
    WaitForQuiet();
    // Protected at once, not only at the end.
    EXPECT_TRUE(ProtectedEverywhere(run.folders.Data()));
    // The File menu of a protected file opens without a failed check of the toolkit.
    ASSERT_TRUE(RunXDo("mousemove --window " + main + " 400 300 key alt+f"));
    ASSERT_TRUE(RunXDo("key Escape"));
    std::vector<Window> checks;
    EXPECT_EQ(WaitForNewDialog(run, "korvane", checks, std::chrono::seconds(2)), 0u) << "wx reported a failed check";
    ASSERT_TRUE(run.Close());

    // Reopened, the file asks for its password: a wrong one is refused and the program, without
    // its root file, ends; the right one opens it.
    run.placeWindow = false;
    ASSERT_TRUE(run.Start({}, false, "Korvane"));
    std::vector<Window> seen;
    const Window question = WaitForNewDialog(run, "Korvane", seen);
    ASSERT_NE(question, 0u) << "no password question on reopening";
    SaveWindowShot("KV_SHOT_FILE_PASSWORD", question);
    EXPECT_TRUE(TypeInto(run, question, "wrong"));
    const Window refusal = WaitForNewDialog(run, "Korvane", seen);
    ASSERT_NE(refusal, 0u) << "a wrong password was not refused";
    SaveWindowShot("KV_SHOT_WRONG_PASSWORD", refusal);
    ASSERT_TRUE(RunXDo("key Return"));
    int status = 0;
    ASSERT_TRUE(WaitForExit(run.pid, status, std::chrono::seconds(30))) << "the program went on without its file";
    run.pid = 0;

    seen.clear(); // the new program's windows may take the ids of the old one's
    ASSERT_TRUE(run.Start({}, false, "Korvane"));
    const Window again = WaitForNewDialog(run, "Korvane", seen);
    ASSERT_NE(again, 0u) << "no password question on the next start";
    EXPECT_TRUE(TypeInto(run, again, "secret"));
    const Window window = WaitForMainWindow(run);
    ASSERT_NE(window, 0u) << "the right password did not open the file";
    WaitForQuiet();
    ASSERT_TRUE(run.Close(window));
    EXPECT_TRUE(ProtectedEverywhere(run.folders.Data()));
}
