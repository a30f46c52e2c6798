#include "crypto/ui/NoteEncDecrDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ui/KeysAtDialog.h"
#include "crypto/NoteArmour.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

struct DialogCase
{
    const char* name;
    bool encryptMode;
    const char* preset;
    // Typed into the dialog, which opens with the focus in the password field. OK pressed by
    // Return is handled after the key's event: a key that follows waits a second.
    const char* keys;
    bool confirmed;
    const char* password; // the answer, as typed
    std::vector<std::string> messages;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class NoteEncDecrDlgTest : public testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override
    {
        InstallNoteCipherUi();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override { SetNotePasswordHost(nullptr); }

    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_P(NoteEncDecrDlgTest, RealKeysAnswerTheDialog)
{
    const DialogCase& c = GetParam();
    CNotePasswordRequest request;
    request.encryptMode = c.encryptMode;
    request.password = c.preset;
    request.saveForToday = true;
    bool confirmed = false;
    {
        KeysAtDialog<CNoteEncDecrDlg> keys(c.encryptMode ? "Encrypt" : "Decrypt", c.keys, wxID_CANCEL);
        confirmed = GetNotePasswordHost().AskNotePassword(request);
        RunEventsFor(100);
        EXPECT_FALSE(keys.Forced());
    }
    EXPECT_EQ(confirmed, c.confirmed);
    if (c.confirmed) {
        EXPECT_EQ(request.password, c.password);
    }
    EXPECT_EQ(shown, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NoteEncDecrDlgTest,
    testing::Values(
        DialogCase{"EncryptTwiceIgnoringCase", true, "", "s e c r e t Tab shift+s shift+e c r e t Return", true,
                   "secret", {}},
        DialogCase{"EncryptWithARememberedPasswordClosesAtOnce", true, "KEPT", "Return", true, "KEPT", {}},
        DialogCase{"DecryptAsksOnce", false, "", "k e y Return", true, "key", {}},
        DialogCase{"DifferentConfirmationStaysOpen", true, "", "a b Tab a c Return sleep 1 key Escape", false, "",
                   {"Confirmed password and password are different."}}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace
