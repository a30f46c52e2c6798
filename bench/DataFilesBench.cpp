// Body stream throughput: the compressing stream (blocks deflated on every core the process may use)
// against zlib alone on one thread at the same level, over the same 32 MB of note-like text.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "BenchText.h"
#include "datafiles/compression.h"

namespace {

// 32 MB of note-like text (see BenchText.h).
const std::vector<std::uint8_t>& NoteBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const std::string text = CBenchText(7).Make(32u << 20);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }();
    return bytes;
}

constexpr UINT ArchivePiece = 16384; // what the data file's archive hands to the stream

void BM_CompressedBodyWrite(benchmark::State& state)
{
    const auto& input = NoteBytes();
    for (auto _ : state) {
        CMemFile file(1u << 20);
        CZFileDeflator out(&file, true, nullptr, false);
        out.Begin();
        for (std::size_t at = 0; at < input.size(); at += ArchivePiece)
            out.Write(input.data() + at, static_cast<UINT>(std::min<std::size_t>(ArchivePiece, input.size() - at)));
        out.Finish();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_ZlibDeflateAlone(benchmark::State& state)
{
    const auto& input = NoteBytes();
    std::vector<std::uint8_t> output(65536);
    for (auto _ : state) {
        z_stream z{};
        deflateInit(&z, Z_DEFAULT_COMPRESSION);
        std::vector<std::uint8_t> sink;
        sink.reserve(1u << 20);
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(input.size());
        int r;
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            r = deflate(&z, Z_FINISH);
            sink.insert(sink.end(), output.data(), output.data() + (output.size() - z.avail_out));
        } while (r != Z_STREAM_END);
        deflateEnd(&z);
        benchmark::DoNotOptimize(sink.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

BENCHMARK(BM_CompressedBodyWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflateAlone)->Unit(benchmark::kMillisecond);

} // namespace
