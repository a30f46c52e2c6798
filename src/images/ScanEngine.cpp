/*
 * Runs a scan from the choice of a source to the stored picture. Acquire opens the device and lets
 * its options be edited, then StartScan hands it to a CScanWorker, whose thread runs ReadScan. The
 * outcome is posted back to OnScanEndedFromWorker, which joins the worker, closes the device and
 * passes a picture on to DeliverScannedImage. Both threads share a CScanProgress: the worker
 * writes the counts, a cancel sets the flag, and the lock orders the calls on the device. The
 * worker has to be joined before the device is closed.
 */
#include "images/ScanEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/AppSettings.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImagesHost.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"

namespace {

constexpr unsigned kStopIcon = 16;
constexpr const char* kScanningText = "Scanning image ...";

} // namespace

// ---- the windows' defaults --------------------------------------------------------------------

int IScanWindows::ChooseSource(const std::vector<CScanSourceInfo>&, const std::string&) { return -1; }
bool IScanWindows::EditOptions(CScanDevice&) { return true; }
bool IScanWindows::ConfirmQuality(int&) { return true; }
void IScanWindows::ScanStarted(CScanEngine&) {}
void IScanWindows::ScanEnded(CScanEngine&) {}

// ---- reading a scan ---------------------------------------------------------------------------

void CScanProgress::RequestCancel(CScanDevice& device)
{
    // Set before the lock is taken, so that DrainFrame, which holds the lock for one slice at a
    // time, sees it at its next check and gives up. The caller then waits for about one slice of
    // 50 ms, not for the whole drain.
    cancel = true;
    // Before the first bytes of a frame the worker sees the flag itself after its read.
    std::lock_guard<std::mutex> lock(reading);
    if (inRead && received > 0)
        device.Cancel();
}

namespace {

// Marks the reading of a frame for its scope.
class CReadingScope
{
public:
    explicit CReadingScope(CScanProgress& progress) : m_progress(progress)
    {
        std::lock_guard<std::mutex> lock(m_progress.reading);
        m_progress.inRead = true;
    }
    ~CReadingScope()
    {
        // Waits for a RequestCancel that is just calling the device, so the next Start cannot
        // begin in the middle of that call.
        std::lock_guard<std::mutex> lock(m_progress.reading);
        m_progress.inRead = false;
    }

private:
    CScanProgress& m_progress;
};

// How long the backend may go quiet, and the most time it gets, before a status cancels it anyway.
constexpr auto kDrainQuiet = std::chrono::milliseconds(500);
constexpr auto kDrainLimit = std::chrono::seconds(10);
constexpr int kDrainSliceMs = 50;
constexpr int kReaderEndMs = 500;

// Reads what the backend still writes for the frame to its end (left bytes; with the size not
// known, until it stops coming). False when the user cancelled or the time ran out first.
bool DrainFrame(CScanDevice& device, CScanProgress& progress, uint64_t left, bool sizeKnown)
{
    using Clock = std::chrono::steady_clock;
    // This limit stays fixed while quiet moves on with each piece that comes. A backend that sends
    // a little every 400 ms never counts as quiet, so with the size not known its drain ends with
    // false after 10 seconds.
    const auto limit = Clock::now() + kDrainLimit;
    auto quiet = Clock::now() + kDrainQuiet;
    while (!sizeKnown || left > 0) {
        const auto now = Clock::now();
        if (progress.cancel || now >= limit)
            return false;
        if (now >= quiet)
            return true;
        std::size_t dropped = 0;
        // Never asks for more than the frame has left: 2,500,000 bytes go as 1,048,576 twice and
        // then 402,848, if each request is filled.
        const std::size_t ask = std::size_t(std::min<uint64_t>(sizeKnown ? left : UINT64_MAX, std::size_t{1} << 20));
        {
            std::lock_guard<std::mutex> lock(progress.reading);
            // Checked again under the lock: a RequestCancel may have cancelled the device since
            // the test above, and its descriptor must not be read after that.
            if (progress.cancel)
                return false;
            if (!device.DropPending(ask, kDrainSliceMs, dropped))
                return true;
        }
        if (dropped > 0) {
            // With the size not known left is 0 from the start; the minimum keeps it there, where
            // a plain subtraction would wrap round to a huge number.
            left -= std::min<uint64_t>(left, dropped);
            quiet = Clock::now() + kDrainQuiet;
        }
    }
    return true;
}

// A status from a read may come while the backend's reader thread is still writing the frame.
// The cancel then kills that thread wherever it is, possibly inside the C library with a lock
// held, and the process hangs at its next locale call or at exit. So the frame is read to its
// end first and the reader gets to end by itself. The lock keeps a cancel of the user's off the
// descriptor being read.
void LetReaderEnd(CScanDevice& device, CScanProgress& progress, uint64_t left, bool sizeKnown)
{
    if (!progress.cancel && device.OffersDescriptor() && DrainFrame(device, progress, left, sizeKnown))
        device.WaitForReaders(kReaderEndMs);
}

} // namespace

// Each turn of the outer loop takes one frame: Start, GetParameters, BeginFrame, reads until
// SCAN_EOF, EndFrame. Every return from inside that loop goes through fail, so the device is
// cancelled whatever ended the scan.
CScanOutcome ReadScan(CScanDevice& device, CScanProgress& progress)
{
    CScanOutcome outcome;
    CScanFrameAssembler assembler;
    // Moves the outcome out, so the result has to be returned at once. The lock keeps this Cancel
    // apart from one in RequestCancel; CReadingScope holds it just while changing inRead, so
    // taking it inside that scope does not deadlock.
    auto fail = [&](int status, std::string message) {
        outcome.status = status;
        outcome.cancelled = status == SCAN_CANCELLED;
        outcome.message = message.empty() ? ScanStatusText(status) : std::move(message);
        std::lock_guard<std::mutex> lock(progress.reading);
        device.Cancel();
        return std::move(outcome);
    };
    auto endOnStatus = [&](int status) {
        // A cancel of the user's may make the device answer anything to a read running then.
        if (progress.cancel)
            return fail(SCAN_CANCELLED, {});
        const uint64_t expected = assembler.GetExpected();
        const uint64_t received = assembler.GetReceived();
        // With 1,000,000 bytes expected and 400,000 received, 600,000 are left to drain. When the
        // device did not announce its rows, expected is 0 and the drain goes on until the data
        // stops.
        LetReaderEnd(device, progress, expected > received ? expected - received : 0, expected > 0);
        return fail(status, {});
    };
    for (int frame = 0;; ++frame) {
        progress.frame = frame;
        progress.received = 0;
        progress.expected = 0;
        if (progress.cancel)
            return fail(SCAN_CANCELLED, {});
        int status = device.Start();
        if (status != SCAN_GOOD)
            return fail(status, {});
        CScanFrameParameters parameters;
        status = device.GetParameters(parameters);
        if (status != SCAN_GOOD)
            return fail(status, {});
        std::string error;
        if (!assembler.BeginFrame(parameters, error))
            return fail(SCAN_INVAL, error);
        progress.expected = assembler.GetExpected();
        CReadingScope reading(progress);
        for (;;) {
            if (progress.cancel)
                return fail(SCAN_CANCELLED, {});
            std::size_t room = 0;
            std::size_t got = 0;
            // A device that offers a descriptor is waited on here, where a cancel is seen at once.
            if (!device.WaitForData(progress.cancel))
                return fail(SCAN_CANCELLED, {});
            // Tested before Room is called, because Room answers a full frame with an error while
            // the device still has its end of frame to report.
            if (assembler.IsFrameFull()) {
                // Only the end of the frame may follow; any further byte is one too many.
                BYTE probe[64];
                status = device.Read(probe, sizeof probe, got);
                if (status == SCAN_EOF)
                    break;
                if (status != SCAN_GOOD)
                    return endOnStatus(status);
                if (got > 0)
                    return fail(SCAN_INVAL, "The scanner sent more rows than it announced.");
                continue;
            }
            BYTE* to = assembler.Room(room, error);
            if (!to)
                return fail(SCAN_INVAL, error);
            status = device.Read(to, room, got);
            if (status == SCAN_EOF)
                break;
            if (status != SCAN_GOOD)
                return endOnStatus(status);
            assembler.Commit(got);
            progress.received = assembler.GetReceived();
        }
        // A cancelled device may answer the end of the frame to the next read.
        if (progress.cancel)
            return fail(SCAN_CANCELLED, {});
        if (!assembler.EndFrame(error))
            return fail(SCAN_INVAL, error);
        if (!assembler.NeedsAnotherFrame())
            break;
    }
    // A scan that went well is ended by a cancel too, as SANE asks after the last frame. The
    // reading scope is closed by now, so RequestCancel no longer calls the device and no lock is
    // needed.
    device.Cancel();
    auto bitmap = std::make_unique<CDIBitmap>();
    std::string error;
    if (!assembler.Finish(*bitmap, device.GetResolution(), error)) {
        outcome.status = SCAN_INVAL;
        outcome.message = error;
        return outcome;
    }
    outcome.bitmap = std::move(bitmap);
    return outcome;
}

// ---- delivery ---------------------------------------------------------------------------------

CElementData* DeliverScannedImage(const CDIBitmap& bitmap, int quality, bool confirm, CElementData* active)
{
    CElementData* target = active;
    if (target && target->GetParent())
        target = target->GetParent()->ResolveGridChild(target);
    ASSERT(target != nullptr);
    auto* image = dynamic_cast<CImageData*>(target);
    const bool intoTarget = image && image->IsEmptyImage();
    quality = std::clamp(quality, 10, 100);
    if (confirm && !ImagesHost().scanning.Get().ConfirmQuality(quality))
        return nullptr;
    // ConfirmQuality gets the number by reference and may change it, so the range is applied
    // again: 5 becomes 10, 150 becomes 100.
    quality = std::clamp(quality, 10, 100);
    CCompressedImage picture;
    if (!picture.Compress(bitmap, CCompressedImage::CI_JPEG, quality, false)) {
        ShowImageMemoryError();
        return nullptr;
    }
    if (intoTarget) {
        image->SetCompressedImage(picture, true);
        return image;
    }
    CCollectionData* topic = GetInsertionTarget();
    if (!topic)
        return nullptr;
    CImageData* item = NewImageElement();
    if (!item)
        return nullptr;
    item->SetCaption("Scanned Image");
    item->SetCompressedImage(picture, false);
    // Results below INSERT_NO_SELECTOR_ROOM mean that the topic did not take the item, so it still
    // belongs to this function and is deleted. From that value on the item stays and is returned.
    if (InsertChecked(topic, item, true, true, false, true) < INSERT_NO_SELECTOR_ROOM) {
        delete item;
        return nullptr;
    }
    return item;
}

// ---- the worker -------------------------------------------------------------------------------

class CScanWorker final : public ThKvw
{
public:
    CScanWorker(CScanDevice& device, std::shared_ptr<CScanProgress> progress, std::weak_ptr<CScanEngine*> engine)
        : m_device(device), m_progress(std::move(progress)), m_engine(std::move(engine))
    {
    }
    // Joined here and not left to the base class: Run uses the members below, which are gone by
    // the time a base destructor runs.
    ~CScanWorker() override { Join(); }
    std::string GetThreadClassName() const override { return "ThScan"; }

protected:
    int Run() override
    {
        AddStatusPane(true);
        if (XProgressCtrl* bar = GetProgressCtrl()) {
            bar->SetText(kScanningText);
            bar->SetRange(0, 100);
        }
        // An outcome holds a unique_ptr and cannot be copied; behind a shared_ptr the lambda
        // posted below can be.
        auto outcome = std::make_shared<CScanOutcome>(ReadScan(m_device, *m_progress));
        RemoveStatusPane();
        // Does not capture this, because OnScanEndedFromWorker destroys the worker during the
        // call. Once the engine has gone, lock answers null and the outcome is dropped.
        PostToUiThread([engine = m_engine, outcome] {
            if (auto self = engine.lock())
                (*self)->OnScanEndedFromWorker(std::move(*outcome));
        });
        return 0;
    }

private:
    CScanDevice& m_device;
    std::shared_ptr<CScanProgress> m_progress;
    std::weak_ptr<CScanEngine*> m_engine;
};

// ---- the engine -------------------------------------------------------------------------------

CScanEngine::CScanEngine() : m_self(std::make_shared<CScanEngine*>(this)) {}

CScanEngine::~CScanEngine()
{
    Unload();
    m_self.reset();
}

void CScanEngine::Create()
{
    if (IsLoaded())
        return;
    auto library = std::make_unique<CScanLibrary>();
    if (!library->IsStarted()) {
        WriteLogText("Cannot load the scanner library.\n");
        return;
    }
    m_library = std::move(library);
    // The environment is used just when no source is known, so one chosen earlier survives an
    // Unload and a new Create.
    if (const char* source = std::getenv("SANE_DEFAULT_DEVICE"); source && *source && m_source.empty())
        m_source = source;
}

void CScanEngine::Unload()
{
    if (!IsLoaded())
        return;
    // The order matters: the cancel ends the worker's reading, the join makes sure it no longer
    // uses the device, and the device is closed while the library is still held.
    CancelScan();
    EndWorker();
    m_device.Close();
    m_library.reset();
}

void CScanEngine::EndWorker()
{
    if (!m_worker)
        return;
    m_worker->Join();
    m_worker.reset();
    m_progress.reset();
}

bool CScanEngine::SelectSource()
{
    if (!IsLoaded() || IsScanning())
        return false;
    std::vector<CScanSourceInfo> sources;
    std::string error;
    {
        COurWaitCursor wait;
        if (!ListScanSources(sources, error)) {
            SafeMessageBox(error, kStopIcon);
            return false;
        }
    }
    const int chosen = ImagesHost().scanning.Get().ChooseSource(sources, m_source);
    if (chosen < 0 || chosen >= int(sources.size()))
        return false;
    // Acquire opens the device just when it is not open, so one left open under the old name would
    // be used in place of the new source.
    if (sources[std::size_t(chosen)].name != m_source)
        m_device.Close();
    m_source = sources[std::size_t(chosen)].name;
    return true;
}

bool CScanEngine::Acquire()
{
    if (!IsLoaded() || !IsSourceKnown() || IsScanning())
        return false;
    if (!m_device.IsOpen()) {
        std::string error;
        if (!m_device.Open(m_source, error)) {
            TraceOut("Scanner %s not opened: %s\n", m_source.c_str(), error.c_str());
            SafeMessageBox("The scanner \"" + m_source + "\" cannot be opened: " + error, kStopIcon);
            return false;
        }
    }
    if (!ImagesHost().scanning.Get().EditOptions(m_device)) {
        m_device.Close();
        return false;
    }
    return StartScan();
}

bool CScanEngine::StartScan()
{
    m_progress = std::make_shared<CScanProgress>();
    m_worker = std::make_unique<CScanWorker>(m_device, m_progress, m_self);
    // IsScanning goes by m_worker, so a thread that did not start has to be undone here, or
    // Acquire would refuse every later scan.
    if (!m_worker->Start()) {
        m_worker.reset();
        m_progress.reset();
        m_device.Close();
        return false;
    }
    ImagesHost().scanning.Get().ScanStarted(*this);
    return true;
}

void CScanEngine::CancelScan()
{
    if (m_progress)
        m_progress->RequestCancel(m_device);
}

int CScanEngine::GetProgressPercent() const
{
    if (!m_progress)
        return -1;
    // Copied once, because the worker sets expected back to 0 at each new frame and could do so
    // between the test and the division.
    const uint64_t expected = m_progress->expected;
    if (expected == 0)
        return -1;
    return int(std::min<uint64_t>(100, m_progress->received * 100 / expected));
}

void CScanEngine::OnScanEndedFromWorker(CScanOutcome outcome)
{
    // Comes first: it ends the worker's use of the device before Close, and IsScanning is already
    // false when the message or ScanEnded reaches the user.
    EndWorker();
    m_device.Close();
    m_lastStatus = outcome.status;
    m_lastMessage = outcome.message;
    if (!outcome.message.empty()) {
        TraceOut("Scan ended: %s\n", outcome.message.c_str());
        // A cancel is traced and kept as the last message, but gets no box, since the user asked
        // for it.
        if (!outcome.cancelled)
            SafeMessageBox(outcome.message, kStopIcon);
    } else if (outcome.bitmap) {
        DeliverScannedImage(*outcome.bitmap, theAppSettings.imageCompression, theAppSettings.showUiAfterScan,
                            CElementData::CurrentElement);
    }
    ImagesHost().scanning.Get().ScanEnded(*this);
}
