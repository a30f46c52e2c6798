#pragma once
// Scanning into image items. The engine holds the scanner library while scanning is on, knows
// the chosen source, opens it for a scan, lets the user set its options, reads the frames on a
// worker (with progress and cancel) and hands the picture to the user-interface thread, which
// stores it as JPEG into the active empty image item or a new "Scanned Image".

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "images/ScanDevice.h"

class CDIBitmap;
class CElementData;
class CScanWorker;

// What a finished scan left: the picture, or the status and the message that ended it.
struct CScanOutcome {
    int status = SCAN_GOOD;
    std::string message; // empty on success
    bool cancelled = false;
    std::unique_ptr<CDIBitmap> bitmap;
};

// Reads one scan from an open device into a picture (the worker's body; a test may call it on
// its own thread). cancel is polled between reads; received and expected follow the running
// frame.
struct CScanProgress {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};
    std::atomic<int> frame{0};
    // The device is cancelled only while a frame is being read (never inside a start, which
    // some backends do not survive); the lock keeps the reading state and that call together.
    std::mutex reading;
    bool inRead = false;
    // Any thread: the scan is to end; the device is told at once when it is reading.
    void RequestCancel(CScanDevice& device);
};
CScanOutcome ReadScan(CScanDevice& device, CScanProgress& progress);

// Stores the picture as JPEG at the quality: into active (or the item that stands for it in a
// collapsed grid) when that is an image item without a picture, else into a new image item
// "Scanned Image" in the topic that receives new items. With confirm, the image compression
// dialog comes first and its Cancel drops the picture. Answers the item that took it, or null.
CElementData* DeliverScannedImage(const CDIBitmap& bitmap, int quality, bool confirm, CElementData* active);

class CScanEngine
{
public:
    CScanEngine();
    virtual ~CScanEngine();
    CScanEngine(const CScanEngine&) = delete;
    CScanEngine& operator=(const CScanEngine&) = delete;

    // Starts the scanner library; the source is known when SANE_DEFAULT_DEVICE names one.
    void Create();
    // Cancels a running scan and waits for it, closes the source and ends the library.
    void Unload();
    bool IsLoaded() const { return m_library != nullptr; }
    bool IsSourceKnown() const { return !m_source.empty(); }
    const std::string& GetSource() const { return m_source; }

    // The user chooses among the devices found; true when a source was chosen.
    bool SelectSource();
    // Opens the source, shows its options and starts the scan; true when the scan started.
    bool Acquire();

    bool IsScanning() const { return m_worker != nullptr; }
    // Any scan running ends with the status "Operation was cancelled"; nothing is stored.
    void CancelScan();
    // The running frame's progress in percent, -1 while its size is not known.
    int GetProgressPercent() const;
    // The open source (the options dialog sets it up through this).
    CScanDevice& GetDevice() { return m_device; }

    // How the last scan ended: its status and message (empty when a picture came).
    int GetLastStatus() const { return m_lastStatus; }
    const std::string& GetLastMessage() const { return m_lastMessage; }

private:
    bool StartScan();
    friend class CScanWorker;
    void OnScanEndedFromWorker(CScanOutcome outcome);
    void EndWorker();

    std::unique_ptr<CScanLibrary> m_library;
    CScanDevice m_device;
    std::string m_source;
    std::unique_ptr<CScanWorker> m_worker;
    std::shared_ptr<CScanProgress> m_progress;
    std::shared_ptr<CScanEngine*> m_self; // the worker's way back; emptied when the engine goes
    int m_lastStatus = SCAN_GOOD;
    std::string m_lastMessage;
};
