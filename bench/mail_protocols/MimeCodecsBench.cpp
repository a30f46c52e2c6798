// Base64 with line breaks and quoted-printable over 16 MB of body bytes, one core. Targets:
// base64 encode and decode 400 MB/s, quoted-printable decode 250 MB/s and encode 150 MB/s; a 20 MB
// message of 100 base64 parts read from a server's response in memory and split in 40 ms.
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kSize = 16u << 20;

const std::string& BinaryBody() {
    static const std::string body = [] {
        // The fixed seed gives the same bytes in every run, so figures of different runs compare
        // the same work.
        std::mt19937 random(3);
        std::string bytes(kSize, '\0');
        // Keeps the low 8 bits of each draw, so every byte value occurs, zero and line ends
        // included.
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
        // The loop can pass kSize by one byte at most, when a line break is added at kSize - 1, so
        // the text never reallocates.
        text.reserve(kSize + 100);
        size_t column = 0;
        while (text.size() < kSize) {
            // Drawn before the column test, so a line break uses up a draw too; moving it below
            // would change the whole text.
            const unsigned r = random() % 100;
            if (column >= 70) {
                text += "\r\n";
                column = 0;
                continue;
            }
            // Of 100 draws 0-14 give a space, 15-17 the byte E9, 18 an equal sign and 19-99 a
            // letter: 19 gives 't', 26 gives 'a'. E9 and '=' each grow to three characters when
            // encoded, so a line of 70 with four of them needs 78 columns, over the 76 that
            // quoted-printable allows, and has to be split.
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
    // Counts the raw bytes going in, not the longer base64 coming out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_Base64Decode(benchmark::State& state) {
    // Encoded once, outside the timed loop. The rate below counts this text, about 22.4 million
    // characters before line breaks for 16,777,216 bytes, so it reads a third higher than a rate
    // of decoded bytes would.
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
    // As in the base64 decode, the rate counts the encoded text that is read, escapes and soft
    // line breaks included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A 20 MB message of 100 base64 parts.
const std::string& MultipartMessage() {
    static const std::string text = [] {
        // 150,000 bytes divide evenly by 3 and become 200,000 characters without padding; 100 such
        // parts make the 20 MB, with line breaks on top.
        const std::string part = EncodeBase64(BinaryBody().substr(0, 150000), 76);
        // The boundary is quoted because it holds an equal sign. Base64 uses neither '-' nor '_',
        // so no body line can look like a delimiter. The preamble stands before the first
        // delimiter and is no part, which keeps the expected count at 100.
        std::string message = "From: a@b\r\nContent-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\npreamble\r\n";
        for (int i = 0; i < 100; ++i) {
            message += "--=_b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n";
            message += part + "\r\n";
        }
        return message + "--=_b--\r\n";
    }();
    return text;
}

// A server's response held in memory, handed out as the connection would.
class MemoryResponse : public IMailLineReader, public IMailLineWriter {
public:
    // Only a reference is kept, so the text has to outlive this object; a temporary passed here
    // would dangle.
    explicit MemoryResponse(const std::string& text) : m_text(text) {}
    // Hands out the next piece and moves m_at on: with 100 bytes left and a buffer of 64 the calls
    // return 64, 36 and then 0. m_at never passes the end, so the subtraction cannot wrap.
    size_t ReadAvailable(char* buffer, size_t size) override {
        const size_t count = std::min(size, m_text.size() - m_at);
        std::memcpy(buffer, m_text.data() + m_at, count);
        m_at += count;
        return count;
    }
    // Answers every call with the same status line and leaves m_at alone, so m_text must hold the
    // message without a status line.
    bool ReadLine(std::string& line) override {
        line = "+OK";
        return true;
    }
    bool WriteString(std::string_view) override { return true; }
    bool AbortRequested() override { return false; }

private:
    const std::string& m_text;
    size_t m_at = 0;
};

void BM_ReadMessage(benchmark::State& state) {
    // The message ends in a line break, so the dot stands alone on its line, which is how POP3
    // ends a message. No line of the message starts with a dot, so none needs doubling.
    const std::string response = MultipartMessage() + ".\r\n";
    // The last-message file goes to memory, so that the figure is the reader's own.
    const std::string folder = "/dev/shm/kv-bench-" + std::to_string(getpid());
    SetPrivateTempFolder(folder);
    for (auto _ : state) {
        // A new one for each pass, since the read position of a used one is at the end.
        MemoryResponse connection(response);
        CInternetMessage message;
        if (!message.ReadFrom(&connection, false, 1) || message.Parts().size() != 100) state.SkipWithError("not read");
        benchmark::DoNotOptimize(message);
    }
    // Replaces the setting before the folder it names is deleted. Each message is gone by then, as
    // it lives for one pass of the loop.
    SetPrivateTempFolder({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response.size()));
}

// Splits the text straight from memory, without the connection that BM_ReadMessage reads through,
// so comparing the two shows what the reading adds.
void BM_SplitMessage(benchmark::State& state) {
    const std::string& text = MultipartMessage();
    for (auto _ : state) {
        CInternetMessagePart message(text, nullptr);
        if (message.Parts().size() != 100) state.SkipWithError("not split");
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

// No iteration count is set, so the library picks one for each benchmark. The rates are only
// reported; no code here compares them with the targets.
BENCHMARK(BM_ReadMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintableEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuotedPrintableDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
