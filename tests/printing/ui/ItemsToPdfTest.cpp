// Items printed by the print engine into PDF files through the desktop's "Print to File", read
// back with poppler's tools: a note over three pages, notes on a label sheet, a collapsed topic,
// an attachment's picture taller than a page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"
#include "images/ImagesHost.h"
#include "images/ImagesInstall.h"
#include "images/PictureLoader.h"
#include "images/ui/DibDraw.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/ScratchDataFolder.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "views/ItemSummary.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// The summary a collapsed topic prints, as the commands make it.
class CPrintSummaries : public ITopicNoteMaking
{
public:
    CCollectionData* BuildPrintSummary(CCollectionData& topic) override
    {
        COutlineSummaryOptions options;
        options.pageBreakLevel = 0;
        return BuildSummary(&topic, false, options);
    }
};

class ItemsToPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvitemspdf"));
        RegisterDocumentModel();
        SetThreadContext(&m_context);
        InstallPdfPrinting(Pdf());
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -16;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        // Notes without a window print through a hidden view in the top window.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-items-pdf");
        wxTheApp->SetTopWindow(m_frame);
        m_previousMaking = TopicsHost().noteMaking.Install(&m_summaries);
        root.SetCaption("Root");
        root.SetExpanded(true);
    }
    void TearDown() override
    {
        TopicsHost().noteMaking.Install(m_previousMaking);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        RemovePdfPrinting();
        if (const char* keep = std::getenv("KV_KEEP_PDF"))
            std::system(("cp '" + Pdf() + "' '" + keep + "'").c_str());
        m_scratch.Remove();
        SetThreadContext(nullptr);
    }
    std::string Pdf() const { return m_scratch.Path() + "items.pdf"; }
    // The environment on "Print to File", letter paper.
    CPrintEnvironment& ToFile(int slot = 0) { return PrintToFileEnvironment(slot, {false, true}); }
    CDocData* AddNote(CCollectionData& parent, const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text, false);
        EXPECT_EQ(parent.AppendChild(note), INSERT_OK);
        return note;
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CPrintSummaries m_summaries;
    ITopicNoteMaking* m_previousMaking = nullptr;
    wxFrame* m_frame = nullptr;
    CCollectionData root;
};

TEST_F(ItemsToPdf, ANoteOfThreePagesHasPageThreeOnPageThree)
{
    ThePageHeader().printPageHeader = 1;
    CPrintEnvironment& e = ToFile();
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "Line" + std::to_string(i) + "\r";
    CDocData* note = AddNote(root, "Long", text);
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Long", false));
    ASSERT_TRUE(note->Print(job));
    ASSERT_TRUE(job.EndJob());
    ASSERT_EQ(PdfPages(Pdf()), 3) << CommandOutput("pdftotext '" + Pdf() + "' - | head -80");
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const PdfWord* first = FindWord(words, "Line1");
    const PdfWord* last = FindWord(words, "Line150");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(last->page, 3);
    // Lines follow each other down the page; each page's header names its number.
    const PdfWord* second = FindWord(words, "Line2");
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->yMin, first->yMin);
    EXPECT_NEAR(second->xMin, first->xMin, 0.5);
    bool pageThree = false;
    for (const PdfWord& w : words)
        pageThree |= w.page == 3 && w.text == "3" && w.yMin > 700;
    EXPECT_TRUE(pageThree);
    for (int i = 1; i <= 150; ++i)
        EXPECT_NE(FindWord(words, "Line" + std::to_string(i)), nullptr) << i;
}

// Each wrapped line draws only its own part of the paragraph: read back in order, the words
// give the text once (none repeated on the next line, none lost), and none reaches past the
// right margin of the letter page (half an inch).
TEST_F(ItemsToPdf, WrappedLinesDrawOnlyTheirOwnTextInsideTheMargins)
{
    const auto words = [](const char* stem, int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += std::string(stem) + std::to_string(i) + (i < count ? " " : "");
        return text;
    };
    const std::string bold = "\x01" "F---B:-\x02", plain = "\x01" "F---:-\x02";
    const struct {
        const char* shape;
        std::string text;
    } cases[] = {
        {"one run over many lines", words("plain", 120) + "\r"},
        {"runs that start inside a line", words("lead", 7) + " " + bold + words("bold", 40) + plain + " " +
                                              words("tail", 40) + "\r"},
        {"a tab before the run", "\t" + words("tabbed", 60) + "\r"},
        {"a word longer than the line", std::string(400, 'x') + " " + words("after", 5) + "\r"},
        {"several paragraphs", words("first", 50) + "\r" + words("second", 50) + "\r" + words("third", 50) + "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        CPrintEnvironment& e = ToFile();
        CDocData* note = AddNote(root, c.shape, c.text);
        CPrintJob job(&e);
        ASSERT_TRUE(job.StartJob("Wrapped", false));
        ASSERT_TRUE(note->Print(job));
        ASSERT_TRUE(job.EndJob());
        std::string expected;
        for (size_t i = 0; i < c.text.size(); ++i) {
            if (c.text[i] == '\x01')
                i = c.text.find('\x02', i);
            else if (c.text[i] != ' ' && c.text[i] != '\r' && c.text[i] != '\t')
                expected += c.text[i];
        }
        std::string printed;
        int beyond = 0;
        for (const PdfWord& w : ReadPdfWords(Pdf())) {
            printed += w.text;
            if (w.xMax > 612 - 36 + 1 && beyond++ < 3)
                ADD_FAILURE() << "\"" << w.text << "\" ends at " << w.xMax << " pt";
        }
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(beyond, 0) << "words past the right margin";
    }
}

TEST_F(ItemsToPdf, ThirtyNotesFillTheLabelsOfSheet5160)
{
    // Sheet 5160: three across, ten down, 2 5/8 by 1 inch at a pitch of 2 3/4 by 1 inch.
    CPrintEnvironment& e = ToFile(4);
    e.layoutType = PRINT_LAYOUT_LABELS;
    e.across = 3;
    e.down = 10;
    e.labelWidth = 2.625f;
    e.labelHeight = 1.0f;
    e.horizontalPitch = 2.75f;
    e.verticalPitch = 1.0f;
    e.leftMargin = 0.1875f;
    e.topMargin = 0.5f;
    e.rightMargin = 0.1875f;
    e.bottomMargin = 0.5f;
    std::vector<CDocData*> notes;
    for (int i = 1; i <= 30; ++i)
        notes.push_back(AddNote(root, "", "Label" + std::to_string(i)));
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Labels", false));
    for (CDocData* note : notes)
        ASSERT_TRUE(note->Print(job));
    ASSERT_TRUE(job.EndJob());
    ASSERT_EQ(PdfPages(Pdf()), 1);
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i + 1);
        const PdfWord* word = FindWord(words, "Label" + std::to_string(i + 1));
        ASSERT_NE(word, nullptr);
        // The labels fill the first column downwards, then the next one from the top.
        const double left = 72 * (0.1875 + 2.75 * (i / 10)), top = 72 * (0.5 + 1.0 * (i % 10));
        EXPECT_GE(word->xMin, left - 1);
        EXPECT_LE(word->xMax, left + 72 * 2.625 + 1);
        EXPECT_GE(word->yMin, top - 1);
        EXPECT_LE(word->yMax, top + 72 + 1);
    }
}

TEST_F(ItemsToPdf, ACollapsedTopicPrintsItsHeadingAndSummaryAndLeavesNoSummaryBehind)
{
    CPrintEnvironment& e = ToFile(2);
    e.printCaptions = true;
    auto* topic = new CCollectionData;
    topic->SetCaption("Projects");
    topic->SetExpanded(false);
    ASSERT_EQ(root.AppendChild(topic), INSERT_OK);
    AddNote(*topic, "Alpha", "First body");
    AddNote(*topic, "Beta", "Second body");
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Topic", false));
    ASSERT_TRUE(topic->Print(job));
    ASSERT_TRUE(job.EndJob());
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const PdfWord* heading = FindWord(words, "Projects");
    ASSERT_NE(heading, nullptr);
    for (const char* word : {"Alpha", "Beta", "First", "Second", "body"}) {
        const PdfWord* found = FindWord(words, word);
        ASSERT_NE(found, nullptr) << word;
        EXPECT_GT(found->yMin, heading->yMin) << word << " below the heading";
    }
    EXPECT_EQ(root.GetChildCount(1), 1);
    ASSERT_EQ(topic->GetChildCount(1), 2);
    EXPECT_EQ(topic->GetChild(0, 1)->GetCaption(), "Alpha");
    EXPECT_EQ(topic->GetChild(1, 1)->GetCaption(), "Beta");
}

// The picture of an Attachment item taller than the page: its upper rows print below the heading
// on the first page, the rest on the second, at the same place of the body; read back, the two
// parts are one picture of its height, the red upper half and the blue lower half where they
// belong.
TEST_F(ItemsToPdf, AnAttachmentsPictureTallerThanAPagePrintsItsRowsOverTwoPages)
{
    // Pictures decode and tiles draw as the images folder's window code does.
    class CPdfPictures final : public IAttachmentPictureHost, public IImagesEnvironment
    {
    public:
        std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& bytes, const std::string& kind) override
        {
            CDIBitmap bitmap;
            if (!DecodePictureFile(bitmap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kind))
                return nullptr;
            auto picture = std::make_shared<CAttachmentPicture>();
            picture->width = bitmap.GetDimensions().cx;
            picture->height = bitmap.GetDimensions().cy;
            return picture;
        }
        void DrawPrintedTile(CPrintContext& context, const CDIBitmap& bitmap, const RECT& destination,
                             const RECT& source) override
        {
            if (wxDC* dc = context.GetWxDC())
                DrawDib(bitmap, *dc, destination, source);
        }
    } pictures;
    RegisterAttachments();
    RegisterAttachmentItems();
    InstallImages();
    AttachmentsHost().pictures.Install(&pictures);
    ImagesHost().environment.Install(&pictures);

    // 200 x 1200 pixels: 12.5 inches tall where a pixel prints as large as on a 96 dpi screen.
    constexpr LONG kWidth = 200, kHeight = 1200;
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(kWidth, kHeight, 24));
    bitmap.FillRect(RECT{0, 0, kWidth, kHeight / 2}, RGB(255, 0, 0));
    bitmap.FillRect(RECT{0, kHeight / 2, kWidth, kHeight}, RGB(0, 0, 255));
    std::vector<BYTE> png;
    ASSERT_TRUE(WriteDibAsPng(bitmap, png));
    auto* item = new CAttachmentData;
    item->SetCaption("Tower");
    ASSERT_EQ(root.AppendChild(item), INSERT_OK);
    ASSERT_TRUE(item->AttachFileFromPath("/somewhere/tower.png", png.data(), png.size()));
    item->GetAttachment()->SetShowAsImage(true, false);

    CPrintEnvironment& e = ToFile(3);
    e.printCaptions = true;
    e.fitImageToPage = false;
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Tower", false));
    EXPECT_TRUE(item->Print(job));
    ASSERT_TRUE(job.EndJob());
    AttachmentsHost().pictures.Uninstall();
    AttachmentsHost().picturePrinter.Uninstall();
    ImagesHost().environment.Uninstall();

    ASSERT_EQ(PdfPages(Pdf()), 2);
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const PdfWord* heading = FindWord(words, "Tower");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->page, 1);
    // The pictures of each page, as drawn (scaled to the printer's pixels).
    const std::string folder = m_scratch.Path() + "parts";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && pdfimages -png '" + Pdf() + "' '" + folder + "/p'").c_str()), 0);
    const std::string list = CommandOutput("pdfimages -list '" + Pdf() + "'");
    std::vector<int> pages;
    static const std::regex row(R"(^\s*(\d+)\s+\d+\s+image\s)");
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            pages.push_back(std::stoi(m[1]));
    }
    ASSERT_EQ(pages, (std::vector<int>{1, 2})) << list;
    static const bool handlers = (wxInitAllImageHandlers(), true);
    (void)handlers;
    wxLogNull quiet; // a file that does not load fails the test, it shows no message
    wxImage first, second;
    ASSERT_TRUE(first.LoadFile(folder + "/p-000.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(second.LoadFile(folder + "/p-001.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(first.GetWidth(), second.GetWidth()) << "the picture's whole width on each page";
    const double scale = double(first.GetWidth()) / kWidth;
    EXPECT_NEAR(first.GetHeight() + second.GetHeight(), kHeight * scale, 2) << "every row printed once";
    EXPECT_GT(first.GetHeight(), second.GetHeight()) << "the first page holds the most rows";
    auto isRed = [](const wxImage& image, int y) {
        return image.GetRed(image.GetWidth() / 2, y) > 200 && image.GetBlue(image.GetWidth() / 2, y) < 60;
    };
    auto isBlue = [](const wxImage& image, int y) {
        return image.GetBlue(image.GetWidth() / 2, y) > 200 && image.GetRed(image.GetWidth() / 2, y) < 60;
    };
    EXPECT_TRUE(isRed(first, 0));
    // The half-way row falls on the first page at its share of the picture's height (the
    // picture is kept as JPEG: colours blend within 16 rows of it).
    const int middle = int(kHeight / 2 * scale), blend = int(16 * scale);
    ASSERT_LT(middle + blend, first.GetHeight());
    EXPECT_TRUE(isRed(first, middle - blend));
    EXPECT_TRUE(isBlue(first, middle + blend));
    EXPECT_TRUE(isBlue(first, first.GetHeight() - 1));
    EXPECT_TRUE(isBlue(second, 0));
    EXPECT_TRUE(isBlue(second, second.GetHeight() - 1));
}

} // namespace
