// The running program scans from the scanner library's test device by real keys: Insert, Image,
// From Scanner opens the source's options, Scan reads the picture on a worker and the picture
// lands in a new "Scanned Image" item of the size scanimage gives with the same settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ScanTestBackend.h"

using namespace program_test;

namespace {

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

TEST(ProgramScan, FromScannerStoresTheTestDevicesPictureInANewImage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CScanTestBackend& backend = CScanTestBackend::Get();
    ASSERT_TRUE(backend.IsReady());
    setenv("SANE_DEFAULT_DEVICE", "test:0", 1);
    CPnmPicture expected;
    ASSERT_TRUE(expected.Read(backend.ScanImage("test:0", {})));

    // The test backend's reader thread is ended by pthread_cancel at the end of a scan and leaves
    // its buffer behind in a module unloaded by then, which no suppression can name: this run
    // checks no leaks (the scan engine's own are checked by the images tests).
    const std::string asanBefore = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    CProgramSession run("kv-scan-");
    // The scanning entries show from the advanced skill level.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "a", "c"}));
    const Window options = WaitForWindow(run.display, "Scan - test:0", run.pid, std::chrono::seconds(20));
    ASSERT_NE(options, 0u) << "the options dialog did not open";
    WaitForQuiet();
    Shot("scan-0-options");
    // The source's own settings, scanned by the button's mnemonic.
    EXPECT_TRUE(RunXDo("key alt+s"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(20))) << "Scan did not close it";
    // The progress window comes and goes with the scan.
    ASSERT_TRUE(WaitForState([&] { return FindWindow(run.display, DefaultRootWindow(run.display), "Scanning", run.pid) == 0; },
                             std::chrono::seconds(30)))
        << "the scan did not end";
    WaitForQuiet();
    Shot("scan-1-stored");
    const bool closed = run.Close(run.window);
    unsetenv("SANE_DEFAULT_DEVICE");
    setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    ASSERT_TRUE(closed);

    std::vector<unsigned char> stored;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Scanned Image", stored, zoom)) << "no Scanned Image was stored";
    CDIBitmap picture;
    ASSERT_TRUE(DecompressJpeg(stored.data(), stored.size(), picture)) << "the item holds a JPEG";
    EXPECT_EQ(picture.GetDimensions(), CSize(expected.width, expected.height));
    EXPECT_EQ(picture.GetDepth(), 24); // grey is decoded as 24 bits
}

} // namespace
