// The Attachment item's window in a real window under X: the file's icon and name at the centre
// of the view, and a text file's text in the read-only box.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ui/AttachmentView.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "views/ui/ElemView.h"

namespace {

TEST(AttachmentViewLayout, TheFileIsCentredWhereItIsSmallerThanTheWindow)
{
    struct Case {
        wxRect client;
        wxSize measured;
        wxPoint origin;
    } const cases[] = {
        {wxRect(0, 0, 300, 200), wxSize(32, 32), wxPoint(134, 84)},
        {wxRect(10, 20, 300, 200), wxSize(33, 31), wxPoint(143, 104)}, // integer halves
        {wxRect(0, 0, 100, 50), wxSize(140, 30), wxPoint(0, 10)},      // wider: at the left edge
        {wxRect(0, 0, 100, 50), wxSize(100, 50), wxPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredOrigin(c.client, c.measured), c.origin) << c.measured.x << "x" << c.measured.y;
}

class RootAnswer : public IElementHost
{
public:
    CElementData* root = nullptr;
    CElementData* GetRootFile() override { return root; }
};

class AttachmentViewWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterAttachmentViews();
        InstallItemViewHosts();
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-attachment-view-" + std::to_string(::getpid()), wxPoint(0, 0),
                              wxSize(500, 400));
        m_workspace = new wxWindow(m_frame, wxID_ANY);
        m_frame->Show();
        RunEventsFor(200);
        CElementView::SetWorkspaceWindow(m_workspace);
        m_root = new CCollectionData;
        m_host.root = m_root;
        ElementsHost().application.Install(&m_host);
        ASSERT_NE(m_root->CreateView(), nullptr);
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        delete m_root;
        CElementView::SetWorkspaceWindow(nullptr);
        m_frame->Destroy();
        RunEventsFor(50);
        ElementsHost().views.Install(nullptr);
        ElementsHost().application.Install(nullptr);
        ElementsHost().selectorFiles.Install(nullptr);
        SetThreadContext(nullptr);
    }
    CAttachmentView* Open(const std::string& name, const std::string& bytes)
    {
        auto* item = new CAttachmentData;
        item->SetLayoutFlagsRaw(0);
        item->SetCaption("File");
        item->SetCaptionPosition(1);
        item->SetRectRaw(RECT{2, 2, 40, 20});
        EXPECT_TRUE(item->AttachFileFromPath("/from/" + name, bytes.data(), bytes.size()));
        EXPECT_EQ(m_root->AppendChild(item), 0);
        auto* view = dynamic_cast<CAttachmentView*>(item->CreateView());
        RunEventsFor(200);
        return view;
    }

    CGlobalData m_context;
    RootAnswer m_host;
    wxFrame* m_frame = nullptr;
    wxWindow* m_workspace = nullptr;
    CCollectionData* m_root = nullptr;
};

TEST_F(AttachmentViewWindow, ATextFileShowsItsTextInTheReadOnlyBoxWithUnixLineEndsAsBreaks)
{
    CAttachmentView* view = Open("read me.TXT", "first\nsecond\r\nthird");
    ASSERT_NE(view, nullptr);
    CTextAttachmentDialog* dialog = view->GetTextDialog();
    ASSERT_NE(dialog, nullptr);
    wxTextCtrl* box = dialog->GetTextBox();
    EXPECT_EQ(box->GetId(), IDC_ATTACHMENT_TEXT);
    EXPECT_FALSE(box->IsEditable());
    EXPECT_EQ(box->GetNumberOfLines(), 3);
    EXPECT_EQ(box->GetLineText(1), "second");
    EXPECT_EQ(dialog->GetSize(), view->GetClientWindow()->GetSize());
}

TEST_F(AttachmentViewWindow, AnotherFileIsDrawnAsItsIconOverItsNameAtTheCentre)
{
    CAttachmentView* view = Open("Budget.pdf", "%PDF");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTextDialog(), nullptr);
    wxWindow* pane = view->GetClientWindow();
    ASSERT_NE(pane, nullptr);
    const wxSize size = pane->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    view->DrawClient(dc, wxRect(size));
    const wxSize measured = view->MeasureAttachment(dc);
    EXPECT_GE(measured.x, 32);
    EXPECT_GT(measured.y, 32);
    const wxPoint at = CenteredOrigin(wxRect(size), measured);
    // The sheet of the icon is white inside a dark edge; the background around it is not drawn on.
    wxColour inside, outside;
    dc.GetPixel(at.x + measured.x / 2, at.y + 6, &inside);
    dc.GetPixel(2, 2, &outside);
    EXPECT_EQ(inside, *wxWHITE);
    int edge = 0;
    for (int y = at.y; y < at.y + 32; ++y) {
        wxColour colour;
        dc.GetPixel(at.x + (measured.x - 32) / 2 + 6, y, &colour);
        edge += colour.Red() < 120;
    }
    EXPECT_GT(edge, 20) << "the sheet's left edge";
    dc.SelectObject(wxNullBitmap);
}

} // namespace
