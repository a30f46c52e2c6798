// The popup warnings' costs: fitting a long message into a notice, and opening the list of the
// special messages with a thousand entries.

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>

#include <string>

#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "foundation/ui/PopupWarning.h"

namespace {

// Times two pieces of the popup warnings' window code: fitting 10,000 characters into a 294 x 94
// area, measured on a memory bitmap, and filling, showing and painting a new dialog of 1,000
// entries in each iteration.
void BM_FitNoticeText10000(benchmark::State& state)
{
    std::string text;
    while (text.size() < 10000)
        text += "The server answered the request with an error that names the folder. ";
    // The sentence has 69 characters, so 145 of them make 10,005 and the last five are cut off.
    text.resize(10000);
    wxBitmap bitmap(300, 100);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFontInfo(10).FaceName("Arial").Underlined());
    for (auto _ : state)
        benchmark::DoNotOptimize(FitNoticeTextIn(dc, text, wxSize(294, 94)));
}
BENCHMARK(BM_FitNoticeText10000)->Unit(benchmark::kMillisecond);

void BM_WarningsListOpens1000(benchmark::State& state)
{
    CWarningInfoList list;
    for (int i = 0; i < 1000; ++i)
        list.push_back({"Message " + std::to_string(i) + ": the mail server refused the connection for a while.",
                        i % 3 == 0 ? kIconHand : kIconExclamation});
    for (auto _ : state) {
        auto* dialog = new CStatusMsgDlg(nullptr);
        dialog->SetWarnings(list);
        dialog->Show();
        // Paints now instead of at a later event, so the painting falls within the timed part.
        dialog->Update();
        state.PauseTiming();
        dialog->Destroy();
        // Destroy only queues a top-level window for deletion; idle processing deletes it, here
        // with the clock stopped, so the dialogs don't pile up.
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarningsListOpens1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        return 3;
    return bench_wx::Run(argc, argv, {});
}
