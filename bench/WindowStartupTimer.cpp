// Times the real program's start as a user meets it: a data folder of 100,000 notes (written by the
// model code), the program started in it on the X display of DISPLAY, and the wall time from the
// start until its main window is mapped and until the selector shows the tree (the root line and
// its topics painted in the selector's pane). One run first makes the settings, as a user's first
// start does; the counted runs start with them. Target: the tree shown at most 1.30 s after the start.
// With --empty the data folder starts empty and only the mapped window is timed (the counted starts
// find the folder as the first start left it). Target: mapped at most 1.10 s after the start.
//
//   window_startup_timer [--runs N] [--cold] [--empty] PROGRAM
//
// A window manager should run on the display; the data file stays in the page cache from being
// written (the share of its pages in memory is printed), unless --cold: then its pages leave the
// cache before each counted start, as after a reboot.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StartupFolder.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "program/ProgramHosts.h"

// After the model: X11 defines None, Always and Above as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "support/X11WindowPid.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(120);

constexpr double kMappedTargetMs = 1100, kTreeTargetMs = 1300;

// A window that goes while it is looked at fails that request, not the timer (Xlib's default
// handler would end it and leave the started program behind).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

double Milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// The share of the file's pages that are in the page cache.
double CachedShare(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat info {};
    fstat(fd, &info);
    const size_t size = size_t(info.st_size);
    void* map = size ? mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (map == MAP_FAILED)
        return -1;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    double share = -1;
    if (mincore(map, size, resident.data()) == 0)
        share = double(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; })) /
                double(resident.size());
    munmap(map, size);
    return share;
}

// Writes the file's pages out and drops them from the page cache; false when it cannot.
bool EvictFromPageCache(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fdatasync(fd) == 0 && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return ok && CachedShare(path) < 0.01;
}

// The program's largest viewable top-level window (the main window, never a small splash).
Window FindMainWindow(Display* display, Window at, pid_t pid, int depth = 0)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (depth > 3 || !XQueryTree(display, at, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (WindowPid(display, children[i]) == pid) {
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.width >= 300 && attributes.height >= 200)
                found = children[i];
        } else {
            found = FindMainWindow(display, children[i], pid, depth + 1);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The rows of the selector's pane that hold text: a pane showing the root line and its topics has
// one band of dark pixels per line. The pane is the window's left part below the bars.
int TextBandsInSelector(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    const int width = std::min(attributes.width / 4, 300), top = std::min(attributes.height / 5, 150);
    const int height = attributes.height - top - 40;
    if (width <= 0 || height <= 0)
        return 0;
    XImage* image = XGetImage(display, window, 0, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < height; ++y) {
        int dark = 0;
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            dark += r + g + b < 200 ? 1 : 0;
        }
        const bool text = dark >= 2 && dark < width / 2; // a line of text, not an edge or a bar
        bands += text && !inBand ? 1 : 0;
        inBand = text;
    }
    XDestroyImage(image);
    return bands;
}

struct CRun
{
    std::optional<double> mappedMs, treeMs;
    int bands = 0;
};

class CProgramRun
{
public:
    CProgramRun(const std::string& program, const CStartupFolders& folders) : m_start(Clock::now())
    {
        m_pid = fork();
        if (m_pid != 0)
            return;
        if (chdir(folders.data.c_str()) != 0)
            _exit(126);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("XDG_CONFIG_HOME", (folders.base + "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folders.instances.c_str(), 1);
        setenv("KORVANE_UPDATE_SITE", "http://127.0.0.1:9", 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        execl(program.c_str(), program.c_str(), "/NOSPLASH", static_cast<char*>(nullptr));
        _exit(127);
    }

    // Waits for the mapped window, then for the tree in its selector unless mappedOnly.
    CRun Watch(Display* display, bool mappedOnly)
    {
        CRun run;
        const Window root = DefaultRootWindow(display);
        while (Clock::now() - m_start < kLimit && !Exited()) {
            if (!m_window) {
                m_window = FindMainWindow(display, root, m_pid);
                if (m_window)
                    run.mappedMs = Milliseconds(Clock::now() - m_start);
                if (m_window && mappedOnly)
                    break;
            }
            if (m_window) {
                run.bands = TextBandsInSelector(display, m_window);
                if (run.bands >= kTreeBands) {
                    run.treeMs = Milliseconds(Clock::now() - m_start);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return run;
    }

    bool HasExited() { return Exited(); }

    // Closes the program as the window manager's close button does and waits for its end.
    void Close(Display* display)
    {
        if (m_window && !Exited()) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = m_window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, m_window, False, NoEventMask, &event);
            XFlush(display);
        }
        const auto end = Clock::now() + kLimit;
        while (!Exited() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Exited()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    // The root line and a screenful of its topics.
    static constexpr int kTreeBands = 20;

    bool Exited()
    {
        if (m_exited)
            return true;
        int status = 0;
        m_exited = waitpid(m_pid, &status, WNOHANG) == m_pid;
        return m_exited;
    }

    Clock::time_point m_start;
    pid_t m_pid = -1;
    Window m_window = 0;
    bool m_exited = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    bool cold = false, empty = false;
    std::string program;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
        else if (std::strcmp(argv[i], "--empty") == 0)
            empty = true;
        else
            program = std::filesystem::absolute(argv[i]).string(); // the program starts in the data folder
    }
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "usage: window_startup_timer [--runs N] [--cold] [--empty] PROGRAM\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler(&IgnoreXError);

    static CGlobalData context;
    SetThreadContext(&context);
    CTestUiLoop loop;
    InstallProgramModelHosts();
    if (cold && empty) {
        std::fprintf(stderr, "--cold needs the data file that --empty leaves out\n");
        return 2;
    }
    const CStartupFolders folders(empty ? CStartupFolders::Data::Empty : CStartupFolders::Data::Notes);
    if (empty)
        std::printf("empty data folder\n");
    else
        std::printf("data file %.1f MB, %d notes, %.0f %% of it in the page cache\n",
                    double(std::filesystem::file_size(folders.RootPath())) / 1e6,
                    CStartupFolders::kTopics * CStartupFolders::kNotesPerTopic, 100 * CachedShare(folders.RootPath()));

    std::vector<double> mapped, tree;
    for (int i = 0; i <= runs; ++i) {
        if (cold && i > 0 && !EvictFromPageCache(folders.RootPath())) {
            std::printf("the data file's pages could not leave the page cache\n");
            return 1;
        }
        CProgramRun started(program, folders);
        const CRun run = started.Watch(display, empty);
        const bool ended = started.HasExited();
        started.Close(display);
        const char* what = i == 0 ? "first start (settings made)" : "start";
        if (empty) {
            if (!run.mappedMs) {
                std::printf("%s: %s\n", what, ended ? "the program ended before its window was mapped" : "no main window was mapped");
                return 1;
            }
            std::printf("%s: window mapped %.0f ms\n", what, *run.mappedMs);
            if (i > 0)
                mapped.push_back(*run.mappedMs);
            continue;
        }
        if (!run.treeMs) {
            std::printf("%s: %s\n", what, ended ? "the program ended before its window showed the tree" :
                        run.mappedMs ? "the window was mapped but the selector never showed the tree"
                                     : "no main window was mapped");
            return 1;
        }
        std::printf("%s: window mapped %.0f ms, tree shown %.0f ms (%d lines seen)%s\n", what, *run.mappedMs,
                    *run.treeMs, run.bands, cold && i > 0 ? ", data file not cached" : "");
        if (i > 0) {
            mapped.push_back(*run.mappedMs);
            tree.push_back(*run.treeMs);
        }
    }
    if (empty) {
        const double median = Median(mapped);
        std::printf("median of %d starts: window mapped %.0f ms (target %.0f ms: %s)\n", runs, median,
                    kMappedTargetMs, median <= kMappedTargetMs ? "met" : "MISSED");
    } else {
        const double median = Median(tree);
        std::printf("median of %d starts: window mapped %.0f ms, tree shown %.0f ms (target %.0f ms: %s)\n", runs,
                    Median(mapped), median, kTreeTargetMs, median <= kTreeTargetMs ? "met" : "MISSED");
    }
    XCloseDisplay(display);
    return 0;
}
