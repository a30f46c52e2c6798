#pragma once
// The main of a window-test program: a wx application without a main window, with calls to the
// user-interface thread posted through its event loop. Included by one file of each program.
// A GTK or GLib critical or a failed wx check while a test runs fails that test; a critical
// written outside every test fails the program.
#include "platform/ui/WxFirstAllocation.h"
#include "platform/ui/WxUiPoster.h"
#include "support/GtkDiagnostics.h"
#include "support/HeldInput.h"
#include "support/TestDisplay.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    int FilterEvent(wxEvent& event) override
    {
        GiveFirstAllocationOnCreate(event); // as the program does
        return IsPassingTinySize(event) ? Event_Processed : Event_Skip;
    }
    // A failed wx check fails the test where the library would show a dialog that waits for a click.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override
    {
        ADD_FAILURE_AT(wxString(file).utf8_str(), line)
            << "wx check failed in " << wxString(func).utf8_str() << ": " << wxString(cond).utf8_str() << " "
            << wxString(msg).utf8_str();
    }
};

// GLib's log writer for the whole process: keeps the watched criticals, then writes
// every message as GLib's own writer does.
class GtkDiagnosticsRecorder : public testing::EmptyTestEventListener
{
public:
    static GtkDiagnosticsRecorder& Get()
    {
        static GtkDiagnosticsRecorder* recorder = new GtkDiagnosticsRecorder; // outlives the listeners' list
        return *recorder;
    }
    void Install() { g_log_set_writer_func(&Write, this, nullptr); }

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_messages, {});
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        // A test listed with known criticals (tests/WindowTestExceptions.cmake) shows them only.
        const bool known = std::getenv("KV_KNOWN_GTK_CRITICALS") != nullptr;
        for (const std::string& message : Take()) {
            if (known)
                std::fprintf(stderr, "known, written during the test: %s\n", message.c_str());
            else
                ADD_FAILURE() << "written during the test: " << message;
        }
    }

private:
    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer self)
    {
        if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
            std::string domain, message;
            for (gsize i = 0; i < count; ++i) {
                const auto* value = static_cast<const char*>(fields[i].value);
                const std::string text = fields[i].length < 0 ? std::string(value ? value : "")
                                                              : std::string(value, size_t(fields[i].length));
                if (std::string_view(fields[i].key) == "GLIB_DOMAIN")
                    domain = text;
                else if (std::string_view(fields[i].key) == "MESSAGE")
                    message = text;
            }
            if (gtk_diagnostics::IsWatchedDomain(domain.c_str())) {
                const char* kind = level & G_LOG_LEVEL_WARNING ? "-WARNING: " : "-CRITICAL: ";
                auto* recorder = static_cast<GtkDiagnosticsRecorder*>(self);
                std::lock_guard<std::mutex> lock(recorder->m_mutex);
                recorder->m_messages.push_back(domain + kind + message);
            }
        }
        return g_log_writer_default(level, fields, count, nullptr);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_messages;
};
// A test whose input was lost waits in a modal dialog: past the limit it fails, and its modal
// dialogs are ended, so that it reports instead of waiting for ctest's timeout.
class ModalWatchdog : public testing::EmptyTestEventListener
{
public:
    explicit ModalWatchdog(std::chrono::seconds limit)
        : m_limit(limit), m_thread([this] { Watch(); })
    {
    }
    ~ModalWatchdog() override
    {
        m_stop = true;
        m_thread.join();
    }
    void OnTestStart(const testing::TestInfo&) override { m_started = Now(); }
    void OnTestEnd(const testing::TestInfo&) override { m_started = 0; }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long long started = m_started;
            if (started == 0 || Now() - started < m_limit.count() || Now() - m_lastEnded < 5)
                continue;
            m_lastEnded = Now();
            wxTheApp->CallAfter([limit = m_limit.count()] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) {
                        ADD_FAILURE() << "still in the dialog \"" << dialog->GetTitle().utf8_str() << "\" after " << limit
                                      << " s: it is ended";
                        dialog->EndModal(wxID_CANCEL);
                    }
            });
        }
    }

    const std::chrono::seconds m_limit;
    std::atomic<long long> m_started{0};
    std::atomic<bool> m_stop{false};
    long long m_lastEnded = 0;
    std::thread m_thread;
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    UseTestDisplay();
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) // test discovery runs at build time, without a display
        return RUN_ALL_TESTS();
    ReleaseHeldInput();
    GtkDiagnosticsRecorder& recorder = GtkDiagnosticsRecorder::Get();
    recorder.Install();
    // Appended after the result printer, so that its check at a test's end comes before the printing.
    testing::UnitTest::GetInstance()->listeners().Append(&recorder);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    InstallWxUiPoster();
    std::vector<std::string> outside = recorder.Take();
    ModalWatchdog watchdog(std::chrono::seconds(90));
    testing::UnitTest::GetInstance()->listeners().Append(&watchdog);
    int result = RUN_ALL_TESTS();
    testing::UnitTest::GetInstance()->listeners().Release(&watchdog);
    testing::UnitTest::GetInstance()->listeners().Release(&recorder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    for (std::string& message : recorder.Take())
        outside.push_back(std::move(message));
    for (const std::string& message : outside) {
        std::fprintf(stderr, "written outside every test: %s\n", message.c_str());
        result = 1;
    }
    return result;
}
