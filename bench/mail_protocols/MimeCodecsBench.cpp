// Base64 with line breaks and quoted-printable over 16 MB of body bytes, one core. Targets:
// base64 encode and decode 400 MB/s, quoted-printable decode 250 MB/s and encode 150 MB/s; a 20 MB
// message of 100 base64 parts read and split from memory in 40 ms.
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr size_t kSize = 16u << 20;

const std::string& BinaryBody() {
    static const std::string body = [] {
        std::mt19937 random(3);
        std::string bytes(kSize, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        return bytes;
    }();
    return body;
}

// Mail text: mostly ASCII words in lines of 70, some 8-bit letters and equal signs.
const std::string& TextBody() {
    static const std::string body = [] {
        std::mt19937 random(5);
        std::string text;
        text.reserve(kSize + 100);
        size_t column = 0;
        while (text.size() < kSize) {
            const unsigned r = random() % 100;
            if (column >= 70) {
                text += "\r\n";
                column = 0;
                continue;
            }
            text += r < 15 ? ' ' : r < 18 ? '\xe9' : r < 19 ? '=' : static_cast<char>('a' + r % 26);
            ++column;
        }
        return text;
    }();
    return body;
}

void BM_Base64Encode(benchmark::State& state) {
    const std::string& body = BinaryBody();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeBase64(body, 76));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_Base64Decode(benchmark::State& state) {
    const std::string text = EncodeBase64(BinaryBody(), 76);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeBase64(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_QuotedPrintableEncode(benchmark::State& state) {
    const std::string& body = TextBody();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeQuotedPrintable(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_QuotedPrintableDecode(benchmark::State& state) {
    const std::string text = EncodeQuotedPrintable(TextBody());
    for (auto _ : state) benchmark::DoNotOptimize(DecodeQuotedPrintable(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SplitMessage(benchmark::State& state) {
    const std::string part = EncodeBase64(BinaryBody().substr(0, 150000), 76);
    std::string text = "From: a@b\r\nContent-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\npreamble\r\n";
    for (int i = 0; i < 100; ++i) {
        text += "--=_b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        text += part + "\r\n";
    }
    text += "--=_b--\r\n";
    for (auto _ : state) {
        CInternetMessagePart message(text, nullptr);
        if (message.Parts().size() != 100) state.SkipWithError("not split");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_SplitMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintableEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintableDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
