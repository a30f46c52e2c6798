#pragma once
// Window tests of item views: the root answer of the application, the fixture that shows items
// in a window of their own, the view of an item, and a mouse drag made of real X input with the
// events handled between its steps.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/window.h>

#include "datafiles/FileData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "views/ItemFrame.h"
#include "support/WxTestLoop.h"
#include "views/ui/ElemView.h"
#include "support/ElementHosts.h"

class RootHost : public IElementHost
{
public:
    CTestRootFile root;
};

// A shown frame whose child window is the item views' workspace, with the item view hosts and
// the application's root answer (m_host, a Host with a `root` member) installed. SetUp registers
// its kinds and calls OpenItemWindow, then gives the root: a topic of its own (OpenRootTopic) or
// a new data file in a data folder of its own (OpenDataFolder, MakeRootFile). TearDown calls
// CloseItemWindow.
template <class Host>
class ItemWindowFixture : public testing::Test
{
protected:
    // The frame is titled name and the process id.
    void OpenItemWindow(const std::string& name, wxSize size, wxPoint at = wxPoint(0, 0))
    {
        InstallItemViewHosts();
        ElementsHost().application.Install(&m_host);
        m_frame = new wxFrame(nullptr, wxID_ANY, name + "-" + std::to_string(::getpid()), at, size);
        m_workspace = new wxWindow(m_frame, wxID_ANY);
        m_frame->Show();
        RunEventsFor(200);
        CElementView::SetWorkspaceWindow(m_workspace);
    }
    // An empty topic as the root, with its view.
    void OpenRootTopic()
    {
        m_root = new CCollectionData;
        m_host.root = m_root;
        ASSERT_NE(m_root->CreateView(), nullptr);
    }
    // An empty folder under the test's temporary one as the data folder.
    void OpenDataFolder(const std::string& stem)
    {
        m_folder = std::filesystem::path(testing::TempDir()) / (stem + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        SetDataFolder(m_folder.string() + "/");
    }
    // A new data file named "Root" as the root, its windows not kept tiled; not shown yet.
    void MakeRootFile(const std::string& fileName)
    {
        m_file = std::make_unique<CFileData>();
        m_file->SetCaption("Root");
        ASSERT_EQ(m_file->CreateNew(true, fileName), 0);
        m_file->SetDisplayState(m_file->GetDisplayState() & ~CCollectionData::DS_KEEP_TILED);
        m_host.root = m_file.get();
    }
    // Closes the root file, deletes the root topic, destroys the frame (handling events for
    // settleMs after it), takes back the hosts and removes the folder.
    void CloseItemWindow(int settleMs = 50)
    {
        if (m_file) {
            m_file->CloseView(3);
            m_file->Close(false);
        }
        m_file.reset();
        CElementData::CurrentElement = nullptr;
        delete m_root;
        m_root = nullptr;
        CElementView::SetWorkspaceWindow(nullptr);
        if (m_frame)
            m_frame->Destroy();
        m_frame = nullptr;
        RunEventsFor(settleMs);
        ElementsHost().views.Uninstall();
        ElementsHost().application.Uninstall();
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    Host m_host;
    wxFrame* m_frame = nullptr;
    wxWindow* m_workspace = nullptr;
    CCollectionData* m_root = nullptr;
    std::unique_ptr<CFileData> m_file;
    std::filesystem::path m_folder;
};

using ItemWindowTest = ItemWindowFixture<RootHost>;

// Saves a picture of the whole display as PNG; false when it could not.
bool SaveScreenPng(const std::string& path);

// An expanded topic with a window of its own at the rectangle (when nested windows are on), its
// caption on top.
inline CCollectionData* FramedTopic(const std::string& caption, RECT rect)
{
    auto* topic = new CCollectionData;
    topic->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    topic->SetCaption(caption);
    topic->SetCaptionPosition(1);
    topic->SetRectRaw(rect);
    topic->SetExpanded(true);
    return topic;
}

inline CElementView* ViewOf(CElementData* e) { return static_cast<CElementView*>(e->GetView()); }

// A point on the caption bar of an item's window, in the window's coordinates; (-1, -1) when
// the window shows no caption.
inline wxPoint CaptionPoint(CElementView* view)
{
    const int x = view->GetSize().x / 2;
    for (int y = 0; y < view->GetSize().y; ++y)
        if (view->HitTestAt(wxPoint(x, y)) == Hit::Caption)
            return wxPoint(x, y);
    return wxPoint(-1, -1);
}

// Presses the left button at a point of the window, moves the pointer by steps and releases
// it, letting the window handle its events between the steps as it would while a person drags.
inline bool Drag(wxWindow* window, wxPoint from, wxPoint by)
{
    const wxPoint start = window->ClientToScreen(from);
    const auto at = [](wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    if (!XDoTool("mousemove " + at(start)))
        return false;
    RunEventsFor(100);
    if (!XDoTool("mousedown 1"))
        return false;
    RunEventsFor(100);
    for (int i = 1; i <= 4; ++i) {
        if (!XDoTool("mousemove " + at(start + wxPoint(by.x * i / 4, by.y * i / 4))))
            return false;
        RunEventsFor(60);
    }
    const bool released = XDoTool("mouseup 1");
    RunEventsFor(100);
    return released;
}
