// Body stream throughput: the compressing stream against zlib alone at the same level.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "datafiles/compression.h"

namespace {

// Text like that of notes: words from a small vocabulary, lines and paragraphs.
const std::vector<std::uint8_t>& NoteBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const char* words[] = {"meeting", "project", "Korvane", "tomorrow", "budget", "the", "and", "of",
                               "review", "contract", "call", "notes", "address", "phone", "2024", "draft"};
        std::mt19937 rng(7);
        std::vector<std::uint8_t> out;
        out.reserve(32u << 20);
        while (out.size() < (32u << 20)) {
            const std::string word = words[rng() % 16];
            out.insert(out.end(), word.begin(), word.end());
            out.push_back(rng() % 11 == 0 ? '\r' : ' ');
            if (out.back() == '\r')
                out.push_back('\n');
        }
        return out;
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

BENCHMARK(BM_CompressedBodyWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflateAlone)->Unit(benchmark::kMillisecond);

} // namespace
