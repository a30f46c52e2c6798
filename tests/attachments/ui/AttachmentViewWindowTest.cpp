// The Attachment item's window in a real window under X: the file's icon and name at the centre
// of the view, and a text file's text in the read-only box.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ui/AttachmentPictures.h"
#include "attachments/ui/AttachmentView.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/TestCommandSelector.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "support/ScopedHost.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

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
    CTestRootFile root;
    std::vector<int> posted;
    void PostCommand(int command) override { posted.push_back(command); }
};

// The right-click menus shown, answered with one command.
class CRecordingMenus : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        shown.push_back(menu);
        return answer;
    }
    std::vector<CKorvaneMenu> shown;
    int answer = 0;
};

class AttachmentViewWindow : public ItemWindowFixture<RootAnswer>
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterAttachmentViews();
        OpenItemWindow("kv-attachment-view", wxSize(500, 400));
        OpenRootTopic();
    }
    void TearDown() override
    {
        CloseItemWindow();
        ElementsHost().selectorFiles.Uninstall();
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

const char kRtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Preview of the \\b letter\\b0\\par}";

TEST_F(AttachmentViewWindow, ARightClickOffersTheFilesEntriesAndItsPreviewShowsTheLetterAsANote)
{
    CRecordingMenus menus;
    menus.answer = 61669;
    CScopedHost<IContextMenuHost> installed{ElementsHost().contextMenu, &menus};
    CTestCommandSelector selector;
    CScopedHost<ICommandSelector> installedSelector{CommandsHost().selector, &selector};
    CAttachmentView* view = Open("Letter.rtf", kRtf);
    ASSERT_NE(view, nullptr);
    CElementData* item = view->GetElement();
    wxWindow* pane = view->GetClientWindow();
    ASSERT_TRUE(MovePointerTo(pane, wxPoint(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2)));
    ASSERT_TRUE(RunInputUntil("xdotool click 3", [&] { return !menus.shown.empty(); }));
    const std::vector<int> commands = menus.shown.front().Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], ID_OPEN_ATTACHMENT);
    EXPECT_EQ(commands[1], ID_FILE_SAVE_AS);
    EXPECT_EQ(menus.shown.front().Entries()[2].type, CKorvaneMenu::CEntry::Separator);
    EXPECT_NE(std::find(commands.begin(), commands.end(), 61669), commands.end());
    ASSERT_EQ(m_host.posted, std::vector<int>{61669}) << "the chosen command goes to the main window";

    // The main window's command, for the item whose menu chose it.
    const CMainCommand* preview = FindMainCommand(61669);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(RunMainCommand(*preview));
    RunEventsFor(300);
    CElementData* shown = m_root->AsCollection()->GetChild(0, 1);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown, item);
    CDocData* note = shown->AsDocument();
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetBodyText().find("Preview of the "), std::string::npos);
    EXPECT_TRUE(note->HasSelectorFile()) << "the preview can become the item again";
    if (!shown->GetView())
        shown->CreateView();
    RunEventsFor(300);
    SaveCaptureIfAsked(CaptureScreen(wxRect(m_frame->GetScreenPosition(), m_frame->GetSize())), "KV_SHOT");
}

TEST_F(AttachmentViewWindow, ClosingTheViewFreesTheFilesIconAndPicture)
{
    CWxAttachmentPictureHost pictures;
    CScopedHost<IAttachmentPictureHost> installed{AttachmentsHost().pictures, &pictures};
    CAttachmentView* view = Open("Budget.pdf", "%PDF");
    ASSERT_NE(view, nullptr);
    view->GetClientWindow()->Refresh();
    view->GetClientWindow()->Update();
    RunEventsFor(200);
    CAttachmentData* item = view->GetItem();
    std::weak_ptr<CAttachmentPicture> icon = item->GetAttachment()->GetIcon();
    ASSERT_FALSE(icon.expired());
    ElementsHost().views.Get().DestroyView(item);
    RunEventsFor(100);
    EXPECT_EQ(item->GetView(), nullptr);
    EXPECT_TRUE(icon.expired()) << "the icon is made again when the item shows next";
}

std::string PngBytes(int w, int h)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 200, 40, 40);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST_F(AttachmentViewWindow, ViewAsImageSwitchesAPictureAndGivesTheSelectorItsNormalWidth)
{
    CWxAttachmentPictureHost pictures;
    CScopedHost<IAttachmentPictureHost> installed{AttachmentsHost().pictures, &pictures};
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool enabled, image;
        std::vector<int> posted;
        std::vector<std::string> messages;
    } const cases[] = {
        {"photo.png", PngBytes(60, 40), true, true, {ID_SELECTOR_NORMAL}, {}},
        {"broken.png", "not a picture", true, false, {ID_SELECTOR_NORMAL}, {kInvalidImageMessage}},
        {"Budget.pdf", "%PDF", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        m_host.posted.clear();
        CAttachmentView* view = Open(c.name, c.bytes);
        ASSERT_NE(view, nullptr);
        wxUpdateUIEvent update(wxID_ANY);
        ASSERT_TRUE(view->UpdateCommand(ID_VIEW_AS_IMAGE, update));
        EXPECT_EQ(update.GetEnabled(), c.enabled);
        EXPECT_TRUE(view->RunCommand(ID_VIEW_AS_IMAGE));
        CSelectorFileAttachment* file = view->GetAttachment();
        EXPECT_EQ(file->IsShownAsImage(), c.image);
        EXPECT_EQ(m_host.posted, c.posted);
        EXPECT_EQ(shown, c.messages);
        if (c.image) {
            wxBitmap bitmap(200, 200);
            wxMemoryDC dc(bitmap);
            EXPECT_EQ(view->MeasureAttachment(dc), wxSize(60, 40)) << "drawn as its picture";
            dc.SelectObject(wxNullBitmap);
        }
        CElementData* item = view->GetElement();
        m_root->AsCollection()->RemoveChild(item, true);
        RunEventsFor(50);
    }
}

} // namespace
