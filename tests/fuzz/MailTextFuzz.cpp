// Random bytes as the mail texts the codecs and header readers take: bodies in base64,
// quoted-printable, BinHex and uuencoding, header words, dates, address lists and overview lines;
// and as a server's response read into a whole message, in blocks of random sizes; and as a
// message whose text form reads and writes back to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "FuzzCheck.h"
#include "crypto/Smime.h"
#include "platform/TempFolder.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimePart.h"
#include "mail_protocols/MimeCodecs.h"

namespace {

// The response in blocks whose sizes follow the bytes; the LIST reply ends resynchronisation.
class BlockReader : public IMailLineReader, public IMailLineWriter {
public:
    explicit BlockReader(std::string_view text) : m_text(text) {}
    size_t ReadAvailable(char* buffer, size_t size) override {
        if (m_at == m_text.size()) return 0;
        const size_t want = 1 + static_cast<unsigned char>(m_text[m_at]) % 97;
        const size_t count = std::min({size, want, m_text.size() - m_at});
        std::memcpy(buffer, m_text.data() + m_at, count);
        m_at += count;
        return count;
    }
    bool ReadLine(std::string& line) override {
        line = "+OK";
        return true;
    }
    bool WriteString(std::string_view) override { return true; }
    bool AbortRequested() override { return false; }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

// The last-message file and the certificate folder in a folder of the run's own, in memory
// where there is one, removed at the end.
std::string g_scratch;

void UseScratchFolders() {
    if (!g_scratch.empty()) return;
    g_scratch = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/kv-mailfuzz-") +
                std::to_string(getpid());
    std::filesystem::create_directories(g_scratch);
    SetPrivateTempFolder(g_scratch + "/private");
    SetCertificateFolder(g_scratch + "/certificates");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_scratch, ignored);
    });
}

// Whether a part inside a multipart part has a boundary that begins with an outer one's (or the
// other way round): such a text is ambiguous, and no writer can keep its parts apart.
bool ReusesABoundary(const CInternetMessagePart& part, std::vector<std::string>& outer) {
    std::string boundary;
    int subtype = 0;
    ParseContentType(part.GetHeader("Content-Type"), &subtype, &boundary);
    for (const std::string& b : outer)
        if (!boundary.empty() && (boundary.rfind(b, 0) == 0 || b.rfind(boundary, 0) == 0)) return true;
    if (!boundary.empty()) outer.push_back(boundary);
    bool reuses = false;
    for (const auto& child : part.Parts()) reuses = reuses || ReusesABoundary(*child, outer);
    if (!boundary.empty()) outer.pop_back();
    return reuses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    fuzz::Check(DecodeBase64(text).size() <= size / 4 * 3 + 2);
    fuzz::Check(DecodeBase64(EncodeBase64(text, 76)) == text);
    fuzz::Check(DecodeQuotedPrintable(text).size() <= size);
    const std::string qp = EncodeQuotedPrintable(text);
    fuzz::Check(!HasLineLongerThan(qp + "x", 76));
    fuzz::Check(DecodeQuotedPrintable(qp) == text);

    std::string name;
    // Runs repeat a byte up to 255 times for every two packed bytes.
    fuzz::Check(DecodeBinHex(text, &name).size() <= size * 96 + 3);
    std::string block = text, bytes;
    if (DecodeUuencodedBlock(block, bytes, &name))
        fuzz::Check(block.size() < size);
    else
        fuzz::Check(block == text);

    std::string header = text;
    DecodeEncodedWords(header, size ? data[0] % 2 ? 1251 : 65001 : 0);
    for (char c : header) fuzz::Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    std::string word = text;
    if (EncodeHeaderWord(word, size % 2 == 0, 65001)) {
        for (char c : word) fuzz::Check(static_cast<unsigned char>(c) < 0x80 && (c >= 0x20 || c == '\r' || c == '\n'));
    }

    std::time_t moment = 0;
    if (ParseRfc822Date(text, moment)) fuzz::Check(moment <= INT32_MAX);
    std::optional<std::string_view> rest;
    std::string_view list = text;
    for (int items = 0; items < 100; ++items) {
        ParseAddress(list, &name, &rest, true);
        if (!rest) break;
        fuzz::Check(rest->size() < list.size());
        list = *rest;
    }
    CMimeHeaderMap headers;
    ParseOverviewLine(text, headers);
    fuzz::Check(headers.InWireOrder().size() <= 6);

    UseScratchFolders();
    CInternetMessage received;
    // A response is a message only up to its end line: one cut short is refused, one ended is read.
    BlockReader cut(text);
    if (!text.ends_with("\r\n.\r\n")) fuzz::Check(!received.ReadFrom(&cut, false, -1) || text.find("\r\n.\r\n") != std::string_view::npos || text.starts_with(".\r\n"));
    const std::string ended = std::string(text) + "\r\n.\r\n";
    BlockReader reader(ended);
    const bool read = received.ReadFrom(&reader, size % 3 == 0, size % 2 ? 1 : -1);
    fuzz::Check(read);
    fuzz::Check(received.GetHeaderText().size() <= size + 4 && received.Body().size() <= size + 2);
    std::string receivedText;
    received.GetAsText(receivedText);

    // As a message: what is parsed writes out, and its size estimate stays near the text; what
    // is written reads and writes back to the same bytes.
    CInternetMessagePart message(text, nullptr);
    std::string wire;
    message.GetAsText(wire);
    fuzz::Check(message.EstimateSize() <= wire.size() + size + 64);
    // Headers sharing a bucket of the map come out newest first, so their order flips at each
    // round: the text comes back every second round, and never grows.
    std::vector<std::string> boundaries;
    if (!ReusesABoundary(message, boundaries)) {
        std::string second, third;
        CInternetMessagePart(wire, nullptr).GetAsText(second);
        CInternetMessagePart(second, nullptr).GetAsText(third);
        fuzz::Check(second.size() == wire.size() && third == wire);
    }
    return 0;
}
