// Typing into a 1 MB note, each keystroke with its undo record (no layout): 100,000 characters
// in the middle of the text and at its end.
#include <benchmark/benchmark.h>

#include <string>

#include "document/DocData.h"
#include "document/DocUndo.h"
#include "foundation/RtfString.h"

namespace {

constexpr size_t kNoteBytes = 1 << 20;
constexpr int kKeystrokes = 100000;

class BenchDoc : public CDocData
{
public:
    void Fill(size_t bytes)
    {
        std::string text;
        text.reserve(bytes + 1);
        const std::string paragraph = "The quick brown fox jumps over the lazy dog. " "\x01" "F12A:-" "\x02" "Again.\r";
        while (text.size() + paragraph.size() < bytes)
            text += paragraph;
        text += kEndMarker;
        m_strText = text;
    }
};

void TypeInto(benchmark::State& state, bool atEnd)
{
    BenchDoc doc;
    doc.Fill(kNoteBytes);
    const int32_t end = static_cast<int32_t>(doc.GetTextRef().size()) - 1;
    doc.SetCaret(atEnd ? end : end / 2);
    theDocUndoRedo = new doc_undo_redo(&doc);
    const char* letters = "abcdefghij klmnopqrst uvwxyz";
    size_t i = 0;
    for (auto _ : state) {
        doc.TypeChar(letters[i++ % 28]);
        benchmark::DoNotOptimize(doc.GetCaret());
    }
    state.counters["undo_operations"] = static_cast<double>(theDocUndoRedo->GetUndoList().operations.size());
    state.counters["note_bytes"] = static_cast<double>(doc.GetTextRef().size());
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
}

void BM_TypeInTheMiddle(benchmark::State& state) { TypeInto(state, false); }
void BM_TypeAtTheEnd(benchmark::State& state) { TypeInto(state, true); }

BENCHMARK(BM_TypeInTheMiddle)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAtTheEnd)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);

} // namespace
