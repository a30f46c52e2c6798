#pragma once
// Drives the real program: starts it in a data folder of its own with a private runtime and
// configuration folder, finds its windows on the display and ends it. A GTK or GLib warning or
// critical on a started program's standard error fails the test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Xlib defines None, Bool and Status as macros: after the test framework.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "support/X11WindowPid.h"

#include "ProgramFixtureFiles.h"
#include "support/ProcessQuiet.h"
#include "support/GtkDiagnostics.h"
#include "support/XDoInput.h"

namespace program_test {

// The program's windows come and go while a test looks at them: a request about a window that
// has just gone fails that request instead of ending the test (Xlib's default handler exits,
// leaving the started program behind).
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }
inline void TolerateVanishedWindows() { XSetErrorHandler(&IgnoreXError); }

// The program that the tests' input goes to: the one started last.
inline pid_t g_drivenProgram = 0;

// WebKitGTK under Xvfb as root: no compositing, no sandbox; for the programs under test only.
inline void PrepareWebKitEnvironment()
{
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
}

// The home folder of the programs started while it lives ("Print to File" writes there).
class CScopedHome
{
public:
    explicit CScopedHome(const std::filesystem::path& home)
    {
        if (const char* old = std::getenv("HOME"))
            m_old = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~CScopedHome() { setenv("HOME", m_old.c_str(), 1); }

private:
    std::string m_old;
};


// A file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The step of a loop that polls for a state the program reaches by itself.
inline void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Whether the window's atom-list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE) holds the atom.
inline bool WindowHasAtom(Display* display, Window window, const char* property, const char* value)
{
    const Atom wanted = XInternAtom(display, value, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == wanted;
        XFree(data);
    }
    return found;
}

inline std::string WindowName(Display* display, Window window)
{
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// The first window below root with the caption and the program's pid; with viewableOnly, the
// first of them that is mapped and on screen (a hidden window may share a shown one's caption).
inline Window FindWindow(Display* display, Window root, const std::string& caption, pid_t pid,
                         bool viewableOnly = false)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    const auto viewable = [&](Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    };
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (WindowName(display, children[i]) == caption && WindowPid(display, children[i]) == pid &&
            (!viewableOnly || viewable(children[i])))
            found = children[i];
        else
            found = FindWindow(display, children[i], caption, pid, viewableOnly);
    }
    if (children)
        XFree(children);
    return found;
}

inline void SendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

inline bool WaitForExit(pid_t pid, int& status, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}


// The standard error of the programs a test starts: passed on to the test's own as it comes, and
// kept.
class CProgramStderr
{
public:
    CProgramStderr() = default;
    CProgramStderr(const CProgramStderr&) = delete;
    CProgramStderr& operator=(const CProgramStderr&) = delete;
    ~CProgramStderr() { Stop(); }

    // The write end of a pipe for a program about to start, -1 when none could be made.
    int NewPipe()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readers.emplace_back([this, fd = ends[0]] { Read(fd); });
        return ends[1];
    }
    // Reads what is still in the pipes and ends their readers (a pipe that a program's own
    // children hold open ends too).
    void Stop()
    {
        m_stop = true;
        for (std::thread& reader : m_readers)
            if (reader.joinable())
                reader.join();
    }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    void Read(int fd)
    {
        char buffer[4096];
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            const int ready = poll(&wait, 1, 100);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (ready == 0 && m_stop))
                break;
            if (ready == 0)
                continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, buffer, size_t(got));
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text.append(buffer, size_t(got));
        }
        close(fd);
    }

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::string m_text;
    std::vector<std::thread> m_readers;
};

// A folder for one test: the data folder, and beside it the runtime and configuration folders
// the started programs use (so that no program of the user's session is met). At its end the
// started programs' GTK and GLib warnings and criticals fail the test.
class CProgramFolders
{
public:
    CProgramFolders(const char* prefix)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "XXXXXX";
        if (mkdtemp(pattern.data()))
            m_base = pattern;
        std::filesystem::create_directories(Data());
        std::filesystem::create_directories(Config());
        std::filesystem::create_directories(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    ~CProgramFolders()
    {
        errors.Stop();
        // A test listed with known criticals (tests/WindowTestExceptions.cmake) shows them only.
        const bool known = std::getenv("KV_KNOWN_GTK_CRITICALS") != nullptr;
        for (const std::string& line : gtk_diagnostics::DiagnosticLines(errors.Text())) {
            if (known)
                std::fprintf(stderr, "known, written by the program: %s\n", line.c_str());
            else
                ADD_FAILURE() << "the program wrote: " << line;
        }
        std::error_code ec;
        std::filesystem::remove_all(m_base, ec);
    }
    std::filesystem::path Base() const { return m_base; }
    std::filesystem::path Data() const { return m_base / "data"; }
    std::filesystem::path Config() const { return m_base / "config"; }
    std::filesystem::path Runtime() const { return m_base / "runtime"; }

    // Started programs write their standard error here.
    mutable CProgramStderr errors;

private:
    std::filesystem::path m_base;
};

// Starts the program in folder with the given arguments; without splash the start-up shows no
// splash and no start-up dialogs (the tip of the day), as tests that drive the main window want.
inline pid_t StartProgram(const CProgramFolders& folders, const std::filesystem::path& folder,
                          const std::vector<std::string>& arguments = {}, bool splash = false)
{
    TolerateVanishedWindows();
    const int errorPipe = folders.errors.NewPipe();
    // Everything the child needs is made before the fork: a child of a process with threads may make
    // only async-signal-safe calls (an allocation there can wait forever on a lock that another
    // thread held at the fork).
    // Never an outside site: a test may name a loopback one of its own in KV_PROGRAM_UPDATE_SITE.
    const char* site = std::getenv("KV_PROGRAM_UPDATE_SITE");
    const std::vector<std::string> overrides = {
        "XDG_RUNTIME_DIR=" + folders.Runtime().string(),
        "XDG_CONFIG_HOME=" + folders.Config().string(),
        "KORVANE_UPDATE_SITE=" + std::string(site && *site ? site : "http://127.0.0.1:9"),
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& override : overrides)
            replaced = replaced || override.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), overrides.begin(), overrides.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    static char noSplash[] = "/NOSPLASH";
    std::vector<char*> argv{const_cast<char*>(KV_PROGRAM)};
    if (!splash)
        argv.push_back(noSplash);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string directory = folder.string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        if (errorPipe >= 0)
            dup2(errorPipe, STDERR_FILENO);
        execve(KV_PROGRAM, argv.data(), envp.data());
        _exit(127);
    }
    g_drivenProgram = pid;
    if (errorPipe >= 0)
        close(errorPipe);
    return pid;
}

#ifdef KV_FILE_DRAG_SOURCE
// Another program: a window titled "kv-file-drag-source" that drags the files given when pressed
// and ends after the drag; ended at the latest when this goes.
class CFileDragSourceProgram
{
public:
    // program: the drag source to run (the file dragger unless told).
    explicit CFileDragSourceProgram(const std::vector<std::string>& paths, const char* program = KV_FILE_DRAG_SOURCE)
    {
        // Made before the fork: the child of a process with threads may not allocate.
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& path : paths)
            argv.push_back(const_cast<char*>(path.c_str()));
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            execv(program, argv.data());
            _exit(127);
        }
    }
    ~CFileDragSourceProgram()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CFileDragSourceProgram(const CFileDragSourceProgram&) = delete;
    CFileDragSourceProgram& operator=(const CFileDragSourceProgram&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
#endif

#ifdef KV_FILE_DROP_TARGET
// Another program: a window titled "kv-file-drop-target" that copies the files dropped on it
// into folder and ends after the drop; ended at the latest when this goes.
class CFileDropTargetProgram
{
public:
    explicit CFileDropTargetProgram(const std::string& folder)
    {
        // Made before the fork: the child of a process with threads may not allocate.
        std::vector<char*> argv{const_cast<char*>(KV_FILE_DROP_TARGET), const_cast<char*>(folder.c_str()), nullptr};
        m_pid = fork();
        if (m_pid == 0) {
            execv(KV_FILE_DROP_TARGET, argv.data());
            _exit(127);
        }
    }
    ~CFileDropTargetProgram()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CFileDropTargetProgram(const CFileDropTargetProgram&) = delete;
    CFileDropTargetProgram& operator=(const CFileDropTargetProgram&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
#endif

// A stand-in for the desktop's opener ("xdg-open") in the test's folder that writes each argument
// it was given as a line of the record file; put first on PATH while it lives.
class CRecordingOpener
{
public:
    explicit CRecordingOpener(const CProgramFolders& folders)
        : m_record(folders.Base() / "opened.txt"), m_path(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        const std::filesystem::path bin = folders.Base() / "bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
    }
    ~CRecordingOpener() { setenv("PATH", m_path.c_str(), 1); }
    CRecordingOpener(const CRecordingOpener&) = delete;
    CRecordingOpener& operator=(const CRecordingOpener&) = delete;

    const std::filesystem::path& Record() const { return m_record; }
    std::string Opened() const
    {
        std::ifstream file(m_record, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_record;
    std::string m_path;
};

// Whether the keyboard focus is in the window (on it or on a window inside it), waited for up to
// the limit.
inline bool WaitForFocusIn(Display* display, Window window, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        for (Window at = focus; at != 0 && at != PointerRoot;) {
            if (at == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, at, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            if (parent == root)
                break;
            at = parent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

inline Window WaitForWindow(Display* display, const std::string& caption, pid_t pid, std::chrono::seconds limit)
{
    Window window = 0;
    auto end = std::chrono::steady_clock::now() + limit;
    while (!window && std::chrono::steady_clock::now() < end) {
        window = FindWindow(display, DefaultRootWindow(display), caption, pid);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window;
}

// Waits until the window no longer exists. A window that closes is first handed back to the root by
// the window manager, so a search by caption can miss it while it is still there.
inline bool WaitForWindowDestroyed(Display* display, Window window, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    XWindowAttributes attributes{};
    while (XGetWindowAttributes(display, window, &attributes)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

inline void KillProgram(pid_t pid)
{
    int status = 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// The window manager's frame around a top-level window (its child of the root), or 0 when the
// window has none (no window manager, or not managed yet).
inline Window FrameOf(Display* display, Window window)
{
    for (Window at = window;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return at == window ? 0 : at;
        at = parent;
    }
}

// Whether the window manager has taken the window on: it is in a frame of its own and carries the
// WM_STATE the manager sets. True at once without a window manager.
inline bool ManagedByWindowManager(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool manager = XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                            False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                         data && count == 1;
    if (data)
        XFree(data);
    if (!manager)
        return true;
    data = nullptr;
    const Atom state = XInternAtom(display, "WM_STATE", False);
    const bool hasState = XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count, &after,
                                             &data) == Success &&
                          data && count >= 1;
    if (data)
        XFree(data);
    return hasState && FrameOf(display, window) != 0;
}

// Closes the program by its window and waits for its end; true when it exited with 0, false
// when it exited otherwise or had to be killed.
inline bool CloseProgram(Display* display, Window window, pid_t pid, std::chrono::seconds limit = std::chrono::seconds(30))
{
    int status = 0;
    SendDeleteWindow(display, window);
    if (!WaitForExit(pid, status, limit)) {
        KillProgram(pid);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The processor time a process has used so far, in seconds.
inline double ProcessorSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    unsigned long user = 0, system = 0;
    const auto afterName = stat.rfind(')');
    if (afterName == std::string::npos ||
        std::sscanf(stat.c_str() + afterName + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2)
        return -1;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Waits until the program and the X server have both been asleep for a few samples in a row:
// the input sent before has been handled and drawn. False when that did not happen within the
// limit (a program that keeps working, or one that is gone).
inline bool WaitForQuiet(pid_t pid = g_drivenProgram, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return pid > 0 && WaitUntilQuiet([pid] { return ProcessBusy(pid); }, limit);
}

// Polls the state every 50 ms until it holds; false when it did not within the limit.
inline bool WaitForState(const std::function<bool()>& state, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!state()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The main window's size in the tests: the display has no window manager, so a window started
// maximised would keep its first-start size. A settings file without a saved rectangle gets this
// normal one in section Misc, and the selector one size for every item unless the settings ask
// for it to follow the active item (AnimatedSelector), so that clicks land where the tests aim.
inline void SeedWindowPlacement(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / "KV.INI";
    std::string ini;
    if (std::ifstream file{path, std::ios::binary})
        ini.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const auto has = [&ini](const std::string& key) {
        return ini.rfind(key, 0) == 0 || ini.find("\n" + key) != std::string::npos;
    };
    if (has("restored="))
        return;
    // The program writes AnimatedSelector only when it is off (on is the default).
    std::string keys = "maximized=0\r\nrestored=0,900,0,640\r\n";
    if (!has("AnimatedSelector="))
        keys += "AnimatedSelector=0\r\n";
    const auto misc = ini.find("[Misc]\r\n");
    if (misc != std::string::npos)
        ini.insert(misc + 8, keys);
    else
        ini += (ini.empty() || ini.back() == '\n' ? "" : "\r\n") + std::string("[Misc]\r\n") + keys;
    std::ofstream(path, std::ios::binary) << ini;
}

// Puts the "key=value" lines into a section of the settings file (KV.INI) of the folder, in place of
// the ones there.
inline void SetSettingsKeys(const std::filesystem::path& folder, const std::string& section,
                            const std::vector<std::string>& lines)
{
    const std::filesystem::path path = folder / "KV.INI";
    std::string ini = ReadText(path);
    for (const std::string& line : lines) {
        const std::string key = "\n" + line.substr(0, line.find('=') + 1);
        for (auto at = ini.find(key); at != std::string::npos; at = ini.find(key))
            ini.erase(at + 1, ini.find('\n', at + 1) - at);
    }
    std::string added;
    for (const std::string& line : lines)
        added += line + "\r\n";
    const std::string head = "[" + section + "]\r\n";
    const auto at = ini.find(head);
    if (at != std::string::npos)
        ini.insert(at + head.size(), added);
    else
        ini += "\r\n" + head + added;
    std::ofstream(path, std::ios::binary) << ini;
}

// One test's runs of the program: its folders, a display connection, the running program and
// its main window. A program still running at the end is killed.
class CProgramSession
{
public:
    explicit CProgramSession(const char* prefix) : folders(prefix), display(XOpenDisplay(nullptr))
    {
        TolerateVanishedWindows();
    }
    ~CProgramSession()
    {
        if (pid > 0)
            KillProgram(pid);
        if (display)
            XCloseDisplay(display);
    }
    CProgramSession(const CProgramSession&) = delete;
    CProgramSession& operator=(const CProgramSession&) = delete;

    // Starts the program in its data folder and waits for the window with the caption (the main
    // window unless told); false, with the program killed, when it did not appear.
    bool Start(const std::vector<std::string>& arguments = {}, bool splash = false,
               const std::string& caption = "Korvane")
    {
        if (!display)
            return false;
        if (placeWindow)
            SeedWindowPlacement(folders.Data());
        pid = StartProgram(folders, folders.Data(), arguments, splash);
        if (pid <= 0)
            return false;
        window = WaitForWindow(display, caption, pid, std::chrono::seconds(60));
        // A window closed while the window manager is still taking it on can leave the manager's
        // frame behind, showing the window's last picture above the windows of the next start.
        // (A start that keeps its window hidden is never taken on: the wait then ends at its limit.)
        if (window)
            WaitForState([&] { return ManagedByWindowManager(display, window); }, std::chrono::seconds(30));
        if (!window) {
            KillProgram(pid);
            pid = 0;
        }
        return window != 0;
    }
    // A window of the running program, waited for, and then for a while for the keyboard (a
    // window that leaves the keys where they were, such as the timer, never gets it).
    Window WaitFor(const std::string& caption, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const Window found = WaitForWindow(display, caption, pid, limit);
        if (found)
            WaitForFocusIn(display, found, std::chrono::seconds(3));
        return found;
    }
    // Closes the program by its main window (or the given one): true when it exited with 0.
    bool Close(Window by = 0)
    {
        if (pid <= 0)
            return false;
        const Window frame = FrameOf(display, window);
        bool ended = CloseProgram(display, by ? by : window, pid);
        // The next start's windows must not open under the manager's frame of this one.
        if (frame && frame != window && !WaitForWindowDestroyed(display, frame, std::chrono::seconds(30))) {
            ADD_FAILURE() << "the window manager kept the closed main window's frame";
            ended = false;
        }
        pid = 0;
        window = 0;
        return ended;
    }

    CProgramFolders folders;
    Display* display = nullptr;
    pid_t pid = 0;
    Window window = 0;
    // Off for a start with the data folder as the test left it (SeedWindowPlacement).
    bool placeWindow = true;
};

// A first run makes the root file, the notes "Alpha" and "Beta" are added to it, and the program
// starts again on it: the selector's lines are the root, Beta, Alpha.
inline bool StartWithTwoNotes(CProgramSession& run)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    if (!run.Start() || !run.Close() || !AppendNoteToFile(file, "Alpha", "first") ||
        !AppendNoteToFile(file, "Beta", "second") || !run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

// The program's mapped windows that no window manager places and that draw on the screen: its
// open popup menus, tips and drag pictures. The toolkit's helpers that a drag maps off the screen
// (1x1 at -99,-99) or input-only are none.
inline std::vector<Window> OpenPopups(Display* display, pid_t pid)
{
    std::vector<Window> popups;
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count))
        return popups;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
            a.c_class == InputOutput && a.x + a.width > 0 && a.y + a.height > 0 && a.x < screenWidth &&
            a.y < screenHeight && WindowPid(display, children[i]) == pid)
            popups.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return popups;
}

// The height of the program's tallest popup (a menu, not a tip), 0 without one.
inline int TallestPopup(Display* display, pid_t pid)
{
    int tallest = 0;
    for (Window popup : OpenPopups(display, pid)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, popup, &attributes) && attributes.height > tallest)
            tallest = attributes.height;
    }
    return tallest;
}

// xdotool with the arguments; answers whether it ran.
inline bool XDo(const std::string& arguments)
{
    return std::system(("xdotool " + KeysThroughTheServer(arguments)).c_str()) == 0;
}

// xdotool with the arguments, then a wait until the program has followed the input.
inline bool RunXDo(const std::string& arguments)
{
    const bool ran = XDo(arguments);
    WaitForQuiet();
    return ran;
}

// Keys through the program's menus: the first opens a menu of the menu bar, and each next one goes
// in once the menu level before it shows and the program has rested after it; with showLast the
// level the last key opens is waited for too. A level that never shows is given up after 10 s and
// the keys go on. (The toolkit's accessibility tracker reports a selected menu item from an idle
// call; a program that gets a second level's key before that call ran aborts in the toolkit.)
inline bool MenuKeys(CProgramSession& run, const std::vector<std::string>& keys, bool showLast = false)
{
    bool ran = true;
    for (size_t level = 1; level <= keys.size(); ++level) {
        ran = XDo("key " + keys[level - 1]) && ran;
        if (level < keys.size() || showLast) {
            WaitForState([&] { return OpenPopups(run.display, run.pid).size() >= level; }, std::chrono::seconds(10));
            WaitForQuiet(run.pid);
        }
    }
    WaitForQuiet(run.pid);
    return ran;
}

// Pixels of a window's rectangle within tolerance of the colour (0xRRGGBB) in each component, as
// the X server shows them; -1 when the rectangle could not be read.
inline int CountPixels(Display* display, Window window, int x, int y, int width, int height, unsigned long rgb,
                       int tolerance = 0)
{
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const auto near = [tolerance](unsigned long a, unsigned long b, int shift) {
        return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= tolerance;
    };
    int count = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            if (near(pixel, rgb, 16) && near(pixel, rgb, 8) && near(pixel, rgb, 0))
                ++count;
        }
    XDestroyImage(image);
    return count;
}

// The middle row of the Selector's highlighted current line (window coordinates), -1 when no
// row of the Selector's strip shows the highlight.
inline int HighlightedSelectorRow(CProgramSession& run)
{
    constexpr unsigned long kHighlight = 0x3584E4;
    int first = -1, last = -1;
    for (int y = 70; y < 400; ++y)
        if (CountPixels(run.display, run.window, 20, y, 200, 1, kHighlight, 8) > 10) {
            if (first < 0)
                first = y;
            last = y;
        }
    return first < 0 ? -1 : (first + last) / 2;
}

// The middle of the pixels of a window that have exactly the colour (0xRRGGBB); false when none
// has it.
inline bool FindColourCentre(Display* display, Window window, unsigned long rgb, int& x, int& y)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    long sumX = 0, sumY = 0, count = 0;
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
            if ((XGetPixel(image, column, row) & 0xFFFFFF) == rgb) {
                sumX += column;
                sumY += row;
                ++count;
            }
    XDestroyImage(image);
    if (count == 0)
        return false;
    x = int(sumX / count);
    y = int(sumY / count);
    return true;
}

// A look at a window while developing, read back from the X server: a binary PPM into the file
// the environment variable names.
inline void SaveWindowPicture(const char* variable, Display* display, Window window)
{
    const char* path = std::getenv(variable);
    XWindowAttributes attributes{};
    if (!path || !XGetWindowAttributes(display, window, &attributes))
        return;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return;
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << attributes.width << " " << attributes.height << "\n255\n";
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const char rgb[] = {char((pixel >> 16) & 0xFF), char((pixel >> 8) & 0xFF), char(pixel & 0xFF)};
            file.write(rgb, 3);
        }
    XDestroyImage(image);
}

// A look at a window while developing: xwd into the file the environment variable names.
inline void SaveWindowShot(const char* variable, Window window)
{
    if (const char* path = std::getenv(variable))
        std::system(("xwd -silent -id " + std::to_string(window) + " > " + path).c_str());
}

// The program's shown windows below root captioned caption: its dialogs, or its other windows.
inline void CollectShownWindows(Display* display, Window root, const std::string& caption, pid_t pid, bool dialogs,
                                std::vector<Window>& found)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (WindowName(display, children[i]) == caption && WindowPid(display, children[i]) == pid &&
            WindowHasAtom(display, children[i], "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG") == dialogs &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back(children[i]);
        else
            CollectShownWindows(display, children[i], caption, pid, dialogs, found);
    }
    if (children)
        XFree(children);
}

// A shown message box of the program (a dialog captioned "Korvane") below the window; 0 when none.
inline Window FindMessageBox(Display* display, Window window, pid_t pid)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (WindowPid(display, children[i]) == pid && WindowName(display, children[i]) == "Korvane" &&
            WindowHasAtom(display, children[i], "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG") &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        else
            found = FindMessageBox(display, children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

// The program's message box, waited for up to 20 seconds; 0 when none came.
inline Window WaitForMessageBox(CProgramSession& run)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        XSync(run.display, False);
        if (Window dialog = FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid))
            return dialog;
        Pause(100);
    }
    return 0;
}

// A checksum of a window's pixels as the X server shows them, of the whole window or of the
// rectangle given; 0 when they could not be read.
inline std::size_t WindowPixelSum(Display* display, Window window, int x = 0, int y = 0, int width = -1,
                                  int height = -1)
{
    XWindowAttributes attributes{};
    XSync(display, False);
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    if (width < 0 || height < 0) {
        x = y = 0;
        width = attributes.width;
        height = attributes.height;
    }
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::size_t sum = 1469598103934665603ull;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            sum = (sum ^ (XGetPixel(image, column, row) & 0xFFFFFF)) * 1099511628211ull;
    XDestroyImage(image);
    return sum ? sum : 1;
}

// Waits until the window's pixels differ from the checksum taken before the input, then until the
// program rests: a state with no other outside sign has been drawn. False when nothing changed
// within the limit.
inline bool WaitForPixelChange(Display* display, Window window, std::size_t before,
                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const bool changed = WaitForState(
        [&] {
            const std::size_t now = WindowPixelSum(display, window);
            return now != 0 && now != before;
        },
        limit);
    WaitForQuiet();
    return changed;
}

// xdotool with the arguments, then a wait until the window's pixels changed (WaitForPixelChange).
inline bool XDoUntilRedrawn(Display* display, Window window, const std::string& arguments,
                            std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const std::size_t before = WindowPixelSum(display, window);
    const bool ran = XDo(arguments);
    return WaitForPixelChange(display, window, before, limit) && ran;
}

// xdotool with the arguments (a click or key that opens a popup menu), then a wait until the
// program shows a popup and rests; false when xdotool failed or no popup showed within 10 s.
inline bool XDoUntilPopup(CProgramSession& run, const std::string& arguments)
{
    const bool ran = XDo(arguments);
    const bool shown =
        WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); }, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    return ran && shown;
}

// Waits until the window is gone or no longer shown (a dialog that ended), then until the program
// rests; false when it still showed after 10 s.
inline bool WaitForWindowGone(Display* display, Window window)
{
    const bool gone = WaitForState([&] {
        XWindowAttributes attributes{};
        XSync(display, False);
        return !XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable;
    });
    WaitForQuiet();
    return gone;
}

// Waits until the program shows no popup menu any more, then until it rests.
inline bool WaitForNoPopup(CProgramSession& run)
{
    const bool gone =
        WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); }, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    return gone;
}

// The path typed into the location entry of the toolkit's file chooser: Ctrl+L once the chooser
// has the keys and rests, the path once the entry shows, each step waited for until drawn; then
// until the accept button at the bottom right shows its label in the dark colour of a button that
// takes Return (the chooser turns it on a moment after the typing), and until the entry's
// completion list is gone. The Return is the caller's.
// False when a step showed nothing.
inline bool TypeIntoFileChooser(CProgramSession& run, Window chooser, const std::string& path)
{
    WaitForFocusIn(run.display, chooser, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    const bool entry = XDoUntilRedrawn(run.display, chooser, "key ctrl+l");
    const bool typed = XDoUntilRedrawn(run.display, chooser, "type --delay 20 '" + path + "'");
    const bool accepts = WaitForState([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(run.display, chooser, &attributes) &&
               CountPixels(run.display, chooser, attributes.width - 100, attributes.height - 40, 100, 40, 0x2E3436,
                           40) >= 15;
    });
    // The entry's completion list, filled while the path's folders were typed, takes a Return
    // while it shows: it hides once it has caught up with the whole path.
    WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); });
    WaitForQuiet(run.pid);
    return entry && typed && accepts;
}

// Drags with the pointer from a point of another program's window (its pid other) to a point of
// the target window, in steps on a straight line, each once both programs have followed the one
// before; a last move of one pixel there before the button goes up lets the target take the
// place. Answers whether xdotool ran every step.
inline bool DragFromAnotherProgram(CProgramSession& run, pid_t other, Window from, int fromX, int fromY, Window to,
                                   int toX, int toY, int steps = 12)
{
    const auto onScreen = [&](Window window, int x, int y) {
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(run.display, window, DefaultRootWindow(run.display), x, y, &sx, &sy, &child);
        return std::make_pair(sx, sy);
    };
    const auto step = [&](const std::string& arguments) {
        const bool ran = XDo(arguments);
        WaitForQuiet(other);
        WaitForQuiet(run.pid);
        return ran;
    };
    const auto move = [](std::pair<int, int> at) {
        return "mousemove " + std::to_string(at.first) + " " + std::to_string(at.second);
    };
    WaitForQuiet(other);
    const auto start = onScreen(from, fromX, fromY), end = onScreen(to, toX, toY);
    bool ran = step(move(start));
    ran = step("mousedown 1") && ran;
    for (int i = 1; i <= steps; ++i)
        ran = step(move({start.first + (end.first - start.first) * i / steps,
                         start.second + (end.second - start.second) * i / steps})) &&
              ran;
    ran = step(move({end.first + 1, end.second})) && ran;
    return step("mouseup 1") && ran;
}

// xclip holding the file's bytes on the clipboard as the MIME type until it is ended, as another
// program offers them.
class CClipboardOffer
{
public:
    CClipboardOffer(const std::string& path, const char* type)
    {
        const char* arguments[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", path.c_str(), nullptr};
        if (posix_spawnp(&m_pid, "xclip", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = 0;
        // Until xclip owns the clipboard (or has ended).
        Display* display = XOpenDisplay(nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (display && Running() && std::chrono::steady_clock::now() < end &&
               XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == 0)
            Pause(20);
        if (display)
            XCloseDisplay(display);
    }
    ~CClipboardOffer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CClipboardOffer(const CClipboardOffer&) = delete;
    CClipboardOffer& operator=(const CClipboardOffer&) = delete;
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

}  // namespace program_test
