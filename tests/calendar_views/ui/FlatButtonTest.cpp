// The flat button's size rule and its edge while latched.

#include "foundation/ui/FlatButton.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "calendar_views/ui/DateWnd.h"
#include "support/WxTestLoop.h"

namespace {

TEST(FlatButtonTest, IdealSizeLeavesTheGapOnlyBetweenPictureAndCaption)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Buttons");
    auto* pictureOnly = new CFlatButton;
    ASSERT_TRUE(pictureOnly->Create(frame, 1369, wxRect(0, 0, 30, 30)));
    pictureOnly->SetImageList(DateWndImages(), 10);
    auto* both = new CFlatButton;
    ASSERT_TRUE(both->Create(frame, 1378, wxRect(0, 40, 80, 30), "Today"));
    both->SetImageList(DateWndImages(), 17);
    auto* captionOnly = new CFlatButton;
    ASSERT_TRUE(captionOnly->Create(frame, 1379, wxRect(0, 80, 80, 30), "Today"));

    EXPECT_EQ(pictureOnly->GetIdealSize(), wxSize(16 + 6, 16 + 6));
    EXPECT_EQ(both->GetIdealSize().x - captionOnly->GetIdealSize().x, 16 + 8);
    EXPECT_EQ(both->GetIdealSize().y, std::max(16, captionOnly->GetIdealSize().y - 6) + 6);
    captionOnly->SetBitmaps(nullptr, nullptr);
    EXPECT_EQ(captionOnly->PictureKind(), 0);
    frame->Destroy();
    RunEventsFor(50);
}

} // namespace
