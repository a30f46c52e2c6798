// Text and RTF files brought into a note: line ends, the import size, the note delimiter, and
// an RTF file written by a word processor read back with its fonts and paragraphs.
#include "topics/TopicFixture.h"

#include <fstream>

#include "document/DocData.h"
#include "document/DocEditDoubles.h"
#include "document/DocReadable.h"
#include "foundation/RtfString.h"
#include "platform/File.h"
#include "support/RequiredTool.h"

namespace {

class DocImportTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        note = new TestDoc;
        root->AppendChild(note);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Imports the file's next piece into a fresh note; answers the note's text.
    std::string ImportNext(CFile& file, bool& more, bool& split)
    {
        note->Set("$");
        EXPECT_EQ(note->ImportAscii(file, more, split), S_OK);
        return note->Text();
    }

    TestDoc* note = nullptr;
};

TEST_F(DocImportTest, TextFilesComeInWithCrLineEndsAndCommandBytesBlanked)
{
    std::string lines;
    for (int i = 1; i <= 10; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(note->ImportAsciiFile(Write("ten.txt", lines)));
    std::string expected;
    for (int i = 1; i <= 10; ++i)
        expected += "line " + std::to_string(i) + "\r";
    EXPECT_EQ(note->Text(), expected + "$");
    EXPECT_EQ(note->GetCaption(), "ten.txt");

    CFile odd;
    ASSERT_TRUE(odd.Open(Write("odd.txt", std::string("a\x01" "b\x17" "c\nd\re", 9)).c_str(), CFile::modeRead));
    bool more = false, split = false;
    EXPECT_EQ(ImportNext(odd, more, split), "a b c\rd\re$");
    EXPECT_FALSE(more);

    EXPECT_FALSE(note->ImportAsciiFile(m_folder + "missing.txt"));
}

TEST_F(DocImportTest, ALongFileComesInPieceByPieceAtLineEnds)
{
    // A note this full takes 512 characters an import.
    note->Set(std::string(1023800, 'x') + "$");
    EXPECT_EQ(note->GetImportBufferSize(), 512);
    std::string file;
    for (int i = 0; i < 20; ++i)
        file += std::string(49, static_cast<char>('a' + i)) + "\r\n"; // 51 bytes a line
    CFile in;
    ASSERT_TRUE(in.Open(Write("long.txt", file).c_str(), CFile::modeRead));
    note->SetCaret(0);
    bool more = false, split = false;
    ASSERT_EQ(note->ImportAscii(in, more, split), S_OK);
    EXPECT_TRUE(more);
    // Ten whole lines fit in 512 bytes; the tenth line end is not kept.
    const std::string first = note->GetTextRef().substr(0, 10 * 50 - 1);
    EXPECT_EQ(first.substr(0, 49), std::string(49, 'a'));
    EXPECT_EQ(first.back(), 'j');
    EXPECT_EQ(note->GetTextRef()[10 * 50 - 1], 'x');
    EXPECT_EQ(in.GetPosition(), 10u * 51);

    // The rest goes into further notes.
    std::string all = first + "\r";
    while (more) {
        const std::string piece = ImportNext(in, more, split);
        all += D(piece).substr(0, D(piece).size() - 1) + (more ? "\r" : "");
    }
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += std::string(49, static_cast<char>('a' + i)) + "\r";
    EXPECT_EQ(all, expected);
}

TEST_F(DocImportTest, SplittingStopsAtTheNoteDelimiter)
{
    CFile in;
    ASSERT_TRUE(in.Open(Write("notes.txt", "first\r--\r\nsecond\r--third").c_str(), CFile::modeRead));
    bool more = false, split = true;
    EXPECT_EQ(ImportNext(in, more, split), "first$");
    EXPECT_TRUE(more);
    EXPECT_TRUE(split);
    EXPECT_EQ(ImportNext(in, more, split), "second$");
    EXPECT_TRUE(split);
    EXPECT_EQ(ImportNext(in, more, split), "third$");
    EXPECT_FALSE(split);
    EXPECT_FALSE(more);
}

TEST_F(DocImportTest, RtfFilesReplaceTheTextAndOtherFilesAreRefused)
{
    note->Set("keep$");
    EXPECT_FALSE(note->ImportRtfFile(Write("plain.rtf", "Hello, no RTF here")));
    EXPECT_EQ(note->Text(), "keep$");

    EXPECT_FALSE(note->ImportRtfFile(Write("empty.rtf", "{\\rtf1 {\\*\\generator x}}")));
    EXPECT_EQ(note->Text(), "$");

    ASSERT_TRUE(note->ImportRtfFile(Write("small.rtf", "{\\rtf1 one\\par {\\b two}\\par}")));
    EXPECT_EQ(note->Text(), "one\r{F---B:-}two$"); // tidied: the empty tail goes
    EXPECT_EQ(note->GetCaption(), "small.rtf");
}

// A document made in the test, converted to RTF by the word processor, then imported.
TEST_F(DocImportTest, AnRtfFileWrittenByAWordProcessorKeepsFontsAndParagraphs)
{
    KV_REQUIRE_TOOL(std::system("command -v soffice > /dev/null 2>&1") == 0, "soffice (libreoffice-writer-nogui)");
    const std::string source = Write("doc.fodt", R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-pitch="fixed"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties style:font-name="Liberation Mono" fo:font-size="14pt"/></style:style>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>First paragraph with <text:span text:style-name="T1">bold words</text:span>.</text:p>
  <text:p text:style-name="P1">Centred <text:span text:style-name="T2">mono text</text:span></text:p>
 </office:text></office:body>
</office:document>
)");
    const std::string command = "cd '" + m_folder + "' && soffice -env:UserInstallation=file://" + m_folder +
                                "profile --headless --convert-to rtf --outdir '" + m_folder + "' doc.fodt > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(note->ImportRtfFile(m_folder + "doc.rtf"));

    EXPECT_EQ(note->Plain(), "First paragraph with bold words.\rCentred mono text");
    const std::string& t = note->GetTextRef();
    CFontCmd font;
    note->GetFontOfRange(font, static_cast<int32_t>(t.find("First")), -1);
    EXPECT_FALSE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();
    EXPECT_EQ(FontCmdGetSize(font.GetText()), 12) << note->Text();
    const std::string bodyFace = FontCmdGetFaceName(font.GetText());
    EXPECT_FALSE(bodyFace.empty()) << note->Text();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find("bold")), -1);
    EXPECT_TRUE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find("mono")), -1);
    EXPECT_EQ(FontCmdGetFaceName(font.GetText()), "Liberation Mono") << note->Text();
    EXPECT_EQ(FontCmdGetSize(font.GetText()), 14) << note->Text();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find("Centred")), -1);
    EXPECT_EQ(FontCmdGetFaceName(font.GetText()), bodyFace) << note->Text();

    note->SetCaret(static_cast<int32_t>(t.find("Centred")));
    CLayoutCmd layout;
    note->GetLayoutAt(layout);
    EXPECT_TRUE(layout.IsCentered()) << note->Text();
    note->SetCaret(static_cast<int32_t>(t.find("First")));
    note->GetLayoutAt(layout);
    EXPECT_TRUE(layout.IsLeftAligned()) << note->Text();
}

} // namespace
