// A button change on the Toolbar buttons page of the Options dialog over the real main window:
// from the double click that adds Cut (or takes it off again) to the rebuilt toolbar laid out
// and painted (target: under 20 ms). Runs under a display; pinned to one core.
#include <benchmark/benchmark.h>

#include <wx/listbox.h>

#include <chrono>

#include "OptionsPageBench.h"
#include "app/ui/ToolBarMgr.h"

namespace {

constexpr int kButtonsPage = 20, kAvailableId = 445, kActiveId = 331;

COptionsPageBench g_bench;
wxListBox* g_available = nullptr;
wxListBox* g_active = nullptr;

int ToolbarButtons()
{
    const XToolBar* toolbar = g_bench.frame->GetToolBarMgr().GetMainToolbar();
    return toolbar ? toolbar->GetButtonCount() : -1;
}

bool SetUp()
{
    COptionsPage* page = g_bench.Open("kvtoolbarbench", kButtonsPage);
    g_available = page ? dynamic_cast<wxListBox*>(page->FindWindow(kAvailableId)) : nullptr;
    g_active = page ? dynamic_cast<wxListBox*>(page->FindWindow(kActiveId)) : nullptr;
    return g_available && g_active && g_available->FindString("Cut", true) != wxNOT_FOUND && ToolbarButtons() > 0;
}

void DoubleClick(wxListBox* list)
{
    wxCommandEvent click(wxEVT_LISTBOX_DCLICK, list->GetId());
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);
}

// Odd iterations add Cut after the first active button, even ones take it off again; each ends
// when the toolbar has its new number of buttons and the events the change posted have run.
void BM_ToolbarPageButtonChange(benchmark::State& state)
{
    if (!g_active) {
        state.SkipWithError("no Toolbar buttons page over a main window");
        return;
    }
    bool adding = true;
    for (auto _ : state) {
        if (adding) {
            g_active->SetSelection(0);
            g_available->SetSelection(g_available->FindString("Cut", true));
        } else {
            g_active->SetSelection(1);
        }
        const int before = ToolbarButtons();
        const auto start = std::chrono::steady_clock::now();
        DoubleClick(adding ? g_available : g_active);
        for (int spins = 0; wxTheApp->HasPendingEvents() && spins < 1000; ++spins)
            wxTheApp->ProcessPendingEvents();
        // The rebar and its toolbars painted anew.
        if (CRebar* rebar = g_bench.frame->GetToolBarMgr().GetRebar())
            rebar->Update();
        const auto end = std::chrono::steady_clock::now();
        if (ToolbarButtons() != before + (adding ? 1 : -1)) {
            state.SkipWithError("the change did not reach the toolbar");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        adding = !adding;
    }
}
BENCHMARK(BM_ToolbarPageButtonChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);

} // namespace

int main(int argc, char** argv) { return g_bench.Main(argc, argv, SetUp, "Toolbar buttons"); }
