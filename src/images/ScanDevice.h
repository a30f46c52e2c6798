#pragma once
// The scanner interface (SANE): the library's start and end, the list of devices, one open
// device with its option descriptors, and the calls of a scan. The scan calls may run on a
// worker; Cancel may be called from any thread while a read runs.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "images/ScanFrame.h"

struct CScanSourceInfo {
    std::string name;
    std::string vendor;
    std::string model;
    std::string type;
};

// One option as the device describes it.
struct CScanOption {
    enum Type { Bool = 0, Int = 1, Fixed = 2, String = 3, Button = 4, Group = 5 };
    enum Constraint { None = 0, Range = 1, WordList = 2, StringList = 3 };
    int index = 0;
    std::string name;
    std::string title;
    std::string description;
    int type = Int;
    int unit = 0;       // 0 none, 1 pixel, 2 bit, 3 mm, 4 dpi, 5 percent, 6 microseconds
    int valueCount = 1; // values of an array option
    bool active = true;
    bool settable = true;
    bool advanced = false;
    int constraint = None;
    double minimum = 0, maximum = 0, quantum = 0;
    std::vector<double> words;
    std::vector<std::string> strings;
};

// The result of a scan call: 0 success; otherwise the interface's status code.
enum EScanStatus : int {
    SCAN_GOOD = 0,
    SCAN_UNSUPPORTED = 1,
    SCAN_CANCELLED = 2,
    SCAN_DEVICE_BUSY = 3,
    SCAN_INVAL = 4,
    SCAN_EOF = 5,
    SCAN_JAMMED = 6,
    SCAN_NO_DOCS = 7,
    SCAN_COVER_OPEN = 8,
    SCAN_IO_ERROR = 9,
    SCAN_NO_MEM = 10,
    SCAN_ACCESS_DENIED = 11,
};

// The interface's own text for a status ("Document feeder jammed", ...).
std::string ScanStatusText(int status);

// Keeps the library started while it lives (started once, ended with the last holder).
class CScanLibrary
{
public:
    CScanLibrary();
    ~CScanLibrary();
    CScanLibrary(const CScanLibrary&) = delete;
    CScanLibrary& operator=(const CScanLibrary&) = delete;
    bool IsStarted() const { return m_started; }

private:
    bool m_started = false;
};

// The devices the library finds (a library must be held); false with the status text on failure.
bool ListScanSources(std::vector<CScanSourceInfo>& sources, std::string& error);

class CScanDevice
{
public:
    CScanDevice() = default;
    ~CScanDevice();
    CScanDevice(const CScanDevice&) = delete;
    CScanDevice& operator=(const CScanDevice&) = delete;

    bool Open(const std::string& name, std::string& error);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    const std::string& GetName() const { return m_name; }

    // The options as described now (they change with the settings of others).
    std::vector<CScanOption> GetOptions() const;
    // The option of that name, or false.
    bool FindOption(const std::string& name, CScanOption& option) const;
    // Sets an option from text: "yes"/"no" (or 1/0) for a switch, a number for a whole or
    // fixed-point value (all elements of an array), the text itself for a string; a button is
    // pressed. False with the message when the device refuses or the text does not fit.
    bool SetOption(const std::string& name, const std::string& value, std::string& error);
    // The value as text ("yes"/"no", numbers with up to four decimals, the string); false when
    // the option is missing, inactive or unreadable.
    bool GetOption(const std::string& name, std::string& value) const;
    // The current resolution in dots per inch (0 when the device has none).
    double GetResolution() const;

    // Starts a frame; the threads the backend begins for it are noted (see WaitForReaders).
    int Start();
    int GetParameters(CScanFrameParameters& parameters) const;
    // Reads at most size bytes (bounded to what one call may ask for); length gets what came.
    int Read(BYTE* buffer, std::size_t size, std::size_t& length);
    // When the device offers a descriptor to wait on, waits until data is ready (true) or stop
    // turns true (false), in slices of sliceMs; without one answers true at once.
    bool WaitForData(const std::atomic<bool>& stop, int sliceMs = 100);
    // The device offers that descriptor.
    bool OffersDescriptor() const;
    // For a scan about to be cancelled: reads and drops up to size bytes that the backend has
    // put into that descriptor, waiting up to waitMs for them (dropped gets how many; 0 when none
    // came in time). False when nothing more can come: no descriptor, its end, or an error.
    bool DropPending(std::size_t size, int waitMs, std::size_t& dropped);
    // Waits until the threads the last Start began have ended; false when one still runs after
    // timeoutMs.
    bool WaitForReaders(int timeoutMs) const;
    // Any thread.
    void Cancel();

private:
    void* m_handle = nullptr;
    std::string m_name;
    std::vector<long> m_readers;
};
