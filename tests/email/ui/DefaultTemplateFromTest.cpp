// The Default Template page of Tools | Options over a field of an e-mail without a "From" field:
// the page's button, clicked for real, offers to add the field; Yes puts it after "To" and the
// e-mail becomes the model, Cancel leaves everything as it was.
#include <gtest/gtest.h>

#include <wx/button.h>

#include <string>
#include <vector>

#include "app/ui/DefaultTemplatePage.h"
#include "app/ui/OptionsDlg.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "forms/FieldData.h"
#include "forms/FormsInstall.h"
#include "support/DialogSteps.h"
#include "support/TestMessageHost.h"
#include "views/ui/ItemViewTestSupport.h"

namespace {

// The same number goes to the dialog's constructor and to GetPage, so changing it moves both
// together.
constexpr int kDefaultTemplatePage = 3;

// SetUp leaves one e-mail without "From" in the tree and a field of it current; ClickWithAnswer
// then runs the dialog once per call on that same e-mail, so one test can compare two answers in a
// row.
class DefaultTemplateFromTest : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        RegisterForms();
        InstallEMail();
        OpenItemWindow("kv-default-template", wxSize(400, 300));
        OpenRootTopic();
        RegisterDefaultTemplatePage();
        mail = new CEMailData;
        ASSERT_GE(m_root->AppendChild(mail), 0);
        mail->CreateStandardFields(false);
        // The standard fields may or may not include "From"; it is removed if there, and the
        // assertion below makes sure that the page really meets an e-mail without it.
        if (CElementData* from = mail->FindChildByCaption("From", 2, 1, true))
            mail->RemoveChildWithClones(from, true);
        ASSERT_EQ(mail->FindChildByCaption("From", 2, 1, true), nullptr);
        // A field of the e-mail is current: the page works on the e-mail.
        CElementData::CurrentElement = mail->FindChildByCaption("Subject", 2, 1, true);
        ASSERT_NE(CElementData::CurrentElement, nullptr);
    }
    void TearDown() override
    {
        // Answering Yes leaves the e-mail as the default template. The flag is taken back while
        // the e-mail can still be reached, so it has to come before CloseItemWindow.
        if (mail->HasDefaultTemplate())
            mail->SetDefaultTemplateFlag(false);
        // CurrentElement is static and would otherwise still point into this test's tree after the
        // window is closed.
        CElementData::CurrentElement = nullptr;
        CloseItemWindow();
    }

    // Clicks the page's button and answers the From question with `answer`; the texts asked.
    std::vector<std::string> ClickWithAnswer(int answer)
    {
        // Both handlers below write here, so the vector shows how many questions came and in which
        // order, whichever way they were asked.
        std::vector<std::string> asked;
        CTestMessageHost messages;
        messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
            asked.push_back(text);
            return answer;
        };
        // A plain message is recorded as well but gets OK whatever `answer` is, because `answer`
        // is meant for the "From" question alone.
        messages.showMessage = [&](const std::string& text, unsigned) {
            asked.push_back(text);
            return Msg::IdOk;
        };
        CGlobalOptionsDialog dialog(nullptr, kDefaultTemplatePage);
        wxWindow* page = dialog.GetPage(kDefaultTemplatePage);
        EXPECT_NE(page, nullptr);
        if (!page)
            return asked;
        wxWindow* button = page->FindWindow(1033);
        EXPECT_NE(button, nullptr);
        // The label is read before the click, as the second step takes a changed label for a sign
        // that the click was handled.
        const std::string before = button->GetLabel().utf8_string();
        // The first step waits for the button to be on screen and clicks it. The second waits for
        // a new label or a recorded question, then ends the dialog itself and returns no input to
        // send. Cancel may leave the label as it was, so the recorded question is needed as the
        // other way out of the wait.
        RunDialogSteps(dialog, {DialogStep([&] { return button->IsShownOnScreen(); }, [&] { return ClickCentreOf(button); }),
                                DialogStep([&] { return button->GetLabel().utf8_string() != before || !asked.empty(); },
                                           [&] {
                                               dialog.EndModal(wxID_CANCEL);
                                               return std::string();
                                           })});
        return asked;
    }

    // Counts with the same argument 2 that the test passes to GetChildCount and GetChild, so its
    // result can be used there directly; -1 means no such caption.
    int IndexOf(const char* caption)
    {
        for (int i = 0; i < mail->GetChildCount(2); ++i)
            if (mail->GetChild(i, 2)->GetCaption() == caption)
                return i;
        return -1;
    }

    CEMailData* mail = nullptr;
};

TEST_F(DefaultTemplateFromTest, CancelChangesNothingAndYesAddsFromAfterTo)
{
    const int children = mail->GetChildCount(2);
    std::vector<std::string> asked = ClickWithAnswer(Msg::IdCancel);
    // A single question shows that Cancel ends the matter before the model question is reached.
    ASSERT_EQ(asked.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(asked[0].rfind("This e-mail does not contain a \"From\" field.", 0), 0u) << asked[0];
    EXPECT_EQ(mail->GetChildCount(2), children);
    EXPECT_FALSE(mail->HasDefaultTemplate());

    asked = ClickWithAnswer(Msg::IdYes);
    ASSERT_EQ(asked.size(), 2u) << "the From question, then the model question";
    EXPECT_EQ(asked[1], "Are you sure you want this item to be a model for all new items of this type?");
    // Needed before the next check: with "To" missing, IndexOf gives -1, and a "From" at index 0
    // would then pass as -1 + 1.
    ASSERT_GE(IndexOf("To"), 0);
    EXPECT_EQ(IndexOf("From"), IndexOf("To") + 1);
    EXPECT_NE(mail->GetChild(IndexOf("From"), 2)->AsField(), nullptr);
    EXPECT_TRUE(mail->HasDefaultTemplate()) << "the e-mail, not its field, is the model";
}

} // namespace
