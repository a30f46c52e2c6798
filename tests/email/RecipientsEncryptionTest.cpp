// Whether an outgoing message goes out encrypted for all its recipients, and the marks the
// selector line shows for encrypted bodies and for such messages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "foundation/DisplayLine.h"
#include "mail_protocols/InternetMessage.h"
#include "support/TestMessageHost.h"

namespace {

// Deliveries by address: the method and password each has on.
class CDeliveryEncryption : public IReceivedEncryptionLookup
{
public:
    // An address that is not in the map gets default-constructed settings. The tests use dan and
    // eve for this case, the recipients with no automatic encryption.
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
    {
        AutoEncryptionSettings settings;
        if (const auto found = byAddress.find(address); found != byAddress.end()) {
            settings.method = found->second.first;
            settings.password = found->second.second;
        }
        return settings;
    }
    // Ann and bob agree in method and password, while cat has another method. So ann with bob is
    // the pair that can share one encrypted message, and cat beside either of them makes a mixed
    // list.
    std::map<std::string, std::pair<int, std::string>> byAddress = {
        {"ann@example.org", {AutoEncryptionSettings::kPassword, "ROSE"}},
        {"bob@example.org", {AutoEncryptionSettings::kPassword, "ROSE"}},
        {"cat@example.org", {AutoEncryptionSettings::kPgp, ""}},
    };
};

class RecipientsEncryptionTest : public EMailTest
{
protected:
    // The base fixture is set up first, then the host's lookup is exchanged for the one above and
    // the replaced pointer kept. The message handler reads the answer member at the moment of the
    // question, so a test can change it between two calls.
    void SetUp() override
    {
        EMailTest::SetUp();
        m_previous = ReceivedMessageHost().encryption.Install(&deliveries);
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }
    // The earlier lookup goes back before the base class tears down. Otherwise the host would be
    // left pointing at a member of a fixture that is about to be destroyed.
    void TearDown() override
    {
        ReceivedMessageHost().encryption.Install(m_previous);
        EMailTest::TearDown();
    }

    CDeliveryEncryption deliveries;
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdOk;

private:
    IReceivedEncryptionLookup* m_previous = nullptr;
};

TEST_F(RecipientsEncryptionTest, AllRecipientsMustShareOneEncryption)
{
    const std::string other = "Some recipients are configured for automatic encryption with another encryption "
                              "method. This message won't be encrypted. Proceed?";
    const std::string missing =
        "Some recipients are not configured for automatic encryption. This message won't be encrypted. Proceed?";
    // The expected result is 1 to encrypt, 0 to send plain and -1 to stop. An empty question means
    // that no box may appear, as for a list where nobody has encryption or that is empty.
    struct Case {
        const char* list;
        int answerGiven;
        int expected;
        std::string question;
    } cases[] = {
        {"Ann <ann@example.org>,\r\n <bob@example.org>", Msg::IdOk, 1, ""},
        {"<dan@example.org>, <eve@example.org>", Msg::IdOk, 0, ""},
        {"<ann@example.org>, <cat@example.org>", Msg::IdOk, 0, other},
        {"<ann@example.org>, <cat@example.org>", Msg::IdCancel, -1, other},
        {"<ann@example.org>, <dan@example.org>", Msg::IdCancel, -1, missing},
        {"<dan@example.org>, <ann@example.org>", Msg::IdOk, 0, missing},
        {"", Msg::IdOk, 0, ""},
    };
    for (const Case& c : cases) {
        asked.clear();
        answer = c.answerGiven;
        AutoEncryptionSettings settings;
        // The method starts as kPgp, a value that no case expects afterwards. A call that left the
        // settings untouched would therefore show up in every case, including those that must end
        // with kNone.
        settings.method = AutoEncryptionSettings::kPgp;
        EXPECT_EQ(CheckAutoEncryptionRecipients(c.list, settings, true), c.expected) << c.list;
        EXPECT_EQ(settings.method, c.expected == 1 ? AutoEncryptionSettings::kPassword : AutoEncryptionSettings::kNone)
            << c.list;
        // The vector may be empty, so front() is reached only when something was asked. Comparing
        // with an empty string covers both directions: a question missing and a question too many.
        EXPECT_EQ(asked.empty() ? std::string() : asked.front(), c.question) << c.list;
    }
    // Without asking, a mixed list gives -1 at once.
    asked.clear();
    AutoEncryptionSettings settings;
    // The answer is still IdOk from the last case, which would turn a question about this list
    // into 0. The -1 thus comes from the false flag and not from a reply.
    EXPECT_EQ(CheckAutoEncryptionRecipients("<ann@example.org>, <dan@example.org>", settings, false), -1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(RecipientsEncryptionTest, AnOutgoingMessageIsCheckedOverToCcAndBcc)
{
    AutoEncryptionSettings settings;
    CInternetMessage message("To: <ann@example.org>\r\nCc: <bob@example.org>\r\nSubject: s\r\n\r\nBody\r\n");
    EXPECT_EQ(CheckAutoEncryptionOfMessage(message, settings, true), 1);
    EXPECT_EQ(settings.password, "ROSE");
    // The settings still hold ann's and bob's result from the call before. A message without
    // recipients has to put the method back to kNone, not just return 0.
    CInternetMessage nobody("Subject: s\r\n\r\nBody\r\n");
    EXPECT_EQ(CheckAutoEncryptionOfMessage(nobody, settings, true), 0);
    EXPECT_EQ(settings.method, AutoEncryptionSettings::kNone);
    // Dan stands only in Bcc. The refusal shows that this field is counted, since ann alone would
    // leave nothing to disagree about.
    CInternetMessage mixed("To: <ann@example.org>\r\nBcc: <dan@example.org>\r\n\r\nBody\r\n");
    answer = Msg::IdCancel;
    EXPECT_EQ(CheckAutoEncryptionOfMessage(mixed, settings, true), -1);
}

// The line is read as pairs of bytes: 0x05 and then an icon number, so 0x05 0x1F yields 31. Pairs
// with another first byte are stepped over, and the bound i + 1 keeps a lone last byte from being
// read as a pair. The cast keeps numbers above 127 from turning negative.
std::vector<int> IconsOf(CEMailData* mail)
{
    std::string line;
    mail->AppendKindStatusIcons(line);
    std::vector<int> icons;
    for (size_t i = 0; i + 1 < line.size(); i += 2)
        if (line[i] == '\x05')
            icons.push_back(static_cast<unsigned char>(line[i + 1]));
    return icons;
}

TEST_F(RecipientsEncryptionTest, TheLineMarksEncryptedBodiesAndMessagesThatWillBeEncrypted)
{
    CEMailData* mail = AddEMail(false, "Plans");
    SetFieldTextOf(mail, "To", "ann@example.org; bob@example.org");
    // A second item without recipients supplies the count to compare with, so the test depends
    // only on the one icon more and not on how many icons an ordinary item has.
    const int plainCount = AddEMail(false, "Other")->GetIconCount();
    EXPECT_EQ(IconsOf(mail), std::vector<int>{31});
    EXPECT_EQ(mail->GetIconCount(), plainCount + 1);
    EXPECT_EQ(mail->GetIconTip(31), "This e-mail will be sent encrypted");

    // Sent, it is no longer announced.
    mail->SetFlag(CEMailData::EF_SENT, true);
    EXPECT_TRUE(IconsOf(mail).empty());
    // An armoured body shows 107 in any state.
    SetFieldTextOf(mail, "Message", "-----BEGIN PGP MESSAGE-----\r\rhQEM\r-----END PGP MESSAGE-----");
    EXPECT_EQ(IconsOf(mail), std::vector<int>{107});
    // Encrypted on the way wins.
    mail->SetFlag(CEMailData::EF_SENT_ENCRYPTED, true);
    // The sent flag and the armoured body are both still in place here, so 64 has to replace 107
    // and not join it.
    EXPECT_EQ(IconsOf(mail), std::vector<int>{64});
}

} // namespace
