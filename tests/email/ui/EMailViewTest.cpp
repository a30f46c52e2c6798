// The e-mail's window under a display: its field windows put back when they move by themselves,
// the body following the window's height, a closed field window forgotten, and the recipient
// captions linked only while the e-mail may change.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

#include "app/AppSettings.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "email/HeaderVisibility.h"
#include "email/MailText.h"
#include "email/ui/EMailView.h"
#include "forms/FieldData.h"
#include "forms/FormsInstall.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

namespace {

// Opens a real e-mail with its fields in a window and waits until the layout has settled, so that
// the tests can take positions at once and compare later ones with them.
class EMailViewTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        RegisterForms();
        InstallEMail();
        OpenItemWindow("kv-emailview", wxSize(700, 520));
        InstallFormsWindows();
        InstallEMailWindows();
        OpenRootTopic();
        // One test changes this setting, so it is kept here and put back in TearDown.
        m_editSent = theAppSettings.editSentAndReceived;
        // The header flags are shared and one test hides Cc; showing all of them here makes each
        // test independent of the order they run in.
        NewEMailHeaders().ShowAll();
        mail = new CEMailData;
        ASSERT_GE(m_root->AppendChild(mail), 0);
        mail->CreateStandardFields(false);
        SetFieldTextByCaption(mail, "Subject", "Plans");
        mail->MakeCurrent(false, false, 0);
        view = dynamic_cast<CEMailView*>(mail->CreateView());
        ASSERT_NE(view, nullptr) << "an e-mail opens in the e-mail view";
        // Field windows arrive while events are handled, so the view is updated repeatedly until
        // it holds as many windows as the e-mail has children. The short run of events after it
        // lets pending moves finish.
        ASSERT_TRUE(RunEventsUntil([this] {
            view->OnUpdateView(0);
            return CountWindows() == mail->GetChildCount();
        })) << "the field windows were not collected";
        RunEventsFor(100);
    }
    void TearDown() override
    {
        theAppSettings.editSentAndReceived = m_editSent;
        CloseItemWindow();
    }

    // Null entries in the collection are skipped, so the count is of windows that really exist.
    int CountWindows() const
    {
        int count = 0;
        for (CElementView* window : view->GetFieldWindows())
            count += window != nullptr;
        return count;
    }
    // Gives null both for a missing field and for a field without a window. The pointer is looked
    // up afresh on each call, as a window may have been closed and made again since.
    CElementView* WindowOf(const char* caption)
    {
        CElementData* field = mail->FindChildByCaption(caption, 0, 1, true);
        return field ? static_cast<CElementView*>(field->GetView()) : nullptr;
    }
    // The body's window bottom and the child area's height.
    int BodyGap()
    {
        // GetBottom is the last row inside the rectangle, hence the extra 1: a body at y 100 and
        // 300 high ends at row 399, and in an area 400 high the gap is 400 - 399 - 1 = 0. The body
        // must have a window.
        CElementView* body = WindowOf("Message");
        return view->GetChildArea()->GetClientSize().y - body->GetRect().GetBottom() - 1;
    }

    CEMailData* mail = nullptr;
    CEMailView* view = nullptr;

private:
    int m_editSent = 1;
};

TEST_F(EMailViewTest, AFieldWindowThatMovesByItselfGoesBackAndTheItemKeepsItsRectangle)
{
    CElementView* subject = WindowOf("Subject");
    ASSERT_NE(subject, nullptr);
    // Two rectangles are kept, that of the window on screen and the one stored in the item: the
    // first has to come back after the move, and the second must not change at all.
    const wxRect placed = subject->GetRect();
    const RECT stored = mail->FindChildByCaption("Subject", 0, 1, true)->GetRect();

    // Moves the window directly, past the view, to a place and size that differ from its laid-out
    // ones.
    subject->SetSize(300, 300, 120, 60);
    ASSERT_TRUE(RunEventsUntil([&] { return subject->GetRect() == placed; })) << "the field stayed where it was moved";
    EXPECT_EQ(CRect(mail->FindChildByCaption("Subject", 0, 1, true)->GetRect()), CRect(stored));
}

TEST_F(EMailViewTest, TheBodyFollowsTheWindowHeightAndHeaderRowsStay)
{
    EXPECT_EQ(BodyGap(), 0);
    const wxRect to = WindowOf("To")->GetRect();
    // One height is below and one above the 520 asked for at the start, so the body has to shrink
    // and then grow.
    for (int height : {420, 620}) {
        m_frame->SetClientSize(700, height);
        ASSERT_TRUE(RunEventsUntil([&] {
            // The conditions on the area and on the body's height rule out a half-finished layout,
            // in which a collapsed body could also show a gap of 0.
            return view->GetChildArea()->GetClientSize().y > 0 && BodyGap() == 0 &&
                   WindowOf("Message")->GetRect().height > 50;
        })) << height;
        EXPECT_EQ(WindowOf("To")->GetRect().GetTopLeft(), to.GetTopLeft()) << height;
    }
}

TEST_F(EMailViewTest, AClosedFieldWindowIsForgottenAndTheOthersCloseTheGap)
{
    CElementView* cc = WindowOf("Cc");
    CElementView* bcc = WindowOf("Bcc");
    ASSERT_NE(cc, nullptr);
    ASSERT_NE(bcc, nullptr);
    // Taken now because `cc` must not be used once its window is closed.
    const int ccTop = cc->GetRect().y;

    // Cc sits above Bcc (the later child higher up): with Cc gone, Bcc rises to its row.
    ASSERT_LT(ccTop, bcc->GetRect().y);
    // Hidden before it is closed; otherwise the next update of the view would find a shown header
    // without a window and could make one for it again.
    NewEMailHeaders().SetShown(3, false);
    mail->FindChildByCaption("Cc", 0, 1, true)->CloseView(0);
    // The whole collection is emptied, not just the entry for Cc, and the updates in the loop
    // below gather the remaining windows anew.
    EXPECT_TRUE(view->GetFieldWindows().empty()) << "no closed window stays collected";
    // Bcc is looked up by caption each time instead of through `bcc`, and tested for null first,
    // as it may have no window while the rows are being laid out again.
    ASSERT_TRUE(RunEventsUntil([&] {
        view->OnUpdateView(0);
        return WindowOf("Bcc") && WindowOf("Bcc")->GetRect().y == ccTop;
    })) << "the rows below the closed one did not move up";
    EXPECT_EQ(WindowOf("Cc"), nullptr) << "a hidden header gets no window";

}

TEST_F(EMailViewTest, RecipientCaptionsLinkOnlyWhileTheEMailMayChange)
{
    const auto command = [this](const char* caption) {
        return mail->FindChildByCaption(caption, 0, 1, true)->GetCaptionCommand();
    };
    // The three recipient captions carry command 919; 0 means a caption without a link.
    EXPECT_EQ(command("To"), 919);
    EXPECT_EQ(command("Cc"), 919);
    EXPECT_EQ(command("Bcc"), 919);
    EXPECT_EQ(command("Subject"), 0);

    // The setting and the two flags together make the e-mail read-only. CanEdit confirms this
    // before the captions are judged, and the update of the view is what applies it to them.
    theAppSettings.editSentAndReceived = 0;
    mail->SetFlag(CEMailData::EF_SENT | CEMailData::EF_EDIT_PROTECTED, true);
    ASSERT_FALSE(mail->CanEdit(nullptr, false));
    view->OnUpdateView(0);
    EXPECT_EQ(command("To"), 0) << "a sent e-mail's captions are plain again";
    EXPECT_EQ(command("Bcc"), 0);
}

// A received message whose field lost the characters of a name or subject (stored as "?") shows
// them from the raw header; the field keeps its text, a field that holds them shows its own,
// and a message the user chose to change shows what its fields hold.
TEST_F(EMailViewTest, AReceivedFieldThatLostCharactersShowsTheRawHeader)
{
    struct Case
    {
        const char* header;
        const char* field;
        std::u16string name;
    };
    // The stored fields have one "?" for each lost character: seven and five in the first row,
    // matching the two words of the expected name, and four in the second.
    const Case cases[] = {
        {"From: =?UTF-8?B?zpPOuc+Oz4HOs86/z4IgzqDOsc+AzqzPgg==?= <g@example.gr>", "??????? ????? <g@example.gr>",
         u"\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 \u03A0\u03B1\u03C0\u03AC\u03C2"},
        {"From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <taro@example.jp>", "???? <taro@example.jp>", u"\u5C71\u7530\u592A\u90CE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        auto* received = new CEMailData;
        ASSERT_GE(m_root->AppendChild(received), 0);
        received->CreateStandardFields(true);
        received->SetFlag(CEMailData::EF_RECEIVED | CEMailData::EF_EDIT_PROTECTED, true);
        // Set before the view is created, and with the same plain subject as the field, so that
        // From is the only one of the two with something to recover.
        received->SetRawHeader(std::string(c.header) + "\r\nSubject: Plans\r\n");
        SetFieldTextByCaption(received, "From", c.field);
        SetFieldTextByCaption(received, "Subject", "Plans");
        received->MakeCurrent(false, false, 0);
        auto* mailView = dynamic_cast<CEMailView*>(received->CreateView());
        ASSERT_NE(mailView, nullptr);
        CElementData* from = received->FindChildByCaption("From", 0, 1, true);
        CElementData* subject = received->FindChildByCaption("Subject", 0, 1, true);
        ASSERT_TRUE(from && subject);
        const auto windowOf = [](CElementData* field) { return dynamic_cast<CDocElementView*>(field->GetView()); };
        // The window is tested before it is asked for its text, since early rounds may come before
        // it exists.
        ASSERT_TRUE(RunEventsUntil([&] {
            mailView->OnUpdateView(0);
            return windowOf(from) && windowOf(from)->GetTextInPlace();
        })) << "the From field shows its own text";
        const std::u16string shown = DisplayCharacters(windowOf(from)->GetTextInPlace()->GetTextRef(), false);
        // A search is used instead of a comparison because the shown text also holds the address.
        EXPECT_NE(shown.find(c.name), std::u16string::npos);
        EXPECT_NE(shown.find(u"<"), std::u16string::npos) << "the address stays";
        // The stored text ends with the character 0x17, which is added here to compare the whole
        // of it: the recovered name is for display and must not reach the item.
        EXPECT_EQ(from->AsDocument()->GetTextRef(), std::string(c.field) + '\x17') << "the field keeps its text";
        ASSERT_NE(windowOf(subject), nullptr);
        // A null text in place means that the window shows the field's own text.
        EXPECT_EQ(windowOf(subject)->GetTextInPlace(), nullptr) << "a field that holds its text shows it";

        // Removing the protection is the single change, so it alone accounts for the recovered
        // text going away on the next update.
        received->SetFlag(CEMailData::EF_EDIT_PROTECTED, false);
        mailView->OnUpdateView(0);
        EXPECT_EQ(windowOf(from)->GetTextInPlace(), nullptr) << "a message being changed shows its fields";
        // Closes this message's window and lets the events it causes run before the next case
        // builds another.
        received->CloseView(0);
        RunEventsFor(50);
    }
}

} // namespace
