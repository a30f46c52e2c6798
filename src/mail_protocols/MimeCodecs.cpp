/*
 * Converts mail bodies between raw bytes and their text forms on the wire, keeping nothing between
 * calls. Base64 and BinHex share one decoder, driven by a 256-entry table built at compile time;
 * BinHex then expands repeat runs and cuts the file out from behind its header. The encoders count
 * groups or columns to place line breaks. The base64 and BinHex decoders can describe damaged
 * input in a problem text, while the uuencode reader changes its arguments only once a whole block
 * has been found.
 */
#include "mail_protocols/MimeCodecs.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBinHexAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
// Both marks have their top two bits set, which no six-bit value (0 to 63) has. The quick path of
// the decoder relies on this: it ORs four entries and finds a skip or an end with one test against
// 0xC0.
constexpr unsigned char kSkip = 0xFF;
constexpr unsigned char kEnd = 0xFE;

// Byte -> six-bit value; kSkip outside the alphabet, kEnd for the end character.
using DecodeTable = std::array<unsigned char, 256>;

// Every byte starts as kSkip, then the alphabet's characters get their positions ('A' is 0 and '/'
// is 63 for base64), and the end character is written last.
constexpr DecodeTable MakeTable(const char* alphabet, char end) {
    DecodeTable table{};
    for (auto& v : table) v = kSkip;
    for (int i = 0; alphabet[i]; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    table[static_cast<unsigned char>(end)] = kEnd;
    return table;
}

constexpr DecodeTable kBase64Table = MakeTable(kBase64Alphabet, '=');
constexpr DecodeTable kBinHexTable = MakeTable(kBinHexAlphabet, ':');

// Four-character groups of six-bit values to bytes; the end character in place k of a group keeps
// k - 1 bytes of it (none in the first two places) and ends the data.
struct SixBitDamage {
    size_t foreign = 0;  // skipped bytes that are not line ends or blanks
    int leftover = 0;    // characters of a group the text ended in
};

std::string DecodeSixBitGroups(std::string_view text, const DecodeTable& table, SixBitDamage* damage = nullptr) {
    std::string out;
    // Four characters give three bytes, and a group cut off by the end character gives at most two
    // more, so the extra 3 always suffices. The writes through dst are unchecked and depend on
    // this bound; the string is trimmed to the real length at the end.
    out.resize(text.size() / 4 * 3 + 3);
    char* dst = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    unsigned group[4];
    int have = 0;
    while (p < end) {
        // Whole groups without breaks or skipped bytes take the quick path.
        if (have == 0) {
            while (end - p >= 4) {
                unsigned a = table[p[0]], b = table[p[1]], c = table[p[2]], d = table[p[3]];
                // Nothing of the group is consumed here. The slower code below takes it byte by
                // byte until a group is complete, after which have is 0 again and the quick path
                // resumes.
                if ((a | b | c | d) & 0xC0) break;
                unsigned v = (a << 18) | (b << 12) | (c << 6) | d;
                dst[0] = static_cast<char>(v >> 16);
                dst[1] = static_cast<char>(v >> 8);
                dst[2] = static_cast<char>(v);
                dst += 3;
                p += 4;
            }
            // The quick path may have used up the text; without this test the next read would go
            // past its end.
            if (p == end) break;
        }
        const unsigned char byte = *p++;
        unsigned char v = table[byte];
        if (v == kSkip) {
            if (damage && byte != '\r' && byte != '\n' && byte != ' ' && byte != '\t') ++damage->foreign;
            continue;
        }
        if (v == kEnd) {
            // With "QUI=" the values are 16, 20 and 8: the first byte is 64 | 1 = 65 ('A'), the
            // second is the low eight bits of 320 | 2, which is 66 ('B').
            if (have >= 2) *dst++ = static_cast<char>((group[0] << 2) | (group[1] >> 4));
            if (have >= 3) *dst++ = static_cast<char>((group[1] << 4) | (group[2] >> 2));
            have = have == 1 ? 1 : 0;  // one character before the fill holds no whole byte
            break;
        }
        group[have++] = v;
        if (have == 4) {
            unsigned w = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
            dst[0] = static_cast<char>(w >> 16);
            dst[1] = static_cast<char>(w >> 8);
            dst[2] = static_cast<char>(w);
            dst += 3;
            have = 0;
        }
    }
    // Characters collected without an end character are dropped, not decoded: "QUI" gives no bytes
    // and a leftover of 3, while "QUI=" gives two bytes and a leftover of 0.
    if (damage) damage->leftover = have;
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

// The caller must make sure that at + 3 is inside the string. The inner casts stop bytes from 0x80
// up from being sign-extended into the higher bits.
unsigned ReadBigEndian32(const std::string& s, size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(s[at + 3]));
}

// The two base64 characters of every 12-bit value, in the order they are stored.
using PairTable = std::array<uint16_t, 4096>;

constexpr PairTable MakePairs() {
    PairTable pairs{};
    for (int v = 0; v < 4096; ++v) {
        const auto first = static_cast<unsigned char>(kBase64Alphabet[v >> 6]);
        const auto second = static_cast<unsigned char>(kBase64Alphabet[v & 63]);
        // The first character must come first in memory, so it goes into the low byte on a
        // little-endian machine and into the high byte on a big-endian one.
        pairs[v] = std::endian::native == std::endian::little ? static_cast<uint16_t>(first | (second << 8))
                                                              : static_cast<uint16_t>((first << 8) | second);
    }
    return pairs;
}

constexpr PairTable kBase64Pairs = MakePairs();

// Three bytes to four characters.
inline void EncodeGroup(const unsigned char* p, char* dst) {
    // The 24 bits are looked up as two halves of 12. "Cat" is 0x436174, so the halves are 0x436
    // and 0x174, which give "Q2" and "F0".
    const unsigned v = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
    const uint32_t high = kBase64Pairs[v >> 12], low = kBase64Pairs[v & 4095];
    const uint32_t four = std::endian::native == std::endian::little ? high | (low << 16) : (high << 16) | low;
    std::memcpy(dst, &four, 4);
}

}  // namespace

std::string EncodeBase64(std::string_view bytes, int lineLength) {
    const size_t groups = bytes.size() / 3;
    // Line length is counted in whole groups, rounded up: 76 gives 19 groups, and 77 gives 20, a
    // line of 80 characters. 0 stands for no breaks.
    const size_t perLine = lineLength > 0 ? (static_cast<size_t>(lineLength) + 3) / 4 : 0;
    std::string out;
    out.reserve((groups + 1) * 4 + (perLine ? (groups / perLine + 1) * 2 : 0));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Groups are encoded into a small buffer, at most one line (or its piece) at a time.
    constexpr size_t kChunk = 256;
    char buffer[kChunk * 4 + 2];
    size_t inLine = 0;
    for (size_t g = 0; g < groups;) {
        // A piece never crosses a line end, so a break can only fall after its last group. inLine
        // is below perLine at this point, which makes n at least 1 and keeps the loop moving.
        const size_t n = std::min(groups - g, perLine ? std::min(perLine - inLine, kChunk) : kChunk);
        char* dst = buffer;
        size_t k = 0;
        for (; k + 2 <= n; k += 2, p += 6, dst += 8) {
            EncodeGroup(p, dst);
            EncodeGroup(p + 3, dst + 4);
        }
        if (k < n) {
            EncodeGroup(p, dst);
            p += 3;
            dst += 4;
        }
        g += n;
        // The break is written as soon as the line is full, even when no data follows: 57 bytes at
        // a length of 76 give 76 characters and a CR LF.
        if (perLine && (inLine += n) == perLine) {
            *dst++ = '\r';
            *dst++ = '\n';
            inLine = 0;
        }
        out.append(buffer, static_cast<size_t>(dst - buffer));
    }
    const size_t rest = bytes.size() % 3;
    // One or two bytes remain and are padded with zero bits and "=": a single 'A' becomes "QQ==".
    // No line break follows this group.
    if (rest) {
        unsigned v = unsigned(p[0]) << 16;
        if (rest == 2) v |= unsigned(p[1]) << 8;
        const char last[4] = {kBase64Alphabet[v >> 18], kBase64Alphabet[(v >> 12) & 63],
                              rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=', '='};
        out.append(last, 4);
    }
    return out;
}

std::string DecodeBase64(std::string_view text) { return DecodeSixBitGroups(text, kBase64Table); }

std::string DecodeBase64(std::string_view text, std::string& problem) {
    SixBitDamage damage;
    std::string bytes = DecodeSixBitGroups(text, kBase64Table, &damage);
    problem.clear();
    // Only one problem is reported, and skipped characters go before a cut group, since they may
    // be what left the group incomplete.
    if (damage.foreign) {
        problem = "The base64 text holds " + std::to_string(damage.foreign) +
                  " characters outside its alphabet; they were skipped.";
    } else if (damage.leftover) {
        problem = "The base64 text ends inside a group of four characters; that group was dropped.";
    }
    return bytes;
}

std::string EncodeQuotedPrintable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // A byte takes at most three characters, and a soft break adds three only once a line has at
    // least 73 columns. The writes below are unchecked, so a change to the break rules must keep
    // within this bound.
    out.resize(text.size() * 3 + (text.size() * 3 / 73 + 1) * 3);
    char* dst = out.data();
    auto softBreak = [&dst] {
        dst[0] = '=';
        dst[1] = '\r';
        dst[2] = '\n';
        dst += 3;
    };
    size_t column = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only a CR LF pair ends the line; a lone CR is escaped and takes room.
        const bool lineEndNext = i + 2 < n && text[i + 1] == '\r' && text[i + 2] == '\n';
        if (c >= '!' && c <= '~' && c != '=') {
            // Column 76 is left for the "=" of a soft break, unless a hard line end follows
            // directly; then no "=" is needed and the character may take that column.
            if (column >= 75 && !lineEndNext) {
                softBreak();
                column = 0;
            }
            *dst++ = static_cast<char>(c);
            ++column;
        } else if (c == ' ' || c == '\t') {
            if (column > 74) {
                softBreak();
                column = 0;
            }
            *dst++ = static_cast<char>(c);
            ++column;
        } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            dst[0] = '\r';
            dst[1] = '\n';
            dst += 2;
            ++i;
            column = 0;
        } else {
            // An escape is never split over two lines. From column 72 it ends at 75 and leaves
            // room for "="; from column 73 it ends at 76, which is allowed only before a hard line
            // end.
            if (column > 73 || (column == 73 && !lineEndNext)) {
                softBreak();
                column = 0;
            }
            dst[0] = '=';
            dst[1] = kHex[c >> 4];
            dst[2] = kHex[c & 15];
            dst += 3;
            column += 3;
        }
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const void* found = std::memchr(text.data() + i, '=', text.size() - i);
        const size_t at = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        out.append(text.data() + i, at - i);
        if (at >= text.size()) break;
        // Both digits must lie inside the text, so an "=" with fewer than two characters after it
        // is not read as an escape.
        const int high = at + 2 < text.size() ? HexDigitValue(text[at + 1]) : -1;
        const int low = at + 2 < text.size() ? HexDigitValue(text[at + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i = at + 3;
            continue;
        }
        // A soft break: "=", blanks a sender may have left, then the line end (CR LF or a bare LF)
        // or the end of the text.
        size_t next = at + 1;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
        if (next == text.size()) break;
        if (text[next] == '\n') {
            i = next + 1;
            continue;
        }
        if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') {
            i = next + 2;
            continue;
        }
        // Any other "=" is text: the rest of the body is not thrown away for one stray sign.
        out += '=';
        i = at + 1;
    }
    return out;
}

std::string DecodeBinHex(std::string_view text, std::string* fileName, std::string* problem) {
    if (fileName) fileName->clear();
    if (problem) problem->clear();
    size_t start = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        // The data starts at a colon that is the first character of a line, so colons in the text
        // before it do not count. Without such a colon the result is empty and problem stays
        // empty.
        if (text[i] == ':' && (i == 0 || text[i - 1] == '\n')) {
            start = i + 1;
            break;
        }
    }
    if (start == std::string_view::npos) return {};
    const std::string packed = DecodeSixBitGroups(text.substr(start), kBinHexTable);

    std::string stream;
    stream.reserve(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(packed[i]);
        if (c != 0x90) {
            stream += static_cast<char>(c);
            continue;
        }
        if (i + 1 >= packed.size()) break;
        const unsigned count = static_cast<unsigned char>(packed[++i]);
        // 0x90 is a repeat mark, followed by the total count of the byte before it: 41 90 05
        // becomes five 'A', so count - 1 more are added. A count of 0 is a literal 0x90, and a run
        // with no byte before it is ignored.
        if (count == 0) {
            stream += static_cast<char>(0x90);
        } else if (!stream.empty()) {
            stream.append(count - 1, stream.back());
        }
    }

    const size_t nameLength = stream.empty() ? 0 : static_cast<unsigned char>(stream[0]);
    // The header grows with the name: for a name of 8 bytes the data length is read at offset 20
    // and the data begins at 30. The size test below also covers the four bytes of that length.
    const size_t dataStart = nameLength + 22;
    if (stream.size() < dataStart) {
        if (problem) *problem = "The BinHex text ends inside its header; it holds no file.";
        return {};
    }
    if (fileName) fileName->assign(stream, 1, nameLength);
    const size_t dataLength = ReadBigEndian32(stream, nameLength + 12);
    if (problem && stream.size() - dataStart < dataLength) {
        *problem = "The BinHex data fork is cut short: " + std::to_string(stream.size() - dataStart) + " of " +
                   std::to_string(dataLength) + " bytes are there.";
    }
    // substr stops at the end of the stream, so a length larger than what is there returns the
    // bytes that arrived.
    return stream.substr(dataStart, dataLength);
}

bool DecodeUuencodedBlock(std::string& text, std::string& data, std::string* fileName) {
    size_t begin = 0;
    // "begin " counts only at the start of a line; a match in the middle of a sentence is stepped
    // over.
    while ((begin = text.find("begin ", begin)) != std::string::npos) {
        if (begin == 0 || text[begin - 1] == '\n') break;
        begin += 6;
    }
    if (begin == std::string::npos) return false;
    char name[1025];
    // The mode must be octal digits but is not stored, so a match counts as 1. The width of 1024
    // leaves room for the terminating NUL.
    if (std::sscanf(text.c_str() + begin, "begin %*o %1024[^\n]", name) != 1) return false;
    const size_t firstLine = text.find('\n', begin);
    if (firstLine == std::string::npos) return false;
    // The search starts at the line end of the "begin" line, so a block without data lines is
    // found as well and gives empty data.
    const size_t endMark = text.find("\nend", firstLine);
    if (endMark == std::string::npos) return false;

    std::string bytes;
    size_t line = firstLine + 1;
    while (line < endMark + 1) {
        size_t lineEnd = text.find('\n', line);
        if (lineEnd == std::string::npos || lineEnd > endMark) lineEnd = endMark;
        if (line >= lineEnd) break;
        // The first character holds the line's byte count: 'M' (77) means 45. Both a blank and a
        // backquote come out as 0, which ends the data.
        int count = (static_cast<unsigned char>(text[line]) - 32) & 63;
        if (count == 0) break;
        for (size_t p = line + 1; count > 0; p += 4) {
            unsigned v[4];
            for (int k = 0; k < 4; ++k) {
                // Characters missing from a short line read as zero bits, so lines that lost their
                // trailing blanks still give their full count.
                v[k] = p + k < lineEnd ? ((static_cast<unsigned char>(text[p + k]) - 32) & 63) : 0;
            }
            const char group[3] = {static_cast<char>((v[0] << 2) | (v[1] >> 4)),
                                   static_cast<char>((v[1] << 4) | (v[2] >> 2)),
                                   static_cast<char>((v[2] << 6) | v[3])};
            // "#0V%T" has a count of 3 and the values 16, 54, 5 and 52, which make "Cat". In the
            // last group only the counted bytes are kept.
            bytes.append(group, static_cast<size_t>(count < 3 ? count : 3));
            count -= 3;
        }
        line = lineEnd + 1;
    }

    std::string fileNameText = name;
    if (!fileNameText.empty() && fileNameText.back() == '\r') fileNameText.pop_back();
    if (fileName) *fileName = fileNameText;
    // The cut reaches from "begin" through "end"; the line end after it stays in the text.
    text.erase(begin, endMark + 4 - begin);
    data = std::move(bytes);
    return true;
}

bool HasEightBitChars(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool HasLineLongerThan(std::string_view text, size_t n) {
    size_t length = 0;
    // Writing the bound as i + 1 < size keeps the look at the next character in range and also
    // holds for an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            length = 0;
            ++i;
        } else if (++length > n) {
            return true;
        }
    }
    return false;
}
