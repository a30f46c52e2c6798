// Receiving mail in the running program from a real dovecot: an account in KV.INI, Ctrl+Shift+F12,
// the password typed into the password dialog, the messages filed into the InBox of the saved
// data file; the window keeps answering while the receive runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MailProgramFiles.h"
#include "ProgramDriver.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

// KV.INI without its mail account sections, then the given ones.
void ReplaceMailAccounts(const std::filesystem::path& ini, const std::string& sections)
{
    std::istringstream in(ReadText(ini));
    std::string kept, line;
    bool dropping = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            dropping = line.rfind("[MailAccount", 0) == 0;
        if (!dropping)
            kept += line + "\n";
    }
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept << sections;
}

size_t MessagesOnServer(const CDovecotServer& dovecot, const std::string& user)
{
    size_t count = 0;
    for (const char* sub : {"/new", "/cur"}) {
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(dovecot.Maildir(user) + sub, error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++count;
    }
    return count;
}

// What a thread has had of the processor so far: the time it ran and the time it waited, ready
// to run, for a processor (/proc/PID/task/TID/schedstat, in nanoseconds); zeros once it is gone.
struct CThreadTimes {
    long long ranNs = 0;
    long long waitedNs = 0;
};

CThreadTimes ThreadTimes(pid_t pid, pid_t tid)
{
    CThreadTimes times;
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
    file >> times.ranNs >> times.waitedNs;
    return file ? times : CThreadTimes{};
}

// Pings the window the way a window manager does (_NET_WM_PING) and keeps the longest time the
// answer took: the toolkit answers from the window's event loop. Samples taken while this process
// was not scheduled for 50 ms (a loaded machine) are left out, and the time the program's window
// thread waited for a processor is taken off each sample: what is left is the time the program
// itself was busy or blocked. The longest sample keeps how long the thread ran in it.
class CPingHeartbeat
{
public:
    CPingHeartbeat(Window window, pid_t program) : m_window(window), m_program(program)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~CPingHeartbeat() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long LongestMs() const { return m_longestMs; }
    // Of the longest sample: the whole time to the answer, and the time the window thread ran in it.
    long LongestWholeMs() const { return m_longestWholeMs; }
    long LongestRanMs() const { return m_longestRanMs; }
    // The system calls the window thread was seen waiting in during the longest sample.
    std::string LongestWaits() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_longestWaits;
    }
    int Answered() const { return m_answered; }

private:
    void Run()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const Window root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        long serial = 1;
        while (!m_stop) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = m_window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = ++serial;
            event.xclient.data.l[2] = long(m_window);
            const CThreadTimes before = ThreadTimes(m_program, m_program);
            const auto sent = std::chrono::steady_clock::now();
            XSendEvent(display, m_window, False, NoEventMask, &event);
            XFlush(display);
            bool answered = false;
            std::map<std::string, int> waits;
            // A sample while this process itself was kept waiting says nothing about the program.
            auto lastLook = sent;
            bool starved = false;
            while (!answered && !m_stop && std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
                const auto now = std::chrono::steady_clock::now();
                starved = starved || now - lastLook > std::chrono::milliseconds(50);
                lastLook = now;
                std::ifstream call("/proc/" + std::to_string(m_program) + "/task/" + std::to_string(m_program) + "/syscall");
                std::string number, first;
                if (call >> number >> first) {
                    // A call on a file (fsync, read, write) is named with the file.
                    if (number == "74" || number == "75" || number == "0" || number == "1") {
                        std::error_code error;
                        const auto file = std::filesystem::read_symlink("/proc/" + std::to_string(m_program) + "/fd/" +
                                                                            std::to_string(std::stol(first, nullptr, 16)),
                                                                        error);
                        if (!error)
                            number += ":" + file.filename().string();
                    }
                    ++waits[number];
                } else if (!number.empty()) {
                    ++waits[number];
                }
                while (XPending(display)) {
                    XEvent reply;
                    XNextEvent(display, &reply);
                    answered = answered || (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                                            long(reply.xclient.data.l[0]) == long(ping) && reply.xclient.data.l[1] == serial);
                }
                if (!answered)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            const long whole = long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
            const CThreadTimes after = ThreadTimes(m_program, m_program);
            const long waited = long((after.waitedNs - before.waitedNs) / 1000000);
            const long ms = after.ranNs == 0 ? whole : std::max(0L, whole - waited);
            if (answered)
                ++m_answered;
            if (!m_stop && !starved && ms > m_longestMs) {
                m_longestMs = ms;
                m_longestWholeMs = whole;
                m_longestRanMs = long((after.ranNs - before.ranNs) / 1000000);
                std::string seen;
                for (const auto& [number, times] : waits)
                    seen += " " + number + "x" + std::to_string(times);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_longestWaits = seen;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XCloseDisplay(display);
    }

    Window m_window;
    pid_t m_program;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_longestMs{0};
    std::atomic<long> m_longestWholeMs{0};
    std::atomic<long> m_longestRanMs{0};
    mutable std::mutex m_mutex;
    std::string m_longestWaits;
    std::atomic<int> m_answered{0};
};

} // namespace

TEST(ProgramMailReceive, ReceiveAllAsksThePasswordAndFillsTheInBox)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvuser", "open sesame"}})) << dovecot.Log();
    const std::vector<std::string> subjects = {"First of three", "Second of three", "Third of three"};
    for (const std::string& subject : subjects)
        dovecot.AddMessage("kvuser", "From: Anne <anne@example.org>\r\nTo: kvuser@example.org\r\nSubject: " + subject +
                                         "\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n" + subject + " body\r\n");
    ASSERT_EQ(MessagesOnServer(dovecot, "kvuser"), 3u);

    // The program takes the server's STLS with the tests' certificate authority.
    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-mailreceive-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    // With an InBox the receive asks nothing more: the window only follows the receive.
    ASSERT_TRUE(AppendInBoxToFile((run.folders.Data() / "Overview.kvb").string()));
    ReplaceMailAccounts(run.folders.Data() / "KV.INI",
                        "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
                        "POP3Port=" + std::to_string(dovecot.Port(CDovecotServer::Pop3)) +
                            "\r\nPOP3ServerUser=kvuser\r\nPOP3RememberPassword=0\r\nUserAddress=kvuser@example.org\r\n"
                            "Timeout=20000\r\n");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    const std::string main = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + main + " key ctrl+shift+F12"));
    const Window password = run.WaitFor("Specify the e-mail password");
    ASSERT_NE(password, 0u) << "the receive asks for the password";
    SaveWindowShot("KV_SHOT_MAIL_PASSWORD", password);
    // The user's name is known: the keys go into the password box.
    ASSERT_TRUE(RunXDo("type --delay 30 'open sesame'"));

    CPingHeartbeat heartbeat(run.window, run.pid);
    ASSERT_TRUE(XDo("key Return"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (MessagesOnServer(dovecot, "kvuser") > 0 && std::chrono::steady_clock::now() < end)
        Pause(50);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "nothing more was asked";
    EXPECT_EQ(MessagesOnServer(dovecot, "kvuser"), 0u) << "received messages leave the server";
    WaitForQuiet(run.pid);
    heartbeat.Stop();
    SaveWindowPicture("KV_SHOT_MAIL_RECEIVED", run.display, run.window);
    EXPECT_GT(heartbeat.Answered(), 3);
    EXPECT_LT(heartbeat.LongestMs(), 100) << "the window did not answer for that long during the receive ("
                                          << heartbeat.LongestWholeMs() << " ms to the answer, the window thread ran "
                                          << heartbeat.LongestRanMs() << " ms of it)";
    std::cout << "longest answer " << heartbeat.LongestMs() << " ms (" << heartbeat.LongestWholeMs()
              << " ms to the answer, ran " << heartbeat.LongestRanMs() << " ms; calls:" << heartbeat.LongestWaits() << ")" << std::endl;

    ASSERT_TRUE(run.Close());
    std::vector<std::string> filed;
    ASSERT_TRUE(ReadInBoxSubjects((run.folders.Data() / "Overview.kvb").string(), filed)) << "an InBox was saved";
    std::sort(filed.begin(), filed.end());
    std::vector<std::string> expected = subjects;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filed, expected);
}
