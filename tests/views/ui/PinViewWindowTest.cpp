// The pin-up frame in a real window under X: its item toolbar across the top with the view
// below it and the height rule, commands offered to the main window first, the item's flags
// following minimise and maximise, the frame's taskbar hint, edit mode following the frame's
// activation, and a list inside the view making the view active.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/panel.h>

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "foundation/ui/ToolTipListBox.h"
#include "platform/Registry.h"
#include "platform/ui/WxCommandId.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"
#include "views/ui/PinView.h"

namespace {

constexpr int kCommand = 1145; // Increase Font Size, a note's own command
constexpr int kSelectorPane = 1, kItemPane = 2;

// A toolbar of a set height across its owner.
class FakeToolbar final : public IPinToolbar
{
public:
    explicit FakeToolbar(int& height) : m_height(height) {}
    ~FakeToolbar() override
    {
        if (m_panel)
            m_panel->Destroy();
    }
    bool Shows(int typeCode, int parts) const override { return m_panel && typeCode == m_type && parts == m_parts; }
    void Update(CElementData* item, wxWindow* owner, int left, int top, int right) override
    {
        if (!m_panel)
            m_panel = new wxPanel(owner, wxID_ANY);
        m_type = item->GetTypeCode();
        m_parts = item->GetItemToolbarFlags();
        m_panel->SetSize(left, top, right - left, m_height);
    }
    wxRect GetRect() const override { return m_panel ? m_panel->GetRect() : wxRect(); }
    wxWindow* FindBox(int) const override { return nullptr; }

private:
    int& m_height;
    wxPanel* m_panel = nullptr;
    int m_type = 0, m_parts = 0;
};

class FakePinHost final : public IPinWindowHost
{
public:
    std::unique_ptr<IPinToolbar> CreateItemToolbar() override { return std::make_unique<FakeToolbar>(height); }
    bool RouteToMainWindow(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && WxIdToCommand(event.GetId()) == kCommand) {
            ++offered;
            return mainHandles;
        }
        return false;
    }
    bool ShowsPinUpsInTaskbar() override { return taskbar; }
    CElementData* SelectorLineItem() override { return line; }

    int height = 24;
    int offered = 0;
    bool mainHandles = true;
    bool taskbar = false;
    CElementData* line = nullptr;
};

class PinViewWindow : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterDataFileKinds();
        OpenDataFolder("kv_pinview");
        SetRegistryStorePath((m_folder / "registry").string());
        OpenItemWindow("kv-pin-views", wxSize(800, 560));
        m_previous = PinWindowHost().Install(&m_host);
    }
    void TearDown() override
    {
        PinWindowHost().Install(m_previous);
        CloseItemWindow();
        SetRegistryStorePath(std::string());
    }

    // A framed note pinned up in a frame of its own.
    CElementView* PinnedNote(const std::string& caption)
    {
        MakeRootFile("pins.kvb");
        m_note = new CDocData;
        m_note->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
        m_note->SetCaption(caption);
        m_note->SetCaptionPosition(1);
        m_note->SetRectRaw(RECT{4, 3, 60, 40});
        m_note->SetStateBits(State::OperationsAllowed, true);
        EXPECT_EQ(m_file->AppendChild(m_note), 0);
        m_note->MakeCurrent(false, false, 0);
        auto* root = dynamic_cast<CCollectionView*>(m_file->CreateView());
        EXPECT_NE(root, nullptr);
        if (root)
            root->UpdateLayout();
        m_note->TogglePinup();
        CElementView* view = m_note->IsPinnedUp() ? static_cast<CElementView*>(m_note->GetView()) : nullptr;
        if (!view || !view->GetPinView())
            return nullptr;
        CPinView* frame = view->GetPinView();
        EXPECT_TRUE(RunEventsUntil([frame] { return frame->IsShownOnScreen(); }));
        return view;
    }
    void Unpin()
    {
        if (m_note && m_note->IsPinnedUp())
            m_note->TogglePinup();
        RunEventsUntil([this] { return !m_note->IsPinnedUp(); });
    }

    FakePinHost m_host;
    IPinWindowHost* m_previous = nullptr;
    CDocData* m_note = nullptr;
};

TEST_F(PinViewWindow, TheToolbarSitsAtTheTopAndTheViewFollowsItsHeightRule)
{
    CElementView* view = PinnedNote("Toolbar");
    ASSERT_NE(view, nullptr);
    CPinView* frame = view->GetPinView();
    ASSERT_NE(frame->GetItemToolBar(), nullptr) << "a note asks for an item toolbar";
    EXPECT_EQ(frame->GetToolBarItem(), m_note);
    ASSERT_TRUE(RunEventsUntil([&] { return view->GetRect().y == 24; })) << view->GetRect().y;
    EXPECT_EQ(view->GetRect().height, frame->GetClientSize().y - 24);

    // Two rows after a resize: the stored height grows and the view moves down.
    m_host.height = 48;
    frame->SetSize(frame->GetSize() + wxSize(-10, 0));
    EXPECT_TRUE(RunEventsUntil([&] { return view->GetRect().y == 48; })) << view->GetRect().y;
    // Within half the height and the same width: the view stays where it is.
    m_host.height = 40;
    frame->SetSize(frame->GetSize() + wxSize(0, 20));
    ASSERT_TRUE(RunEventsUntil([&] { return view->GetRect().height == frame->GetClientSize().y - 48; }));
    EXPECT_EQ(frame->GetToolBarHeight(), 48);
    Unpin();
}

TEST_F(PinViewWindow, ACommandGoesToTheMainWindowFirstAndToTheItemWhenItDeclines)
{
    CElementView* view = PinnedNote("Routing");
    ASSERT_NE(view, nullptr);
    CPinView* frame = view->GetPinView();
    int byView = 0;
    view->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++byView; }, CommandToWxId(kCommand));
    const auto send = [&] {
        wxCommandEvent command(wxEVT_MENU, CommandToWxId(kCommand));
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    };
    send();
    EXPECT_EQ(m_host.offered, 1);
    EXPECT_EQ(byView, 0) << "the main window took it";
    m_host.mainHandles = false;
    send();
    EXPECT_EQ(m_host.offered, 2);
    EXPECT_EQ(byView, 1) << "the pinned item's view took what the main window declined";
    Unpin();
}

TEST_F(PinViewWindow, MinimiseAndMaximiseSetTheItemsFlags)
{
    CElementView* view = PinnedNote("Flags");
    ASSERT_NE(view, nullptr);
    CPinView* frame = view->GetPinView();
    frame->Maximize(true);
    ASSERT_TRUE(RunEventsUntil([&] { return m_note->IsFrameMaximized(); })) << "maximised";
    EXPECT_FALSE(m_note->IsPinupRolledUp());
    frame->Maximize(false);
    ASSERT_TRUE(RunEventsUntil([&] { return !m_note->IsFrameMaximized() && !frame->IsMaximized(); })) << "restored";
    frame->Iconize(true);
    ASSERT_TRUE(RunEventsUntil([&] { return m_note->IsPinupRolledUp(); })) << "minimised";
    EXPECT_FALSE(m_note->IsFrameMaximized());
    frame->Iconize(false);
    frame->Raise();
    EXPECT_TRUE(RunEventsUntil([&] { return !m_note->IsPinupRolledUp(); })) << "restored from minimised";
    Unpin();
}

TEST_F(PinViewWindow, TheTaskbarSwitchMovesTheViewIntoAFrameWithOrWithoutItsButton)
{
    CElementView* view = PinnedNote("Taskbar");
    ASSERT_NE(view, nullptr);
    const auto skipsTaskbar = [](wxFrame* frame) { return frame->HasFlag(wxFRAME_NO_TASKBAR); };
    EXPECT_TRUE(skipsTaskbar(view->GetPinView()));
    CPinView* old = view->GetPinView();
    view->SetPinFrameInTaskbar(true);
    CPinView* frame = view->GetPinView();
    ASSERT_NE(frame, old);
    EXPECT_FALSE(skipsTaskbar(frame));
    EXPECT_EQ(view->GetParent(), frame);
    EXPECT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && view->GetRect().y == 24; }));
    EXPECT_EQ(frame->GetTitle(), "Taskbar");
    view->SetPinFrameInTaskbar(false);
    EXPECT_TRUE(skipsTaskbar(view->GetPinView()));
    Unpin();
}

TEST_F(PinViewWindow, LeavingAFramedPinUpForTheMainWindowEndsItsEditing)
{
    m_host.taskbar = true;
    CElementView* view = PinnedNote("Editing");
    ASSERT_NE(view, nullptr);
    CPinView* frame = view->GetPinView();
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && IsPlacedByWindowManager(frame->GetHandle()); }));
    auto* line = new CDocData;
    line->SetCaption("Selector line");
    ASSERT_GE(m_file->AppendChild(line), 0);
    m_host.line = line;
    IElementHost& host = ElementsHost().application.Get();
    const auto clickAt = [](wxPoint at) {
        return XDoTool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };

    // Activated, the framed note takes edit mode.
    ASSERT_TRUE(clickAt(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, frame->GetClientSize().y / 2))));
    ASSERT_TRUE(RunEventsUntil([&] {
        return frame->IsActive() && CElementData::CurrentElement == m_note && host.GetActivePane() == kItemPane;
    })) << "the frame took edit mode";

    // The main window taking the activation ends it, and the selector's line becomes current.
    // On the main window's title bar, where no window of the program handles the click.
    const wxPoint outside(m_frame->GetScreenRect().GetRight() - 60, m_frame->GetScreenRect().GetTop() + 8);
    ASSERT_FALSE(frame->GetScreenRect().Contains(outside));
    ASSERT_TRUE(clickAt(outside));
    EXPECT_TRUE(RunEventsUntil([&] { return m_frame->IsActive() && CElementData::CurrentElement == line; }))
        << "current: " << (CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : "none");
    EXPECT_EQ(host.GetActivePane(), kSelectorPane);
    EXPECT_TRUE(m_note->IsPinnedUp());
    m_host.line = nullptr;
    Unpin();
}

// A click into the main window's item area takes the activation from a framed pin-up: the
// pin-up's editing ends and the item clicked is current, not the selector's line.
TEST_F(PinViewWindow, AClickIntoTheMainWindowsItemAreaMakesTheItemThereCurrent)
{
    m_host.taskbar = true;
    CElementView* view = PinnedNote("Editing");
    ASSERT_NE(view, nullptr);
    CPinView* frame = view->GetPinView();
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen() && IsPlacedByWindowManager(frame->GetHandle()); }));
    auto* line = new CDocData;
    line->SetCaption("Selector line");
    ASSERT_GE(m_file->AppendChild(line), 0);
    m_host.line = line;
    const auto clickAt = [](wxPoint at) {
        return XDoTool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };
    // The click's release as the pin-up's windows see it: a press they still hold would take
    // the next click too.
    auto releases = std::make_shared<int>(0);
    std::function<void(wxWindow*)> watch = [&](wxWindow* window) {
        window->Bind(wxEVT_LEFT_UP, [releases](wxMouseEvent& e) {
            ++*releases;
            e.Skip();
        });
        for (wxWindow* child : window->GetChildren())
            watch(child);
    };
    watch(frame);
    ASSERT_TRUE(clickAt(frame->ClientToScreen(wxPoint(frame->GetClientSize().x / 2, frame->GetClientSize().y / 2))));
    ASSERT_TRUE(RunEventsUntil([&] {
        return frame->IsActive() && CElementData::CurrentElement == m_note && *releases > 0 && !wxWindow::GetCapture();
    }));

    // The data file's own area in the main window, beside the pin-up.
    auto* rootView = static_cast<CElementView*>(m_file->GetView());
    ASSERT_NE(rootView, nullptr);
    const wxRect area = rootView->GetScreenRect();
    // A corner of it that no child's view covers.
    const auto viewAt = [](wxPoint at) {
        for (wxWindow* window = wxFindWindowAtPoint(at); window; window = window->GetParent())
            if (auto* found = dynamic_cast<CElementView*>(window))
                return found;
        return static_cast<CElementView*>(nullptr);
    };
    wxPoint inside;
    for (const wxPoint corner : {wxPoint(area.x + 10, area.GetBottom() - 10), wxPoint(area.GetRight() - 10, area.GetBottom() - 10),
                                 wxPoint(area.GetRight() - 10, area.y + 10), wxPoint(area.x + 10, area.y + 10)})
        if (!frame->GetScreenRect().Contains(corner) && viewAt(corner) == rootView) {
            inside = corner;
            break;
        }
    ASSERT_NE(inside, wxPoint()) << "every corner of the data file's view is covered";
    // The pointer first rests there until the data file's area sees it, so that the press
    // goes to it and not to a window below that the toolkit has not yet covered.
    wxWindow* under = wxFindWindowAtPoint(inside);
    auto seen = std::make_shared<bool>(false);
    under->Bind(wxEVT_MOTION, [seen](wxMouseEvent& e) {
        *seen = true;
        e.Skip();
    });
    for (int step = 0; step < 20 && !*seen; ++step) {
        ASSERT_TRUE(XDoTool("mousemove " + std::to_string(inside.x + step % 2) + " " + std::to_string(inside.y)));
        RunEventsUntil([seen] { return *seen; }, 250);
    }
    ASSERT_TRUE(*seen) << "the data file's area never saw the pointer";
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_TRUE(RunEventsUntil([&] {
        return m_frame->IsActive() && !frame->IsActive() && CElementData::CurrentElement == m_file.get();
    })) << "current: " << (CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : "none");
    // What the pin-up's leaving queued runs before a call queued now.
    auto drained = std::make_shared<bool>(false);
    frame->CallAfter([drained] { *drained = true; });
    ASSERT_TRUE(RunEventsUntil([drained] { return *drained; }));
    EXPECT_EQ(CElementData::CurrentElement, m_file.get())
        << "current: " << (CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : "none");
    EXPECT_FALSE(frame->IsActive());
    EXPECT_TRUE(m_note->IsPinnedUp());
    m_host.line = nullptr;
    Unpin();
}

TEST_F(PinViewWindow, ARightOrDoubleClickInAListInsideTheViewMakesItsItemCurrent)
{
    CElementView* view = PinnedNote("With a list");
    ASSERT_NE(view, nullptr);
    auto* other = new CDocData;
    other->SetCaption("Elsewhere");
    ASSERT_GE(m_file->AppendChild(other), 0);
    auto* list = new CTitleTipListBox(view, wxID_ANY, wxPoint(0, 0), wxSize(120, 60));
    list->Append("a line");
    ASSERT_TRUE(RunEventsUntil([&] { return list->IsShownOnScreen(); }));
    // The clicks as the list receives them (the note's editor lies over the view's own area).
    for (const wxEventType type : {wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
        other->MakeCurrent(false, false, 0);
        view->SetActiveMark(false);
        ASSERT_EQ(CElementData::CurrentElement, other);
        wxMouseEvent click(type);
        click.SetEventObject(list);
        click.SetPosition(wxPoint(20, 10));
        list->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(CElementData::CurrentElement, m_note) << type;
        EXPECT_TRUE(view->HasActiveMark()) << type;
    }
    // A left click is the list's own.
    other->MakeCurrent(false, false, 0);
    wxMouseEvent left(wxEVT_LEFT_DOWN);
    left.SetEventObject(list);
    left.SetPosition(wxPoint(20, 10));
    list->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(CElementData::CurrentElement, other);
    list->Destroy();
    Unpin();
}

} // namespace
