// The toolkit's criticals fail window tests: a critical written during a test of
// this program fails that test, and the lines of a started program's standard error that count.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/GtkDiagnostics.h"

namespace {

// Runs only inside the check below.
TEST(GtkDiagnostics, WritesTheToolkitsMessagesWhenAsked)
{
    // An ordinary run skips this test, because the critical below is meant to make it fail.
    if (!std::getenv("KV_WRITE_GTK_MESSAGES"))
        GTEST_SKIP() << "run by ACriticalOfTheToolkitFailsTheRunningTest";
    // Four messages, of which the last alone is a critical of the toolkit. The other three must
    // not be reported as failures.
    g_log("Gtk", G_LOG_LEVEL_MESSAGE, "%s", "a message of the toolkit");
    g_log("Pango", G_LOG_LEVEL_WARNING, "%s", "a warning of another library");
    g_log("Gtk", G_LOG_LEVEL_WARNING, "%s", "Negative content width -3 (allocation 1)");
    g_log("Gtk", G_LOG_LEVEL_CRITICAL, "%s", "gtk_widget_set_size_request: assertion 'width >= -1' failed");
}

TEST(GtkDiagnostics, ACriticalOfTheToolkitFailsTheRunningTest)
{
    // Starts this same test program again through /proc. The pid is written out because /proc/self
    // would name the shell or the child instead. The variable is set for that one command, and
    // 2>&1 is needed because popen reads standard output alone.
    const std::string command = "KV_WRITE_GTK_MESSAGES=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=GtkDiagnostics.WritesTheToolkitsMessagesWhenAsked 2>&1";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    // Reads to the end of the output before pclose, since a child with a full pipe would block.
    while (size_t got = std::fread(buffer, 1, sizeof buffer, child))
        output.append(buffer, got);
    const int status = pclose(child);
    // GoogleTest exits with 1 when a test fails. A child killed by a signal does not pass for
    // that.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("written during the test: Gtk-CRITICAL: gtk_widget_set_size_request"), std::string::npos)
        << output;
    EXPECT_NE(output.find("[  FAILED  ] GtkDiagnostics.WritesTheToolkitsMessagesWhenAsked"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("written during the test: Pango"), std::string::npos) << output;
    EXPECT_EQ(output.find("written during the test: Gtk-Message"), std::string::npos) << output;
    EXPECT_EQ(output.find("written during the test: Gtk-WARNING"), std::string::npos) << output;
}

TEST(GtkDiagnostics, TheCriticalsOfTheToolkitOnAProgramsErrorOutputCount)
{
    // Criticals of Gtk, Gdk, GLib and GLib-GObject count, while warnings and plain messages do
    // not. The MyGtk row shows that a domain merely ending in Gtk is no match.
    const struct
    {
        const char* line;
        bool counts;
    } cases[] = {
        {"(korvane:123): Gtk-CRITICAL **: 19:22:11.123: gtk_box_gadget_distribute: assertion 'size >= 0' failed", true},
        {"(korvane:123): Gtk-WARNING **: 19:22:11.123: Negative content width -3 (allocation 1)", false},
        {"(korvane:123): GLib-GObject-CRITICAL **: 19:22:11.123: g_object_unref: assertion failed", true},
        {"(korvane:123): GLib-GObject-WARNING **: 19:22:11.123: invalid cast", false},
        {"(korvane:123): Gdk-CRITICAL **: 19:22:11.123: gdk_window_get_origin: assertion failed", true},
        {"(korvane:123): GLib-CRITICAL **: 19:22:11.123: g_source_remove: assertion failed", true},
        {"(korvane:123): Gtk-Message: 19:22:11.123: Failed to load module \"canberra-gtk-module\"", false},
        {"(korvane:123): GLib-GIO-Message: 19:22:11.123: Using the 'memory' GSettings backend.", false},
        {"(korvane:123): Pango-WARNING **: 19:22:11.123: font fallback", false},
        {"a note's text: MyGtk-CRITICAL **: not the toolkit's", false},
        {"==123==ERROR: AddressSanitizer: heap-use-after-free", false},
    };
    // Each line stands between two harmless ones, so a size of exactly 1 also shows that its
    // neighbours are not taken along.
    for (const auto& c : cases)
        EXPECT_EQ(gtk_diagnostics::DiagnosticLines(std::string("before\n") + c.line + "\nafter\n").size(),
                  c.counts ? 1u : 0u)
            << c.line;
}

} // namespace
