// Scanning for real through the scanner library's test backend: pictures compared with
// scanimage's scan of the same options, the statuses that end a scan, cancelling, and where a
// scanned picture goes.
#include "images/ScanEngine.h"

#include "ImageItemFixture.h"
#include "ScanTestBackend.h"
#include "app/AppSettings.h"
#include "images/ImagesHost.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// The test backend's reader thread, when a scan is cancelled, is ended with its buffer unfreed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// The same name is opened directly by Scan, handed to scanimage, and put in SANE_DEFAULT_DEVICE
// for the engine, so compared pictures come from one device.
constexpr const char* kDevice = "test:0";
const Options kSmall = {{"resolution", "150"}};

// Here y counts from the top while bitmap rows are stored bottom-up: in a bitmap 100 rows high, y
// 0 reads row 99 and y 99 reads row 0.
DWORD At(const CDIBitmap& bitmap, LONG x, LONG y) { return bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y); }

// The largest difference of a channel between the bitmap and the picture; -1 for another size.
int LargestDifference(const CDIBitmap& bitmap, const CPnmPicture& picture)
{
    // The sizes must agree before the loop, because the picture's buffer is indexed with
    // coordinates that are also used on the bitmap.
    if (bitmap.GetDimensions().cx != picture.width || bitmap.GetDimensions().cy != picture.height)
        return -1;
    // Stays 0 only when every channel of every pixel is equal, which is what the exact comparison
    // asks for.
    int largest = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const DWORD rgb = At(bitmap, x, y);
            // Three bytes a pixel, rows without padding: x 3, y 2 in a picture 10 wide starts at
            // (2 * 10 + 3) * 3 = 69. The casts widen before the multiplication, so a large picture
            // does not overflow an int.
            const unsigned char* p = &picture.rgb[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3];
            // The bitmap's pixel is 0x00RRGGBB and the picture's bytes run red, green, blue. Each
            // channel becomes an int first, so that the difference can be negative before abs.
            largest = std::max({largest, std::abs(int((rgb >> 16) & 0xFF) - p[0]), std::abs(int((rgb >> 8) & 0xFF) - p[1]),
                                std::abs(int(rgb & 0xFF) - p[2])});
        }
    return largest;
}

// The mean difference of a channel (in hundredths), -1 for another size.
int MeanDifference(const CDIBitmap& bitmap, const CPnmPicture& picture)
{
    if (bitmap.GetDimensions().cx != picture.width || bitmap.GetDimensions().cy != picture.height)
        return -1;
    // 64 bits, since the differences of all channels are added up and then multiplied by 100.
    uint64_t sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const DWORD rgb = At(bitmap, x, y);
            const unsigned char* p = &picture.rgb[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3];
            sum += uint64_t(std::abs(int((rgb >> 16) & 0xFF) - p[0]) + std::abs(int((rgb >> 8) & 0xFF) - p[1]) +
                            std::abs(int(rgb & 0xFF) - p[2]));
        }
    // Rounded down: a sum of 150 over 10 x 10 pixels is 15000 / 300 = 50, half a level a channel.
    // The divisor is not zero for a picture that Read accepted, as Read refuses an empty width or
    // height.
    return int(sum * 100 / (uint64_t(picture.width) * uint64_t(picture.height) * 3));
}

// The options set in order on the device the engine opens.
class CScriptedScanWindows : public IScanWindows
{
public:
    // Applied in list order, which matters where one option makes another settable, such as colour
    // mode before three-pass.
    Options options;
    bool confirm = true;
    // A negative value leaves the quality offered to ConfirmQuality as it came; 0 or more replaces
    // it.
    int quality = -1;
    int started = 0, ended = 0;
    // Names pile up over calls and are not cleared, so a test that compares the list must do so
    // before it asks for a source again.
    std::vector<std::string> offered;
    // The index answered to ChooseSource; -1 stands for a user who chose nothing.
    int choose = -1;
    int ChooseSource(const std::vector<CScanSourceInfo>& sources, const std::string&) override
    {
        for (const CScanSourceInfo& source : sources)
            offered.push_back(source.name);
        return choose;
    }
    bool EditOptions(CScanDevice& device) override
    {
        for (const auto& [name, value] : options) {
            std::string error;
            // A refused option is recorded as a failure but does not stop the loop, and the scan
            // still goes ahead with the rest.
            EXPECT_TRUE(device.SetOption(name, value, error)) << error;
        }
        return true;
    }
    bool ConfirmQuality(int& q) override
    {
        // q is both input and answer: it arrives with the quality proposed by the caller and is
        // overwritten only when the test has set one.
        if (quality >= 0)
            q = quality;
        return confirm;
    }
    void ScanStarted(CScanEngine&) override { ++started; }
    void ScanEnded(CScanEngine&) override { ++ended; }
};

class ScanTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        ImageItemTest::SetUp();
        ASSERT_TRUE(backend.IsReady());
        // The settings are global to the process, so a test that changes them, as the one setting
        // imageCompression does, would otherwise affect the tests after it.
        savedSettings = theAppSettings;
    }
    void TearDown() override
    {
        theAppSettings = savedSettings;
        ImageItemTest::TearDown();
    }
    // One scan of the device with the options, on this thread.
    CScanOutcome Scan(const Options& options)
    {
        // Declared before the device so that it is destroyed after it: the device is gone before
        // the library ends. The outcome is returned by value and is used by the tests when both no
        // longer exist.
        CScanLibrary library;
        EXPECT_TRUE(library.IsStarted());
        CScanDevice device;
        std::string error;
        EXPECT_TRUE(device.Open(kDevice, error)) << error;
        for (const auto& [name, value] : options)
            EXPECT_TRUE(device.SetOption(name, value, error)) << error;
        // Nobody else holds this progress object, so no other thread can cancel through it and the
        // scan ends by itself.
        CScanProgress progress;
        return ReadScan(device, progress);
    }
    // An engine on the test device, its scan run to the end through the posted calls.
    bool RunEngineScan(CScanEngine& engine, CTestUiLoop& loop)
    {
        // The variable is set only around Create, where the engine picks up its source. Left set,
        // it would give a source to the engine in the test that expects none to be known.
        setenv("SANE_DEFAULT_DEVICE", kDevice, 1);
        engine.Create();
        unsetenv("SANE_DEFAULT_DEVICE");
        // Acquire comes last in the chain, so no scan is started by an engine that is not loaded
        // or has no source.
        if (!engine.IsLoaded() || !engine.IsSourceKnown() || !engine.Acquire())
            return false;
        // The end of the scan reaches the engine through calls posted to this loop, so IsScanning
        // turns false only while the loop is being run.
        return loop.RunUntil([&] { return !engine.IsScanning(); }, 20000);
    }

    // One object for the whole process, not one for each test; TearDown therefore leaves its
    // folder in place.
    CScanTestBackend& backend = CScanTestBackend::Get();
    CAppSettings savedSettings;
    CScriptedScanWindows windows;
};

struct CompareCase {
    const char* name;
    Options options;
    // The mean channel difference after JPEG at quality 100, in hundredths: the colour pattern's
    // one-pixel grey lines between saturated squares lose most to the halved colour resolution.
    int jpegTolerance;
    // Depth of the finished bitmap, not of the device's samples: 16-bit grey is expected as 8, and
    // three single-channel passes as 24.
    WORD depth;
};

TEST_F(ScanTest, PicturesMatchScanimageOfTheSameOptions)
{
    // Mode stands first in each list, because three-pass is refused while the device is in grey. A
    // tolerance of 50 is half a level a channel, and 2000 is twenty levels.
    const std::vector<CompareCase> cases = {
        {"colour grid", {{"mode", "Color"}, {"test-picture", "Grid"}}, 50, 24},
        {"colour pattern", {{"mode", "Color"}, {"test-picture", "Color pattern"}}, 2000, 24},
        {"16-bit grey", {{"mode", "Gray"}, {"depth", "16"}, {"test-picture", "Color pattern"}}, 50, 8},
        {"lineart", {{"mode", "Gray"}, {"depth", "1"}, {"test-picture", "Grid"}}, 50, 1},
        {"three-pass colour", {{"mode", "Color"}, {"three-pass", "yes"}, {"test-picture", "Color pattern"}}, 2000, 24},
        {"three-pass, blue first", {{"mode", "Color"}, {"three-pass", "yes"}, {"three-pass-order", "BGR"},
                                    {"test-picture", "Color pattern"}}, 2000, 24},
        {"hand-scanner", {{"mode", "Gray"}, {"hand-scanner", "yes"}, {"test-picture", "Grid"}}, 50, 8},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options = c.options;
        // No case names a resolution itself, so this adds one and repeats none. Both scans then
        // get the identical list in the identical order.
        options.insert(options.end(), kSmall.begin(), kSmall.end());
        CPnmPicture expected;
        // A failed scanimage gives no bytes; Read then finds a width of 0 and answers false, which
        // ends the test here instead of comparing with nothing.
        ASSERT_TRUE(expected.Read(backend.ScanImage(kDevice, options)));
        CScanOutcome outcome = Scan(options);
        // Checked before the bitmap so that a failed scan shows its message and not just a missing
        // picture.
        ASSERT_EQ(outcome.message, "");
        ASSERT_TRUE(outcome.bitmap);
        EXPECT_EQ(outcome.bitmap->GetDepth(), c.depth);
        // Zero also rules out another size, which would give -1. Exact equality holds for 16-bit
        // grey because both sides keep the high byte of a sample.
        EXPECT_EQ(LargestDifference(*outcome.bitmap, expected), 0);
        // 150 / 0.0254 is 5905.5, and the fraction is dropped, not rounded up.
        EXPECT_EQ(outcome.bitmap->GetHeader()->biXPelsPerMeter, 5905); // 150 dpi

        // Stored as JPEG at quality 100 into an empty image.
        CImageData* image = AddImage("empty", {}, CCompressedImage::CI_JPEG);
        ASSERT_TRUE(image->IsEmptyImage());
        // With false the quality passed in is used without asking; no test windows are installed
        // here to answer. The returned pointer being the same image shows that the empty item was
        // filled and no new one made.
        ASSERT_EQ(DeliverScannedImage(*outcome.bitmap, 100, false, image), image);
        EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
        CDIBitmap decoded;
        ASSERT_TRUE(image->GetCompressedImage().Decompress(decoded));
        const int difference = MeanDifference(decoded, expected);
        // Needed beside the upper bound, since the -1 for a wrong size would pass that one.
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.jpegTolerance);
    }
}

TEST_F(ScanTest, DeviceStatusesEndTheScanWithTheirTextAndNoPicture)
{
    const std::vector<std::pair<std::string, int>> statuses = {
        {"SANE_STATUS_JAMMED", SCAN_JAMMED},
        {"SANE_STATUS_NO_DOCS", SCAN_NO_DOCS},
        {"SANE_STATUS_COVER_OPEN", SCAN_COVER_OPEN},
        {"SANE_STATUS_IO_ERROR", SCAN_IO_ERROR},
    };
    for (const auto& [value, status] : statuses) {
        SCOPED_TRACE(value);
        // With a descriptor to wait on, the first read comes after the backend's reader has
        // begun, and what it still writes is read to the end before the cancel.
        CScanOutcome outcome = Scan({{"select-fd", "yes"}, {"read-return-value", value}, {"resolution", "300"}});
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.message, ScanStatusText(status));
        // An end caused by the device must stay distinguishable from one the user asked for.
        EXPECT_FALSE(outcome.cancelled);
        // Rows read before the status are not handed out as a partial picture.
        EXPECT_FALSE(outcome.bitmap);
    }
    // The loop compares the message with the same function that makes it; this line ties one
    // status to its literal text.
    EXPECT_EQ(ScanStatusText(SCAN_JAMMED), "Document feeder jammed");
}

// The backend's thread helper tells at level 2 whether the reader it joins was cancelled.
class CThreadDebugCapture
{
public:
    // Must exist before the scan starts the library, because the level is taken over when the
    // backend starts. GoogleTest allows one stderr capture at a time, so an object has to give its
    // capture back before the next is made.
    CThreadDebugCapture()
    {
        setenv("SANE_DEBUG_SANEI_THREAD", "2", 1);
        testing::internal::CaptureStderr();
    }
    ~CThreadDebugCapture()
    {
        // Covers a test that leaves early without calling Take. After Take there is no capture
        // left to end, hence the flag.
        if (!m_taken)
            Take();
    }
    std::string Take()
    {
        m_taken = true;
        // Kept set: the level holds until the backend is started again with another.
        setenv("SANE_DEBUG_SANEI_THREAD", "0", 1);
        return testing::internal::GetCapturedStderr();
    }

private:
    bool m_taken = false;
};

TEST_F(ScanTest, AStatusLetsTheBackendsReaderEndBeforeTheCancel)
{
    // Cancelled while it still writes, the reader thread may die holding a lock of the C
    // library, and the process then hangs at exit; the frame is read to its end first.
    const std::vector<std::pair<const char*, Options>> cases = {
        {"known height, more than a pipe holds", {{"resolution", "300"}}},
        {"unknown height", {{"hand-scanner", "yes"}, {"resolution", "150"}}},
    };
    for (const auto& [name, extra] : cases) {
        SCOPED_TRACE(name);
        // Both cases fail in the same way; what differs is whether the height, and so the amount
        // still to be read, is known beforehand.
        Options options = {{"select-fd", "yes"}, {"read-return-value", "SANE_STATUS_JAMMED"}};
        options.insert(options.end(), extra.begin(), extra.end());
        CThreadDebugCapture capture;
        CScanOutcome outcome = Scan(options);
        // Ends the capture before the checks, so the log can be searched and printed with a
        // failure.
        const std::string log = capture.Take();
        EXPECT_EQ(outcome.status, SCAN_JAMMED);
        // Proves that the log was really captured. Without this line an empty log would satisfy
        // the next check, which only looks for a text that must be absent.
        EXPECT_NE(log.find("sanei_thread_waitpid()"), std::string::npos) << log;
        EXPECT_EQ(log.find("thread has been canceled"), std::string::npos) << log;
    }
}

TEST_F(ScanTest, AJammedScanThroughTheEngineStoresNothingAndClosesTheDevice)
{
    CTestUiLoop loop;
    // Declared before the engine, so the engine is destroyed first and the test's windows are
    // still installed while that happens.
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    windows.options = {{"select-fd", "yes"}, {"read-return-value", "SANE_STATUS_JAMMED"}, {"resolution", "300"}};
    CImageData* image = AddImage("empty", {}, CCompressedImage::CI_JPEG);
    // The active item is where a scan is stored if it succeeds, so it must be set before the
    // engine runs for the emptiness check below to mean anything.
    CElementData::CurrentElement = image;
    CScanEngine engine;
    ASSERT_TRUE(RunEngineScan(engine, loop));
    EXPECT_EQ(engine.GetLastStatus(), SCAN_JAMMED);
    // Exactly one message reaches the user; a cancelled scan, by contrast, shows none.
    EXPECT_EQ(shown, std::vector<std::string>{"Document feeder jammed"});
    EXPECT_TRUE(image->IsEmptyImage());
    // Only the image added above: a failed scan does not leave a new item beside it either.
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_FALSE(engine.GetDevice().IsOpen());
    EXPECT_EQ(windows.started, 1);
    EXPECT_EQ(windows.ended, 1);
}

TEST_F(ScanTest, CancelDuringSlowReadsEndsTheScanQuietly)
{
    CTestUiLoop loop;
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    // About 17 buffers of 64 KiB, each 200 ms apart.
    windows.options = {{"select-fd", "yes"}, {"resolution", "300"}, {"read-delay", "yes"}, {"read-delay-duration", "200000"}};
    CImageData* image = AddImage("empty", {}, CCompressedImage::CI_JPEG);
    CElementData::CurrentElement = image;
    CScanEngine engine;
    // RunEngineScan is not used here because it waits for the end, and this test has to step in
    // halfway.
    setenv("SANE_DEFAULT_DEVICE", kDevice, 1);
    engine.Create();
    unsetenv("SANE_DEFAULT_DEVICE");
    ASSERT_TRUE(engine.Acquire());
    ASSERT_TRUE(engine.IsScanning());
    // Waiting for some progress puts the cancel in the middle of the reads and not before the
    // first one.
    ASSERT_TRUE(loop.RunUntil([&] { return engine.GetProgressPercent() > 0; }, 20000));
    EXPECT_LT(engine.GetProgressPercent(), 100);
    const auto cancelled = std::chrono::steady_clock::now();
    engine.CancelScan();
    ASSERT_TRUE(loop.RunUntil([&] { return !engine.IsScanning(); }, 5000));
    // The delays alone add up to about 17 * 0.2 = 3.4 seconds, so ending within one second shows
    // that the rest of the picture was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(1));
    EXPECT_EQ(engine.GetLastStatus(), SCAN_CANCELLED);
    // The message is kept for callers to query, although nothing is shown.
    EXPECT_EQ(engine.GetLastMessage(), ScanStatusText(SCAN_CANCELLED));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(image->IsEmptyImage());
    EXPECT_FALSE(engine.GetDevice().IsOpen());
}

TEST_F(ScanTest, UnloadingDuringAScanCancelsItFirst)
{
    CTestUiLoop loop;
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    windows.options = {{"select-fd", "yes"}, {"resolution", "300"}, {"read-delay", "yes"}, {"read-delay-duration", "200000"}};
    CImageData* image = AddImage("empty", {}, CCompressedImage::CI_JPEG);
    CElementData::CurrentElement = image;
    {
        CScanEngine engine;
        setenv("SANE_DEFAULT_DEVICE", kDevice, 1);
        engine.Create();
        unsetenv("SANE_DEFAULT_DEVICE");
        ASSERT_TRUE(engine.Acquire());
        ASSERT_TRUE(loop.RunUntil([&] { return engine.GetProgressPercent() > 0; }, 20000));
        const auto before = std::chrono::steady_clock::now();
        // The loop is not run during this call, so Unload has to bring the scan to its end without
        // help from posted calls.
        engine.Unload();
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        EXPECT_FALSE(engine.IsScanning());
        EXPECT_FALSE(engine.IsLoaded());
    }
    // Runs whatever the scan had posted, now that the engine has been destroyed by the block's
    // end. Such leftover calls must neither use the engine nor store a picture.
    loop.RunPending();
    EXPECT_TRUE(image->IsEmptyImage());
    // A scan cut off by Unload does not report ScanEnded, neither at once nor through a leftover
    // call.
    EXPECT_EQ(windows.ended, 0);
}

TEST_F(ScanTest, AScanFillsTheEmptyActiveImage)
{
    CTestUiLoop loop;
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    windows.options = {{"mode", "Color"}, {"test-picture", "Grid"}, {"resolution", "50"}};
    theAppSettings.imageCompression = 60;
    CImageData* image = AddImage("empty", {}, CCompressedImage::CI_JPEG);
    CElementData::CurrentElement = image;
    CScanEngine engine;
    ASSERT_TRUE(RunEngineScan(engine, loop));
    EXPECT_EQ(engine.GetLastMessage(), "");
    ASSERT_FALSE(image->IsEmptyImage());
    EXPECT_EQ(image->GetCompressedImage().GetKind(), CCompressedImage::CI_JPEG);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_FALSE(engine.GetDevice().IsOpen());
    // The next scan into the same, now filled, image makes a new item.
    ASSERT_TRUE(engine.Acquire());
    ASSERT_TRUE(loop.RunUntil([&] { return !engine.IsScanning(); }, 20000));
    ASSERT_EQ(root->GetChildCount(), 2);
    // The new item stands before the active one, and the joined captions check both places at
    // once.
    EXPECT_EQ(root->GetChildAt(0)->GetCaption() + "," + root->GetChildAt(1)->GetCaption(), "Scanned Image,empty");
}

TEST_F(ScanTest, ANoteActiveGivesAScannedImageBesideIt)
{
    CTestUiLoop loop;
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    windows.options = {{"mode", "Gray"}, {"depth", "1"}, {"test-picture", "Grid"}, {"resolution", "50"}};
    auto* note = new CDocData;
    note->SetCaption("a note");
    root->AppendChild(note);
    CElementData::CurrentElement = note;
    CScanEngine engine;
    ASSERT_TRUE(RunEngineScan(engine, loop));
    ASSERT_EQ(root->GetChildCount(), 2);
    // The note has moved from index 0 to 1: the scanned image was put before it and the note
    // itself was left alone.
    EXPECT_EQ(root->GetChildAt(1), note);
    auto* scanned = dynamic_cast<CImageData*>(root->GetChildAt(0));
    ASSERT_NE(scanned, nullptr);
    EXPECT_EQ(scanned->GetCaption(), "Scanned Image");
    CDIBitmap decoded;
    ASSERT_TRUE(scanned->GetCompressedImage().Decompress(decoded));
    // 80 / 25.4 * 50 is 157.48, cut to whole pixels.
    EXPECT_EQ(decoded.GetDimensions().cx, 157); // 80 mm at 50 dpi
}

TEST_F(ScanTest, TheCompressionDialogSetsTheQualityAndItsCancelDropsThePicture)
{
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    CScanOutcome outcome = Scan({{"mode", "Color"}, {"test-picture", "Color pattern"}, {"resolution", "50"}});
    ASSERT_TRUE(outcome.bitmap);
    CImageData* low = AddImage("low", {}, CCompressedImage::CI_JPEG);
    CImageData* high = AddImage("high", {}, CCompressedImage::CI_JPEG);
    windows.quality = 10;
    // The argument says 100 and the dialog 10, and the next delivery has them the other way round.
    // If the argument won over the dialog, the size comparison below would turn out reversed.
    ASSERT_EQ(DeliverScannedImage(*outcome.bitmap, 100, true, low), low);
    windows.quality = 100;
    ASSERT_EQ(DeliverScannedImage(*outcome.bitmap, 10, true, high), high);
    EXPECT_LT(low->GetCompressedImage().GetBytes().size() * 2, high->GetCompressedImage().GetBytes().size());

    windows.confirm = false;
    CImageData* dropped = AddImage("dropped", {}, CCompressedImage::CI_JPEG);
    // Refusing the dialog gives a null pointer, even though the image was empty and could have
    // taken the picture.
    EXPECT_EQ(DeliverScannedImage(*outcome.bitmap, 75, true, dropped), nullptr);
    EXPECT_TRUE(dropped->IsEmptyImage());
    // The three images added by this test and nothing else, so the dropped picture did not become
    // an item of its own.
    EXPECT_EQ(root->GetChildCount(), 3);
}

TEST_F(ScanTest, SelectSourceListsTheDevicesAndRemembersTheChoice)
{
    CScopedHost<IScanWindows> scope(ImagesHost().scanning, &windows);
    CScanEngine engine;
    engine.Create();
    ASSERT_TRUE(engine.IsLoaded());
    // Loading works without a source; only Acquire depends on one, and it refuses instead of
    // asking for it.
    EXPECT_FALSE(engine.IsSourceKnown());
    EXPECT_FALSE(engine.Acquire());
    windows.choose = -1;
    EXPECT_FALSE(engine.SelectSource());
    // Choosing nothing is not an error, so no message appears.
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_FALSE(engine.IsSourceKnown());
    // Holds the list of a single call at this point; the second SelectSource below appends the
    // names again.
    EXPECT_EQ(windows.offered, (std::vector<std::string>{"test:0", "test:1"}));
    windows.choose = 1;
    EXPECT_TRUE(engine.SelectSource());
    EXPECT_EQ(engine.GetSource(), "test:1");
    engine.Unload();
    EXPECT_FALSE(engine.IsLoaded());
    // The source was known a moment ago, but an unloaded engine has no library to list devices
    // with.
    EXPECT_FALSE(engine.SelectSource());
}

TEST_F(ScanTest, OptionsAreDescribedAndRefusedValuesAreReported)
{
    CScanLibrary library;
    CScanDevice device;
    std::string error;
    ASSERT_TRUE(device.Open(kDevice, error)) << error;
    CScanOption mode;
    ASSERT_TRUE(device.FindOption("mode", mode));
    EXPECT_EQ(mode.type, CScanOption::String);
    EXPECT_EQ(mode.constraint, CScanOption::StringList);
    EXPECT_EQ(mode.strings, (std::vector<std::string>{"Gray", "Color"}));
    CScanOption resolution;
    ASSERT_TRUE(device.FindOption("resolution", resolution));
    EXPECT_EQ(resolution.constraint, CScanOption::Range);
    EXPECT_EQ(resolution.maximum, 1200);
    ASSERT_TRUE(device.SetOption("resolution", "75", error)) << error;
    // Read back through the device, so the value has arrived there and was not merely accepted as
    // text.
    EXPECT_EQ(device.GetResolution(), 75);
    std::string value;
    ASSERT_TRUE(device.GetOption("tl-x", value));
    EXPECT_EQ(value, "0");

    EXPECT_FALSE(device.SetOption("no-such-option", "1", error));
    EXPECT_EQ(error, "The scanner has no option \"no-such-option\".");
    EXPECT_FALSE(device.SetOption("mode", "Infrared", error));
    EXPECT_FALSE(device.SetOption("resolution", "many", error));
    // A value far longer than any the option lists has to be refused like any other unknown one.
    EXPECT_FALSE(device.SetOption("mode", std::string(4096, 'x'), error));
    // Depends on the refused modes above having changed nothing: the device is still in grey,
    // where this option exists but cannot be set.
    EXPECT_FALSE(device.SetOption("three-pass", "yes", error)); // inactive in grey
    EXPECT_EQ(error, "The option \"three-pass\" cannot be set now.");
}

} // namespace
