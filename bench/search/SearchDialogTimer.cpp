// The Search dialog over 100,000 notes, one core: each letter of a key typed one after the other
// (at typing speed) is shown and the walk restarted within 30 ms, and the final count is there
// within 1.2 s of the last letter. Prints the times; exits with 1 when a limit was missed.
// Needs a display.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "BenchText.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "search/ui/SearchDlg.h"
#include "search/ui/SearchKeyPollWx.h"
#include "topics/CollData.h"

namespace {

constexpr int kTopics = 100;
constexpr int kNotesPerTopic = 1000;
constexpr std::size_t kNoteBytes = 1000;
const char* const kKey = "zqxjvmark";

class CTimerHost : public IElementHost {};

// The dialog opened without its modal loop, so that the timer drives its events.
class CTimedSearchDlg : public CSearchDlg
{
public:
    using CSearchDlg::CSearchDlg;
    void Open() { OnInitDialog(); }
};

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Serves the events for the time, or until done answers true.
template <class Done> void ServeEvents(wxGUIEventLoop& loop, double ms, Done done)
{
    const auto start = std::chrono::steady_clock::now();
    while (MsSince(start) < ms && !done()) {
        while (loop.Pending()) loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    CTimerHost host;
    ElementsHost().application.Install(&host);
    auto* root = new CCollectionData;
    root->SetCaption("Root");
    CElementModel::SetRootFile(root);
    CBenchText words;
    for (int t = 0, n = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        root->AppendChild(topic);
        for (int i = 0; i < kNotesPerTopic; ++i, ++n) {
            auto* note = new CDocData;
            note->SetCaption(words.Make(30));
            std::string text = words.Make(kNoteBytes);
            if (n % 100 == 0) text.insert(text.size() / 2, std::string(" ") + kKey + " ");
            note->SetText(text, false);
            topic->AppendChild(note);
        }
    }
    InstallSearchKeyPoll(true);

    bool ok = true;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        auto* dialog = new CTimedSearchDlg(nullptr);
        dialog->Show();
        dialog->Open();
        CSearch& search = dialog->GetSearch();
        ServeEvents(loop, 5000, [&] { return !search.IsRunning(); });
        auto* key = static_cast<CSearchEdit*>(dialog->FindWindow(CSearchDlg::IDC_KEY));
        double worstKey = 0;
        const std::string typed = kKey;
        for (std::size_t i = 1; i <= typed.size(); ++i) {
            const std::string text = typed.substr(0, i);
            const auto start = std::chrono::steady_clock::now();
            key->SetRawText(text);
            dialog->OnKeyText(CSearchDlg::IDC_KEY, text);
            key->Update();
            worstKey = std::max(worstKey, MsSince(start));
            ServeEvents(loop, 120, [] { return false; }); // about eight letters a second
        }
        const auto last = std::chrono::steady_clock::now();
        ServeEvents(loop, 10000, [&] { return !search.IsRunning(); });
        const double final = MsSince(last) + 120;
        const int hits = search.GetHits();
        std::printf("keystroke shown and walk restarted: worst %.1f ms (limit 30)\n", worstKey);
        std::printf("final count %d of %d items: %.0f ms after the last letter (limit 1200)\n", hits,
                    dialog->GetItemTotal(), final);
        ok = worstKey <= 30 && final <= 1200 && hits == kTopics * kNotesPerTopic / 100;
        // Gone before the tree it searched.
        delete dialog;
    }
    InstallSearchKeyPoll(false);
    ElementsHost().application.Uninstall();
    delete root;
    SetThreadContext(nullptr);
    wxEntryCleanup();
    return ok ? 0 : 1;
}
