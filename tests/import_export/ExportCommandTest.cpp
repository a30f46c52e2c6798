// The Export command's choices by the item's kind, its proposed names, and an HTML export to an
// FTP site whose every file is queued beside the page, by the page's own scheme.
#include "import_export/ExportCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "datafiles/RemoteTransfer.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/Threads.h"
#include "html/HtmlExport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

class ExportCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        m_folder = fs::path(testing::TempDir()) / ("kv-export-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        SetThreadContext(nullptr);
    }
    CGlobalData m_context;
    fs::path m_folder;
};

// An item of the image type (its own folder lies above the export).
class CImageStandIn : public CDocData
{
public:
    int GetTypeCode() const override { return ET_IMAGE; }
};

// Only formats with a writer are offered (HTML today), so the dialog's first choice works; an
// image, whose formats have none yet, leaves the command disabled.
TEST_F(ExportCommandTest, OnlyFormatsWithAWriterAreOffered)
{
    CCollectionData topic;
    CDocData note;
    CImageStandIn image;
    const struct {
        const char* kind;
        CElementData* item;
        const char* filters;
    } cases[] = {
        {"topic", &topic, "HTML(*.htm)|*.htm||"},
        {"note", &note, "HTML(*.htm)|*.htm||"},
        {"image", &image, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ExportFilterList(*c.item), c.filters);
        const bool offered = *c.filters != 0;
        EXPECT_EQ(ExportFormatOfFilterLine(*c.item, 1), offered ? EXPORT_HTML : EXPORT_NONE);
        EXPECT_EQ(ExportFormatOfFilterLine(*c.item, 2), EXPORT_NONE);
        EXPECT_EQ(ExportFormatOfFilterLine(*c.item, 0), EXPORT_NONE);
    }
    for (int format : {EXPORT_TEXT, EXPORT_NOTE_DELIMITED, EXPORT_RTF, EXPORT_WORD, EXPORT_STACK, EXPORT_ASK, EXPORT_DBF,
                       EXPORT_DELIMITED, EXPORT_EXCEL, EXPORT_JPEG, EXPORT_PNG})
        EXPECT_FALSE(HasExportWriter(format)) << format;
    EXPECT_TRUE(HasExportWriter(EXPORT_HTML));
    EXPECT_EQ(DefaultExportExtension(EXPORT_HTML), ".htm");
}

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
    CHTMLExport exporter(&root, local, request.get());
    ASSERT_TRUE(exporter.ExportToFile());
    bool css = false, page = false;
    for (size_t i = 0; i < request->GetFileCount(); ++i) {
        const auto& file = request->GetFile(i);
        EXPECT_EQ(file.m_strURL.rfind("ftps://files.example/site/", 0), 0u) << file.m_strURL;
        css |= file.m_strURL == "ftps://files.example/site/My_notes_htm_files/kv.css";
        page |= file.m_strURL == "ftps://files.example/site/My_notes_htm_files/1.htm" &&
                file.m_strLocalPath == (m_folder / "My_notes_htm_files" / "1.htm").string();
    }
    EXPECT_TRUE(css);
    EXPECT_TRUE(page);
    EXPECT_GT(request->GetFileCount(), 30u);
}

} // namespace
