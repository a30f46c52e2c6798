// The note view on a 1 MB note, measured through wx (Pango) under a display: a full layout, the
// incremental layout after one keystroke in the middle, and a repaint of a full 1280x800 view.
#include <benchmark/benchmark.h>

#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "document/DocData.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

#include "BenchNote.h"
#include "WxBenchMain.h"

namespace {

constexpr size_t kNoteBytes = 1 << 20;

// Derives from CDocData to reach m_strText, so that the benchmarks can set and edit the text
// directly.
class BenchNote : public CDocData
{
public:
    void Fill(size_t bytes)
    {
        m_strText = MakeStyledNoteText(bytes, " ");
        SetWrapMode(1);
    }
    // Changes made through this reference are not reported to the view; the caller must follow
    // each one with NoteTextChange, as KeystrokeInTheMiddle does.
    std::string& Raw() { return m_strText.Edit(); }
};

struct Fixture
{
    Fixture()
    {
        // The default note font is set before the view is made and the note attached, so that
        // every run lays out with the same face and height.
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -13;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        note.Fill(kNoteBytes);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1300, 860));
        view = new CDocView(frame, wxID_ANY, wxPoint(0, 0), wxSize(1280, 800));
        view->SetClientArea(1280, 800);
        view->AttachNote(&note);
    }
    // The view is a child window of the frame and goes with it, so it is not deleted here.
    ~Fixture() { frame->Destroy(); }

    BenchNote note;
    wxFrame* frame;
    CDocView* view;
};

void FullLayout(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        // Drops the lines of the previous pass; without it only the first iteration would have a
        // full layout to do.
        f.view->ResetLayout();
        f.view->LayOutLines(-1);
    }
    state.counters["lines"] = f.view->m_lines.GetSize();
}
BENCHMARK(FullLayout)->Unit(benchmark::kMillisecond);

void KeystrokeInTheMiddle(benchmark::State& state)
{
    Fixture f;
    f.view->LayOutLines(-1);
    const int middle = static_cast<int>(f.note.GetTextRef().size()) / 2;
    bool insert = true;
    for (auto _ : state) {
        // Insertions and deletions take turns at the same offset, so the note is never more than
        // one character longer than at the start, however many iterations run.
        if (insert) {
            f.note.Raw().insert(static_cast<size_t>(middle), 1, 'x');
            f.view->NoteTextChange(middle, middle, false);
        } else {
            f.note.Raw().erase(static_cast<size_t>(middle), 1);
            f.view->NoteTextChange(middle, middle, true);
        }
        insert = !insert;
        f.view->LayOutLines(-1);
    }
}
BENCHMARK(KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

void RepaintFullView(benchmark::State& state)
{
    Fixture f;
    f.view->LayOutLines(-1);
    // Needs the full layout above: the number of lines gives the middle line, here made the top
    // one.
    f.view->m_topLine = static_cast<int>(f.view->m_lines.GetSize()) / 2;
    wxBitmap bitmap(1280, 800, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        f.view->DrawToDC(dc);
}
BENCHMARK(RepaintFullView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench_wx::Run(argc, argv, [] { InstallWxMeasuring(); }); }
