/*
 * Answers the three PGP dialogs with real keys: the choice of recipients, the choice of a signing
 * key and the passphrase prompt. The fixture installs the PGP windows and removes them after each
 * test, and the tests reach them through CryptoHost().pgp. A key driver is set up for the dialog's
 * title before each blocking call, and it must not have had to force the dialog shut.
 */
#include "crypto/CryptoHost.h"
#include "crypto/ui/PgpDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ui/KeysAtDialog.h"
#include "crypto/Pgp.h"
#include "support/WxTestLoop.h"

namespace {

// Builds a fully valid key that can encrypt and sign, so that revocation is the only thing that
// can rule it out. The key id is the first four characters of the fingerprint: "AAAA1" gives
// "AAAA".
CPgpKey Key(const char* fingerprint, const char* userId, bool revoked = false)
{
    CPgpKey key;
    key.fingerprint = fingerprint;
    key.keyId = std::string(fingerprint).substr(0, 4);
    key.userId = userId;
    key.canEncrypt = key.canSign = true;
    key.revoked = revoked;
    key.validity = PGP_VALIDITY_FULL;
    return key;
}

class PgpDialogsTest : public testing::Test
{
protected:
    void SetUp() override { InstallPgpUi(); }
    void TearDown() override { CryptoHost().pgp.Uninstall(); }
};

TEST_F(PgpDialogsTest, RecipientsAreTickedButAKeyThatCannotBeUsedNever)
{
    const std::vector<CPgpKey> keys = {Key("AAAA1", "Ann <ann@x.org>"), Key("BBBB2", "Bob <bob@x.org>", true),
                                       Key("CCCC3", "Cid <cid@x.org>")};
    struct Case
    {
        const char* keys;
        bool confirmed;
        std::vector<std::string> chosen;
    } cases[] = {
        // Ann ticked, the revoked Bob refused, Cid preset.
        {"space Down space alt+o", true, {"AAAA1", "CCCC3"}},
        // Cid's preset tick taken off: nothing chosen keeps the dialog open until Escape.
        {"Down Down space alt+o sleep 1 key Escape", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> chosen;
        bool confirmed = false;
        {
            KeysAtDialog<CPgpKeysDlg> driver(kPgpRecipientsTitle, c.keys, wxID_CANCEL);
            // The revoked BBBB2 is preset as well, yet it must be missing from the result: neither
            // a preset nor the space key may tick it. In the first case that leaves AAAA1 from the
            // keys and CCCC3 from the preset.
            confirmed = CryptoHost().pgp.Get().ChooseRecipients(keys, {"CCCC3", "BBBB2"}, chosen);
            RunEventsFor(100);
            EXPECT_FALSE(driver.Forced()) << c.keys;
        }
        EXPECT_EQ(confirmed, c.confirmed) << c.keys;
        if (c.confirmed) {
            EXPECT_EQ(chosen, c.chosen) << c.keys;
        }
    }
}

TEST_F(PgpDialogsTest, OneSigningKeyIsChosenByItsLine)
{
    const std::vector<CPgpKey> keys = {Key("AAAA1", "Ann <ann@x.org>"), Key("CCCC3", "Cid <cid@x.org>")};
    std::string fingerprint;
    {
        // The first line is current when the dialog opens, so one Down goes from Ann to Cid and
        // Return takes that line.
        KeysAtDialog<CPgpKeysDlg> driver(kPgpSigningTitle, "Down Return", wxID_CANCEL);
        EXPECT_TRUE(CryptoHost().pgp.Get().ChooseSigningKey(keys, fingerprint));
        RunEventsFor(100);
        EXPECT_FALSE(driver.Forced());
    }
    EXPECT_EQ(fingerprint, "CCCC3");
}

TEST_F(PgpDialogsTest, ThePassphraseIsTypedMaskedOrCancelled)
{
    struct Case
    {
        const char* keys;
        bool confirmed;
        const char* passphrase;
    } cases[] = {{"s e c r e t space w o r d Return", true, "secret word"}, {"a b Escape", false, ""}};
    for (const Case& c : cases) {
        CPgpPassphraseRequest request;
        // The title given in the request is also the one the driver looks for, so the two must
        // stay the same.
        request.title = kPgpDecryptionTitle;
        request.keyText = "Ann <ann@x.org> (0xAAAA1)";
        std::string passphrase;
        bool confirmed = false;
        {
            KeysAtDialog<CPgpPassphraseDlg> driver(kPgpDecryptionTitle, c.keys, wxID_CANCEL);
            confirmed = CryptoHost().pgp.Get().AskPassphrase(request, passphrase);
            RunEventsFor(100);
            EXPECT_FALSE(driver.Forced()) << c.keys;
        }
        EXPECT_EQ(confirmed, c.confirmed) << c.keys;
        // Checked after a cancel too: the typed "ab" must not reach the caller when Escape closes
        // the prompt.
        EXPECT_EQ(passphrase, c.passphrase) << c.keys;
    }
}

} // namespace
