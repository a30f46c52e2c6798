// The top block of the main window's E-mail menu, the e-mail's own menu entries for a queued
// message and the character sets, and the offer to encrypt a body again when it is left.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/MenuMgr.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ContextMenu.h"
#include "email/EMailFixture.h"
#include "mail_protocols/MailCharsets.h"

namespace {

class EMailMenuTest : public EMailTest
{
};

std::vector<std::string> TextsOf(const CBuiltMenu& menu)
{
    std::vector<std::string> texts;
    for (const CMenuEntry& entry : menu.entries)
        texts.push_back(entry.type == CMenuEntry::Separator ? "---" : entry.text);
    return texts;
}

CBuiltMenu EMailMenuOfTheBar()
{
    CBuiltMenu menu;
    menu.AppendItem("Send\tShift+F12", 0, 860);
    menu.AppendItem("&New\tF12", 0, 853);
    return menu;
}

TEST(EMailMenuBlock, EntriesComeAndGoWithTheirSeparator)
{
    using S = CEMailMenuState;
    struct Case {
        const char* name;
        S state;
        std::vector<std::string> top;
    } cases[] = {
        {"nothing", S{}, {"Send\tShift+F12"}},
        {"no default account", S{false, false, false, true}, {"Setu&p...", "---", "Send\tShift+F12"}},
        {"all four", S{true, true, true, true},
         {"Ab&ort", "Remove from Sending &List", "Show &Progress", "Setu&p...", "---", "Send\tShift+F12"}},
        {"a transfer and a queued item", S{true, true, false, false},
         {"Ab&ort", "Remove from Sending &List", "---", "Send\tShift+F12"}},
    };
    for (const Case& c : cases) {
        CBuiltMenu menu = EMailMenuOfTheBar();
        UpdateEMailMenu(menu, c.state);
        std::vector<std::string> texts = TextsOf(menu);
        texts.resize(c.top.size());
        EXPECT_EQ(texts, c.top) << c.name;
        EXPECT_EQ(menu.entries.size(), c.top.size() + 1) << c.name;
    }

    // One menu through changes: the block follows, and the separator goes with its last entry.
    CBuiltMenu menu = EMailMenuOfTheBar();
    EXPECT_TRUE(UpdateEMailMenu(menu, S{false, false, false, true}));
    EXPECT_FALSE(UpdateEMailMenu(menu, S{false, false, false, true})) << "nothing changed";
    EXPECT_TRUE(UpdateEMailMenu(menu, S{true, false, false, true}));
    EXPECT_EQ(TextsOf(menu), (std::vector<std::string>{"Ab&ort", "Setu&p...", "---", "Send\tShift+F12", "&New\tF12"}));
    EXPECT_TRUE(UpdateEMailMenu(menu, S{}));
    EXPECT_EQ(TextsOf(menu), (std::vector<std::string>{"Send\tShift+F12", "&New\tF12"}));
}

class CRunningTransfer : public IMailExitQuestions
{
public:
    bool IsMailTransferRunning() override { return running; }
    bool running = true;
};

std::vector<std::string> TopTexts(const CKorvaneMenu& menu)
{
    std::vector<std::string> texts;
    for (const CKorvaneMenu::CEntry& entry : menu.Entries())
        texts.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? "---" : entry.text);
    return texts;
}

TEST_F(EMailMenuTest, AQueuedEMailOffersAbortWhileATransferRuns)
{
    CRunningTransfer transfer;
    IMailExitQuestions* previous = AppHost().mailAtExit.Install(&transfer);
    CEMailData* mail = AddEMail(false, "Waiting");
    CEMailData* entry = mail;
    mail->SetSendingQueueEntry(&entry);
    CKorvaneMenu menu;
    mail->BuildContextMenu(&menu);
    std::vector<std::string> texts = TopTexts(menu);
    texts.resize(2);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ab&ort", "Remove from Sending &List"}));

    transfer.running = false;
    CKorvaneMenu idle;
    mail->BuildContextMenu(&idle);
    EXPECT_FALSE(idle.HasCommand(1080));
    EXPECT_TRUE(idle.HasCommand(1357));

    // The state of the main window's menu: the current item is that e-mail.
    transfer.running = true;
    CElementData* savedCurrent = CElementData::CurrentElement;
    CElementData::CurrentElement = Child(mail, "Subject");
    const CEMailMenuState state = CurrentEMailMenuState();
    EXPECT_TRUE(state.transferRunning);
    EXPECT_TRUE(state.currentQueued) << "a field of a queued e-mail stands for it";
    CElementData::CurrentElement = savedCurrent;
    mail->SetSendingQueueEntry(nullptr);
    AppHost().mailAtExit.Install(previous);
}

TEST_F(EMailMenuTest, TheCharacterSetsFollowTheFormatEntries)
{
    CEMailData* mail = AddEMail(false, "Charsets");
    CKorvaneMenu menu;
    mail->BuildContextMenu(&menu);
    const CKorvaneMenu::CEntry* encoding = nullptr;
    for (const CKorvaneMenu::CEntry& entry : menu.Entries())
        if (entry.type == CKorvaneMenu::CEntry::Popup && entry.text == "Encoding")
            encoding = &entry;
    ASSERT_NE(encoding, nullptr);
    int commands = 0, separators = 0;
    for (const CKorvaneMenu::CEntry& entry : encoding->popup->Entries()) {
        if (entry.type == CKorvaneMenu::CEntry::Separator) {
            ++separators;
            continue;
        }
        const int row = entry.command - 4010;
        EXPECT_EQ(entry.text, GetEncodingMenuName(row));
        ++commands;
    }
    EXPECT_EQ(commands + separators, GetEncodingMenuCount() - (GetEncodingMenuCodePage(0) == -1 ? 1 : 0));

    // With a counter the three entries go in at it, reading down.
    CKorvaneMenu top;
    top.AppendItem("&Mark as Read", 65);
    size_t position = 0;
    AppendEncodingMenu(top, &position);
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(TopTexts(top), (std::vector<std::string>{"---", "Encoding", "---", "&Mark as Read"}));
}

class CReencryption : public INoteCipher, public INoteQuestions
{
public:
    bool Encrypt(CDocData& note) override
    {
        ++encrypted;
        note.SetText("-----BEGIN KORVANE ENCRYPTED MESSAGE-----\rXX\r-----END KORVANE ENCRYPTED MESSAGE-----", false);
        return true;
    }
    bool EncryptWith(CDocData& note, const CNoteKey&) override { return Encrypt(note); }
    bool AskReencryption() override
    {
        ++asked;
        return agree;
    }
    int encrypted = 0;
    int asked = 0;
    bool agree = true;
};

TEST_F(EMailMenuTest, LeavingABodyShownDecryptedOffersToEncryptItAgain)
{
    CReencryption cipher;
    INoteCipher* previousCipher = DocumentHost().cipher.Install(&cipher);
    INoteQuestions* previousQuestions = DocumentHost().questions.Install(&cipher);
    CEMailData* mail = AddEMail(false, "Private");
    CDocData* body = Child(mail, "Message")->AsDocument();
    CElementData* elsewhere = AddForm("Elsewhere");
    CElementData* savedCurrent = CElementData::CurrentElement;

    for (const bool agree : {true, false}) {
        cipher.agree = agree;
        cipher.asked = cipher.encrypted = 0;
        body->SetText("clear words", false);
        body->SetShownDecrypted("PASSWORD");
        mail->SetFlag(CEMailData::EF_REENCRYPT_ON_LEAVE, true);
        // Moving to another field of the same e-mail does not leave it.
        CElementData::CurrentElement = Child(mail, "Subject");
        mail->OnSelected();
        EXPECT_EQ(cipher.asked, 0);
        CElementData::CurrentElement = elsewhere;
        mail->OnSelected();
        EXPECT_EQ(cipher.asked, 1) << agree;
        EXPECT_EQ(cipher.encrypted, agree ? 1 : 0);
        EXPECT_FALSE(body->IsShownDecrypted()) << agree;
        EXPECT_FALSE(mail->HasFlag(CEMailData::EF_REENCRYPT_ON_LEAVE));
        // Once asked, leaving again asks nothing.
        mail->OnSelected();
        EXPECT_EQ(cipher.asked, 1);
    }
    CElementData::CurrentElement = savedCurrent;
    DocumentHost().questions.Install(previousQuestions);
    DocumentHost().cipher.Install(previousCipher);
}

} // namespace
