// Pictures of a note's attachments decoded ahead on the workers: thumbnails hold only the pixels
// their box needs and the same pixels as one decoded by itself, a damaged picture fails alone,
// and a list that goes while the workers decode leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/PictureDecodeQueue.h"
#include "foundation/FontMetrics.h"
#include "foundation/FontUtil.h"
#include "foundation/Threads.h"
#include "images/AttachmentPictureDecode.h"
#include "images/ImageCodecs.h"
#include "ImageTestPictures.h"
#include "support/ScopedHost.h"

namespace {

class CPixelsPicture final : public CAttachmentPicture
{
public:
    CDIBitmap bitmap;
};

// The codecs' decoding with pictures that keep their pixels, noting the threads it ran on; a
// closed gate holds every decode until it opens.
class CTestPictures final : public CCodecAttachmentPictures
{
public:
    // The entry is made before the gate, so Decodes() counts decodes that have begun, not ones
    // that have finished. A test can therefore wait until a known number of threads stand at the
    // gate.
    std::shared_ptr<CDecodedPicture> DecodePictureData(const std::string& bytes, const std::string& kind, int boxWidth,
                                                       int boxHeight) override
    {
        {
            std::unique_lock<std::mutex> hold(lock);
            threads.push_back(std::this_thread::get_id());
            // Wakes a test that waits for the list to grow. The same condition variable serves the
            // gate, so both sides wait with a predicate and use notify_all; waking a single waiter
            // could pick the wrong one.
            changed.notify_all();
            changed.wait(hold, [this] { return open; });
        }
        // The lock is released by now, so the codecs of several workers run side by side and
        // Open() is never held up by a slow decode.
        return CCodecAttachmentPictures::DecodePictureData(bytes, kind, boxWidth, boxHeight);
    }
    std::shared_ptr<CAttachmentPicture> MakePicture(const CDecodedPicture& decoded) override
    {
        EXPECT_EQ(std::this_thread::get_id(), uiThread) << "pictures are made on the user-interface thread";
        auto picture = std::make_shared<CPixelsPicture>();
        // The cast is to a reference: a decoded picture of another type throws std::bad_cast here
        // instead of giving a null pointer. The pixels are copied, so they can be examined later
        // through PixelsOf.
        EXPECT_TRUE(picture->bitmap.Copy(dynamic_cast<const CDibDecodedPicture&>(decoded).bitmap));
        picture->width = decoded.width;
        picture->height = decoded.height;
        picture->pixelWidth = decoded.pixelWidth;
        picture->pixelHeight = decoded.pixelHeight;
        return picture;
    }
    // Changes the flag under the lock, so a decode between its check and its sleep cannot miss the
    // wake-up. Opening an open gate does no harm, which lets the destructor call it after each
    // test.
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
    std::size_t Decodes()
    {
        std::lock_guard<std::mutex> hold(lock);
        return threads.size();
    }
    // Counts decodes, not threads: a worker that decoded three pictures adds three.
    std::size_t DecodesOffThisThread()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::size_t count = 0;
        for (std::thread::id id : threads)
            count += id != uiThread;
        return count;
    }

    // Taken when the fixture is built, so it is the thread that runs the test body.
    std::thread::id uiThread = std::this_thread::get_id();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;
    // Open from the start, so tests that do not care about timing never stop. Tests shut it
    // without the lock, which works because they have queued nothing yet.
    bool open = true;
};

// The seed shifts the high colour byte and scales the low one, so different seeds give different
// pictures of the same size. With seed 3 the pixel at x 1, y 0 is 10, 1, 3, that is 0x0A0103
// before compression.
std::string Jpeg(LONG w, LONG h, int seed)
{
    CDIBitmap bitmap;
    Fill24(bitmap, w, h, [seed](LONG x, LONG y) {
        return DWORD(((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + x) & 0xFF) << 8 | ((x ^ y) * seed & 0xFF));
    });
    std::vector<BYTE> jpeg;
    EXPECT_TRUE(CompressJpeg(bitmap, 85, false, jpeg));
    return std::string(jpeg.begin(), jpeg.end());
}

const CPixelsPicture& PixelsOf(const CAttachmentPicture* picture) { return dynamic_cast<const CPixelsPicture&>(*picture); }

// Compares the rows as raw bytes, padding included. The length comes from the first bitmap's
// stride alone, so both must have the same depth; the dimensions are checked first, and bitmaps of
// different size are never compared byte by byte.
bool SamePixels(const CDIBitmap& a, const CDIBitmap& b)
{
    const CSize size = a.GetDimensions();
    return size == b.GetDimensions() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), std::size_t(size.cy) * a.GetStride()) == 0;
}

class AttachmentThumbnailDecodeTest : public ::testing::Test
{
protected:
    // Fixes the screen resolution, so the expected sizes in pixels do not depend on the machine.
    AttachmentThumbnailDecodeTest() { SetScreenPixelsPerInch(96); }
    // The gate opens before the join, because a worker still held there would never end and the
    // join would wait for it. This also covers a test that left early at a failed ASSERT with the
    // gate shut. The body runs before the members go, so the workers still have their picture host
    // while they finish.
    ~AttachmentThumbnailDecodeTest() override
    {
        pictures.Open();
        JoinAdoptedWorkers();
    }

    // A list of the pictures, each shown as a thumbnail.
    static std::unique_ptr<CAttachmentList> Thumbnails(const std::vector<std::string>& files)
    {
        auto list = std::make_unique<CAttachmentList>();
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto file = std::make_unique<CFileAttachment>();
            file->SetFileName("photo" + std::to_string(i) + ".jpg");
            file->SetBytes(files[i]);
            file->SetThumbnail(true);
            // The list takes ownership, and files are added in the order given. Tests depend on
            // that order when they match attachment i with files[i].
            list->AddAttachment(std::move(file));
        }
        return list;
    }

    CTestPictures pictures;
    // Declared after pictures, so it is built later and destroyed earlier than the object it
    // points to.
    CScopedHost<IAttachmentPictureHost> scope{AttachmentsHost().pictures, &pictures};
};

TEST_F(AttachmentThumbnailDecodeTest, AThumbnailHoldsOnlyThePixelsItsBoxNeedsAndTheWholePictureWhenAsked)
{
    auto list = Thumbnails({Jpeg(1600, 800, 3)});
    CFileAttachment& file = *list->Attachments()[0]->AsFileAttachment();
    CFixedMetricsContext dc(96);
    EXPECT_EQ(file.Measure(dc), (CAttachmentSize{192, 96})) << "the box of the picture's own size";
    ASSERT_TRUE(file.DecodePicture());
    const CAttachmentPicture* thumbnail = file.GetPictureForDrawing(192, 96);
    ASSERT_TRUE(thumbnail);
    // Width and height stay those of the full picture although fewer pixels are held. Only the
    // bitmap shows the reduction: 1600 / 8 = 200 covers 192, and 800 / 8 = 100 covers 96.
    EXPECT_EQ(thumbnail->width, 1600);
    EXPECT_EQ(thumbnail->height, 800);
    EXPECT_EQ(PixelsOf(thumbnail).bitmap.GetDimensions(), CSize(200, 100)) << "libjpeg's 1/8 still fills the box";
    EXPECT_TRUE(file.IsLargerThanThumbnail());

    // A printer's larger rectangle, and the whole picture for an image item, decode it all.
    const CAttachmentPicture* printed = file.GetPictureForDrawing(1200, 600);
    ASSERT_TRUE(printed);
    EXPECT_EQ(PixelsOf(printed).bitmap.GetDimensions(), CSize(1600, 800));
    // Lets go of the whole picture decoded for the printer, so that GetPicture has to show by
    // itself that it decodes everything.
    file.FreePicture();
    const CAttachmentPicture* whole = file.GetPicture();
    ASSERT_TRUE(whole);
    EXPECT_EQ(PixelsOf(whole).bitmap.GetDimensions(), CSize(1600, 800));

    // Switched to its own size it is drawn from the whole picture.
    file.FreePicture();
    // Decoded while still a thumbnail, so reduced pixels are what the attachment has when its form
    // changes on the next line. Drawing at 1600 by 800 must then not be served from them.
    ASSERT_TRUE(file.DecodePicture());
    file.SetShowAsThumbnail(false);
    const CAttachmentSize own = file.Measure(dc);
    EXPECT_EQ(own, (CAttachmentSize{1600, 800}));
    ASSERT_TRUE(file.GetPictureForDrawing(own.width, own.height));
    EXPECT_EQ(PixelsOf(file.GetPictureForDrawing(own.width, own.height)).bitmap.GetDimensions(), CSize(1600, 800));

    // A picture not in thumbnail form is decoded whole from the start.
    auto plain = std::make_unique<CFileAttachment>();
    plain->SetFileName("plain.jpg");
    plain->SetBytes(Jpeg(1600, 800, 4));
    plain->SetShowAsImage(true, true);
    ASSERT_TRUE(plain->DecodePicture());
    // A box of 16 by 8 would invite a strong reduction. Getting all 1600 by 800 pixels shows that
    // the form of the attachment decides, not the size asked for.
    ASSERT_TRUE(plain->GetPictureForDrawing(16, 8));
    EXPECT_EQ(PixelsOf(plain->GetPictureForDrawing(16, 8)).bitmap.GetDimensions(), CSize(1600, 800));
}

TEST_F(AttachmentThumbnailDecodeTest, PicturesDecodedAheadHaveThePixelsOfOnesDecodedOneByOne)
{
    std::vector<std::string> files;
    // Widths run from 400 to 1467 and heights from 300 to 824, so the pictures differ in shape and
    // in how far they can be reduced.
    for (int i = 0; i < 12; ++i)
        files.push_back(Jpeg(400 + 97 * i, 300 + 131 * (i % 5), i + 1));
    files.push_back(Jpeg(120, 90, 99)); // within the box: whole
    auto ahead = Thumbnails(files);
    auto oneByOne = Thumbnails(files);

    pictures.open = false; // every worker holds its first picture until all are queued
    ahead->DecodePicturesAhead();
    // Must come before the loop: the pictures of the second list are decoded when asked for, on
    // this thread, and they pass through the same gate. Left shut, it would stop the test for
    // good.
    pictures.Open();
    CFixedMetricsContext dc(96);
    const std::vector<CAttachment*> pooled = ahead->Attachments(), single = oneByOne->Attachments();
    for (std::size_t i = 0; i < files.size(); ++i) {
        CFileAttachment& a = *pooled[i]->AsFileAttachment();
        CFileAttachment& b = *single[i]->AsFileAttachment();
        const CAttachmentSize sa = a.Measure(dc), sb = b.Measure(dc);
        EXPECT_EQ(sa, sb) << i;
        const CAttachmentPicture* pa = a.GetPictureForDrawing(sa.width, sa.height);
        // Nothing was queued for this list, so the request itself causes the decode. That makes it
        // the reference for the picture decoded ahead.
        const CAttachmentPicture* pb = b.GetPictureForDrawing(sb.width, sb.height);
        ASSERT_TRUE(pa && pb) << i;
        EXPECT_EQ(pa->width, pb->width) << i;
        EXPECT_TRUE(SamePixels(PixelsOf(pa).bitmap, PixelsOf(pb).bitmap)) << i;
        // The narrowest of the first twelve is 400 wide, over the limit of 2 * 192 = 384, so one
        // decoded whole would fail here. The last picture already fits and keeps its 120.
        EXPECT_LE(PixelsOf(pa).bitmap.GetDimensions().cx, i < 12 ? 2 * 192 : 120) << i;
    }
    // Only more than none is asked for, since the asking thread may decode waiting pictures too
    // and the split depends on timing.
    EXPECT_GT(pictures.DecodesOffThisThread(), 0u) << "decoded on the workers";
    // Thirteen files in two lists give 26. A higher count would mean a picture was decoded both
    // ahead and again when asked for.
    EXPECT_EQ(pictures.Decodes(), 2 * files.size()) << "each picture decoded once for each list";
}

TEST_F(AttachmentThumbnailDecodeTest, WhileAWorkerDecodesThePictureAskedForTheAskerDecodesTheLastStillWaiting)
{
    const std::size_t workers = std::size_t(PictureDecodeWorkerLimit());
    std::vector<std::string> files;
    // Enough that every worker starts and some still wait, however soon the workers take theirs.
    for (std::size_t i = 0; i < 2 * workers + 2; ++i)
        files.push_back(Jpeg(640, 480, int(i) + 20));
    auto list = Thumbnails(files);
    pictures.open = false;
    list->DecodePicturesAhead();
    {
        std::unique_lock<std::mutex> hold(pictures.lock);
        // With the gate shut a worker cannot get past its first picture, so the count stops
        // exactly at the number of workers. The time limit only turns a hang into a failure.
        ASSERT_TRUE(pictures.changed.wait_for(hold, std::chrono::seconds(30),
                                              [&] { return pictures.threads.size() == workers; }))
            << "every worker holds a picture";
    }
    // The gate opens once a decode more has begun: the asking thread's own.
    std::thread opener([&] {
        {
            std::unique_lock<std::mutex> hold(pictures.lock);
            // Waiting releases the lock, which the asking thread needs to enter itself in the
            // list. If no further decode begins, the wait runs out and the gate opens anyway, so
            // the test fails instead of hanging.
            pictures.changed.wait_for(hold, std::chrono::seconds(30), [&] { return pictures.threads.size() > workers; });
        }
        pictures.Open();
    });
    const std::vector<CAttachment*> all = list->Attachments();
    // Blocks until the first picture is there, which is why another thread has to open the gate.
    // The result is kept and checked only after the join: leaving the test with the thread
    // unjoined would end the whole program.
    const bool first = all[0]->AsFileAttachment()->DecodePicture();
    opener.join();
    EXPECT_TRUE(first);
    {
        std::lock_guard<std::mutex> hold(pictures.lock);
        ASSERT_GT(pictures.threads.size(), workers);
        // Entries are in order of starting. With four workers, entries 0 to 3 are theirs and entry
        // 4 is the first decode begun while they were all held.
        EXPECT_EQ(pictures.threads[workers], pictures.uiThread) << "the asking thread decoded while it waited";
    }
    for (CAttachment* attachment : all)
        EXPECT_TRUE(attachment->AsFileAttachment()->DecodePicture());
    EXPECT_EQ(pictures.Decodes(), files.size()) << "each picture decoded once, wherever it was";
}

TEST_F(AttachmentThumbnailDecodeTest, TheWorkersStayForTheNextNoteAndEndWhenNoneComes)
{
    // Lists the worker thread of each decode from a given entry on. A thread that decoded several
    // pictures appears several times, so the size is not a number of threads.
    const auto workerThreads = [this](std::size_t from) {
        std::lock_guard<std::mutex> hold(pictures.lock);
        std::vector<std::thread::id> off;
        for (std::size_t i = from; i < pictures.threads.size(); ++i)
            if (pictures.threads[i] != pictures.uiThread)
                off.push_back(pictures.threads[i]);
        return off;
    };
    const std::size_t workers = std::size_t(PictureDecodeWorkerLimit());
    std::vector<std::string> files;
    for (std::size_t i = 0; i < 2 * workers + 2; ++i)
        files.push_back(Jpeg(640, 480, int(i) + 40));
    auto first = Thumbnails(files);
    pictures.open = false; // every worker takes a picture of the first note
    first->DecodePicturesAhead();
    {
        std::unique_lock<std::mutex> hold(pictures.lock);
        // Makes the full number of workers start. Without the gate a few quick ones might empty
        // the queue, and the comparison of threads further down would rest on fewer.
        ASSERT_TRUE(pictures.changed.wait_for(hold, std::chrono::seconds(30),
                                              [&] { return pictures.threads.size() == workers; }));
    }
    pictures.Open();
    for (CAttachment* attachment : first->Attachments())
        ASSERT_TRUE(attachment->AsFileAttachment()->DecodePicture());
    const std::vector<std::thread::id> before = workerThreads(0);
    ASSERT_GE(before.size(), workers);
    // Read after all pictures of the first note are done, so these workers are idle and not merely
    // busy.
    EXPECT_EQ(GetRunningWorkerCount(), int(workers)) << "the workers wait for the next note";

    // Marks where the second note's entries begin in the list of threads.
    const std::size_t decodedBefore = pictures.Decodes();
    auto next = Thumbnails(files);
    next->DecodePicturesAhead();
    for (CAttachment* attachment : next->Attachments())
        ASSERT_TRUE(attachment->AsFileAttachment()->DecodePicture());
    for (std::thread::id id : workerThreads(decodedBefore))
        EXPECT_NE(std::find(before.begin(), before.end(), id), before.end()) << "a new worker for the next note";

    // Without another note they end by themselves.
    EXPECT_TRUE(GetNoWorkerEvent().Wait(30000)) << "a worker stays after the pictures ran out";
    EXPECT_EQ(GetRunningWorkerCount(), 0);
}

TEST_F(AttachmentThumbnailDecodeTest, ADamagedPictureAmongGoodOnesFailsAlone)
{
    const std::string good = Jpeg(900, 700, 5);
    // Two kinds of damage: the second file is a real JPEG cut after 120 bytes, the fourth was
    // never a picture. Good ones stand before, between and after them.
    const std::vector<std::string> files = {good, good.substr(0, 120), good, "not a picture at all", good};
    auto list = Thumbnails(files);
    list->DecodePicturesAhead();
    CFixedMetricsContext dc(96);
    const std::vector<CAttachment*> all = list->Attachments();
    for (std::size_t i = 0; i < files.size(); ++i) {
        CFileAttachment& file = *all[i]->AsFileAttachment();
        const bool damaged = i == 1 || i == 3;
        EXPECT_EQ(file.DecodePicture(), !damaged) << i;
        // Called for its effect, with the result dropped, so that the attachment has been laid out
        // before its form is read.
        file.Measure(dc);
        EXPECT_EQ(file.IsShownAsImage(), !damaged) << i << ": a damaged picture falls back to its icon";
    }
}

TEST_F(AttachmentThumbnailDecodeTest, AListThatGoesWhileTheWorkersDecodeLeavesNothingBehind)
{
    std::vector<std::string> files(40, Jpeg(1000, 800, 7));
    auto list = Thumbnails(files);
    pictures.open = false;
    list->DecodePicturesAhead();
    {
        std::unique_lock<std::mutex> hold(pictures.lock);
        // At least one decode must have begun, or the list would go before the workers touched it
        // and the test would prove nothing.
        ASSERT_TRUE(pictures.changed.wait_for(hold, std::chrono::seconds(30), [this] { return !pictures.threads.empty(); }))
            << "no worker took a picture";
    }
    // One picture freed while queued or decoding, then the whole list.
    list->Attachments()[0]->AsFileAttachment()->FreePicture();
    // The gate is still shut, so neither FreePicture nor the list's destructor may wait for a
    // running decode: either would block for good.
    list.reset();
    pictures.Open();
    // Joining first makes the count below final; a worker still running could add to it.
    JoinAdoptedWorkers();
    // Each worker can have begun one picture before the list went. A higher count means one was
    // taken from the queue afterwards.
    EXPECT_LE(pictures.Decodes(), std::size_t(PictureDecodeWorkerLimit()))
        << "the pictures still queued were dropped, not decoded";

    // The queue works on for the next note.
    auto next = Thumbnails({Jpeg(640, 480, 8)});
    next->DecodePicturesAhead();
    // Runs after the join, so the queue has to serve a new list although its earlier workers have
    // ended.
    EXPECT_TRUE(next->Attachments()[0]->AsFileAttachment()->DecodePicture());
}

} // namespace
