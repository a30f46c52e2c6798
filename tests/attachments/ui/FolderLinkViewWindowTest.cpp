// The windows of file managers and file links in real windows under X, driven by real input:
// browsing a file manager by double clicks and Backspace, files opened with the desktop's
// program (a ".zip" too), Esc to the Selector, the view mode chosen in the right-click menu kept
// by the file manager, a file manager's window made again drawing its folder, and a file link's
// window opening its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/frame.h>

#include "attachments/FileLinkData.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/ui/FileLinkView.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"
#include "support/DialogSteps.h"
#include "support/HeldInput.h"
#include "support/ScreenCapture.h"
#include "support/WxFileDragSource.h"
#include "support/WxTestLoop.h"
#include "views/ui/ItemViewTestSupport.h"
#include "topics/CollData.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

namespace {

namespace fs = std::filesystem;

class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
    std::vector<int> panes;
    int focused = 0;
    void SetActivePane(int pane) override
    {
        panes.push_back(pane);
        IElementHost::SetActivePane(pane);
    }
    void FocusActivePane() override { ++focused; }
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FolderLinkViewWindow : public ItemWindowFixture<RootAnswer>
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterFileLinks();
        RegisterFileLinkViews();
        m_scratch = fs::path(testing::TempDir()) / ("kv_folderview_" + std::to_string(::getpid()));
        fs::remove_all(m_scratch);
        m_tree = m_scratch / "tree";
        fs::create_directories(m_tree / "Docs");
        std::ofstream(m_tree / "Docs" / "inner.txt") << "inside";
        std::ofstream(m_tree / "letter.txt") << "Dear Sir,\n";
        std::ofstream(m_tree / "archive.zip") << "PK\x03\x04";
        // An "xdg-open" first on PATH that notes what it was given.
        const fs::path bin = m_scratch / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (m_scratch / "opened.txt").string()
                                        << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);

        OpenItemWindow("kv-folder-views", wxSize(760, 520), wxPoint(20, 20));
        OpenRootTopic();
    }
    void TearDown() override
    {
        CloseItemWindow();
        SetThreadContext(nullptr);
        ::setenv("PATH", m_path.c_str(), 1);
        fs::remove_all(m_scratch);
    }
    // A file manager of the tree in the topic, expanded, current and shown.
    CFolderLinkView* ShowManager()
    {
        m_manager = new CFileManagerData;
        m_manager->SetLayoutFlagsRaw(0);
        m_manager->SetCaption("Tree");
        m_manager->SetCaptionPosition(1);
        m_manager->SetRectRaw(RECT{2, 2, 60, 30});
        m_manager->SetFolderPath(m_tree.string());
        EXPECT_EQ(m_root->AppendChild(m_manager), 0);
        m_manager->ToggleExpansion();
        m_manager->MakeCurrent(false, false, 0);
        auto* view = dynamic_cast<CFolderLinkView*>(m_manager->CreateView());
        if (view) {
            EXPECT_TRUE(WaitUntilPlaced(view));
        }
        return view;
    }
    std::vector<std::string> Rows(CFolderListCtrl* list) const
    {
        std::vector<std::string> rows;
        for (long i = 0; list && i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).ToStdString());
        return rows;
    }
    bool DoubleClick(CFolderListCtrl* list, const std::string& name)
    {
        wxRect rect;
        if (!list || !list->GetItemRect(list->FindEntry(name), rect, wxLIST_RECT_LABEL))
            return false;
        return MovePointerTo(list, wxPoint(rect.x + 20, rect.y + rect.height / 2)) &&
               XDoTool("click --repeat 2 --delay 80 1");
    }
    // The dark pixels of the list on the screen: its header's and rows' texts and icons.
    static int DarkPixelsOnScreen(wxWindow* list)
    {
        const wxImage image = CaptureScreen(list->GetScreenRect());
        int dark = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 90 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90)
                    ++dark;
        return dark;
    }
    // Waits until the file manager's window shows its list drawn on the screen; the dark pixels
    // counted then (0 when it never was).
    int WaitUntilDrawn(int least)
    {
        int dark = 0;
        RunEventsUntil([&] {
            auto* view = dynamic_cast<CFolderLinkView*>(static_cast<CElementView*>(m_manager->GetView()));
            CFolderListCtrl* list = view ? view->GetShellView() : nullptr;
            dark = list && list->IsShownOnScreen() ? DarkPixelsOnScreen(list) : 0;
            return dark > least;
        });
        return dark;
    }
    std::string WaitForOpened(size_t lines)
    {
        std::string text;
        RunEventsUntil([&] {
            text = ReadAll(m_scratch / "opened.txt");
            return size_t(std::count(text.begin(), text.end(), '\n')) >= lines;
        });
        return text;
    }

    CGlobalData m_context;
    fs::path m_scratch, m_tree;
    std::string m_path;
    CFileManagerData* m_manager = nullptr;
};

TEST_F(FolderLinkViewWindow, AFileManagerIsBrowsedByDoubleClicksAndBackspace)
{
    CFolderLinkView* view = ShowManager();
    ASSERT_NE(view, nullptr);
    CFolderListCtrl* list = view->GetShellView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Docs", "archive.zip", "letter.txt"}));

    // Into the subfolder: its folder link becomes current and the window shows its folder.
    ASSERT_TRUE(DoubleClick(list, "Docs"));
    ASSERT_TRUE(RunEventsUntil([&] {
        return CElementData::CurrentElement && CElementData::CurrentElement != m_manager &&
               CElementData::CurrentElement->AsFolderLink() && view->GetShellView() &&
               view->GetShellView()->GetFolder() == (m_tree / "Docs").string();
    }));
    EXPECT_EQ(CElementData::CurrentElement->GetParentElement(), m_manager);
    EXPECT_EQ(Rows(view->GetShellView()), std::vector<std::string>{"inner.txt"});

    // Backspace goes back to the parent folder link.
    view->GetShellView()->SetFocus();
    RunEventsFor(100);
    ASSERT_TRUE(XDoTool("key BackSpace"));
    ASSERT_TRUE(RunEventsUntil([&] {
        return CElementData::CurrentElement == m_manager && view->GetShellView() &&
               view->GetShellView()->GetFolder() == m_tree.string();
    }));
    EXPECT_EQ(Rows(view->GetShellView()), (std::vector<std::string>{"Docs", "archive.zip", "letter.txt"}));
    RunEventsFor(300); // the new list lays its rows out

    // Files, a ".zip" among them, go to the desktop's program.
    ASSERT_TRUE(DoubleClick(view->GetShellView(), "letter.txt"));
    EXPECT_EQ(WaitForOpened(1), (m_tree / "letter.txt").string() + "\n");
    ASSERT_TRUE(DoubleClick(view->GetShellView(), "archive.zip"));
    EXPECT_EQ(WaitForOpened(2), (m_tree / "letter.txt").string() + "\n" + (m_tree / "archive.zip").string() + "\n");
    EXPECT_EQ(CElementData::CurrentElement, m_manager);

    // Esc hands the focus to the Selector.
    view->GetShellView()->SetFocus();
    RunEventsFor(100);
    ASSERT_TRUE(XDoTool("key Escape"));
    ASSERT_TRUE(RunEventsUntil([&] { return m_host.focused > 0; }));
    ASSERT_FALSE(m_host.panes.empty());
    EXPECT_EQ(m_host.panes.back(), 1);
}

// The window is made again for the same file manager, straight away and by going to another
// item and back: the new list is laid out and drawn as the first one was.
TEST_F(FolderLinkViewWindow, AWindowMadeAgainForTheSameFileManagerDrawsItsFolder)
{
    ShowManager();
    auto* other = new CCollectionData;
    other->SetCaption("Other");
    ASSERT_EQ(m_root->AppendChild(other), 0);
    const int first = WaitUntilDrawn(40);
    ASSERT_GT(first, 40) << "the first window draws its rows";

    ElementsHost().views.Get().DestroyView(m_manager);
    ASSERT_EQ(m_manager->GetView(), nullptr);
    auto* view = dynamic_cast<CFolderLinkView*>(m_manager->CreateView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(view));
    ASSERT_NE(view->GetShellView(), nullptr);
    EXPECT_EQ(Rows(view->GetShellView()), (std::vector<std::string>{"Docs", "archive.zip", "letter.txt"}));
    EXPECT_GT(WaitUntilDrawn(first / 2), first / 2) << "the window made again draws its rows";

    other->MakeCurrent(false, false, 0);
    UpdateWorkspaceViews();
    ASSERT_TRUE(RunEventsUntil([&] { return !m_manager->GetView() && other->GetView(); }));
    m_manager->MakeCurrent(false, false, 0);
    UpdateWorkspaceViews();
    ASSERT_TRUE(RunEventsUntil([&] { return m_manager->GetView() && !other->GetView(); }));
    EXPECT_GT(WaitUntilDrawn(first / 2), first / 2) << "the window shown again after another item draws its rows";
}

TEST_F(FolderLinkViewWindow, TheViewModeChosenInTheMenuIsKeptByTheFileManager)
{
    CFolderLinkView* view = ShowManager();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetShellView(), nullptr);
    EXPECT_TRUE(view->GetShellView()->InReportView());
    EXPECT_EQ(m_manager->GetViewMode(), FVM_DETAILS);
    m_manager->ClearModified();

    // View > Large Icons, chosen with the keys.
    const wxPoint at = view->GetShellView()->ClientToScreen(wxPoint(200, 200));
    int answer = -1;
    view->CallAfter([&] { answer = AttachmentsHost().folderViews.Get().ShowFolderMenu(m_manager, POINT{at.x, at.y}); });
    ASSERT_TRUE(RunStepsUntil({DialogStep(OwnPopupShown, "key Down"), "key Right",
                               DialogStep([] { return OwnPopupCount() >= 2; }, "key Return")},
                              [&] { return answer != -1; }));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(m_manager->GetViewMode(), FVM_ICON);
    EXPECT_TRUE(view->GetShellView()->HasFlag(wxLC_ICON));
    EXPECT_TRUE(m_manager->IsModified(false));
    RunEventsFor(300);

    // The next list made for the file manager starts in the stored mode.
    EXPECT_EQ(view->GetStoredSettings().viewMode, FVM_ICON);

    // A right-click beside the entries shows the menu too; the program's own entries go to the
    // main window: View, Refresh, Cut, Copy.
    CFolderListCtrl* list = view->GetShellView();
    const wxPoint below = list->ClientToScreen(wxPoint(list->GetClientSize().x - 20, list->GetClientSize().y - 20));
    std::vector<DialogStep> steps = ClickAtScreen(below, "click 3");
    steps.push_back(DialogStep(OwnPopupShown, "key Down"));
    steps.insert(steps.end(), {"key Down", "key Down", "key Down", "key Return"});
    ASSERT_TRUE(RunStepsUntil(steps, [&] { return !m_host.posted.empty(); }));
    EXPECT_EQ(m_host.posted, std::vector<int>{ID_EDIT_COPY});
}

TEST_F(FolderLinkViewWindow, AFileDroppedOnTheListIsCopiedIntoTheFolder)
{
    CFolderLinkView* view = ShowManager();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetShellView(), nullptr);
    const fs::path outside = m_scratch / "report.txt";
    std::ofstream(outside) << "quarterly";
    auto* other = new wxFrame(nullptr, wxID_ANY, "Files", wxPoint(900, 0), wxSize(120, 120));
    auto* source = new CFileDragSource(other, {outside.string()});
    source->SetSize(0, 0, 120, 120);
    other->Show();
    ASSERT_TRUE(WaitUntilPlaced(source));
    RunEventsFor(300);
    const wxPoint target = view->GetShellView()->ClientToScreen(wxPoint(150, 150));
    const std::string drag = DragGesture(source->ClientToScreen(wxPoint(60, 60)), target);
    ASSERT_TRUE(RunInputUntil("xdotool " + drag, [&] { return fs::exists(m_tree / "report.txt"); }));
    EXPECT_EQ(ReadAll(m_tree / "report.txt"), "quarterly");
    EXPECT_TRUE(fs::exists(outside)) << "copied, not moved";
    ASSERT_TRUE(RunEventsUntil([&] { return view->GetShellView()->FindEntry("report.txt") >= 0; }));
    other->Destroy();
}

TEST_F(FolderLinkViewWindow, AFileLinksWindowOpensItsFile)
{
    auto* link = new CFileLinkData;
    link->SetLayoutFlagsRaw(0);
    link->SetCaption("Letter");
    link->SetCaptionPosition(1);
    link->SetRectRaw(RECT{2, 2, 40, 20});
    link->SetPath((m_tree / "letter.txt").string());
    ASSERT_EQ(m_root->AppendChild(link), 0);
    auto* view = dynamic_cast<CFileLinkView*>(link->CreateView());
    ASSERT_NE(view, nullptr);
    RunEventsFor(100);
    wxCommandEvent open(wxEVT_MENU, CommandToWxId(ID_OPEN_ATTACHMENT));
    ASSERT_NE(view->GetClientWindow(), nullptr);
    view->GetClientWindow()->GetEventHandler()->ProcessEvent(open);
    EXPECT_EQ(WaitForOpened(1), (m_tree / "letter.txt").string() + "\n");
}

} // namespace
