/*
 * Tests the note password dialog along three paths. In the first, real keys reach the dialog while
 * the installed password service waits for its answer, and the filled request and the messages are
 * checked. The second builds the dialog itself, fills its fields and sends OK from inside the
 * modal loop, so that each rule about length, confirmation and letter case has its own row. The
 * last reloads the PGP engine under different settings and looks at the state of one radio button.
 * Dialogs are modal, so whatever is to act on them must be arranged before the call that opens
 * them.
 */
#include "crypto/CryptoHost.h"
#include "crypto/ui/NoteEncDecrDlg.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "commands/ui/KeysAtDialog.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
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
        // The message is recorded and answered at once, so a refusal returns straight to the
        // dialog and the keys that follow reach it.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override { CryptoHost().notePassword.Uninstall(); }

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
        // The driver must exist before AskNotePassword, which comes back only once the dialog has
        // closed. The title it looks for depends on the mode. Forced() must stay false: the case's
        // own keys have to close the dialog.
        KeysAtDialog<CNoteEncDecrDlg> keys(c.encryptMode ? "Encrypt" : "Decrypt", c.keys, wxID_CANCEL);
        confirmed = CryptoHost().notePassword.Get().AskNotePassword(request);
        RunEventsFor(100);
        EXPECT_FALSE(keys.Forced());
    }
    EXPECT_EQ(confirmed, c.confirmed);
    // A cancelled request is judged by its result alone; what its password then holds is not
    // checked.
    if (c.confirmed) {
        EXPECT_EQ(request.password, c.password);
    }
    EXPECT_EQ(shown, c.messages);
}

// In the first case "secret" and "SEcret" count as equal, and the answer keeps the case typed in
// the password field. With "KEPT" preset, Return alone confirms, with no second entry. In the
// last, "ab" against "ac" gives one message and leaves the dialog open, so Escape is what ends it.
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

struct RuleCase
{
    const char* name;
    bool encryptMode;
    std::string password;
    std::string confirmation;
    // What DoModal returns: wxID_OK if the fields were taken, wxID_CANCEL if the dialog stayed
    // open and the test had to close it.
    int result;
    const char* message; // null for none
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class NoteEncDecrDlgRules : public testing::TestWithParam<RuleCase>
{
};

// The fields are filled and OK pressed from the dialog's own loop; a dialog that stays open is
// cancelled after that.
TEST_P(NoteEncDecrDlgRules, OkTakesOrRefusesTheFields)
{
    const RuleCase& c = GetParam();
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    CNoteEncDecrDlg dialog(nullptr, c.encryptMode);
    // Queued before DoModal, this runs once the modal loop handles pending events; called
    // directly, it would find no modal dialog to end.
    dialog.CallAfter([&] {
        // ChangeValue sets the text without sending a text event, so only the OK handler judges
        // the values.
        for (auto [id, text] : {std::pair{int(CNoteEncDecrDlg::IDC_PASSWORD), c.password},
                                std::pair{int(CNoteEncDecrDlg::IDC_CONFIRM), c.confirmation}})
            if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id)))
                edit->ChangeValue(wxString::FromAscii(text.c_str()));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
        // The OK event is handled before ProcessWindowEvent returns, so a dialog still modal here
        // has refused the fields. Without this check, cancelling would come on top of an accepted
        // wxID_OK.
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(shown, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (c.result == wxID_OK) {
        std::string upper = c.password;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The dialog itself gives the password in capitals, "Mixed" as "MIXED", whereas the
        // request in the key tests comes back as typed.
        EXPECT_EQ(dialog.GetPassword(), upper);
    }
}

const char* const kLengthMessage = "A password (up to twenty one characters) is required.";

INSTANTIATE_TEST_SUITE_P(
    Fields, NoteEncDecrDlgRules,
    testing::Values(RuleCase{"EmptyIsRefused", false, "", "", wxID_CANCEL, "A password is required."},
                    RuleCase{"TwentyOneCharactersAreTaken", false, std::string(21, 'k'), "", wxID_OK, nullptr},
                    RuleCase{"TwentyTwoAreTooMany", false, std::string(22, 'k'), "", wxID_CANCEL, kLengthMessage},
                    RuleCase{"DecryptNeedsNoConfirmation", false, "small", "other", wxID_OK, nullptr},
                    RuleCase{"EncryptComparesIgnoringCase", true, "Mixed", "mIXED", wxID_OK, nullptr},
                    RuleCase{"EncryptRefusesAnotherConfirmation", true, "one", "two", wxID_CANCEL,
                             "Confirmed password and password are different."}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The PGP choice is offered only to Encrypt, and only while an OpenPGP engine answers.
TEST(NoteEncDecrDlgPgp, ThePgpChoiceNeedsEncryptModeAndGnuPg)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array, not
    // a pointer to a literal.
    char pattern[] = "/tmp/kvpgpui.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    struct Case
    {
        bool encryptMode;
        const char* gpg; // empty: GnuPG's own
        bool offered;
    } cases[] = {{true, "", true}, {false, "", false}, {true, "/nonexistent/gpg", false}};
    for (const Case& c : cases) {
        // The engine is set between unloading and loading, so that each case loads with its own
        // setting and not with the one before.
        UnloadPgpLibraries();
        SetPgpEngine(c.gpg, home);
        LoadPgpLibraries();
        CNoteEncDecrDlg dialog(nullptr, c.encryptMode);
        // Starts as the opposite of what is expected, so a missing radio button or a callback that
        // never ran fails the check.
        bool enabled = !c.offered;
        dialog.CallAfter([&] {
            if (auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(int(CNoteEncDecrDlg::IDC_USE_PGP))))
                enabled = radio->IsEnabled();
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(enabled, c.offered) << c.encryptMode << " " << c.gpg;
    }
    UnloadPgpLibraries();
    SetPgpEngine("", "");
    std::filesystem::remove_all(home);
}

} // namespace
