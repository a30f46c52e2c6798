// A protected root data file: the program asks for its password at start, opens the tree and
// writes it protected again at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The model before Xlib, whose macros clash with its names.
#include "crypto/Des.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"

#include "ProgramDriver.h"

using namespace program_test;

namespace {

constexpr const char* kPhrase = "ZEBRA-PHRASE-7731";


// "Overview.kvb" in folder, protected with the password, holding one note with the phrase.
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
    root.SetPassword(password);
    root.SetFileFlag(FDF_ENCRYPTED, true);
    ASSERT_EQ(root.Save(true), 0);
    root.Close(false);
    SetThreadContext(nullptr);
}

// Types into the window, then presses Return on its own (in one chained call the keys came twice).
bool TypeInto(Window window, const std::string& text)
{
    const bool typed = std::system(("xdotool windowfocus --sync " + std::to_string(window) + " sleep 1 type --delay 80 '" +
                                    text + "' >/dev/null 2>&1")
                                       .c_str()) == 0;
    return typed && std::system("sleep 0.5; xdotool key Return >/dev/null 2>&1") == 0;
}

} // namespace

TEST(ProgramProtectedFile, ThePasswordAskedAtStartOpensTheRootWhichStaysProtected)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-protected-");
    const CProgramFolders& folders = run.folders;
    MakeProtectedRoot(folders.Data(), "SECRET");
    ASSERT_EQ(ReadText(folders.Data() / "Overview.kvb").find(kPhrase), std::string::npos);

    ASSERT_TRUE(run.Start({}, false, "Password")) << "no password question at start";
    EXPECT_TRUE(TypeInto(run.window, "secret")); // the password is kept in capitals
    const Window window = run.WaitFor("Korvane", std::chrono::seconds(60));
    ASSERT_NE(window, 0u) << "the main window did not open after the password";
    WaitForQuiet();
    ASSERT_TRUE(run.Close(window));

    // Saved at the end, still protected: the phrase is nowhere in the clear.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.Data())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadText(entry.path()).find(kPhrase), std::string::npos) << entry.path();
        }
    }
}
