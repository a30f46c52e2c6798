/*
 * Opens real input dialogs and checks what they leave behind: their place in the registry store
 * and their result and history. Each test points the store at a temporary folder and sets a static
 * show hook, which acts as the user while DoModal blocks. The hook therefore has to be set before
 * DoModal, and it must press a button for the call to return. Places are read back from the store
 * through Edge.
 */
#include "foundation/ui/FixPosDialog.h"
#include "foundation/ui/dString.h"
#include "platform/Registry.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/display.h>

#include <filesystem>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FixPosDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "kvdlgposXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        SetRegistryStorePath((m_folder / "registry").string());
    }
    void TearDown() override
    {
        // The hook is static and outlasts the dialog it was set for, so it is cleared before the
        // next test.
        CdString::SetShowHook(nullptr);
        SetRegistryStorePath({});
        fs::remove_all(m_folder);
    }
    // Opens a one-line input, moves it to `to` when given, and answers where it opened.
    wxPoint OpenInput(bool& restored, const wxPoint* to = nullptr)
    {
        wxPoint opened;
        CdString input("Name of the new topic:", "Letters", "Korvane", false, nullptr);
        CdString::SetShowHook([&](CdString& shown) {
            WaitUntilPlaced(&shown);
            opened = shown.GetScreenPosition();
            if (to) {
                shown.Move(*to);
                // Waits until the move has taken effect, since the place is stored as the dialog
                // closes, right after this.
                RunEventsUntil([&] { return shown.GetScreenPosition() == *to; }, 2000);
            }
            shown.PressButton(CdString::IDC_OK);
        });
        EXPECT_EQ(input.DoModal(), CdString::IDC_OK);
        EXPECT_EQ(input.GetString(), "Letters");
        restored = input.m_bPositionRestored;
        return opened;
    }
    static int Edge(const char* name)
    {
        auto value = GetRegistryStore().GetValue(CFixPosDialog::PositionKey("CdString"), name);
        // Edges are stored as unsigned words and read back as signed, so a place left of or above
        // the origin comes out negative. A missing value gives -1.
        return value ? static_cast<int32_t>(value->AsDword()) : -1;
    }

    fs::path m_folder;
};

TEST_F(FixPosDialogTest, ReopensWhereItWasLeftAndOnScreenWhenTheScreenGotSmaller)
{
    bool restored = true;
    const wxPoint target(137, 211);
    OpenInput(restored, &target);
    EXPECT_FALSE(restored); // the first opening finds nothing
    EXPECT_EQ(Edge("Left"), target.x);
    EXPECT_EQ(Edge("Top"), target.y);
    EXPECT_GT(Edge("Right"), target.x);

    EXPECT_EQ(OpenInput(restored), target);
    EXPECT_TRUE(restored);

    // Left on a screen that is no longer there: opens centred, on this screen.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const std::string key = CFixPosDialog::PositionKey("CdString");
    // Only the left edge is changed, to 400 pixels past the width: on a screen 1280 wide it
    // becomes 1680.
    GetRegistryStore().SetValue(key, "Left", CRegValue::Dword(uint32_t(screen.width + 400)));
    const wxPoint opened = OpenInput(restored);
    EXPECT_FALSE(restored);
    EXPECT_TRUE(screen.Contains(opened));

    // Another dialog class keeps a place of its own.
    EXPECT_FALSE(GetRegistryStore().GetValue(CFixPosDialog::PositionKey("CFindDlg"), "Left").has_value());
}

// The place is stored as the dialog closes, on the window thread: in one write of the store, not
// one a value (each write of the durable store waits for the disk).
TEST_F(FixPosDialogTest, ClosingStoresItsPlaceInOneWrite)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched, not the file, so a store replaced by renaming is seen as well as one
    // written directly. The watch starts before the dialog opens, to miss nothing.
    ASSERT_GE(inotify_add_watch(watch, m_folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    bool restored = true;
    const wxPoint target(151, 173);
    OpenInput(restored, &target);
    EXPECT_EQ(Edge("Left"), target.x);
    EXPECT_EQ(Edge("Top"), target.y);
    int writes = 0;
    alignas(inotify_event) char buffer[4096];
    // The descriptor does not block, so read fails once no events are left and the loop ends.
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name) == "registry")
                ++writes;
            // Records vary in length: the name follows the fixed part and takes len bytes.
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_EQ(writes, 1) << "the store was written once a value";
}

TEST_F(FixPosDialogTest, ComboInputPutsTheValueFirstInItsHistory)
{
    CdString input("Find what:", "", "alpha;Beta;gamma", ';', nullptr, nullptr);
    CdString::SetShowHook([](CdString& shown) {
        shown.EnterValue("beta");
        shown.PressButton(CdString::IDC_OK);
    });
    EXPECT_EQ(input.DoModal(), CdString::IDC_OK);
    EXPECT_EQ(input.GetString(), "beta");
    // The old entry is matched without regard to case: "beta" replaces "Beta", moves to the front
    // in its new spelling, and the others keep their order.
    EXPECT_EQ(input.GetHistory(), "beta;alpha;gamma");

    CdString cancelled("Find what:", "x", "alpha", ';', nullptr, nullptr);
    CdString::SetShowHook([](CdString& shown) { shown.PressButton(CdString::IDC_CANCEL); });
    EXPECT_EQ(cancelled.DoModal(), CdString::IDC_CANCEL);
    // Cancelling adds nothing, not even the "x" the box opened with.
    EXPECT_EQ(cancelled.GetHistory(), "alpha");
}

} // namespace
