// Item windows stacked one on another: the covered ones stay unpainted while the top one
// repaints, and paint again once a move of the top one shows a part of them.
#include <gtest/gtest.h>

#include <map>

#include <wx/dcclient.h>

#include "document/DocData.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

namespace {

class CoveredViewWindow : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        RegisterDocumentModel();
        OpenItemWindow("kv-covered-views", wxSize(700, 500));
        OpenRootTopic();
        // Bottom, middle and top at one rectangle, each in a colour of its own.
        const int colours[] = {9, 13, 10};
        for (int i = 0; i < 3; ++i) {
            auto* note = new CDocData;
            note->SetLayoutFlagsRaw(0);
            note->SetCaption("Note " + std::to_string(i));
            note->SetCaptionPosition(1);
            note->SetRectRaw(RECT{4, 2, 40, 16});
            note->SetBackgroundColor(colours[i]);
            ASSERT_EQ(m_root->AppendChild(note), 0);
            ASSERT_NE(note->CreateView(), nullptr);
            m_notes[i] = note;
        }
        for (CDocData* note : m_notes) {
            CElementView* view = ViewOf(note);
            ASSERT_TRUE(CElementView::IsLiveView(view));
            const auto count = [this, view](wxPaintEvent& event) {
                ++m_paints[view];
                event.Skip();
            };
            view->Bind(wxEVT_PAINT, count);
            if (wxWindow* editor = static_cast<CDocElementView*>(view)->GetDocView())
                editor->Bind(wxEVT_PAINT, count);
        }
        ASSERT_TRUE(RunEventsUntil([this] { return m_paints[Top()] > 0; }));
        ASSERT_TRUE(WaitForUiQuiet());
    }
    void TearDown() override { CloseItemWindow(); }

    CElementView* Bottom() { return ViewOf(m_notes[0]); }
    CElementView* Middle() { return ViewOf(m_notes[1]); }
    CElementView* Top() { return ViewOf(m_notes[2]); }
    static wxColour ColourOf(CDocData* note)
    {
        const uint32_t c = note->GetBackgroundColor();
        return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // The colour on the screen at a point of the view.
    static wxColour PixelAt(CElementView* view, wxPoint at)
    {
        const wxPoint screen = view->ClientToScreen(at);
        const wxImage image = CaptureScreen(wxRect(screen, wxSize(1, 1)));
        return image.IsOk() ? wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)) : wxColour();
    }

    CDocData* m_notes[3] = {};
    std::map<CElementView*, int> m_paints;
};

TEST_F(CoveredViewWindow, ARefreshOfTheTopWindowPaintsNoneOfTheWindowsItCovers)
{
    ASSERT_EQ(Top()->GetRect(), Bottom()->GetRect());
    EXPECT_TRUE(Bottom()->IsCoveredOff());
    EXPECT_TRUE(Middle()->IsCoveredOff());
    EXPECT_FALSE(Top()->IsCoveredOff());
    // Still shown as far as the program is concerned.
    EXPECT_TRUE(Bottom()->IsShown());
    m_paints.clear();
    for (int round = 1; round <= 3; ++round) {
        Top()->Refresh();
        ASSERT_TRUE(RunEventsUntil([&] { return m_paints[Top()] >= round; }));
    }
    ASSERT_TRUE(WaitForUiQuiet());
    EXPECT_EQ(m_paints[Middle()], 0);
    EXPECT_EQ(m_paints[Bottom()], 0);
}

TEST_F(CoveredViewWindow, MovingTheTopWindowShowsAndPaintsTheOneUnderIt)
{
    ASSERT_NE(ColourOf(m_notes[1]), ColourOf(m_notes[2]));
    const wxPoint inside(20, Top()->GetSize().y - 12);
    EXPECT_EQ(PixelAt(Middle(), inside), ColourOf(m_notes[2]));
    m_paints.clear();
    const int unitX = m_notes[2]->GetUnitX();
    const wxPoint caption = CaptionPoint(Top());
    ASSERT_NE(caption, wxPoint(-1, -1));
    ASSERT_TRUE(Drag(Top(), caption, wxPoint(12 * unitX, 0)));
    ASSERT_TRUE(RunEventsUntil([&] { return Top()->GetPosition().x > Middle()->GetPosition().x; }));
    ASSERT_TRUE(RunEventsUntil([&] { return m_paints[Middle()] > 0; }));
    ASSERT_TRUE(WaitForUiQuiet());
    EXPECT_FALSE(Middle()->IsCoveredOff());
    // The middle one shows where the top one was, the bottom one stays covered by it.
    EXPECT_TRUE(RunEventsUntil([&] { return PixelAt(Middle(), inside) == ColourOf(m_notes[1]); }));
    EXPECT_TRUE(Bottom()->IsCoveredOff());
    EXPECT_EQ(m_paints[Bottom()], 0);
    // The top one stays on top where the two still overlap.
    const wxPoint overlap = Top()->GetPosition() - Middle()->GetPosition() + wxPoint(20, inside.y);
    EXPECT_EQ(PixelAt(Middle(), overlap), ColourOf(m_notes[2]));
    SaveWindowIfAsked(m_frame, "KV_SHOT");

    // Closing the top one shows the middle one whole, still above the bottom one.
    m_notes[2]->CloseView(3);
    ASSERT_TRUE(RunEventsUntil([&] { return PixelAt(Middle(), overlap) == ColourOf(m_notes[1]); }));
    EXPECT_TRUE(Bottom()->IsCoveredOff());
}

TEST_F(CoveredViewWindow, RaisingTheBottomWindowPaintsItOnTopAndCoversTheOthers)
{
    const wxPoint inside(20, Top()->GetSize().y - 12);
    m_paints.clear();
    Bottom()->Raise();
    ASSERT_TRUE(RunEventsUntil([&] { return m_paints[Bottom()] > 0; }));
    EXPECT_TRUE(RunEventsUntil([&] { return PixelAt(Bottom(), inside) == ColourOf(m_notes[0]); }));
    EXPECT_FALSE(Bottom()->IsCoveredOff());
    EXPECT_TRUE(Middle()->IsCoveredOff());
    EXPECT_TRUE(Top()->IsCoveredOff());
    EXPECT_TRUE(Top()->IsShown());
}

} // namespace
