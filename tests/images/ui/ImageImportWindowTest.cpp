// The "Import Image" chooser by real X input: its "Remote Site..." button opens the site dialog,
// and the picture named there is fetched from an FTP server on loopback and loaded.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <optional>
#include <thread>

#include "../ImageTestPictures.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "foundation/Threads.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "images/ImagesInstall.h"
#include "images/ui/ImageImport.h"
#include "platform/Registry.h"
#include "support/HeldInput.h"
#include "support/LoopbackServer.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"

namespace {

// The on-screen rectangle of a shown window's child of that id.
std::optional<wxRect> ChildRect(wxWindow* top, int id)
{
    // A missing child and a hidden one give the same empty result, so callers can simply ask again
    // later.
    wxWindow* child = top->FindWindow(id);
    if (!child || !child->IsShownOnScreen())
        return std::nullopt;
    return wxRect(child->GetScreenPosition(), child->GetSize());
}

bool ClickCentre(const std::optional<wxRect>& rect)
{
    if (!rect)
        return false;
    // The centre is in screen coordinates, as xdotool expects: a button at (100, 200) of 80 × 30
    // is clicked at (140, 215).
    const wxPoint at = rect->GetPosition() + wxPoint(rect->width / 2, rect->height / 2);
    return XDoTool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
}

class ImageImportWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        InstallImages();
        ASSERT_TRUE(m_folder.Create("kvimgimport"));
        // The registry store goes into the scratch folder, so the folder has to exist first; the
        // assertion above stops the set-up if it does not.
        SetRegistryStorePath(m_folder.Path() + "registry");
        theRemoteConnections.RemoveAll();
    }
    void TearDown() override
    {
        // The hook set by the test holds references to the test's local variables, so it must not
        // outlast them.
        CFileFromRemoteSiteDlg::SetShowHook(nullptr);
        theRemoteConnections.RemoveAll();
        SetRegistryStorePath("");
        m_folder.Remove();
    }
    CGlobalData m_context;
    CScratchDataFolder m_folder;
};

TEST_F(ImageImportWindow, ThePictureNamedOnARemoteSiteIsFetchedAndLoaded)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    CDIBitmap bitmap;
    Fill24(bitmap, 23, 11, [](LONG x, LONG y) { return DWORD(x * 10 << 16 | y * 20 << 8 | 0x40); });
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    server.Write("/pics/Harbour.png", std::string(png.begin(), png.end()));

    CFileFromRemoteSiteDlg* site = nullptr;
    CFileFromRemoteSiteDlg::SetShowHook([&](CFileFromRemoteSiteDlg& dialog) { site = &dialog; });
    // The native file dialog is no wx window: its button is pressed by its mnemonic once the
    // dialog is on screen. The site dialog's fields are filled on a timer and its OK clicked.
    std::vector<std::thread> clicks;
    // These are written on the clicking threads and read on the main one, hence atomic.
    std::atomic<bool> buttonPressed{false}, okClicked{false};
    // ChooseAndLoadImages blocks the main thread below, so the key press must come from another
    // thread that is started beforehand. The search waits for the window by its exact title.
    clicks.emplace_back([&] {
        if (!XDoTool("search --sync --onlyvisible --name '^Import Image$' >/dev/null") ||
            !WaitForUiQuiet(std::chrono::seconds(10)))
            return;
        buttonPressed = XDoTool("key alt+r");
    });
    // The step, the tick count and the last rectangle are used only by the timer's handler on the
    // main thread and need no lock.
    int step = 1, ticks = 0;
    std::optional<wxRect> seen;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (step == 1 && site && IsPlacedByWindowManager(site->GetHandle())) {
            site->GetServerBox()->ChangeValue("127.0.0.1");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PORT))
                ->ChangeValue(std::to_string(server.Port()));
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_DIRECTORY))->ChangeValue("/pics");
            static_cast<wxTextCtrl*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_FILE_NAME))->ChangeValue("Harbour.png");
            static_cast<wxCheckBox*>(site->FindWindow(CFileFromRemoteSiteDlg::IDC_PASSIVE))->SetValue(true);
            const std::optional<wxRect> now = ChildRect(site, wxID_OK);
            // The button is clicked only when two ticks running find it in the same place, since a
            // dialog still being laid out would make the click miss. Until then the fields are
            // simply filled again.
            if (now && seen == now) {
                const wxRect rect = *now;
                // The rectangle is copied because the thread outlives this tick. Step 2 keeps
                // later ticks from clicking a second time.
                clicks.emplace_back([rect, &okClicked] { okClicked = ClickCentre(rect); });
                step = 2;
            } else {
                seen = now;
            }
        }
        // Whatever went wrong, no dialog is left waiting for the test.
        if (ticks > 300 && step < 2 && ticks % 10 == 0) {
            clicks.emplace_back([] { XDoTool("key Escape"); });
        }
    });
    user.Start(100);
    std::vector<CImageData*> images;
    const bool chosen = ChooseAndLoadImages(images);
    user.Stop();
    // Joining comes before any assertion that could leave the test, because destroying a thread
    // that is still joinable ends the program. It also makes both flags final.
    for (std::thread& thread : clicks)
        thread.join();
    EXPECT_TRUE(buttonPressed) << "the file dialog did not appear";
    EXPECT_TRUE(okClicked) << "the site dialog did not open";
    EXPECT_TRUE(chosen);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->GetCaption(), "Harbour.png");
    EXPECT_EQ(images[0]->GetCompressedImage().GetKind(), CCompressedImage::CI_PNG);
    // The bytes equal those served, so the picture was kept as fetched and not encoded anew.
    EXPECT_EQ(images[0]->GetCompressedImage().GetBytes(), png);
    // The loaded images belong to the caller.
    for (CImageData* image : images)
        delete image;
}

} // namespace
