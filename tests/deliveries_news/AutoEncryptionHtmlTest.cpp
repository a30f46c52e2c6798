// The automatic-encryption settings on HTML bodies and attachments, by kind.
#include <gtest/gtest.h>

#include <string>

#include "crypto/Pgp.h"
#include "deliveries_news/AutoEncryption.h"
#include "deliveries_news/DeliveriesFixture.h"

namespace {

// Drives CAutoEncryptionSettings over an HTML page and an attachment held in memory, and checks
// the answers, the text left behind and the number of writes. Settings() builds the object under
// test from a kind and a password, and the attachment counts its writes so that a test can show it
// was not touched. EncryptHtml and DecryptHtml change the string they are given, so the second
// test depends on its order: seal, try a wrong password, then open the same string with the right
// one.
class CMemoryAttachment : public IPgpAttachment
{
public:
    bool ReadBytes(std::string& out) override
    {
        out = bytes;
        return true;
    }
    bool WriteBytes(const std::string& in) override
    {
        bytes = in;
        // Counted even if the new bytes equal the old ones, so a needless rewrite would show as
        // well.
        ++writes;
        return true;
    }
    std::string GetFileName() const override { return name; }
    void SetFileName(const std::string& text) override { name = text; }
    void MarkChanged() override {}

    std::string bytes = "plain bytes";
    std::string name = "a.txt";
    int writes = 0;
};

class AutoEncryptionHtmlTest : public DeliveriesTest
{
protected:
    // Leaving the password out gives a kind without a password, one of the two incomplete settings
    // the first test needs.
    static CAutoEncryptionSettings Settings(int kind, const std::string& password = std::string())
    {
        CAutoEncryptionSettings settings;
        settings.m_kind = kind;
        settings.m_password = password;
        return settings;
    }
    const std::string page = "<html><head><title>Plan</title></head><body bgcolor=\"white\">Meet at noon</body></html>";
};

TEST_F(AutoEncryptionHtmlTest, NothingIsDoneWithoutAKindOrAPasswordOrABody)
{
    std::string error;
    // The two incomplete settings: a password without a kind, then a kind without a password.
    for (const CAutoEncryptionSettings& settings : {Settings(CAutoEncryptionSettings::KindNone, "pw"),
                                                    Settings(CAutoEncryptionSettings::KindPassword)}) {
        std::string html = page;
        EXPECT_FALSE(settings.EncryptHtml(html, error));
        EXPECT_FALSE(settings.DecryptHtml(html));
        EXPECT_EQ(html, page);
        CMemoryAttachment attachment;
        // With nothing to do, EncryptAttachment answers true while EncryptHtml answers false, so a
        // true answer does not prove that bytes were changed; the write count does.
        EXPECT_TRUE(settings.EncryptAttachment(&attachment, error)) << "attachments have nothing to do";
        EXPECT_FALSE(settings.DecryptAttachment(&attachment));
        EXPECT_EQ(attachment.writes, 0);
    }
    std::string empty = "<html><body></body></html>";
    // Kind and password are both present here, which leaves the empty body as the one reason for
    // the refusal.
    EXPECT_FALSE(Settings(CAutoEncryptionSettings::KindPassword, "pw").EncryptHtml(empty, error));
    EXPECT_EQ(empty, "<html><body></body></html>");
}

TEST_F(AutoEncryptionHtmlTest, ThePasswordSealsTheBodyOnlyAndOpensItAgain)
{
    const CAutoEncryptionSettings settings = Settings(CAutoEncryptionSettings::KindPassword, "secret");
    std::string html = page, error;
    ASSERT_TRUE(settings.EncryptHtml(html, error)) << error;
    const std::string head = "<html><head><title>Plan</title></head><body bgcolor=\"white\">";
    EXPECT_EQ(html.compare(0, head.size(), head), 0) << html;
    // The closing tags are 7 + 7 = 14 characters and must stay outside the sealed text.
    EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
    EXPECT_EQ(html.find("Meet at noon"), std::string::npos);
    EXPECT_EQ(html.find('\r'), std::string::npos) << "line ends become <BR>";

    // The failed attempt works on the same string that is opened below, so it must leave the
    // sealed text usable.
    EXPECT_FALSE(Settings(CAutoEncryptionSettings::KindPassword, "wrong").DecryptHtml(html));
    const std::string sealed = html;
    ASSERT_TRUE(settings.DecryptHtml(html)) << sealed;
    // The text is searched for, not the whole page compared, so the markup around it may differ
    // from the original after the round trip.
    EXPECT_NE(html.find("Meet at noon"), std::string::npos) << html;
    EXPECT_EQ(html.compare(0, head.size(), head), 0) << html;
}

} // namespace
