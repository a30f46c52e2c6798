/*
 * Checks the mail body codecs and the functions that look for 8-bit characters and long lines, by
 * comparing fixed inputs with expected results and by round trips over random bytes. The random
 * generators have fixed seeds, so a failure comes back with the same data. PlainBase64, BinHexText
 * and BinHexStream build expected results or inputs without calling the codecs under test.
 */
#include "mail_protocols/MimeCodecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

TEST(Base64, Rfc4648VectorsBothWays) {
    // The last row needs an explicit length of 3, because its first byte is NUL. The bytes 00 FF
    // FE split into the six-bit values 0, 15, 63 and 62, which reaches both "/" and "+".
    const std::vector<Vector> vectors = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                         {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(EncodeBase64(v.bytes, 76), v.text) << v.bytes;
        EXPECT_EQ(DecodeBase64(v.text), v.bytes) << v.text;
    }
}

TEST(Base64, BreaksAfterTheGroupThatReachesTheLineLength) {
    // 57 bytes make 19 groups, or 76 characters, so the break falls right at the end and the size
    // is 78. Byte 58 starts a second line: one 'x' encodes as "eA==".
    const std::string bytes57(57, 'x'), bytes58(58, 'x');
    const std::string encoded57 = EncodeBase64(bytes57, 76);
    ASSERT_EQ(encoded57.size(), 78u);
    EXPECT_EQ(encoded57.substr(76), "\r\n");
    const std::string encoded58 = EncodeBase64(bytes58, 76);
    EXPECT_EQ(encoded58.substr(76), "\r\neA==");
    // 500 is not a multiple of 4: the break follows the group that passes it.
    const std::string encoded = EncodeBase64(std::string(400, 'y'), 500);
    EXPECT_EQ(encoded.find("\r\n"), 500u);
    EXPECT_EQ(EncodeBase64(std::string(300, 'z'), 0).find('\r'), std::string::npos);
}

// Group by group, a break after every perLine groups: what the encoder must give for any length.
std::string PlainBase64(const std::string& bytes, int lineLength) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Rounded up to whole groups, since a group is not split: a length of 5 gives (5 + 3) / 4 = 2
    // groups, so 8 characters. A length of 0 means no breaks.
    const size_t perLine = lineLength > 0 ? (size_t(lineLength) + 3) / 4 : 0;
    std::string out;
    size_t inLine = 0, i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += alphabet[(v >> shift) & 63];
        if (perLine && ++inLine == perLine) {
            out += "\r\n";
            inLine = 0;
        }
    }
    // One or two bytes are left over. No break follows this padded group, even when it fills the
    // line. For "fo" the output is "Zm8=": two bytes fill three characters and one "=" pads.
    if (i < bytes.size()) {
        const bool two = bytes.size() - i == 2;
        const unsigned v = unsigned(uint8_t(bytes[i])) << 16 | (two ? unsigned(uint8_t(bytes[i + 1])) << 8 : 0u);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += two ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

TEST(Base64, EncoderMatchesGroupByGroupEncodingAcrossLineAndBufferLengths) {
    std::mt19937 random(5);
    // Lines shorter than a group, of 76 characters, and longer than the encoder's buffer.
    for (int lineLength : {0, 1, 4, 5, 76, 1024, 1100, 5000}) {
        // 768 bytes are 256 groups, or 1024 characters, so 767 to 769 test the sizes around one
        // line of 1024; 825 bytes fill a line of 1100 exactly.
        for (size_t size : {0u, 1u, 2u, 3u, 57u, 767u, 768u, 769u, 825u, 3000u, 20001u}) {
            std::string bytes(size, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            EXPECT_EQ(EncodeBase64(bytes, lineLength), PlainBase64(bytes, lineLength))
                << "line " << lineLength << ", " << size << " bytes";
        }
    }
}

TEST(Base64, DecoderSkipsForeignBytesAndStopsAtFill) {
    const std::string foreign = "The base64 text holds 3 characters outside its alphabet; they were skipped.";
    const std::string cut = "The base64 text ends inside a group of four characters; that group was dropped.";
    struct Case {
        std::string bytes, text, problem;
    };
    // Blanks and line breaks are skipped without a report, other bytes outside the alphabet with
    // one. A short last group gives nothing at all: in "Zm9vYm" the "Ym" holds enough bits for one
    // byte, yet "foo" is the result.
    const std::vector<Case> cases = {
        {"foobar", "Zm9v\r\nYm Fy\t", ""},     // a break and a blank inside a group
        {"foobar", "Zm9v\xc3\xa9\x80YmFy", foreign},  // 8-bit bytes between groups
        {"foobar", "Zm9v!*YmF~y", foreign},
        {"f", "Zg==Zm9v", ""},                  // nothing after "=" is read
        {"fo", "Zm8=Zm9v", ""},
        {"foo", "Zm9vZ===", cut},               // "=" in the second place: the group gives nothing
        {"foo", "Zm9vYm", cut},                 // a group cut by the end is dropped
        {"", "!!!", foreign},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
        std::string problem = "unset";
        EXPECT_EQ(DecodeBase64(c.text, problem), c.bytes) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(Base64, RandomBytesRoundTripWithLinesOfTheLength) {
    std::mt19937 random(7);
    for (size_t size : {0u, 1u, 2u, 56u, 57u, 58u, 1000u, 4099u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string text = EncodeBase64(bytes, 76);
        EXPECT_FALSE(HasLineLongerThan(text, 76));
        EXPECT_EQ(DecodeBase64(text), bytes) << size;
    }
}

TEST(QuotedPrintable, EncoderColumns) {
    const std::string a72(72, 'a'), a73(73, 'a'), a74(74, 'a'), a75(75, 'a'), a76(76, 'a');
    // A line holds at most 76 characters, counting the "=" of a soft break: 80 letters become 75
    // and "=", then 5. An escape takes three columns, so after 73 letters "=3D" just fits if a
    // real line end follows, and after 74 it does not.
    const std::vector<Vector> cases = {
        {std::string(80, 'a'), a75 + "=\r\n" + std::string(5, 'a')},
        {"=", "=3D"},
        {"a \r\nb", "a \r\nb"},  // a blank before the line end stays as it is
        {"x\ry\n", "x=0Dy=0A"},  // CR without LF
        {a72 + "=", a72 + "=3D"},
        {a73 + "=", a73 + "=\r\n=3D"},        // column 73, no CR next: break first
        {a73 + "=\r\n", a73 + "=3D\r\n"},     // column 73 before CR: the line is 76 long
        {a74 + "=\r\n", a74 + "=\r\n=3D\r\n"},  // column 74: break first
        {a74 + " ", a74 + " "},
        {a75 + " ", a75 + "=\r\n "},
        {a76 + "\r\n", a76 + "\r\n"},  // a letter at column 75 before CR
        {a76 + "b", a75 + "=\r\nab"},
        {"\xe9t\xe9", "=E9t=E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeQuotedPrintable(c.bytes), c.text) << c.bytes;
}

TEST(QuotedPrintable, RandomTextRoundTripsInLinesOf76) {
    std::mt19937 random(11);
    const char alphabet[] = "abc =\t\r\n\x80\xff.";
    for (int round = 0; round < 50; ++round) {
        std::string bytes(static_cast<size_t>(random() % 600), '\0');
        for (char& c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
        const std::string text = EncodeQuotedPrintable(bytes);
        // HasLineLongerThan does not count the last character, so an extra one is added to have
        // the whole last line measured.
        ASSERT_FALSE(HasLineLongerThan(text + "x", 76)) << text;
        ASSERT_EQ(DecodeQuotedPrintable(text), bytes);
    }
}

TEST(QuotedPrintable, DecoderKeepsTheTextAfterABadEscape) {
    // The input is the second column. A bad escape stays as text: in "1+1=2 and =41" the "=2 " is
    // kept, and "=41" still becomes "A". A CR without LF is not a line end, so "a=\rb" comes back
    // unchanged.
    const std::vector<Vector> cases = {
        {"AB", "=41=42"},        {"x=4", "x=4"},   {"=", "=3d"},   {"ab", "a=\r\nb"},
        {"a=zzb", "a=zzb"},      {"a", "a="},      {"ab", "a=\nb"}, {"\xff", "=fF"},
        {"ab", "a= \t\r\nb"},   {"a", "a=  "},    {"a=\rb", "a=\rb"}, {"1+1=2 and A", "1+1=2 and =41"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeQuotedPrintable(c.text), c.bytes) << c.text;
}

// The BinHex 4.0 text of a stream (run-length coded already), in lines of 64.
std::string BinHexText(const std::string& stream) {
    static const char alphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    std::string text = "(This file must be converted with BinHex 4.0)\r\n:";
    size_t column = 1;
    for (size_t i = 0; i < stream.size(); i += 3) {
        unsigned v = 0;
        size_t have = std::min<size_t>(3, stream.size() - i);
        for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < have ? static_cast<unsigned char>(stream[i + k]) : 0);
        for (size_t k = 0; k < have + 1; ++k) {
            text += alphabet[(v >> (18 - 6 * k)) & 63];
            if (++column == 64) {
                text += "\r\n";
                column = 0;
            }
        }
    }
    return text + ":\r\n";
}

std::string BinHexStream(const std::string& name, const std::string& fork, unsigned statedLength) {
    std::string s(1, static_cast<char>(name.size()));
    s += name;
    // Eleven bytes lie between the name and the length. They are filled with 'h', which is not the
    // run marker 90 hex, so run-length decoding leaves them unchanged.
    s += std::string(1 + 4 + 4 + 2, 'h');
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((statedLength >> shift) & 0xFF);
    s += std::string(4 + 2, '\0');
    return s + fork;
}

TEST(BinHex, DataForkRunsAndShortStreams) {
    struct Case {
        std::string stream;
        std::string fork;
        std::string name;
        std::string problem;
    };
    // 90 hex marks a run: "A", 90, 04 means four "A" in total, and 90, 00 means the byte 90
    // itself. The header for the one-letter name "s" is 23 bytes long, so 20 bytes end inside it.
    const std::vector<Case> cases = {
        {BinHexStream("a.txt", "hello", 5), "hello", "a.txt", ""},
        {BinHexStream("r", std::string("\x41\x90\x04", 3), 4), "AAAA", "r", ""},
        {BinHexStream("z", std::string("\x90\x00\x42", 3), 2), "\x90" "B", "z", ""},
        // A short data fork gives what is there; a header cut short gives nothing.
        {BinHexStream("s", "abc", 10), "abc", "s", "The BinHex data fork is cut short: 3 of 10 bytes are there."},
        {BinHexStream("s", "", 0).substr(0, 20), "", "", "The BinHex text ends inside its header; it holds no file."},
        {"", "", "", "The BinHex text ends inside its header; it holds no file."},
        {std::string("\x90\x05", 2) + BinHexStream("m", "q", 1), "q", "m", ""},  // leading marker dropped
    };
    for (const auto& c : cases) {
        std::string name = "unset", problem = "unset";
        EXPECT_EQ(DecodeBinHex(BinHexText(c.stream), &name, &problem), c.fork);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(problem, c.problem);
    }
    // The first line of BinHexText with its CR LF is 47 characters; cutting it off leaves the
    // colon in the middle of a line, where it does not start a file.
    EXPECT_EQ(DecodeBinHex("no colon at a line start: " + BinHexText(BinHexStream("a", "x", 1)).substr(47)), "");
}

TEST(Uuencode, BlockIsCutOutOfTheText) {
    // "#" states 3 bytes (35 - 32), and "0V%T" gives "Cat". The cut runs from "begin" through
    // "end", while the line break behind "end" stays in the text.
    std::string text = "before\nbegin 644 cat.txt\r\n#0V%T\r\n`\r\nend\r\nafter";
    std::string data, name;
    ASSERT_TRUE(DecodeUuencodedBlock(text, data, &name));
    EXPECT_EQ(data, "Cat");
    EXPECT_EQ(name, "cat.txt");
    EXPECT_EQ(text, "before\n\r\nafter");

    // "M" states 45 bytes, held in 60 characters, and "!" states one, so 46 in all; "80" gives 97,
    // the letter "a".
    std::string twoLines = "begin 600 b\n" "M" + std::string(60, '!') + "\n" "!80``\n`\nend\n";
    ASSERT_TRUE(DecodeUuencodedBlock(twoLines, data, nullptr));
    EXPECT_EQ(data.size(), 46u);
    EXPECT_EQ(data.back(), 'a');
}

TEST(Uuencode, NoCompleteBlockLeavesTheText) {
    // A begin in mid-line, no end, no mode, and no text at all. On failure neither the text nor
    // the output may change, so data keeps its earlier value.
    for (std::string text : {"text begin 644 x\n#0V%T\nend\n", "begin 644 x\n#0V%T\n", "begin x\n#0V%T\nend\n", ""}) {
        const std::string before = text;
        std::string data = "kept";
        EXPECT_FALSE(DecodeUuencodedBlock(text, data, nullptr)) << before;
        EXPECT_EQ(text, before);
        EXPECT_EQ(data, "kept");
    }
}

TEST(EncodingChoice, EightBitAndLongLines) {
    EXPECT_FALSE(HasEightBitChars("plain\r\n~"));
    EXPECT_TRUE(HasEightBitChars("caf\xe9"));
    EXPECT_TRUE(HasLineLongerThan("abc\r\nde", 2));
    EXPECT_FALSE(HasLineLongerThan("ab\r\nde", 2));
    EXPECT_FALSE(HasLineLongerThan("abc", 2));  // the last character is not counted
    EXPECT_TRUE(HasLineLongerThan("abcd", 2));
}

}  // namespace
