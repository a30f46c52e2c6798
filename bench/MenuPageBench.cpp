// A check click on the Menu page of the Options dialog over the real main window: from the click on
// an entry's box to the rebuilt menu bar laid out (target: under 30 ms). Runs under a display;
// pinned to one core.
#include <benchmark/benchmark.h>

#include <wx/menu.h>
#include <wx/treectrl.h>

#include <chrono>
#include <string>

#include "OptionsPageBench.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenuMgr.h"

namespace {

constexpr int kMenuPage = 24, kTreeId = 1007;

COptionsPageBench g_bench;
wxTreeCtrl* g_tree = nullptr;
wxTreeItemId g_print; // File | Print, whose box the benchmark clicks

int FileMenuCount()
{
    wxMenuBar* bar = g_bench.frame->GetMenuBar();
    return bar && bar->GetMenuCount() > 0 ? int(bar->GetMenu(0)->GetMenuItemCount()) : -1;
}

wxTreeItemId Child(const wxTreeItemId& parent, const char* text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = g_tree->GetFirstChild(parent, cookie); item.IsOk(); item = g_tree->GetNextChild(parent, cookie))
        if (g_tree->GetItemText(item).StartsWith(text))
            return item;
    return wxTreeItemId();
}

bool SetUp()
{
    COptionsPage* page = g_bench.Open("kvmenubench", kMenuPage);
    g_tree = page ? dynamic_cast<wxTreeCtrl*>(page->FindWindow(kTreeId)) : nullptr;
    if (!g_tree)
        return false;
    g_print = Child(Child(g_tree->GetRootItem(), "File"), "Print");
    return g_print.IsOk() && FileMenuCount() > 0;
}

// One click on the box: the state-image event, then the events it posts until the File menu has
// changed its number of entries.
void BM_MenuPageCheckClick(benchmark::State& state)
{
    if (!g_tree) {
        state.SkipWithError("no Menu page over a main window");
        return;
    }
    for (auto _ : state) {
        const int before = FileMenuCount();
        const auto start = std::chrono::steady_clock::now();
        wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, g_tree, g_print);
        g_tree->GetEventHandler()->ProcessEvent(click);
        int spins = 0;
        while (FileMenuCount() == before && spins++ < 1000)
            wxTheApp->ProcessPendingEvents();
        const auto end = std::chrono::steady_clock::now();
        if (FileMenuCount() == before) {
            state.SkipWithError("the click left the menu bar as it was");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_MenuPageCheckClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);

} // namespace

int main(int argc, char** argv) { return g_bench.Main(argc, argv, SetUp, "Menu"); }
