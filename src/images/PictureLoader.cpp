/*
 * Decodes picture bytes, either in this process through a codec or in a helper process. For the
 * helper, LoadPicture puts the bytes into a memory file that becomes its standard input, RunHelper
 * collects its standard output under one deadline, and ReadAnswer checks that answer and blends it
 * into a bitmap. The bitmap is cleared first and again on failure, so no partial picture from the
 * helper reaches the caller.
 */
#include "images/PictureLoader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImagesHost.h"

extern char** environ;

namespace {

// Closes a descriptor when it goes.
class CDescriptor
{
public:
    explicit CDescriptor(int fd = -1) : m_fd(fd) {}
    ~CDescriptor() { Close(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// write may take fewer bytes than asked, so the rest is offered again until nothing is left. An
// interrupted call is repeated.
bool WriteAll(int fd, const BYTE* bytes, std::size_t size)
{
    while (size) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Lowest byte first: the bytes 1, 2, 0, 0 give 513.
DWORD GetDword(const BYTE* at) { return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24; }

// The helper's answer, read until it closes its output or the deadline passes. False on time-out
// (the helper is then killed) or when the helper failed; the helper is reaped in every case.
bool RunHelper(const std::string& path, int input, std::vector<BYTE>& answer)
{
    int pipeEnds[2];
    // With O_CLOEXEC the helper inherits neither pipe end itself, only the copies made by the dup2
    // actions below.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    CDescriptor readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the helper's output.
    writeEnd.Close();
    if (spawned != 0)
        return false;
    // One deadline covers the whole answer. Each poll gets only the time left, so a helper that
    // sends a little at a time gains nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPictureLoaderTimeoutMs);
    bool ended = false, timedOut = false;
    BYTE buffer[65536];
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{readEnd.Get(), POLLIN, 0};
        const int ready = poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Zero is the end of the output; a negative result leaves ended false and so leads to
            // the kill.
            ended = got == 0;
            break;
        }
        answer.insert(answer.end(), buffer, buffer + got);
    }
    // The kill comes before waitpid, which would otherwise wait for as long as the helper runs.
    if (!ended || timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ended && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

BYTE Blend(BYTE value, BYTE background, BYTE alpha)
{
    // Adding 127 rounds to nearest. Alpha 255 gives the value and 0 the background; 200 over 100
    // at alpha 128 is 38427 / 255, so 150.
    return BYTE((value * alpha + background * (255 - alpha) + 127) / 255);
}

// "KVPX", width, height and the rows top-down as red, green, blue, alpha: into a 32-bit bitmap.
bool ReadAnswer(const std::vector<BYTE>& answer, CDIBitmap& bitmap)
{
    if (answer.size() < 12 || std::memcmp(answer.data(), "KVPX", 4) != 0)
        return false;
    const DWORD width = GetDword(answer.data() + 4), height = GetDword(answer.data() + 8);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || !IsAcceptableDibSize(width, height))
        return false;
    // The length must match exactly: 2 x 3 pixels need 12 + 24 bytes. The product is formed in 64
    // bits, and the size is compared before the bitmap is created.
    if (answer.size() - 12 != std::uint64_t(width) * height * 4 || !bitmap.Create(LONG(width), LONG(height), 32))
        return false;
    const COLORREF window = ImagesHost().environment.Get().GetWindowColor();
    const BYTE red = GetRValue(window), green = GetGValue(window), blue = GetBValue(window);
    for (DWORD y = 0; y < height; ++y) {
        const BYTE* source = answer.data() + 12 + std::size_t(y) * width * 4;
        // The answer starts with the top row, which goes to the highest row index.
        BYTE* stored = bitmap.GetRow(LONG(height - 1 - y));
        for (DWORD x = 0; x < width; ++x, source += 4, stored += 4) {
            // The bitmap stores blue, green, red; the fourth byte is cleared because the alpha is
            // already blended in.
            stored[0] = Blend(source[2], blue, source[3]);
            stored[1] = Blend(source[1], green, source[3]);
            stored[2] = Blend(source[0], red, source[3]);
            stored[3] = 0;
        }
    }
    return true;
}

} // namespace

// The signature occupies bytes 40 to 43, hence the least size of 44.
bool IsEnhancedMetafile(const BYTE* bytes, std::size_t size)
{
    // The header record (type 1) carries the signature " EMF" at offset 40.
    return bytes && size >= 44 && GetDword(bytes) == 1 && std::memcmp(bytes + 40, " EMF", 4) == 0;
}

bool LoadPicture(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size)
{
    bitmap.Clear();
    if (!bytes || size == 0 || IsEnhancedMetafile(bytes, size))
        return false;
    const std::string path = ImagesHost().environment.Get().GetPictureLoaderPath();
    // A memory file holds the whole input before the helper starts, so nothing has to be fed to it
    // while its answer is read.
    CDescriptor input(memfd_create("korvane-picture", MFD_CLOEXEC));
    // The helper's descriptor shares this file offset; without the rewind it would start at the
    // end and read nothing.
    if (input.Get() < 0 || !WriteAll(input.Get(), bytes, size) || lseek(input.Get(), 0, SEEK_SET) != 0)
        return false;
    std::vector<BYTE> answer;
    if (!RunHelper(path, input.Get(), answer) || !ReadAnswer(answer, bitmap)) {
        bitmap.Clear();
        return false;
    }
    return true;
}

bool DecodePictureFile(CDIBitmap& bitmap, const BYTE* bytes, std::size_t size, const std::string& kind)
{
    // The kinds are compared exactly, so "PNG" goes to the helper like an unknown kind.
    if (kind == "png")
        return ReadPng(bytes, size, bitmap, ImagesHost().environment.Get().GetWindowColor());
    if (kind == "jpeg")
        return DecompressJpeg(bytes, size, bitmap);
    if (kind == "bmp")
        return LoadBitmapStream(bitmap, bytes, size);
    return LoadPicture(bitmap, bytes, size);
}
