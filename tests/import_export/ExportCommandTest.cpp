// The Export command's choices by the item's kind, its proposed names, an HTML export to an FTP
// site whose every file is queued beside the page, by the page's own scheme, and a picture
// written as the chosen format.
#include "import_export/ExportCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/TestCommandSelector.h"
#include "datafiles/RemoteTransfer.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "html/HtmlExport.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImageData.h"
#include "images/ImagesInstall.h"
#include "import_export/ImportExportHost.h"
#include "platform/PlatformHost.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with a thread context, a registered document model, the image code and an empty
// folder of its own; TearDown undoes these, so the tests can run in any order.
class ExportCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The thread is given the address of a fixture member, so TearDown has to set it back to
        // null before the fixture is destroyed.
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        InstallImages();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process share the path, which is why TearDown deletes it with its
        // contents.
        m_folder = fs::path(testing::TempDir()) / ("kv-export-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        FoundationHost().imageCoder.Uninstall();
        PlatformHost().clipboardPictures.Uninstall();
        fs::remove_all(m_folder);
        SetThreadContext(nullptr);
    }
    CGlobalData m_context;
    fs::path m_folder;
};

// Only formats with a writer are offered, in the kind's order: text, note-delimited text (topics
// only), RTF, Word, HTML, note stacks and the list chooser for topics and notes, the two picture formats for an image.
TEST_F(ExportCommandTest, OnlyFormatsWithAWriterAreOffered)
{
    CCollectionData topic;
    CDocData note;
    CImageData image;
    const struct {
        const char* kind;
        CElementData* item;
        const char* filters;
        std::vector<int> formats;
    } cases[] = {
        {"topic", &topic,
         "General Text (*.txt)|*.txt|Note Delimited (*.txt)|*.txt|Rich Text Formats (*.rtf)|*.rtf|"
         "MS Office Documents (*.doc)|*.doc|HTML(*.htm)|*.htm|ZQ (*.zq)|*.zq|All files|*.*||",
         {EXPORT_TEXT, EXPORT_NOTE_DELIMITED, EXPORT_RTF, EXPORT_WORD, EXPORT_HTML, EXPORT_STACK, EXPORT_ASK}},
        {"note", &note,
         "General Text (*.txt)|*.txt|Rich Text Formats (*.rtf)|*.rtf|MS Office Documents (*.doc)|*.doc|"
         "HTML(*.htm)|*.htm|ZQ (*.zq)|*.zq|All files|*.*||",
         {EXPORT_TEXT, EXPORT_RTF, EXPORT_WORD, EXPORT_HTML, EXPORT_STACK, EXPORT_ASK}},
        {"image", &image, "Image (*.jpg)|*.jpg|Image (*.png)|*.png||", {EXPORT_JPEG, EXPORT_PNG}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ExportFilterList(*c.item), c.filters);
        for (size_t line = 0; line < c.formats.size(); ++line)
            EXPECT_EQ(ExportFormatOfFilterLine(*c.item, int(line) + 1), c.formats[line]) << line;
        EXPECT_EQ(ExportFormatOfFilterLine(*c.item, int(c.formats.size()) + 1), EXPORT_NONE);
        EXPECT_EQ(ExportFormatOfFilterLine(*c.item, 0), EXPORT_NONE);
    }
    // This covers more than the filters above offer: EXPORT_DBF, EXPORT_DELIMITED and EXPORT_EXCEL
    // appear in none of the three lists, yet must have a writer.
    for (int format : {EXPORT_TEXT, EXPORT_NOTE_DELIMITED, EXPORT_DBF, EXPORT_DELIMITED, EXPORT_RTF, EXPORT_HTML,
                       EXPORT_JPEG, EXPORT_PNG, EXPORT_ASK, EXPORT_STACK, EXPORT_WORD, EXPORT_EXCEL})
        EXPECT_TRUE(HasExportWriter(format)) << format;
    EXPECT_EQ(DefaultExportExtension(EXPORT_HTML), ".htm");
    EXPECT_EQ(ExportListLines(topic).size(), 4u); // Text, Text w/ Note Delimiter, RTF, Korvane 1.0 Stack
    EXPECT_EQ(ExportListLines(note).size(), 3u);  // Text, RTF, Korvane 1.0 Stack
}

// The export dialog answered by the test: the path typed and the filter line chosen.
class CChosenExportFile : public IExportFileHost
{
public:
    // Records what the command offered, then answers from the preset fields. It returns true every
    // time, as if the user had confirmed, so a cancelled dialog is not exercised.
    bool ChooseExportFile(const std::string& filters, const std::string& name, std::string& chosen,
                          int& chosenLine) override
    {
        offered = filters;
        proposed = name;
        chosen = path;
        chosenLine = line;
        return true;
    }
    // The test sets path and line before running the command; offered and proposed come back from
    // it and hold the last call only.
    std::string path, offered, proposed;
    int line = 1;
};

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they look at single bytes.
std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The current image exported through the command: JPEG as stored, PNG converted (and back), a
// name without extension given the filter's, an existing file replaced only after Yes.
TEST_F(ExportCommandTest, TheCommandWritesThePictureInTheChosenFormat)
{
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdYes;
    // The answer is captured by reference, so assigning to it later changes the reply to the next
    // question without installing a new handler.
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked.push_back(text);
        return answer;
    };
    CTestCommandSelector selector;
    // Install hands back the host it replaces. It is kept because the new one is a local object
    // that must be taken out again before the test returns.
    ICommandSelector* previousSelector = CommandsHost().selector.Install(&selector);
    CChosenExportFile dialog;
    IExportFileHost* previous = ImportExportHost().exportFiles.Install(&dialog);
    CCollectionData root;
    auto* image = new CImageData;
    // The caption carries an extension on purpose: the proposed name must be "Harbour", without
    // ".jpeg".
    image->SetCaption("Harbour.jpeg");
    root.AppendChild(image);
    CDIBitmap bitmap;
    // The sides differ, so a swapped width and height would fail the size comparisons below.
    ASSERT_TRUE(bitmap.Create(37, 21, 24));
    bitmap.FillRect(RECT{0, 0, 37, 21}, 0x3080F0);
    std::vector<BYTE> jpeg;
    ASSERT_TRUE(CompressJpeg(bitmap, 90, false, jpeg));
    CCompressedImage picture;
    picture.SetBytes(jpeg, CCompressedImage::CI_JPEG);
    image->SetCompressedImage(picture, false);
    CElementData* const previousCurrent = CElementData::CurrentElement;
    // The command takes no argument; it finds the picture to export through this static pointer.
    CElementData::CurrentElement = image;
    ASSERT_TRUE(OnUpdateExportFile());

    // A failed decode gives 0 by 0, which can't equal 37 by 21, so one comparison checks both that
    // the bytes decode and that the size survived.
    const auto decodedSize = [](const std::vector<BYTE>& bytes, bool png) {
        CDIBitmap decoded;
        const bool ok = png ? ReadPng(bytes.data(), bytes.size(), decoded, 0xFFFFFF)
                            : DecompressJpeg(bytes.data(), bytes.size(), decoded);
        return ok ? std::make_pair(int(decoded.GetDimensions().cx), int(decoded.GetDimensions().cy)) : std::make_pair(0, 0);
    };
    const struct {
        const char* typed;
        int line;
        const char* written;
        bool png;
    } cases[] = {
        {"as-stored.jpg", 1, "as-stored.jpg", false},
        {"converted", 2, "converted.png", true},
        {"Picture.PNG", 1, "Picture.PNG", true}, // the extension decides, not the filter line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.path = (m_folder / c.typed).string();
        dialog.line = c.line;
        OnExportFile();
        EXPECT_EQ(dialog.offered, "Image (*.jpg)|*.jpg|Image (*.png)|*.png||");
        EXPECT_EQ(dialog.proposed, "Harbour");
        const std::vector<BYTE> written = ReadBytes(m_folder / c.written);
        ASSERT_FALSE(written.empty());
        if (!c.png)
            EXPECT_EQ(written, jpeg);
        else
            EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "\x89PNG");
        EXPECT_EQ(decodedSize(written, c.png), std::make_pair(37, 21));
    }
    // All three names were new in the folder, so no overwrite question was due.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(image->GetCompressedImage().GetBytes(), jpeg); // the item keeps its own bytes

    // A PNG picture exported as JPEG.
    const std::vector<BYTE> png = ReadBytes(m_folder / "converted.png");
    // The source is the file written by the loop's second case, so this part depends on the loop
    // having run.
    picture.SetBytes(png, CCompressedImage::CI_PNG);
    image->SetCompressedImage(picture, false);
    dialog.path = (m_folder / "back").string();
    dialog.line = 1;
    OnExportFile();
    const std::vector<BYTE> back = ReadBytes(m_folder / "back.jpg");
    ASSERT_GE(back.size(), 2u);
    // FF D8 is the marker that opens every JPEG stream; it shows the PNG bytes were re-encoded and
    // not just copied under a new extension.
    EXPECT_EQ(back[0], 0xFF);
    EXPECT_EQ(back[1], 0xD8);
    EXPECT_EQ(decodedSize(back, false), std::make_pair(37, 21));

    // Over an existing file: asked once; No leaves the file as it was.
    dialog.path = (m_folder / "as-stored.jpg").string();
    // The current picture is still the PNG, while the file on disk holds the first JPEG, so the
    // byte comparison can tell a kept file from a replaced one.
    answer = Msg::IdNo;
    OnExportFile();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], dialog.path + "\n\nThis file already exists. Would you like to overwrite it?");
    EXPECT_EQ(ReadBytes(dialog.path), jpeg);
    answer = Msg::IdYes;
    OnExportFile();
    // The count is cumulative: one question answered No, one answered Yes.
    EXPECT_EQ(asked.size(), 2u);
    // Encoding the same PNG again must give the same bytes as back.jpg.
    EXPECT_EQ(ReadBytes(dialog.path), back);

    CElementData::CurrentElement = previousCurrent;
    ImportExportHost().exportFiles.Install(previous);
    CommandsHost().selector.Install(previousSelector);
}

// A caption with a character that file names can't hold gives an empty proposal, not a cleaned-up
// one: "a/b" becomes "", not "ab".
TEST_F(ExportCommandTest, ProposedNames)
{
    CDocData note;
    note.SetCaption("Plans");
    EXPECT_EQ(GetDefaultExportName(note), "Plans");
    note.SetCaption("a/b");
    EXPECT_EQ(GetDefaultExportName(note), "");
    note.SetCaption("Report \"Q1\"");
    EXPECT_EQ(GetDefaultExportName(note), "");
}

TEST_F(ExportCommandTest, FilesOfAnExportToAnFtpsSiteAreQueuedBesideThePage)
{
    CCollectionData root;
    auto* note = new CDocData;
    note->SetCaption("n");
    note->SetText("x", false);
    root.AppendChild(note);
    std::string local = (m_folder / "My notes.htm").string();
    CRemoteRequestPtr request = CRemoteFileRequest::Create("ftps://files.example/site/My notes.htm", "", "", local, 0,
                                                           true, true, false, false, false);
    ASSERT_TRUE(request);
    // The exporter gets a bare pointer to the request, so the request is declared first and
    // outlives it.
    CHTMLExport exporter(&root, local, request.get());
    ASSERT_TRUE(exporter.ExportToFile());
    bool css = false, page = false;
    // The flags are gathered with |= over the whole list, so the test doesn't depend on the order
    // in which files are queued.
    for (size_t i = 0; i < request->GetFileCount(); ++i) {
        const auto& file = request->GetFile(i);
        EXPECT_EQ(file.m_strURL.rfind("ftps://files.example/site/", 0), 0u) << file.m_strURL;
        // The folder name comes from the page's: in "My notes.htm" the blank and the dot become
        // underscores and "_files" is added.
        css |= file.m_strURL == "ftps://files.example/site/My_notes_htm_files/kv.css";
        page |= file.m_strURL == "ftps://files.example/site/My_notes_htm_files/1.htm" &&
                file.m_strLocalPath == (m_folder / "My_notes_htm_files" / "1.htm").string();
    }
    EXPECT_TRUE(css);
    EXPECT_TRUE(page);
    // A lower bound for a single short note, so the count may grow without breaking the test.
    EXPECT_GT(request->GetFileCount(), 30u);
}

} // namespace
