/*
 * Checks the RTF export of notes and topics: head, font and colour tables, paragraphs, escaping,
 * breaks, attachments and saving to a file. Export runs the writer in memory and returns the whole
 * document. Tests then compare its control words directly, or pass it to ReadRtf, a small strict
 * parser that gives back the plain text, or to the program's own reader for a round trip. The
 * fixture fixes the default note font, since the written head depends on it, and restores it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocReadable.h"
#include "document/RtfReader.h"
#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "platform/CodePage.h"
#include "selector/RtfWriter.h"
#include "support/FileSizeLimit.h"
#include "topics/TopicFixture.h"

namespace {

class TestNote : public CDocData
{
public:
    // D turns the readable form into document bytes: there commands stand in braces and $ marks
    // the end of the text.
    explicit TestNote(const std::string& readable) { m_strText = D(readable); }
    // Takes document bytes as they are, for texts with literal braces or control bytes that the
    // readable form would treat as commands. The caller owns the note and must supply the closing
    // byte 0x17 itself.
    static TestNote* Raw(const std::string& text)
    {
        auto* note = new TestNote("");
        note->m_strText = text;
        return note;
    }
};

// What a reader takes from an RTF document: it must be well formed (balanced groups, known
// escapes, a declared code page), and its text is decoded through that code page.
struct CReadRtf {
    bool wellFormed = false;
    std::string error;
    std::string text;            // plain text in the declared code page, paragraphs as "\r"
    std::vector<std::string> words; // control words in order, without parameters
    int codePage = 0;
};

// Walks the bytes once, tracking group depth. Any early return leaves wellFormed false and names
// the error. A control symbol other than an escaped backslash, brace or hex pair is rejected, so a
// writer that starts using a new one needs a change here.
CReadRtf ReadRtf(const std::string& rtf)
{
    CReadRtf out;
    int depth = 0;
    bool inTable = false;
    int tableDepth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (--depth < 0) {
                out.error = "closing brace without group";
                return out;
            }
            // tableDepth is the depth of the table's own group. Closing a font entry inside it
            // returns to that depth and stays in the table; only closing the table itself goes
            // below.
            if (inTable && depth < tableDepth)
                inTable = false;
            continue;
        }
        // Opening and closing braces were handled above, so even a line end after the last brace
        // counts as an error.
        if (depth == 0) {
            out.error = "text outside the document group";
            return out;
        }
        if (static_cast<unsigned char>(c) > 127) {
            out.error = "raw byte above 127";
            return out;
        }
        if (c != '\\') {
            // Raw line ends in RTF are only layout of the file; a paragraph comes from the word
            // par.
            if (!inTable && c != '\r' && c != '\n')
                out.text += c;
            continue;
        }
        if (++i >= rtf.size()) {
            out.error = "backslash at the end";
            return out;
        }
        const char n = rtf[i];
        if (n == '\\' || n == '{' || n == '}') {
            if (!inTable)
                out.text += n;
        } else if (n == '\'') {
            if (i + 2 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(rtf[i + 2]))) {
                out.error = "bad hexadecimal escape";
                return out;
            }
            // The byte is added undecoded, so text stays in the declared code page: \'e9 gives the
            // single byte 0xE9.
            if (!inTable)
                out.text += char(std::stoi(rtf.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(n))) {
            size_t end = i;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            const std::string word = rtf.substr(i, end - i);
            size_t numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
                ++numberEnd;
            const std::string number = rtf.substr(end, numberEnd - end);
            // One blank after a control word belongs to the word and is no text; a second one
            // would be.
            if (numberEnd < rtf.size() && rtf[numberEnd] == ' ')
                ++numberEnd;
            out.words.push_back(word);
            if (word == "ansicpg")
                out.codePage = std::stoi(number);
            if (word == "fonttbl" || word == "colortbl") {
                inTable = true;
                tableDepth = depth;
            }
            if (!inTable && word == "par")
                out.text += '\r';
            if (!inTable && word == "tab")
                out.text += '\t';
            if (!inTable && word == "line")
                out.text += '\n';
            // The loop adds one more, so this lands on the first byte after the word, its number
            // and its blank.
            i = numberEnd - 1;
        } else {
            out.error = std::string("unknown control symbol ") + n;
            return out;
        }
    }
    // A document without a code page is not well formed either, but error stays empty in that
    // case.
    out.wellFormed = depth == 0 && out.codePage != 0;
    if (depth != 0)
        out.error = "unbalanced groups";
    return out;
}

class RtfWriterTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        // The static makes the registration run once per process, however many tests use the
        // fixture.
        static const bool registered = (RegisterDocumentModel(), true);
        (void)registered;
        saved = DocumentDefaultFonts().note;
        LOGFONT& font = DocumentDefaultFonts().note;
        std::strcpy(font.lfFaceName, "Arial");
        // Ten points in screen pixels, for example -13 at 96 pixels per inch; a negative height
        // asks for the character height without internal leading.
        font.lfHeight = -int(std::lround(10.0 * GetScreenPixelsPerInch() / 72));
    }
    void TearDown() override
    {
        DocumentDefaultFonts().note = saved;
        TopicTest::TearDown();
    }
    static std::string Export(CElementData* element, int mode = 0)
    {
        CRtfExport writer(mode);
        writer.BeginDocument(element);
        return writer.GetRtf();
    }
    // Drops the head, whose tables have tests of their own. If no paragraph start is found the
    // whole text is returned, so a failure message shows it.
    static std::string Body(const std::string& rtf)
    {
        const size_t at = rtf.find("\\pard");
        return at == std::string::npos ? rtf : rtf.substr(at);
    }
    LOGFONT saved{};
};

TEST_F(RtfWriterTest, APlainNoteHasOneFontTheAutomaticColourAndItsParagraphs)
{
    TestNote note("one\rtwo\tthree\nfour$");
    const std::string rtf = Export(&note);
    const std::string cp = std::to_string(GetSystemCodePage());
    const std::string face = DocumentDefaultFonts().note.lfFaceName;
    const int charset = note.SelectDefaultFont().lfCharSet;
    // Mirrors the writer's rule: only the default set is replaced by the set of the system code
    // page.
    const int written = charset == DEFAULT_CHARSET ? RtfCharsetOfCodePage(GetSystemCodePage()) : charset;
    EXPECT_EQ(rtf.substr(0, rtf.find("\\pard")), "{\\rtf1\\ansi\\ansicpg" + cp + "\\deff0\\deflang1024{\\fonttbl{\\f0\\fcharset" +
                                                     std::to_string(written) + "\\" +
                                                     RtfFamilyWord(note.SelectDefaultFont().lfPitchAndFamily) +
                                                     note.SelectDefaultFont().lfFaceName + ";}}{\\colortbl;}");
    // The first blank ends the opening control words, so what follows it is the text. The last
    // paragraph gets a par although the note has no paragraph end there.
    EXPECT_EQ(Body(rtf).substr(Body(rtf).find(' ') + 1), "one\\par two\\tab three\\line four\\par }");
    const CReadRtf read = ReadRtf(rtf);
    ASSERT_TRUE(read.wellFormed) << read.error;
    EXPECT_EQ(read.text, "one\rtwo\tthree\nfour\r");
}

// A font of the default set is written with the set of the code page the head declares (readers
// take the default set for no code page and lose every byte above 127); other sets stay.
TEST_F(RtfWriterTest, TheDefaultCharacterSetIsWrittenAsTheCodePagesSet)
{
    const struct {
        unsigned codePage;
        int charset;
    } sets[] = {{1252, 0}, {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177},
                {1256, 178}, {1257, 186}, {1258, 163}, {874, 222}, {932, 128}, {437, 0}};
    for (const auto& set : sets)
        EXPECT_EQ(RtfCharsetOfCodePage(set.codePage), set.charset) << set.codePage;
    LOGFONT symbol = DocumentDefaultFonts().note;
    std::strcpy(symbol.lfFaceName, "Symbol");
    LOGFONT byDefault = symbol;
    std::strcpy(byDefault.lfFaceName, "Plain Face");
    std::string symbolCommand, defaultCommand;
    FontCmdFromLogFont(symbolCommand, symbol);
    // Set 2 is the symbol set. It must reach the font table unchanged, while the second font,
    // without a set of its own, gets that of the code page.
    FontCmdSetCharset(symbolCommand, 2);
    FontCmdFromLogFont(defaultCommand, byDefault); // a font command without a set has the default one
    std::unique_ptr<TestNote> note(TestNote::Raw(symbolCommand + "a" + defaultCommand + "b\x17"));
    const std::string rtf = Export(note.get());
    EXPECT_NE(rtf.find("\\fcharset2\\" + std::string(RtfFamilyWord(symbol.lfPitchAndFamily)) + "Symbol;}"),
              std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fcharset" + std::to_string(RtfCharsetOfCodePage(GetSystemCodePage())) + "\\" +
                       RtfFamilyWord(byDefault.lfPitchAndFamily) + "Plain Face;}"),
              std::string::npos) << rtf;
    // The closing backslash keeps sets such as 161 or 178 from matching.
    EXPECT_EQ(rtf.find("\\fcharset1\\"), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, TextEndingWithAParagraphEndsWithOnePar)
{
    TestNote note("a\r$");
    // The paragraph end in the text and the one added at the end of the document must not add up
    // to two.
    EXPECT_EQ(Body(Export(&note)).substr(Body(Export(&note)).find(' ') + 1), "a\\par }");
}

TEST_F(RtfWriterTest, TwoParagraphEndsAreTwoParsInFileModeAndOneWithSpacing)
{
    TestNote note("a\r\rb$");
    const std::string file = Export(&note, 0);
    // In mode 1 an empty paragraph becomes space after the previous one: 120 twips, or 6 points,
    // instead of a second par.
    const std::string spaced = Export(&note, 1);
    EXPECT_NE(file.find("a\\par \\par b"), std::string::npos);
    EXPECT_NE(spaced.find("a\\par b"), std::string::npos);
    EXPECT_NE(spaced.find("\\sa120 "), std::string::npos);
}

// The escaping mend: text, hyperlink texts and face names with backslashes, braces and bytes
// above 127 stay readable, and the reader gets every byte back through the declared code page.
TEST_F(RtfWriterTest, BracesBackslashesAndHighBytesAreEscapedEverywhere)
{
    const std::string high = "caf\xE9 \xA9";
    // The literals are split after \x01 because C and F would otherwise be read as further hex
    // digits. The first command is a hyperlink, with text and target separated by byte 3; the
    // second selects a font whose face name holds a byte above 127 and braces.
    std::unique_ptr<TestNote> note(TestNote::Raw("x{y}z\\ " + high +
                                                 " \x01" "CH:see {this}\x03http://a.org/\\b\x02!\x01" "F12A:Fo\xF6{b}\x02w\x17"));
    const std::string rtf = Export(note.get());
    const CReadRtf read = ReadRtf(rtf);
    ASSERT_TRUE(read.wellFormed) << read.error << "\n" << rtf;
    EXPECT_NE(rtf.find("x\\{y\\}z\\\\ caf\\'e9 \\'a9"), std::string::npos) << rtf;
    EXPECT_NE(read.text.find("x{y}z\\ " + high), std::string::npos);
    // A hyperlink is written as its text followed by the target in parentheses.
    EXPECT_NE(read.text.find("see {this} (http://a.org/\\b)!"), std::string::npos) << read.text;
    // Inside the font table braces are written as hex pairs, unlike the \{ form used in the text.
    EXPECT_NE(rtf.find("Fo\\'f6\\'7bb\\'7d;}"), std::string::npos) << "the face name in the font table";
}

// Control bytes of the text are escaped, and the program's own reader gives each one back where
// it stood (a raw one would be read as no text, or as a blank).
TEST_F(RtfWriterTest, ControlBytesOfTheTextComeBackThroughTheReader)
{
    const struct { const char* what; std::string text; } cases[] = {
        {"field separator inside a word", "a\x03" "b"},
        {"field separator first", "\x03" "ab"},
        {"other control bytes", "x\x04y\x1Fz\x7F"},
        {"beside a font change", "a\x03\x01" "F---B:-\x02\x03" "b"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TestNote> note(TestNote::Raw(c.text + "\x17"));
        const std::string rtf = Export(note.get());
        // Line ends are let through because the file layout may contain them; every other byte
        // below 0x20 must have been escaped.
        for (char byte : rtf)
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 && byte != '\r' && byte != '\n') << c.what << ": " << rtf;
        CRTFPtrImport reader(rtf);
        reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
        bool truncated = false;
        std::string read = ReadAllRtf(reader, 1 << 20, truncated);
        std::string plain;
        // Reduces the result to plain text: commands the reader adds are skipped from start to end
        // byte, and so is the paragraph end the writer appends.
        for (size_t i = 0; i < read.size(); ++i) {
            if (read[i] == kCmdStart) {
                const size_t end = read.find(kCmdEnd, i);
                ASSERT_NE(end, std::string::npos) << R(read);
                i = end;
            } else if (read[i] != '\r') {
                plain += read[i];
            }
        }
        // The same reduction for the input. In the last case the font command goes and the two
        // separators around it remain side by side.
        std::string expected;
        for (size_t i = 0; i < c.text.size(); ++i) {
            if (c.text[i] == kCmdStart)
                i = c.text.find(kCmdEnd, i);
            else
                expected += c.text[i];
        }
        EXPECT_EQ(R(plain), R(expected)) << c.what << ": " << rtf;
    }
}

TEST_F(RtfWriterTest, FontCommandsWriteOnlyWhatChanges)
{
    // palette colour J (index 9, red), bold; then the default colour; then a background letter
    // and its removal.
    TestNote note("{F12JB:-}a{F12-B:-}b{F12-Bc:-}c{F12-:-}d$");
    const std::string rtf = Export(&note);
    // Colours enter the table as they are first used, after the empty automatic entry: red becomes
    // 1, green 2.
    EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"), std::string::npos) << rtf;
    const std::string body = Body(rtf);
    // Sizes are in half-points, so 12 gives fs24. Bold stays on through b and c and is therefore
    // not repeated; b0 appears only at d.
    EXPECT_NE(body.find("\\fs24\\cf1\\b a"), std::string::npos) << body;
    EXPECT_NE(body.find("\\cf0 b"), std::string::npos) << body;
    EXPECT_NE(body.find("\\chcbpat2 c"), std::string::npos) << body;
    EXPECT_NE(body.find("\\chcbpat0\\b0 d"), std::string::npos) << body;
    // The first match of the bare word must be the one that sets colour 2; an earlier chcbpat0
    // would be found first.
    EXPECT_EQ(body.find("\\chcbpat", 0) , body.find("\\chcbpat2")) << "no background written before one is in effect";
}

TEST_F(RtfWriterTest, ACentredLayoutWithIndentAndTabs)
{
    CLayoutCmd layout;
    layout.SetCentered();
    layout.SetLeftIndent(0.5);
    layout.SetTabs({{1.0, '.'}, {2.5, ' '}});
    TestNote note(R(layout.GetText()) + "t$");
    // Inches become twips at 1440 each: 0.5 gives 720 and 2.5 gives 3600. The dot leader precedes
    // its own tab, and a blank leader writes nothing.
    EXPECT_NE(Export(&note).find("\\pard\\qc\\li720\\tldot\\tx1440\\tx3600 t"), std::string::npos) << R(Export(&note));
}

TEST_F(RtfWriterTest, PageBreaksAndAttachmentsWithoutAHook)
{
    TestNote note("a{PE}b{P0}c{A001}d$");
    const std::string body = Body(Export(&note));
    EXPECT_NE(body.find("a\\pagebb b"), std::string::npos) << body;
    EXPECT_NE(body.find("bcd"), std::string::npos) << "print switches and unknown attachments write nothing";
}

TEST_F(RtfWriterTest, AnAttachmentHookGetsTheTextPositionAndPlacesAnObject)
{
    TestNote note("ab\rc{A001}d$");
    CRtfExport writer(0);
    // Starts at a value no text position has, so the check below also shows that the hook ran.
    int position = -1;
    writer.SetAttachmentHook([&](int at, const std::string&, intptr_t, intptr_t) {
        position = at;
        return true;
    }, 0, 0);
    writer.BeginDocument(&note);
    // Two letters, the paragraph end and c come before the attachment, hence 4.
    EXPECT_EQ(position, 4);
    EXPECT_NE(writer.GetRtf().find("c\\objattph\\'20d"), std::string::npos);
}

TEST_F(RtfWriterTest, ALongNoteIsWrittenInPiecesInOrder)
{
    std::string text;
    // 30000 lines of 7 bytes make 210000 bytes, enough to need several pieces. The text ends with
    // a paragraph end, so the read text equals it without an extra one.
    for (int i = 0; i < 30000; ++i)
        text += "line " + std::to_string(i % 10) + "\r";
    TestNote note(text + "$");
    CRtfExport writer(0);
    writer.BeginDocument(&note);
    EXPECT_GE(writer.GetPieceCount(), 3u);
    const CReadRtf read = ReadRtf(writer.GetRtf());
    ASSERT_TRUE(read.wellFormed) << read.error;
    EXPECT_EQ(read.text, text);
}

TEST_F(RtfWriterTest, ATopicWritesItsNotesTopLineFirstAndSavesToAFile)
{
    auto* first = new TestNote("first$");
    auto* second = new TestNote("second$");
    // Children count from the bottom, so the note appended last is written first.
    root->AppendChild(second); // index 0: the bottom line
    root->AppendChild(first);
    const std::string path = m_folder + "/out.rtf";
    ASSERT_TRUE(ExportRtf(root, path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const CReadRtf read = ReadRtf(bytes.str());
    ASSERT_TRUE(read.wellFormed) << read.error;
    EXPECT_EQ(read.text, "first\rsecond\r");
    // The folder does not exist, and the failure must come back as false.
    EXPECT_FALSE(ExportRtf(root, m_folder + "/missing/out.rtf"));
}

// A write that fails part way (the file-size limit stands for a full disk) keeps the old file.
TEST_F(RtfWriterTest, AFailedSaveKeepsTheOldFile)
{
    const std::string path = m_folder + "/kept.rtf";
    {
        std::ofstream old(path, std::ios::binary);
        // The block closes the file, so its contents are on disk before the export starts.
        old << "old contents";
    }
    std::string text;
    // 2000 lines of 24 bytes are 48000 bytes, far beyond the 4096 allowed below, so the write
    // cannot finish.
    for (int i = 0; i < 2000; ++i)
        text += "a line of the long note\r";
    TestNote note(text + "$");
    {
        // The limit applies only within this block; the check of the old contents runs after it
        // has ended.
        const CFileSizeLimit full(4096);
        EXPECT_FALSE(ExportRtf(&note, path));
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "old contents");
}

} // namespace
