// Random bytes as the mail texts the codecs and header readers take: bodies in base64,
// quoted-printable, BinHex and uuencoding, header words, dates, address lists and overview lines.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimePart.h"
#include "mail_protocols/MimeCodecs.h"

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

    // As a message: what is parsed writes out, and its size estimate stays near the text.
    CInternetMessagePart message(text, nullptr);
    std::string wire;
    message.GetAsText(wire);
    fuzz::Check(message.EstimateSize() <= wire.size() + size + 64);
    return 0;
}
