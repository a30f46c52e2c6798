// The delivery confirmation question under X: each of its four answers by a real click or key,
// and the two answers for the sender disabled when no delivery or filter keeps a rule.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "email/ui/AskDeliveryConfirmationDlg.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"

namespace {

// Only the flag varies between the tests. The text has two line breaks, so the comparison with the
// label also covers a question of several lines.
CDeliveryConfirmationQuestion Question(bool noTarget)
{
    CDeliveryConfirmationQuestion question;
    question.text = "Sender Ann <ann@example.org> of message Plan\nasks about delivery confirmation\n"
                    "Do you want to send it?";
    question.noTarget = noTarget;
    return question;
}

struct CAnswerCase
{
    int button; // 0: Escape
    ConfirmationAnswer answer;
};

TEST(AskDeliveryConfirmationDlg, EachButtonGivesItsAnswer)
{
    const CAnswerCase cases[] = {
        {wxID_OK, ConfirmationAnswer::Send},
        {wxID_CANCEL, ConfirmationAnswer::DontSend},
        {CAskDeliveryConfirmationDlg::IDC_ALWAYS, ConfirmationAnswer::AlwaysSend},
        {CAskDeliveryConfirmationDlg::IDC_NEVER, ConfirmationAnswer::NeverSend},
        {0, ConfirmationAnswer::DontSend},
    };
    for (const CAnswerCase& c : cases) {
        // Each case gets a dialog of its own, since the first answer ends it. The trace adds the
        // button's id to any failure, with 0 standing for Escape.
        SCOPED_TRACE(c.button);
        CAskDeliveryConfirmationDlg dialog(nullptr, Question(false));
        EXPECT_EQ(dialog.GetTitle(), "Confirm Delivery");
        auto* text = static_cast<wxStaticText*>(dialog.FindWindow(CAskDeliveryConfirmationDlg::IDC_QUESTION));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(WxToCodePage(text->GetLabel()), Question(false).text);
        const int result = RunDialogSteps(dialog, {
            [&] {
                // With KV_SHOT set to a file name, the first case also saves a picture of the
                // screen while the dialog is open. The result of the command is not checked, so it
                // does not decide the test.
                if (const char* shot = std::getenv("KV_SHOT"); shot && c.button == wxID_OK)
                    std::system((std::string("import -window root ") + shot).c_str());
                // Each step returns the input to carry out, either a click on the button's centre
                // or the Escape key, which must count as not sending.
                return c.button ? ClickCentreOf(dialog.FindWindow(c.button)) : std::string("key Escape");
            },
        });
        EXPECT_EQ(dialog.GetAnswer(result), c.answer);
    }
}

TEST(AskDeliveryConfirmationDlg, WithoutATargetOnlySendAndDontSendWork)
{
    CAskDeliveryConfirmationDlg dialog(nullptr, Question(true));
    EXPECT_FALSE(dialog.FindWindow(CAskDeliveryConfirmationDlg::IDC_ALWAYS)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CAskDeliveryConfirmationDlg::IDC_NEVER)->IsEnabled());
    // The click on the disabled button must leave the dialog open, or the second step would have
    // nothing to click. Had the first click worked, the answer would be AlwaysSend and not Send.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCentreOf(dialog.FindWindow(CAskDeliveryConfirmationDlg::IDC_ALWAYS)); },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    EXPECT_EQ(dialog.GetAnswer(result), ConfirmationAnswer::Send) << "the disabled button did nothing";
}

} // namespace
