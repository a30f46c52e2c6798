// The question about a certificate the program refused, answered with real X input: its text
// shows why and what the certificate is; accepting takes a click, Return refuses.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/ui/MailPrompts.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"

namespace {

// Every field has its own recognisable value, so that a part missing from the dialog's text can be
// told by name. The changed flag keeps its default, which gives the wording for a certificate met
// for the first time.
CMailCertificateQuestion Question()
{
    CMailCertificateQuestion question;
    question.account = "Home";
    question.server = "mail.example:995";
    question.certificate.subject = "CN = mail.example";
    question.certificate.issuer = "CN = Home Made CA";
    question.certificate.notBefore = "Jan  1 00:00:00 2026 GMT";
    question.certificate.notAfter = "Jan  1 00:00:00 2028 GMT";
    question.certificate.sha256 = "0A:1B:2C:3D:4E:5F";
    question.certificate.reason = "self-signed certificate";
    return question;
}

// The frame is what the input steps run against; the question itself is asked without a parent.
class CertificateDialog : public testing::Test
{
protected:
    void SetUp() override { m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor"); }
    void TearDown() override { m_anchor->Destroy(); }
    wxFrame* m_anchor = nullptr;
};

// An empty result stands for no dialog or no text box, and every search for a part in it then
// fails.
std::string ShownText()
{
    wxDialog* top = TopModalDialog();
    auto* text = top ? dynamic_cast<wxTextCtrl*>(top->FindWindow(CCertificateDlg::IDC_TEXT)) : nullptr;
    return text ? WxToCodePage(text->GetValue()) : std::string();
}

TEST_F(CertificateDialog, ShowsWhyAndWhatAndAcceptsOnAClick)
{
    const CMailCertificateQuestion question = Question();
    std::string caption, text;
    // Caption and text are copied in the step before the click, since accepting closes the dialog.
    const bool accepted = RunWithInputSteps(*m_anchor, [&] { return AskAcceptCertificate(question, nullptr); }, {
        [&] {
            caption = WxToCodePage(TopModalDialog()->GetTitle());
            text = ShownText();
            return ClickCentreOf(TopModalDialog()->FindWindow(wxID_OK));
        },
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(caption, "Certificate not trusted");
    // The account is looked for with its quotes, because a bare Home would also be found in the
    // issuer, "Home Made CA".
    for (const char* part : {"The server's certificate is not trusted: self-signed certificate", "mail.example:995",
                             "CN = mail.example", "CN = Home Made CA", "Jan  1 00:00:00 2026 GMT",
                             "Jan  1 00:00:00 2028 GMT", "0A:1B:2C:3D:4E:5F", "\"Home\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

// Asks the same question twice and leaves it by a different key each time. Return must refuse as
// Escape does, so a key pressed without reading never accepts a certificate.
TEST_F(CertificateDialog, ReturnAndEscapeRefuseAndAChangedCertificateSaysSo)
{
    CMailCertificateQuestion question = Question();
    question.changed = true;
    std::string text;
    bool accepted = RunWithInputSteps(*m_anchor, [&] { return AskAcceptCertificate(question, nullptr); }, {
        [&] {
            text = ShownText();
            return std::string("key Return");
        },
    });
    EXPECT_FALSE(accepted);
    EXPECT_NE(text.find("is not the one you accepted"), std::string::npos) << text;
    accepted = RunWithInputSteps(*m_anchor, [&] { return AskAcceptCertificate(question, nullptr); }, {
        [] { return std::string("key Escape"); },
    });
    EXPECT_FALSE(accepted);
}

} // namespace
