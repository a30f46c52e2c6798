// Saving an edited 1 MB HTML field: the editor's document written to its page, the page read
// back and stored as the field's HTML. Needs a display (Xvfb); the goal is under 300 ms (Release):
//   WEBKIT_DISABLE_COMPOSITING_MODE=1 taskset -c 2 ./html_edit_save_bench

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/evtloop.h>
#include <wx/frame.h>

#include "WxBenchMain.h"
#include "attachments/AttachmentData.h"
#include "attachments/HtmlFieldImages.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/Threads.h"
#include "html/ui/HtmlEditView.h"
#include "platform/TempFolder.h"
#include "topics/CollData.h"

namespace {

// The size is tested before each paragraph and a paragraph is never cut, so for 1 << 20 the text
// ends at 1,048,576 bytes or slightly more: over by less than one paragraph plus the closing tags.
std::string MakeField(size_t size)
{
    std::string html = "<html><head><title>Field</title></head><body>";
    for (int i = 0; html.size() < size; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " with <b>bold</b>, <i>italic</i> and <a href=\"https://example.org/" +
                std::to_string(i) + "\">a link</a> in a text that runs on for a while.</p>\n";
    return html + "</body></html>";
}

// Drives the wx events from a loop of its own until done() holds or the time is up. It does not
// tell which of the two ended it, so a caller that needs the condition must test it again.
void RunEventsUntil(const std::function<bool()>& done, int milliseconds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (loop.Pending())
            loop.Dispatch();
        // Destroyed top-level windows wait in wx's list of pending deletions, which this call and
        // the idle step empty; the teardown depends on that.
        wxTheApp->ProcessPendingEvents();
        loop.ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

CGlobalData g_context;
std::string g_folder;
wxFrame* g_frame = nullptr;
CCollectionData* g_topic = nullptr;
CHTMLField* g_field = nullptr;
CHtmlEditView* g_editor = nullptr;

void SaveEditedField(benchmark::State& state)
{
    // The setup's wait may have ended by its 30 second limit, so the page is tested again before a
    // script runs in it.
    if (!g_editor || !g_editor->GetSite() || g_editor->GetSite()->IsLoading()) {
        state.SkipWithError("the editor did not load its page");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        // The edit itself is not timed. Each round appends one more paragraph, "Edit 1", then
        // "Edit 2", so the page grows a little from save to save.
        state.PauseTiming();
        g_editor->GetSite()->Run("var p = document.createElement('p'); p.textContent = 'Edit " + std::to_string(++round) +
                                 "'; document.body.appendChild(p); window.__kvDirty = true; 'ok'");
        state.ResumeTiming();
        if (!g_editor->Save())
            state.SkipWithError("the save failed");
    }
    state.counters["field_bytes"] = double(g_field->GetHtml().size());
}
// With the count fixed, that growth is twenty paragraphs a run, whatever the machine's speed.
BENCHMARK(SaveEditedField)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    return bench_wx::Run(
        argc, argv,
        [] {
            SetThreadContext(&g_context);
            g_folder = "/tmp/kv-edit-bench-" + std::to_string(getpid()) + "/";
            ::mkdir(g_folder.c_str(), 0700);
            SetPrivateTempFolder(g_folder);
            RegisterAttachmentItems();
            RegisterHtmlField();
            FormsHost().htmlImages.Install(&GetHtmlFieldImages());
            g_frame = new wxFrame(nullptr, wxID_ANY, "html edit bench", wxPoint(0, 0), wxSize(800, 600));
            g_frame->Show();
            g_topic = new CCollectionData;
            g_field = new CHTMLField;
            g_field->SetHtml(MakeField(1 << 20));
            // The topic takes the field over: the teardown deletes the topic alone.
            g_topic->AppendChild(g_field);
            g_editor = new CHtmlEditView(g_frame, g_field);
            g_editor->SetSize(g_frame->GetClientSize());
            RunEventsUntil([] { return g_editor->GetSite() && !g_editor->GetSite()->IsLoading(); }, 30000);
        },
        [] {
            // Destroy() only schedules the frame's deletion. The condition below never holds, so
            // events run for the full 200 ms, in which the frame and its editor can go before the
            // topic that owns the edited field.
            g_frame->Destroy();
            RunEventsUntil([] { return false; }, 200);
            delete g_topic;
            SetPrivateTempFolder(std::string());
            std::filesystem::remove_all(g_folder);
            SetThreadContext(nullptr);
        });
}
