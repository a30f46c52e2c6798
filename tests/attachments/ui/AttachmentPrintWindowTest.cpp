// An Attachment item printed into a wx context: its heading, then a picture shown as image
// drawn below it the way a note prints its pictures; a file shown as an icon prints no picture.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <string>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ui/AttachmentPainterUi.h"
#include "attachments/ui/AttachmentPictures.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/Threads.h"
#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"
#include "support/WxTestLoop.h"
#include "views/ui/AttachmentPainter.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// Needs the PNG handler, which the fixture registers in SetUp, so it can be called only from
// within a test.
std::string RedPng(int w, int h)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 255, 0, 0);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

class AttachmentPrintWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        // A static is initialised once, so the handlers are registered for the first test only;
        // the comma expression turns the void call into a value.
        static const bool handlers = (wxInitAllImageHandlers(), true);
        (void)handlers;
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        InstallWxMeasuring();
        InstallNoteViewHosts();
        AttachmentPainter().Install(&m_painter);
        AttachmentsHost().pictures.Install(&m_pictures);
        AllocatePrintEnvironments();
        m_printing.captions = true;
        // The hidden view a print pass makes needs a top window.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-attachment-print", wxPoint(0, 0), wxSize(400, 300));
        m_frame->Show();
        wxTheApp->SetTopWindow(m_frame);
        RunEventsFor(100);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroy only marks a top-level window for deletion. The events run here let it really go
        // before the hosts it may use are removed.
        RunEventsFor(50);
        FreePrintEnvironments();
        AttachmentsHost().pictures.Uninstall();
        AttachmentPainter().Uninstall();
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        DocumentHost().attachments.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        SetThreadContext(nullptr);
    }

    CGlobalData m_context;
    CAttachmentPainterUi m_painter;
    CWxAttachmentPictureHost m_pictures;
    CTestPrintingHost m_printing;
    // Declared after m_printing, so it is built later and destroyed earlier, and the slot does not
    // outlast the host it points to.
    CScopedHost<IPrintingHost> m_installed{ElementsHost().printing, &m_printing};
    wxFrame* m_frame = nullptr;
};

TEST_F(AttachmentPrintWindow, APictureShownAsImagePrintsBelowItsHeadingAndAnIconPrintsNone)
{
    const std::string png = RedPng(120, 80);
    // The two rounds differ only in the show-as-image flag, so any difference on the page comes
    // from it.
    for (const bool asImage : {true, false}) {
        CAttachmentData item;
        item.SetCaption("Holiday");
        // The path only supplies a name; the bytes are passed along, and no such file has to
        // exist.
        ASSERT_TRUE(item.AttachFileFromPath("/somewhere/red.png", png.data(), png.size()));
        ASSERT_NE(item.GetAttachment(), nullptr);
        item.GetAttachment()->SetShowAsImage(asImage, false);
        ASSERT_EQ(item.GetAttachment()->IsShownAsImage(), asImage);

        wxBitmap page(850, 1100, 24);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CTestPrintContext job(*GetPrintEnvironment(0), 100, 850, 1100, 50);
        // Drawing goes to the bitmap through this context, while the job's own dc records texts,
        // which is what lets the heading be checked without reading pixels.
        job.wxContext = &dc;
        ASSERT_TRUE(job.StartJob("attachment", false));
        // Taken after the job has started, so it is the position where the item begins and not the
        // top of the paper.
        const int top = job.y;
        EXPECT_EQ(item.PrintItem(job), 1) << asImage;
        const int end = job.y;
        // Releases the bitmap from the context before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        EXPECT_GT(end, top) << asImage << ": the heading took room";

        const wxImage shot = page.ConvertToImage();
        int red = 0, firstRow = -1;
        // Rows are scanned from the top, so the first red pixel met gives the picture's upper
        // edge; -1 remains if there is none.
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                if (shot.GetRed(x, y) > 200 && shot.GetGreen(x, y) < 60 && shot.GetBlue(x, y) < 60) {
                    ++red;
                    if (firstRow < 0)
                        firstRow = y;
                }
        if (asImage) {
            // Half of the 120 x 80 pixels, 4800, is enough: it leaves room for scaling and blended
            // edges but not for a few stray red pixels.
            EXPECT_GT(red, 120 * 80 / 2) << "the picture is printed";
            EXPECT_GT(firstRow, top) << "below the heading";
            // The position has to move on at least to where the picture starts.
            EXPECT_LE(firstRow, end);
            EXPECT_NE(job.dc.Texts().size(), 0u);
        } else {
            EXPECT_EQ(red, 0) << "an icon prints its heading alone";
        }
    }
}

} // namespace
