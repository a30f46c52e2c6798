/*
 * Wraps the SANE scanner library. A counted CScanLibrary starts and ends it and has to be alive
 * around the other calls; a CScanDevice owns at most one open handle, and its options are found by
 * name and exchanged as text. A scan goes from Start through GetParameters and Read, with
 * WaitForData in between so that a stop flag can be noticed. Start also notes the threads that
 * appeared during it, and WaitForReaders later waits until they are gone. SANE statuses are passed
 * on as int, or turned into text for the error strings.
 */
#include "images/ScanDevice.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

std::mutex g_libraryMutex;
// Number of started CScanLibrary objects, guarded by the mutex above.
int g_libraryHolders = 0;

SANE_Handle H(void* handle) { return static_cast<SANE_Handle>(handle); }

// SANE leaves some descriptor strings null; those become empty text.
std::string Text(SANE_String_Const text) { return text ? std::string(text) : std::string(); }

// Copies a SANE descriptor into plain values, so that the result does not depend on the library's
// memory. A constraint whose pointer is null is left out, and the option keeps its default
// constraint.
CScanOption Describe(int index, const SANE_Option_Descriptor& d)
{
    CScanOption option;
    option.index = index;
    option.name = Text(d.name);
    option.title = Text(d.title);
    option.description = Text(d.desc);
    option.type = static_cast<int>(d.type);
    option.unit = static_cast<int>(d.unit);
    // The descriptor's size is in bytes, so a numeric option of 12 bytes has 3 values. Strings,
    // buttons and groups count as one.
    const int element = d.type == SANE_TYPE_STRING ? 1 : int(sizeof(SANE_Word));
    option.valueCount = d.type == SANE_TYPE_STRING || d.type == SANE_TYPE_BUTTON || d.type == SANE_TYPE_GROUP
                            ? 1
                            : std::max(1, d.size / element);
    option.active = SANE_OPTION_IS_ACTIVE(d.cap);
    option.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    option.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    const bool fixed = d.type == SANE_TYPE_FIXED;
    // Fixed-point words carry 16 fraction bits: 98304 becomes 1.5. Integer words are taken as they
    // are.
    auto value = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        if (d.constraint.range) {
            option.constraint = CScanOption::Range;
            option.minimum = value(d.constraint.range->min);
            option.maximum = value(d.constraint.range->max);
            option.quantum = value(d.constraint.range->quant);
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d.constraint.word_list) {
            option.constraint = CScanOption::WordList;
            // The first word of the list is the number of values after it, so the values start at
            // index 1.
            const SANE_Word count = d.constraint.word_list[0];
            for (SANE_Word i = 1; i <= count && i <= 4096; ++i)
                option.words.push_back(value(d.constraint.word_list[i]));
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d.constraint.string_list) {
            option.constraint = CScanOption::StringList;
            // The string list has no count and ends with a null pointer.
            for (int i = 0; d.constraint.string_list[i] && i < 4096; ++i)
                option.strings.emplace_back(d.constraint.string_list[i]);
        }
        break;
    default: break;
    }
    return option;
}

// Looks the name up afresh for each call, since setting an option can change the other
// descriptors. Null without a handle, when the count cannot be read or when no option has the
// name; index is then left alone.
const SANE_Option_Descriptor* FindDescriptor(void* handle, const std::string& name, int& index)
{
    if (!handle)
        return nullptr;
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search runs from 1 to count -
    // 1.
    if (sane_control_option(H(handle), 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    for (SANE_Int i = 1; i < count && i < 4096; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(H(handle), i);
        if (d && d->name && name == d->name) {
            index = i;
            return d;
        }
    }
    return nullptr;
}

bool ParseNumber(const std::string& text, double& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: "300" passes, "300dpi", "inf" and "nan" do not.
    return end && *end == '\0' && std::isfinite(number);
}

// The ids of the process's threads, sorted.
std::vector<long> ThreadIds()
{
    std::vector<long> ids;
    std::error_code ec;
    // Linux lists each thread of the process as a directory named by its id.
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long id = 0;
        const auto [at, failure] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (failure == std::errc() && at == name.data() + name.size())
            ids.push_back(id);
    }
    // The callers use set_difference and binary_search, which need sorted ids.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

std::string ScanStatusText(int status) { return Text(sane_strstatus(static_cast<SANE_Status>(status))); }

// The first holder starts the library. If that fails, the count stays at 0 and m_started false, so
// the destructor does nothing and the next holder tries again.
CScanLibrary::CScanLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    if (g_libraryHolders == 0) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return;
    }
    ++g_libraryHolders;
    m_started = true;
}

CScanLibrary::~CScanLibrary()
{
    if (!m_started)
        return;
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    // Only the last holder ends the library; sane_exit also closes handles that are still open, so
    // devices should be closed before.
    if (--g_libraryHolders == 0)
        sane_exit();
}

bool ListScanSources(std::vector<CScanSourceInfo>& sources, std::string& error)
{
    sources.clear();
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for remote devices as well as local ones.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        error = ScanStatusText(status);
        return false;
    }
    // The list belongs to the library and lasts only until the next such call, so its texts are
    // copied. It ends with a null pointer.
    for (int i = 0; list && list[i] && i < 1024; ++i)
        sources.push_back({Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model), Text(list[i]->type)});
    return true;
}

CScanDevice::~CScanDevice() { Close(); }

bool CScanDevice::Open(const std::string& name, std::string& error)
{
    // A device already open is closed first, even if opening the new one then fails.
    Close();
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD || !handle) {
        // A good status without a handle is reported as an invalid argument, so that the error
        // text does not say success.
        error = ScanStatusText(status == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : status);
        return false;
    }
    m_handle = handle;
    m_name = name;
    return true;
}

void CScanDevice::Close()
{
    if (!m_handle)
        return;
    sane_close(H(m_handle));
    m_handle = nullptr;
    m_name.clear();
}

// Returns an empty list when nothing is open or the count cannot be read. Indexes without a
// descriptor are skipped, so a position in the result need not equal option.index.
std::vector<CScanOption> CScanDevice::GetOptions() const
{
    std::vector<CScanOption> options;
    SANE_Int count = 0;
    if (!m_handle || sane_control_option(H(m_handle), 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return options;
    for (SANE_Int i = 1; i < count && i < 4096; ++i)
        if (const SANE_Option_Descriptor* d = sane_get_option_descriptor(H(m_handle), i))
            options.push_back(Describe(i, *d));
    return options;
}

bool CScanDevice::FindOption(const std::string& name, CScanOption& option) const
{
    int index = 0;
    const SANE_Option_Descriptor* d = FindDescriptor(m_handle, name, index);
    if (!d)
        return false;
    option = Describe(index, *d);
    return true;
}

bool CScanDevice::SetOption(const std::string& name, const std::string& value, std::string& error)
{
    int index = 0;
    const SANE_Option_Descriptor* d = FindDescriptor(m_handle, name, index);
    if (!d) {
        error = "The scanner has no option \"" + name + "\".";
        return false;
    }
    // Inactive options are refused too: whether an option is active can depend on the values of
    // others.
    if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap)) {
        error = "The option \"" + name + "\" cannot be set now.";
        return false;
    }
    // Starts as invalid, so each break below for a value that does not parse or fit ends in the
    // shared error message without calling the device.
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Int info = 0;
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        SANE_Bool on;
        if (value == "yes" || value == "1" || value == "true")
            on = SANE_TRUE;
        else if (value == "no" || value == "0" || value == "false")
            on = SANE_FALSE;
        else
            break;
        status = sane_control_option(H(m_handle), index, SANE_ACTION_SET_VALUE, &on, &info);
        break;
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        double number = 0;
        if (!ParseNumber(value, number))
            break;
        // A fixed-point word has 16 bits for the signed whole part, so larger numbers would not
        // fit; integers are limited to the range of int.
        const double limit = d->type == SANE_TYPE_FIXED ? 32767.0 : double(INT_MAX);
        if (number > limit || number < -limit)
            break;
        const SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(number) : SANE_Word(std::lround(number));
        // An option with several values gets the same number in each: a size of 1024 bytes gives
        // 256 equal words. At least one word is passed even for size 0.
        std::vector<SANE_Word> words(std::max<std::size_t>(1, std::size_t(std::max(d->size, 0)) / sizeof(SANE_Word)), word);
        status = sane_control_option(H(m_handle), index, SANE_ACTION_SET_VALUE, words.data(), &info);
        break;
    }
    case SANE_TYPE_STRING: {
        // The size includes the terminator, so a text of 8 characters needs a size of 9. The
        // buffer is as large as the descriptor says, because the backend may use all of it.
        std::vector<char> text(std::size_t(std::max(d->size, 1)), '\0');
        if (value.size() + 1 > text.size())
            break;
        std::copy(value.begin(), value.end(), text.begin());
        status = sane_control_option(H(m_handle), index, SANE_ACTION_SET_VALUE, text.data(), &info);
        break;
    }
    case SANE_TYPE_BUTTON:
        status = sane_control_option(H(m_handle), index, SANE_ACTION_SET_VALUE, nullptr, &info);
        break;
    default: break;
    }
    if (status != SANE_STATUS_GOOD) {
        error = "\"" + value + "\" for \"" + name + "\": " + ScanStatusText(status);
        return false;
    }
    return true;
}

// Gives the value in a form SetOption accepts: yes or no, a whole number, a decimal number or the
// text. An option with several values yields just the first. False for inactive options and for
// buttons and groups, which have no value.
bool CScanDevice::GetOption(const std::string& name, std::string& value) const
{
    int index = 0;
    const SANE_Option_Descriptor* d = FindDescriptor(m_handle, name, index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size <= 0 || d->type == SANE_TYPE_BUTTON || d->type == SANE_TYPE_GROUP)
        return false;
    // The division rounds down, so the extra words cover the remainder and leave zeros behind a
    // string: 5 bytes get 3 words, 12 bytes. Words rather than chars keep the storage aligned for
    // the numeric types.
    std::vector<SANE_Word> storage(std::size_t(d->size) / sizeof(SANE_Word) + 2, 0);
    if (sane_control_option(H(m_handle), index, SANE_ACTION_GET_VALUE, storage.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    char text[64];
    switch (d->type) {
    case SANE_TYPE_BOOL: value = storage[0] ? "yes" : "no"; return true;
    case SANE_TYPE_INT: value = std::to_string(storage[0]); return true;
    case SANE_TYPE_FIXED:
        std::snprintf(text, sizeof text, "%.4f", SANE_UNFIX(storage[0]));
        value = text;
        // Drops trailing zeros and then the point, and stops there: "0.5000" becomes "0.5", and
        // "300.0000" becomes "300", not "3".
        while (value.find('.') != std::string::npos && (value.back() == '0' || value.back() == '.')) {
            const bool dot = value.back() == '.';
            value.pop_back();
            if (dot)
                break;
        }
        return true;
    case SANE_TYPE_STRING: {
        const char* chars = reinterpret_cast<const char*>(storage.data());
        value.assign(chars, strnlen(chars, std::size_t(d->size)));
        return true;
    }
    default: return false;
    }
}

// Tries the common resolution first, then the horizontal one. 0 means that neither could be read
// as a number.
double CScanDevice::GetResolution() const
{
    std::string text;
    double dpi = 0;
    if ((GetOption(SANE_NAME_SCAN_RESOLUTION, text) || GetOption(SANE_NAME_SCAN_X_RESOLUTION, text)) &&
        ParseNumber(text, dpi))
        return dpi;
    return 0;
}

int CScanDevice::Start()
{
    m_readers.clear();
    if (!m_handle)
        return SANE_STATUS_INVAL;
    // The ids are listed right before and right after sane_start; those only in the second list
    // are kept as the reader threads WaitForReaders looks for.
    const std::vector<long> before = ThreadIds();
    const SANE_Status status = sane_start(H(m_handle));
    const std::vector<long> after = ThreadIds();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(m_readers));
    return status;
}

// On failure the status is returned and the caller's parameters keep their old values.
int CScanDevice::GetParameters(CScanFrameParameters& parameters) const
{
    SANE_Parameters p{};
    const SANE_Status status = m_handle ? sane_get_parameters(H(m_handle), &p) : SANE_STATUS_INVAL;
    if (status != SANE_STATUS_GOOD)
        return status;
    parameters.format = static_cast<int>(p.format);
    parameters.lastFrame = p.last_frame != SANE_FALSE;
    parameters.bytesPerLine = p.bytes_per_line;
    parameters.pixelsPerLine = p.pixels_per_line;
    parameters.lines = p.lines;
    parameters.depth = p.depth;
    return SANE_STATUS_GOOD;
}

int CScanDevice::Read(BYTE* buffer, std::size_t size, std::size_t& length)
{
    length = 0;
    if (!m_handle || !buffer || size == 0)
        return SANE_STATUS_INVAL;
    SANE_Int got = 0;
    // At most 1 MiB is asked for at a time, which also makes the size fit SANE_Int. A caller has
    // to go on reading until the status is no longer good.
    const SANE_Int asked = static_cast<SANE_Int>(std::min<std::size_t>(size, std::size_t{1} << 20));
    const SANE_Status status = sane_read(H(m_handle), buffer, asked, &got);
    // The length is set only with a good status, so at the end of a frame, after a cancel or on an
    // error it is 0. A good status with length 0 means that no data is there yet.
    if (status == SANE_STATUS_GOOD)
        length = got > 0 && got <= asked ? std::size_t(got) : 0;
    return status;
}

// True means go on and read, false means stop was set. Without a usable descriptor there is
// nothing to wait on, so it returns at once and the read itself may block.
bool CScanDevice::WaitForData(const std::atomic<bool>& stop, int sliceMs)
{
    SANE_Int fd = -1;
    if (!m_handle || sane_get_select_fd(H(m_handle), &fd) != SANE_STATUS_GOOD || fd < 0)
        return !stop;
    while (!stop) {
        pollfd waiting{fd, POLLIN, 0};
        // Waiting in slices lets the stop flag be seen within about sliceMs even when the scanner
        // sends nothing.
        const int ready = poll(&waiting, 1, sliceMs);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // the read reports what is wrong
    }
    return false;
}

bool CScanDevice::OffersDescriptor() const
{
    SANE_Int fd = -1;
    return m_handle && sane_get_select_fd(H(m_handle), &fd) == SANE_STATUS_GOOD && fd >= 0;
}

// Throws away up to size bytes, at most 64 KiB a call, straight from the descriptor and past
// sane_read. True means that calling again can make sense, even when dropped is 0; false means no
// descriptor, the end of the data or an error.
bool CScanDevice::DropPending(std::size_t size, int waitMs, std::size_t& dropped)
{
    dropped = 0;
    SANE_Int fd = -1;
    if (!m_handle || sane_get_select_fd(H(m_handle), &fd) != SANE_STATUS_GOOD || fd < 0)
        return false;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, waitMs);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    if ((waiting.revents & POLLIN) == 0)
        return false; // hung up or failed with nothing left to read
    BYTE scratch[64 * 1024];
    // A signal or an empty non-blocking descriptor is no end: the result is true with nothing
    // dropped. A read of 0 bytes is the end of the data and gives false.
    const ssize_t got = read(fd, scratch, std::min(size, sizeof scratch));
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    dropped = std::size_t(got);
    return got > 0;
}

// Polls the thread list every millisecond until none of the ids noted by Start is left. With no
// ids noted it returns true at once. The threads are checked before the time, so even a timeout of
// 0 gets one look.
bool CScanDevice::WaitForReaders(int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::vector<long> now = ThreadIds();
        const bool running = std::any_of(m_readers.begin(), m_readers.end(),
                                         [&](long id) { return std::binary_search(now.begin(), now.end(), id); });
        if (!running)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Leaves the handle open and the noted thread ids in place, so WaitForReaders can still be called
// afterwards.
void CScanDevice::Cancel()
{
    if (m_handle)
        sane_cancel(H(m_handle));
}
