// What deliveries and filters give the mail windows: the recipient menu of an e-mail's address
// fields, the sound of new mail once a receiving thread, and the texts Find Next goes through.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "deliveries_news/SortingFixture.h"
#include "deliveries_news/StringFieldRCM.h"
#include "document/DocFind.h"
#include "elements/ContextMenu.h"
#include "elements/SearchKey.h"
#include "email/EMailHost.h"
#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "views/DocViewCommands.h"

namespace {

std::string Ref(const std::string& name, const std::string& address)
{
    return BuildRecipientReference(name, "", address, nullptr);
}

// Two correspondents in the address book and one e-mail are the starting point. The menu object is
// a member because the command numbers of one build are used by later calls in the same test.
class RecipientMenuTest : public SortingTest
{
protected:
    void SetUp() override
    {
        SortingTest::SetUp();
        ann = AddCorrespondent("Ann Lee", "ann@example.org");
        bob = AddCorrespondent("Bob Stone", "bob@example.org");
        mail = AddEMail(false);
    }
    CDeliveryData* AddCorrespondent(const std::string& name, const std::string& address)
    {
        CDeliveryData* delivery = AddDelivery(root, name, address);
        // Without this flag a delivery is not offered in the menu.
        delivery->m_flags |= CDeliveryData::FlagAddressBook;
        return delivery;
    }
    // The menu's entries as "label [x]" for the field's text.
    std::vector<std::string> MenuFor(const std::string& text)
    {
        SetFieldTextOf(mail, "To", text);
        // The order matters: the text goes into the field first, because Build works out the
        // entries and their check marks from it, and AppendMenuItems only hands over what was
        // built.
        rcm.SetField(Child(mail, "To"));
        rcm.Build();
        CKorvaneMenu menu;
        rcm.AppendMenuItems(&menu);
        std::vector<std::string> entries;
        for (const CKorvaneMenu::CEntry& entry : menu.Entries()) {
            bool checked = false;
            // The state is asked for a second way, through the update handler, and has to agree
            // with the mark in the menu entry.
            EXPECT_TRUE(rcm.OnUpdateRecipient(entry.command, checked));
            EXPECT_EQ(checked, entry.checked);
            entries.push_back(entry.text + (checked ? " [x]" : "") + " " + std::to_string(entry.command));
        }
        return entries;
    }
    int CommandOf(const std::string& label)
    {
        CKorvaneMenu menu;
        rcm.AppendMenuItems(&menu);
        for (const CKorvaneMenu::CEntry& entry : menu.Entries())
            if (entry.text.rfind(label, 0) == 0)
                return entry.command;
        return 0;
    }
    std::string To() { return GetFieldTextByCaption(mail, "To", false); }

    CDeliveryData* ann = nullptr;
    CDeliveryData* bob = nullptr;
    CEMailData* mail = nullptr;
    CStringFieldRCM rcm;
};

TEST_F(RecipientMenuTest, TheMenuListsTheAddressBooksCorrespondentsCheckedWhenInTheField)
{
    // Neither a group, nor a delivery outside the address book, nor one inside an e-mail is listed.
    auto* team = new CGroupDeliveryData("Team");
    team->m_flags |= CDeliveryData::FlagAddressBook;
    team->EnterMailRules();
    ASSERT_GE(root->AppendChild(team), 0);
    AddDelivery(root, "Not in the book", "nb@example.org");
    // This one carries the address book flag, so only its place inside the e-mail keeps it out.
    CDeliveryData* inside = AddDelivery(mail, "Inside", "in@example.org");
    inside->m_flags |= CDeliveryData::FlagAddressBook;
    // Without a default address the caption alone.
    CDeliveryData* cara = AddCorrespondent("Cara", "");

    // The unknown address of zed stays in the field but gives no entry, so the three entries are
    // Ann, Bob and Cara.
    const std::vector<std::string> entries = MenuFor(Ref("Bob Stone", "bob@example.org") + "; zed@example.net");
    ASSERT_EQ(entries.size(), 3u);
    // Searched for and not taken by index, so the test does not depend on the order of the
    // entries.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Ann Lee<ann@example.org> " + std::to_string(CommandOf("Ann"))),
              entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        "Bob Stone<bob@example.org> [x] " + std::to_string(CommandOf("Bob"))),
              entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Cara " + std::to_string(CommandOf("Cara"))), entries.end());
    (void)cara;
    // It starts as true, so the false below proves that the handler clears it for a command
    // without an entry. The three entries take the first three numbers, which makes + 3 the first
    // free one.
    bool checked = true;
    EXPECT_FALSE(rcm.OnUpdateRecipient(ID_RECIPIENT_FIRST + 3, checked)) << "no such entry: disabled";
    EXPECT_FALSE(checked);
    EXPECT_FALSE(rcm.OnUpdateRecipient(ID_RECIPIENT_FIRST - 1, checked));
}

TEST_F(RecipientMenuTest, AClickAddsOrRemovesTheCorrespondentAndRewritesTheField)
{
    // Bob typed by hand, an unknown address: adding Ann writes the known ones as links.
    MenuFor("bob@example.org; zed@example.net");
    rcm.OnRecipient(CommandOf("Ann"));
    // Recipients keep their places and the new one goes to the end. Bob is recognised by his
    // address alone and becomes a reference, while the unknown address stays as typed.
    EXPECT_EQ(To(), Ref("Bob Stone", "bob@example.org") + "; zed@example.net; " + Ref("Ann Lee", "ann@example.org"));
    bool checked = false;
    // No new build in between: the click itself has to update the check mark.
    EXPECT_TRUE(rcm.OnUpdateRecipient(CommandOf("Ann"), checked));
    EXPECT_TRUE(checked);

    // Bob is in the field, so the same command now removes him and leaves the others in order.
    rcm.OnRecipient(CommandOf("Bob"));
    EXPECT_EQ(To(), "zed@example.net; " + Ref("Ann Lee", "ann@example.org"));
    // Built afresh from the text, as for the next menu.
    EXPECT_EQ(MenuFor(To()).size(), 2u);
    rcm.OnRecipient(CommandOf("Ann"));
    EXPECT_EQ(To(), "zed@example.net");

    // The last recipient removed leaves an empty field.
    MenuFor("ann@example.org");
    rcm.OnRecipient(CommandOf("Ann"));
    EXPECT_EQ(To(), "");
}

// Three captions are accepted, and the field must belong to an e-mail that was not received. A
// null element is answered with false.
TEST_F(RecipientMenuTest, OnlyTheAddressFieldsOfAnUnsentEMailTakeTheMenu)
{
    EXPECT_TRUE(TakesRecipientMenu(Child(mail, "To")));
    EXPECT_TRUE(TakesRecipientMenu(Child(mail, "Cc")));
    EXPECT_TRUE(TakesRecipientMenu(Child(mail, "Bcc")));
    EXPECT_FALSE(TakesRecipientMenu(Child(mail, "Subject")));
    EXPECT_FALSE(TakesRecipientMenu(nullptr));
    CEMailData* received = AddEMail(true);
    // The flag alone makes the difference: the "To" field is the same kind as the one accepted
    // above.
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    EXPECT_FALSE(TakesRecipientMenu(Child(received, "To")));
}

// The entries reach the field's own right-click menu, first, and the editor runs their commands.
TEST_F(RecipientMenuTest, TheAddressFieldsMenuAndTheEditorCarryTheEntries)
{
    MenuFor("bob@example.org");
    // The numbers come from the fixture's own menu object. The field's menu and the editor below
    // do without it, so they have to arrive at the same numbering from the field's text.
    const int annCommand = CommandOf("Ann"), bobCommand = CommandOf("Bob");
    CElementData* to = Child(mail, "To");
    CKorvaneMenu menu;
    to->BuildContextMenu(&menu);
    // Two entries and a separator at least; whatever else the field offers comes after them.
    ASSERT_GE(menu.Entries().size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        const CKorvaneMenu::CEntry& entry = menu.Entries()[i];
        // The entry is told apart by its command, so either order of the two will do.
        EXPECT_EQ(entry.text, entry.command == annCommand ? "Ann Lee<ann@example.org>" : "Bob Stone<bob@example.org>");
        EXPECT_EQ(entry.checked, entry.command == bobCommand);
    }
    EXPECT_EQ(menu.Entries()[2].type, CKorvaneMenu::CEntry::Separator);

    CItemCommandState state;
    // The result says that the command belongs to the recipient menu; whether it can be used is in
    // the state. A number within the range but without an entry is therefore handled and disabled.
    ASSERT_TRUE(UpdateEditorCommand(to->AsDocument(), false, annCommand, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    ASSERT_TRUE(UpdateEditorCommand(to->AsDocument(), false, ID_RECIPIENT_FIRST + 5, state));
    EXPECT_FALSE(state.enabled) << "no such entry";
    ASSERT_TRUE(RunEditorCommand(to->AsDocument(), false, annCommand));
    // Running the command adds Ann and at the same time turns the typed address of Bob into a
    // reference.
    EXPECT_EQ(To(), Ref("Bob Stone", "bob@example.org") + "; " + Ref("Ann Lee", "ann@example.org"));

    // Other fields and other commands are left to the editor.
    CElementData* subject = Child(mail, "Subject");
    CKorvaneMenu subjectMenu;
    subject->BuildContextMenu(&subjectMenu);
    EXPECT_FALSE(subjectMenu.HasCommand(ID_RECIPIENT_FIRST));
    EXPECT_FALSE(RunEditorCommand(subject->AsDocument(), false, ID_RECIPIENT_FIRST));
    // The first number past the range belongs to somebody else, even in an address field.
    EXPECT_FALSE(RunEditorCommand(to->AsDocument(), false, ID_RECIPIENT_FIRST + kMaxRecipientEntries));
}

// Takes the place of the sound output and of the file dialog. An empty answer plays the part of
// Cancel: the result is false and chosen is emptied, so a caller may use chosen only after true.
class CRecordingSounds : public IMailSounds
{
public:
    void PlayWaveFile(const std::string& path) override { played.push_back(path); }
    bool ChooseWaveFile(const std::string& current, std::string& chosen) override
    {
        started = current;
        chosen = answer;
        return !answer.empty();
    }
    std::vector<std::string> played;
    std::string started, answer;
};

// The recorder is a member of the test, so the earlier sounds go back into the global host before
// the fixture is destroyed.
class MailSoundTest : public SortingTest
{
protected:
    void SetUp() override
    {
        SortingTest::SetUp();
        m_previous = DeliveriesNewsHost().sounds.Install(&sounds);
    }
    void TearDown() override
    {
        DeliveriesNewsHost().sounds.Install(m_previous);
        SortingTest::TearDown();
    }
    CRecordingSounds sounds;

private:
    IMailSounds* m_previous = nullptr;
};

TEST_F(MailSoundTest, TheSoundPlaysOnceAThreadAndNeverWithoutAFile)
{
    CDeliveryData* ann = AddDelivery(root, "Ann Lee", "ann@example.org");
    CEMailData* mail = AddEMail(true);
    // Two messages filed on one thread: one sound.
    EMailHost().targetRules.Get().OnMailTaken(*ann, *mail);
    // A call without a file does not use up the thread's one sound, or the first call after the
    // file is set would stay silent.
    EXPECT_TRUE(sounds.played.empty()) << "no file, no sound";
    ann->m_strSoundFile = "/sounds/ann.wav";
    EMailHost().targetRules.Get().OnMailTaken(*ann, *mail);
    EMailHost().targetRules.Get().OnMailTaken(*ann, *mail);
    // Two calls with the file on this thread, but one sound: the second finds the thread already
    // noted.
    EXPECT_EQ(sounds.played, std::vector<std::string>{"/sounds/ann.wav"});
    // Another receiving thread plays it again, once.
    std::thread([&] {
        ann->Play();
        ann->Play();
    }).join();
    // One more from two calls on the new thread. The join above has ended that thread, so the
    // vector can be read without a lock.
    EXPECT_EQ(sounds.played.size(), 2u);
    // A copy keeps the file, not who played it.
    CDeliveryData copy(*ann);
    // The original has already played on this thread, yet the copy sounds because it starts with
    // no thread noted.
    copy.Play();
    EXPECT_EQ(sounds.played.size(), 3u);

    CEMailFilterData* filter = AddFilter(root, "Lists", "list");
    filter->m_strSoundFile = "/sounds/list.wav";
    // The filter keeps its own note of threads, so the delivery's earlier sound on this one does
    // not silence it.
    EMailHost().targetRules.Get().OnMailTaken(*filter, *mail);
    EXPECT_EQ(sounds.played.back(), "/sounds/list.wav");
}

TEST_F(MailSoundTest, ChoosingAFileStartsAtTheCurrentOneAndCancelKeepsIt)
{
    CDeliveryData* ann = AddDelivery(root, "Ann Lee", "ann@example.org");
    ann->m_strSoundFile = "/sounds/old.wav";
    // The answer is still empty, so this is the cancelled case. The recorder emptied its output,
    // and the old path survives only because the delivery ignores that output on false.
    EXPECT_FALSE(ann->ChooseFile());
    EXPECT_EQ(sounds.started, "/sounds/old.wav");
    EXPECT_EQ(ann->m_strSoundFile, "/sounds/old.wav");
    sounds.answer = "/sounds/new.wav";
    EXPECT_TRUE(ann->ChooseFile());
    EXPECT_EQ(ann->m_strSoundFile, "/sounds/new.wav");
    // The path has 15 characters, so the sizes are 27 with the flag and 15 without it: the flag
    // adds a fixed 12.
    EXPECT_EQ(ann->GetSoundMemorySize(true), int32_t(std::string("/sounds/new.wav").size()) + 12);
    EXPECT_EQ(ann->GetSoundMemorySize(false), int32_t(std::string("/sounds/new.wav").size()));
}

// Turns each item into its control number, a star if the caret mark is set, and the text, so one
// comparison covers order, control, mark and content.
std::vector<std::string> Listed(CFindNextInfo fields)
{
    std::vector<std::string> out;
    for (const CFindNextItem& item : fields)
        out.push_back(std::to_string(item.control) + (item.caret ? "* " : " ") + item.text);
    return out;
}

TEST_F(SortingTest, TheWindowsTextsAreListedForFindNextByTheirControls)
{
    CDeliveryData* ann = AddDelivery(root, "Ann Lee", "ann@example.org");
    ann->m_title = "Dr";
    ann->SetOtherAddresses({"ann@work.example"});
    ann->m_strSoundFile = "ann.wav";
    ann->m_notes = "met in May";
    ann->m_greetingBefore = "Dear Ann,";
    ann->m_greetingAfter = "Yours";
    CFindNextInfo fields;
    ASSERT_TRUE(ann->GetFindNextFields(fields));
    // The caption is listed as two texts, first name and last name, each under a control of its
    // own.
    std::vector<std::string> expected = {"1548* Dr", "1223* Ann", "1002* Lee", "1242* ann@example.org"};
    // The addresses are taken from the delivery itself, so the test fixes their place in the order
    // and their shared control but not which ones there are.
    for (const std::string& address : *ann->GetAddresses())
        expected.push_back("1243 " + address);
    // The two greetings share control 1549, the one before the text coming first; a control number
    // alone does not identify a text.
    for (const char* tail : {"1005* ann.wav", "1233* met in May", "1549 Dear Ann,", "1549 Yours"})
        expected.push_back(tail);
    EXPECT_EQ(Listed(fields), expected);

    auto* team = new CGroupDeliveryData("Team");
    team->SetCaption("Team");
    team->m_recipients = "a@x.org; b@x.org";
    team->m_notes = "weekly";
    ASSERT_GE(root->AppendChild(team), 0);
    // The same list is used for all three elements, so it is emptied to hold only the texts of the
    // next one.
    fields.clear();
    ASSERT_TRUE(team->GetFindNextFields(fields));
    // A group has its whole caption under the control that held a delivery's first name.
    EXPECT_EQ(Listed(fields), (std::vector<std::string>{"1223* Team", "476 a@x.org; b@x.org", "1233* weekly"}));

    CEMailFilterData* filter = AddFilter(root, "Lists", "subject contains list");
    filter->m_strReplyText = "away";
    filter->m_strForwardTo = "me@x.org";
    filter->m_strSoundFile = "f.wav";
    fields.clear();
    ASSERT_TRUE(filter->GetFindNextFields(fields));
    EXPECT_EQ(Listed(fields),
              (std::vector<std::string>{"343* subject contains list", "1129* away", "1130 me@x.org", "1005* f.wav"}));
}

// The delivery's own window, open with the focus on its title.
class CDeliveryWindow : public IFindFieldsWindow, public IFindFieldsWindows
{
public:
    bool IsElementViewActive() override { return true; }
    // One object plays both parts, the source of windows and the window itself, so whichever
    // element asks gets this one.
    IFindFieldsWindow* GetFieldsWindow(CCollectionData&) override { return this; }
    uint32_t GetFocusedControl() override { return focused; }
    void FocusControl(uint32_t control) override { focused = control; }
    // Writes a hit as control and position, "1549@0" for instance, and reports that it could be
    // shown.
    bool ShowHit(uint32_t control, int32_t position) override
    {
        shown.push_back(std::to_string(control) + "@" + std::to_string(position));
        return true;
    }
    // The control under which a delivery's title is listed, the first of its texts, so a search
    // from here has the later fields still before it.
    uint32_t focused = 1548;
    std::vector<std::string> shown;
};

TEST_F(SortingTest, FindNextInADeliverysWindowGoesThroughItsFieldsAndPassesTheEndOnce)
{
    CDeliveryData* ann = AddDelivery(root, "Ann Lee", "ann@example.org");
    ann->m_greetingBefore = "Dear Ann,";
    CDeliveryWindow window;
    IFindFieldsWindows* previous = FindFieldsHost().windows.Install(&window);
    // The search key, the current element and the end flag are globals shared with other tests, so
    // the key is saved here and put back below.
    const CSearchKey savedKey = g_findKey;
    // A place remembered from an earlier search would make this one start in the middle.
    ResetFindInFields();
    CElementData::CurrentElement = ann;
    g_findKey.SetKey("dear");
    theFindPassedEnd = false;
    EXPECT_TRUE(ann->FindNextInText(g_findKey));
    // Case is ignored: "dear" matches the first character of "Dear Ann,", hence position 0.
    EXPECT_EQ(window.shown, std::vector<std::string>{"1549@0"});
    EXPECT_FALSE(theFindPassedEnd);
    // No further text matches, yet the result is true: reaching the end counts as a step of its
    // own and is reported through the flag.
    EXPECT_TRUE(ann->FindNextInText(g_findKey)) << "after the greetings: the end, once";
    EXPECT_TRUE(theFindPassedEnd);
    theFindPassedEnd = false;
    // The end has been reported already, so this call returns false and the caller can go on to
    // the next element.
    EXPECT_FALSE(ann->FindNextInText(g_findKey)) << "then the find leaves the delivery";
    CElementData::CurrentElement = nullptr;
    g_findKey = savedKey;
    // The window is a local object, so the host must let go of it before the test returns. The
    // checks above do not leave the function when they fail, so this line is still reached.
    FindFieldsHost().windows.Install(previous);
}

} // namespace
