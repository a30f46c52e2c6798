// Notes and topics exported as Rich Text Format: through the Export command (the filter line, the
// list chooser, the question before an existing file is overwritten), a failed write reported with
// the old file kept, and the files read back by the office suite: their text, and the character
// formats it sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OfficeReadBack.h"
#include "commands/CommandsHost.h"
#include "commands/SummaryCommands.h"
#include "commands/TestCommandSelector.h"
#include "database/DatabaseFixture.h"
#include "document/DocData.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/FontUtil.h"
#include "import_export/ExportCommand.h"
#include "import_export/FileExport.h"
#include "import_export/ImportExportHost.h"
#include "platform/CodePage.h"
#include "support/FileSizeLimit.h"
#include "support/LoopbackServer.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemSummary.h"

namespace {

namespace fs = std::filesystem;
using office_read_back::ReadFile;

// The export dialog, the list chooser and the keyword source, answered by the test.
class CRtfCommandAnswers : public IExportFileHost, public IImportDialogs, public IAppServicesHost
{
public:
    bool ChooseExportFile(const std::string& filters, const std::string&, std::string& chosen, int& chosenLine) override
    {
        offered = filters;
        chosen = path;
        chosenLine = line;
        return true;
    }
    bool ChooseDelimiter(char&) override { return false; }
    int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>& lines, int) override
    {
        listLines = lines;
        return listAnswer;
    }
    bool GetKeywordSource(KeywordSource& out) override
    {
        if (!CElementData::CurrentElement)
            return false;
        out.caption = CElementData::CurrentElement->GetCaption();
        return true;
    }
    std::string path, offered;
    std::vector<std::string> listLines;
    int line = 1, listAnswer = -1;
};

class RtfExportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_dir = fs::path(m_folder) / "rtf";
        fs::create_directories(m_dir);
        m_savedFont = DocumentDefaultFonts().note;
        LOGFONT& font = DocumentDefaultFonts().note;
        std::strcpy(font.lfFaceName, "Arial");
        font.lfHeight = -int(std::lround(10.0 * GetScreenPixelsPerInch() / 72));
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
        m_previousSelector = CommandsHost().selector.Install(&m_selector);
        ImportExportHost().exportFiles.Install(&answers);
        ImportExportHost().importDialogs.Install(&answers);
        m_previousServices = FoundationHost().appServices.Install(&answers);
        m_previousCurrent = CElementData::CurrentElement;
    }
    void TearDown() override
    {
        CElementData::CurrentElement = m_previousCurrent;
        FoundationHost().appServices.Install(m_previousServices);
        ImportExportHost().importDialogs.Uninstall();
        ImportExportHost().exportFiles.Uninstall();
        CommandsHost().selector.Install(m_previousSelector);
        DocumentDefaultFonts().note = m_savedFont;
        DatabaseTest::TearDown();
    }
    // Raw note text: "{" and "}" stand for the command bytes 1 and 2.
    static std::string R(std::string text)
    {
        for (char& c : text)
            c = c == '{' ? '\x01' : c == '}' ? '\x02' : c;
        return text;
    }
    CDocData* AddNote(CCollectionData* topic, const std::string& caption, const std::string& text)
    {
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption(caption);
        note->SetText(text, false);
        EXPECT_GE(topic->InsertChild(0, note, false), 0); // below the ones before it
        return note;
    }
    CCollectionData* AddTopic(const std::string& caption)
    {
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        topic->SetCaption(caption);
        EXPECT_GE(root->AppendChild(topic), 0);
        return topic;
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    int answer = Msg::IdYes;
    CRtfCommandAnswers answers;

private:
    LOGFONT m_savedFont{};
    CTestCommandSelector m_selector;
    ICommandSelector* m_previousSelector = nullptr;
    IAppServicesHost* m_previousServices = nullptr;
    CElementData* m_previousCurrent = nullptr;
};

// The plain text of a topic's summary as the export makes it, one line a paragraph, in UTF-8.
std::string SummaryText(CCollectionData& topic)
{
    CCollectionData* summary = BuildSummary(&topic, true, OutlineSummaryOptionsFromSettings());
    std::string text;
    for (int i = summary->GetChildCount(1) - 1; i >= 0; --i) {
        std::string part;
        EXPECT_TRUE(summary->GetChild(i, 1)->ExportAsText(part, 0));
        text += part;
    }
    ++UndoSuspendCount;
    delete summary;
    --UndoSuspendCount;
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r')
            lines += text[i];
    return CodePageToUtf8(lines);
}

// The RTF line of each kind's filter list and list chooser; the extension a typed name lacks; an
// existing file overwritten only after Yes; a topic written as its summary.
TEST_F(RtfExportTest, TheCommandWritesRtfAndAsksBeforeOverwriting)
{
    CCollectionData* topic = AddTopic("Work");
    AddNote(topic, "A", "alpha");
    CDocData* note = AddNote(topic, "memo", "plain words");
    const struct {
        const char* name;
        CElementData* item;
        int line;
        const char* typed;
        const char* written;
        const char* text;
    } cases[] = {
        {"note", note, 2, "memo", "memo.rtf", "plain words"},
        {"topic", topic, 3, "work.RTF", "work.RTF", "alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElementData::CurrentElement = c.item;
        answers.path = PathOf(c.typed);
        answers.line = c.line;
        ASSERT_EQ(ExportFormatOfFilterLine(*c.item, c.line), EXPORT_RTF);
        OnExportFile();
        EXPECT_NE(answers.offered.find("Rich Text Formats (*.rtf)|*.rtf|"), std::string::npos);
        const std::string rtf = ReadFile(PathOf(c.written));
        EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg", 0), 0u) << rtf;
        EXPECT_NE(rtf.find(c.text), std::string::npos) << rtf;
        EXPECT_EQ(rtf.back(), '}');
        EXPECT_TRUE(shown.empty()) << shown.front();
    }
    EXPECT_NE(ExportRtfText(*topic).find("plain words"), std::string::npos) << "the summary holds every note";

    // An existing file: No keeps it, Yes replaces it.
    const std::string path = PathOf("memo.rtf");
    std::ofstream(path, std::ios::binary) << "old";
    CElementData::CurrentElement = note;
    answers.path = path;
    answers.line = 2;
    answer = Msg::IdNo;
    OnExportFile();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], path + "\n\nThis file already exists. Would you like to overwrite it?");
    EXPECT_EQ(ReadFile(path), "old");
    answer = Msg::IdYes;
    OnExportFile();
    EXPECT_EQ(ReadFile(path), ExportRtfText(*note));

    // "EXP-FILE:": the list chooser offers RTF, and its line writes the file as named.
    const std::string target = PathOf("keyword-target");
    CDocData* keyword = AddNote(topic, "EXP-FILE:" + target, "by keyword");
    CElementData::CurrentElement = keyword;
    answers.listAnswer = 1;
    OnExportFile();
    EXPECT_EQ(answers.listLines, (std::vector<std::string>{"Text", "RTF", "Korvane 1.0 Stack"}));
    EXPECT_NE(ReadFile(target).find("by keyword"), std::string::npos);
    CElementData::CurrentElement = topic;
    EXPECT_EQ(ExportListLines(*topic)[2].format, EXPORT_RTF);
}

// A write that fails part way (the file-size limit stands for a full disk) is reported and keeps
// the old file; a folder is refused as a target.
TEST_F(RtfExportTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    CDocData* note = AddNote(root, "long", std::string(20000, 'w'));
    const std::string path = PathOf("kept.rtf");
    std::ofstream(path, std::ios::binary) << "old";
    {
        CFileSizeLimit limit(4096);
        EXPECT_FALSE(ExportRtfFile(*note, path));
    }
    EXPECT_EQ(ReadFile(path), "old");
    ASSERT_EQ(shown.size(), 2u); // the overwrite question, then the failure
    EXPECT_EQ(shown[1].rfind("Error exporting to file:", 0), 0u) << shown[1];
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "kept.rtf");

    shown.clear();
    EXPECT_FALSE(ExportRtfFile(*note, m_dir.string()));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("is a folder"), std::string::npos) << shown[0];
}

// A target on an FTP site (a loopback server, at the port its address names) is written locally,
// then uploaded as it is.
TEST_F(RtfExportTest, AnFtpTargetIsUploaded)
{
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("ftp"));
    CDocData* note = AddNote(root, "memo", "sent away");
    ASSERT_TRUE(ExportItemAsRtf(*note, server.Url("ftp", "/site/memo.rtf"))) << testing::PrintToString(shown);
    EXPECT_EQ(server.Read("/site/memo.rtf"), ExportRtfText(*note));
    EXPECT_NE(server.Read("/site/memo.rtf").find("sent away"), std::string::npos);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

// Reads the office suite's flat text document: each paragraph as its runs, a run as its text and
// the character formats the suite gives it (bold, italic, underline, colour, font, size).
const char kRunsScript[] = R"(import sys, xml.etree.ElementTree as ET
N = {'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
     'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
     'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
     'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'}
def q(p, n): return '{%s}%s' % (N[p], n)
root = ET.parse(sys.argv[1]).getroot()
styles = {}
for st in root.iter(q('style', 'style')):
    tp = st.find(q('style', 'text-properties'))
    d = {}
    if tp is not None:
        if tp.get(q('fo', 'font-weight')) == 'bold': d['b'] = 'bold'
        if tp.get(q('fo', 'font-style')) == 'italic': d['i'] = 'italic'
        if tp.get(q('style', 'text-underline-style')) not in (None, 'none'): d['u'] = 'underline'
        for key, attr in (('color', q('fo', 'color')), ('font', q('style', 'font-name')), ('size', q('fo', 'font-size'))):
            if tp.get(attr): d[key] = tp.get(attr)
    styles[st.get(q('style', 'name'))] = d
def runs(node, props, out):
    if node.text: out.append((node.text, props))
    for child in node:
        if child.tag == q('text', 'span'):
            runs(child, {**props, **styles.get(child.get(q('text', 'style-name')), {})}, out)
        elif child.tag == q('text', 's'):
            out.append((' ' * int(child.get(q('text', 'c'), '1')), props))
        elif child.tag == q('text', 'tab'):
            out.append(('\t', props))
        elif child.tag == q('text', 'line-break'):
            out.append(('\n', props))
        if child.tail: out.append((child.tail, props))
body = root.find(q('office', 'body')).find(q('office', 'text'))
for p in body.iter():
    if p.tag not in (q('text', 'p'), q('text', 'h')): continue
    out = []
    runs(p, dict(styles.get(p.get(q('text', 'style-name')), {})), out)
    merged = []
    for text, props in out:
        if merged and merged[-1][1] == props: merged[-1] = (merged[-1][0] + text, props)
        else: merged.append((text, props))
    print(' | '.join(repr(t) + ' ' + ','.join(v for k, v in sorted(pr.items())) for t, pr in merged))
)";

class RtfReadBackTest : public RtfExportTest
{
protected:
    void SetUp() override
    {
        RtfExportTest::SetUp();
        KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-writer-nogui)");
    }
};

// A note's RTF made text and a flat document by the office suite: every character as written in
// the code page (braces, backslash, tab, line break, bytes above 127), and its bold, colour,
// size and font as the note has them.
TEST_F(RtfReadBackTest, TheOfficeSuiteReadsANotesTextAndFormats)
{
    const std::string words = "Plain caf\xE9 {x} \\ a\tb\nc\r";
    CDocData* note = AddNote(root, "memo",
                             words + R("{F12JB:-}") + "bold red" + R("{F14-:Liberation Mono}") + " mono" +
                                 R("{F10-:-}") + " plain\r\x80 5\xB0");
    const fs::path path = PathOf("note.rtf");
    ASSERT_TRUE(ExportRtfFile(*note, path.string()));
    office_read_back::COffice office(m_dir / "office");
    const auto texts = office.Convert({path}, "txt:Text (encoded):UTF8", "txt", m_dir / "text");
    ASSERT_EQ(texts.size(), 1u) << office.Log();
    EXPECT_EQ(office_read_back::ConvertedText(texts[0]),
              CodePageToUtf8("Plain caf\xE9 {x} \\ a\tb\nc\nbold red mono plain\n\x80 5\xB0\n"));

    const auto documents = office.Convert({path}, "fodt", "fodt", m_dir / "flat");
    ASSERT_EQ(documents.size(), 1u) << office.Log();
    int status = 0;
    const std::string runs = office_read_back::RunPython(m_dir, kRunsScript, {documents[0].string()}, status);
    ASSERT_EQ(status, 0) << runs;
    EXPECT_EQ(runs, CodePageToUtf8("'Plain caf\xE9 {x} \\\\ a\\tb\\nc' Arial,10pt\n"
                                   "'bold red' bold,#ff0000,Arial,12pt | ' mono' Liberation Mono,14pt | "
                                   "' plain' Arial,10pt\n"
                                   "'\x80 5\xB0' Arial,10pt\n"));
}

// A topic's RTF made text by the office suite is the text of its summary, top line first.
TEST_F(RtfReadBackTest, ATopicsTextIsItsSummary)
{
    CCollectionData* topic = AddTopic("Work \xC4");
    AddNote(topic, "Plans", "alpha\rsecond line");
    CCollectionData* inner = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
    inner->SetCaption("Inner");
    ASSERT_GE(topic->InsertChild(0, inner, false), 0);
    AddNote(inner, "Deep", "caf\xE9");
    const fs::path path = PathOf("topic.rtf");
    ASSERT_TRUE(ExportRtfFile(*topic, path.string()));
    office_read_back::COffice office(m_dir / "office");
    const auto texts = office.Convert({path}, "txt:Text (encoded):UTF8", "txt", m_dir / "text");
    ASSERT_EQ(texts.size(), 1u) << office.Log();
    const std::string text = office_read_back::ConvertedText(texts[0]);
    const std::string summary = SummaryText(*topic);
    EXPECT_EQ(text, summary);
    for (const char* part : {"Work \xC3\x84", "Plans", "alpha", "second line", "Inner", "Deep", "caf\xC3\xA9"})
        EXPECT_NE(summary.find(part), std::string::npos) << part << " in\n" << summary;
    EXPECT_LT(summary.find("alpha"), summary.find("Deep"));
}

} // namespace
