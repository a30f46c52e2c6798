// The e-mail in the selector: icons and status marks, bold while unread, the caption with the
// one-by-one prefix and the grid row, the read state, the show-only filters, the search type.
#include <gtest/gtest.h>
#include <algorithm>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "email/MailText.h"
#include "email/Recipients.h"
#include "forms/HtmlField.h"
#include "foundation/CommandIds.h"
#include "foundation/DisplayLine.h"
#include "platform/CodePage.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "topics/TopicFilter.h"

namespace {

class EMailSelectorTest : public EMailTest
{
protected:
    // The "Message" text field replaced by an HTML field.
    static void MakeHtmlBody(CEMailData* mail)
    {
        // The old field goes before the new one comes in under the same caption, so a lookup of
        // "Message" finds one field. A failed ASSERT leaves this helper only, not the test that
        // called it.
        mail->RemoveChild(Child(mail, "Message"), true);
        auto* html = new CHTMLField;
        html->SetCaption("Message");
        ASSERT_GE(mail->InsertChild(0, html), 0);
    }
    // Builds the expected marks through DisplayLine::AppendIcon in the order of the list, so no
    // test has to spell out how an icon is held in a line.
    static std::string Icons(std::initializer_list<int> icons)
    {
        std::string line;
        for (int icon : icons)
            DisplayLine::AppendIcon(line, icon);
        return line;
    }
    // Starts from an empty line, so the result is just what AppendKindStatusIcons adds and ""
    // means no marks at all.
    static std::string KindMarks(CEMailData* mail)
    {
        std::string line;
        mail->AppendKindStatusIcons(line);
        return line;
    }
};

} // namespace

TEST_F(EMailSelectorTest, TheItemIconFollowsTheStateAndTheBody)
{
    using F = CEMailData;
    // Each row gives flags and queue state with the icon for a plain and for an HTML body. Rows
    // with two conditions fix the precedence: queued alone gives 44, but failed and queued gives
    // 112. For those two states the body makes no difference.
    struct Case {
        const char* what;
        uint32_t flags;
        bool queued;
        int plain, html;
    } const cases[] = {
        {"being written", 0, false, 34, 95},
        {"sent", F::EF_SENT, false, 36, 96},
        {"received", F::EF_RECEIVED, false, 113, 114},
        {"sent wins over received", F::EF_SENT | F::EF_RECEIVED, false, 36, 96},
        {"in the sending queue", 0, true, 44, 44},
        {"failed, even while queued", F::EF_SENDING_FAILED, true, 112, 112},
    };
    for (const Case& c : cases) {
        for (bool html : {false, true}) {
            // A new e-mail for each combination, because the flags are only switched on here and
            // would carry over into the next row.
            CEMailData* mail = AddEMail(false);
            if (html)
                MakeHtmlBody(mail);
            mail->SetFlag(c.flags, true);
            // The queue entry is the address of a pointer to the e-mail. This local stands for the
            // queue's own slot, so the e-mail must let go of it before the loop body ends.
            CEMailData* entry = mail;
            if (c.queued)
                mail->SetSendingQueueEntry(&entry);
            EXPECT_EQ(mail->GetKindIcon(), html ? c.html : c.plain) << c.what << " html " << html;
            mail->SetSendingQueueEntry(nullptr);
        }
    }
}

TEST_F(EMailSelectorTest, StatusMarksStandInTheirOrderAndCountAsIcons)
{
    CEMailData* mail = AddEMail(false);
    // The count before any mark is the base, so the test does not depend on the icons an e-mail
    // shows anyway.
    const int bare = mail->GetIconCount();
    EXPECT_EQ(KindMarks(mail), "");
    mail->SetFlag(CEMailData::EF_SENT | CEMailData::EF_SENT_ENCRYPTED | CEMailData::EF_DELIVERY_CONFIRMATION, true);
    auto* note = new CDocData;
    note->SetCaption("notes");
    ASSERT_GE(mail->AppendChild(note), 0);
    // The extra child gives 56, the delivery confirmation 63 and the encryption 64. Only the start
    // of the string is compared; the icon count after it is what pins the number of marks to
    // three.
    EXPECT_EQ(KindMarks(mail).substr(0, Icons({56, 63, 64}).size()), Icons({56, 63, 64}));
    EXPECT_EQ(mail->GetIconCount(), bare + 3);

    // Encrypted on the way in counts only for a received message.
    CEMailData* received = AddEMail(true);
    // EF_SENT_ENCRYPTED without EF_SENT gives no mark. The flag is still set when the received
    // flags join it below, and even then one 64 appears, not two.
    received->SetFlag(CEMailData::EF_SENT_ENCRYPTED, true);
    EXPECT_EQ(KindMarks(received), "");
    received->SetFlag(CEMailData::EF_RECEIVED | CEMailData::EF_RECEIVED_ENCRYPTED, true);
    EXPECT_EQ(KindMarks(received), Icons({64}));
}

// An unread received message is bold; selecting it ends the bold, the to-do mark stays.
TEST_F(EMailSelectorTest, SelectingSetsReadAndKeepsTheToDoMark)
{
    CEMailData* mail = AddEMail(true, "News");
    mail->SetFlag(CEMailData::EF_RECEIVED, true);
    mail->SetFlag(CEMailData::EF_READ, false);
    mail->SetTodo(true);
    EXPECT_NE(mail->GetTextStyleMask() & DLF_BOLD, 0);
    // The search type follows the read state: the same message gives 0x4000000 while unread and
    // 0x8000000 once it is read.
    EXPECT_EQ(mail->GetSearchType(), 0x4000000);

    // A field of the message made current activates the e-mail only: it stays unread.
    Child(mail, "Subject")->MakeCurrent(false, false, 0);
    EXPECT_FALSE(mail->IsRead());

    // The same call as on the field before, now on the e-mail itself. The field has to come first:
    // once the e-mail is read, nothing could show that the field left it unread.
    mail->MakeCurrent(false, false, 0);
    EXPECT_TRUE(mail->IsRead());
    EXPECT_EQ(mail->GetTextStyleMask() & DLF_BOLD, 0);
    EXPECT_TRUE(mail->HasAttr(Attr::Todo));
    EXPECT_EQ(mail->GetSearchType(), 0x8000000);
}

TEST_F(EMailSelectorTest, EnteringEditModeSetsRead)
{
    CEMailData* mail = AddEMail(true, "Re: plans");
    mail->SetFlag(CEMailData::EF_RECEIVED, true);
    mail->SetFlag(CEMailData::EF_READ, false);
    // MakeCurrent is not called in this test, so the read state has to come from entering edit
    // mode.
    mail->EnterEditMode();
    EXPECT_TRUE(mail->IsRead());
}

TEST_F(EMailSelectorTest, AOneByOneRunShowsItsProgressBeforeTheSubject)
{
    CEMailData* mail = AddEMail(false, "Invitation");
    std::string caption;
    // The arguments are the remaining and the total count. The prefix names the copy that is next,
    // total - remaining + 1, so 3 left of 10 gives 10 - 3 + 1 = 8.
    mail->SetCounts(3, 10);
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "(8/10) \"Invitation\" ");
    mail->SetCounts(0, 10);
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "(done) \"Invitation\" ");
    // The limit applies to the finished caption with its prefix, so 4 leaves "(don"; -1 means no
    // limit.
    mail->GetCaptionText(caption, 4, false);
    EXPECT_EQ(caption, "(don");
    // A total of zero means there is no one-by-one run: the prefix, the quotes and the trailing
    // space all go.
    mail->SetCounts(0, 0);
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "Invitation");
}

TEST_F(EMailSelectorTest, UnderAGridHeaderTheCaptionIsTheRowOfCells)
{
    CCollectionData* topic = NewTopic("Mail");
    ASSERT_GE(root->AppendChild(topic), 0);
    CCollectionData* header = NewTopic("header"); // stands for the grid header
    ASSERT_GE(topic->AppendChild(header), 0);
    topic->SetGridHeaderCache(header);
    // The columns are a tab-separated list of field captions. The second argument is the cell
    // width, where 0 leaves the cells uncut.
    topic->SetGridHeaderCopies("From\tSubject\tTime", 0);
    auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    ASSERT_GE(topic->AppendChild(mail), 0);
    mail->CreateStandardFields(true);
    // The field holds a reference with name and address; the cell shows the name alone.
    SetFieldTextOf(mail, "From", BuildRecipientReference("Anne Smith", "SMTP", "anne@x.org", nullptr));
    SetFieldTextOf(mail, "Subject", "Quarterly figures");
    SetFieldTextOf(mail, "Time", "1/2/2026");
    std::string caption;
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "Anne Smith\tQuarterly figures\t1/2/2026");
    // The selector caption takes the same three cells but puts each on its own line behind its
    // column title, where the row joins them with tabs.
    EXPECT_EQ(mail->GetSelectorCaption(), "From: Anne Smith\nSubject: Quarterly figures\nTime: 1/2/2026");

    // With a width of 5 "Quarterly figures" keeps "Quart" and gets three dots on top of the five
    // characters. The empty Cc cell still has its tab in front, so the columns stay in place.
    topic->SetGridHeaderCopies("Subject\tCc", 5);
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "Quart...\t") << "cut to the cell width, an empty cell for Cc";
}

// A Subject of runs in other code pages shows in the grid row and in the progress caption as
// system code page text, each run converted and '?' for what the system code page lacks.
TEST_F(EMailSelectorTest, GridCellsAndProgressShowOtherScriptRunsInTheSystemCodePage)
{
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8", greek = "\xCE\x9A\xCE\xB1";
    // Each word is converted from UTF-8 to its own code page first, so the subject holds a 1251
    // run and a 1253 run between plain characters.
    const std::string subject = "Re " + DocumentTextOfBytes(ConvertCodePage(russian, CP_UTF8, 1251), 1251) + " " +
                                DocumentTextOfBytes(ConvertCodePage(greek, CP_UTF8, 1253), 1253);
    // Checks the test's own input: if the subject held no runs, the comparisons below would say
    // nothing about converting them.
    ASSERT_TRUE(HoldsCodePageRuns(subject));
    // The expected text is converted from UTF-8 on the machine that runs the test, so no
    // particular system code page is written down here.
    const std::string shown = Utf8ToCodePage("Re " + russian + " " + greek, CP_ACP);
    CCollectionData* topic = NewTopic("Mail");
    ASSERT_GE(root->AppendChild(topic), 0);
    CCollectionData* header = NewTopic("header");
    ASSERT_GE(topic->AppendChild(header), 0);
    topic->SetGridHeaderCache(header);
    topic->SetGridHeaderCopies("Subject", 0);
    auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    ASSERT_GE(topic->AppendChild(mail), 0);
    mail->CreateStandardFields(true);
    SetFieldTextOf(mail, "Subject", subject);
    std::string caption;
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, shown);
    // A run in progress takes precedence over the grid row: the topic still has its grid header,
    // yet the caption is now the prefix with the quoted subject.
    mail->SetCounts(0, 2);
    mail->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "(done) \"" + shown + "\" ");
}

TEST_F(EMailSelectorTest, RecipientDisplayNamesComeFromReferencesAndLinks)
{
    // Three forms in one text: a plain address, a reference and a link, the last two without a
    // separator between them. The plain address has no display name and is left out. The literal
    // is split after \x01 because the C that follows would otherwise be read as another hex digit.
    const std::string text = "plain@x.org; " + BuildRecipientReference("Anne", "SMTP", "a@x.org", nullptr) +
                             "\x01" "CH:Bee\x03mailto:b@x.org\x02";
    EXPECT_EQ(GetRecipientDisplayNames(text), "Anne, Bee");
    EXPECT_EQ(GetRecipientDisplayNames("only@plain.org"), "");
}

TEST_F(EMailSelectorTest, ShowOnlyFiltersPassTheirKindOfMessage)
{
    CEMailData* fresh = AddEMail(false);
    CEMailData* sent = AddEMail(false);
    sent->SetFlag(CEMailData::EF_SENT, true);
    CEMailData* received = AddEMail(true);
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    received->SetTodo(true);
    CEMailData* failed = AddEMail(false);
    failed->SetFlag(CEMailData::EF_SENDING_FAILED, true);
    // Each row says which of the four messages pass the command. The failed message passes both as
    // ready and as unsent, while the fresh one is ready but does not count as unsent.
    struct Case {
        int command;
        bool fresh, sent, received, failed;
    } const cases[] = {
        {ID_VIEW_READY_EMAIL, true, false, false, true},  {ID_VIEW_SENT_EMAIL, false, true, false, false},
        {ID_VIEW_RECEIVED_EMAIL, false, false, true, false}, {ID_VIEW_UNSENT_EMAIL, false, false, false, true},
        {ID_VIEW_UNREAD_EMAIL, false, false, true, false}, {ID_VIEW_ALL_EMAIL, true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyViewFilter(fresh, c.command, false, false, false), c.fresh) << c.command;
        EXPECT_EQ(ApplyViewFilter(sent, c.command, false, false, false), c.sent) << c.command;
        EXPECT_EQ(ApplyViewFilter(received, c.command, false, false, false), c.received) << c.command;
        EXPECT_EQ(ApplyViewFilter(failed, c.command, false, false, false), c.failed) << c.command;
        // The filter leaves its result on the element as well as returning it. This has to be read
        // before the inverted call below, which filters the same element again.
        EXPECT_EQ(fresh->IsFilterMarked(), c.fresh) << c.command;
        // The fourth argument turns the answer round for every command, even for
        // ID_VIEW_ALL_EMAIL, where the fresh message then fails.
        EXPECT_EQ(ApplyViewFilter(fresh, c.command, false, true, false), !c.fresh) << "inverted " << c.command;
    }
    EXPECT_EQ(fresh->GetSearchType(), 0x20000000);
    EXPECT_EQ(sent->GetSearchType(), 0x10000000);
}

TEST_F(EMailSelectorTest, AClickOnTheExtraItemsMarkShowsTheLastOfThem)
{
    CEMailData* mail = AddEMail(false);
    EXPECT_FALSE(mail->OnSelectorKey(56)) << "no extra items: the topic's answer";
    auto* first = new CDocData;
    first->SetCaption("first");
    auto* notes = NewTopic("notes");
    ASSERT_GE(mail->AppendChild(first), 0);
    ASSERT_GE(mail->AppendChild(notes), 0);
    // The argument is the icon number of the mark, the same 56 as in the test of the status marks.
    // With extra items present the e-mail handles the click itself: it expands and makes the last
    // of them current.
    EXPECT_TRUE(mail->OnSelectorKey(56));
    EXPECT_TRUE(mail->IsExpanded());
    EXPECT_EQ(CElementData::CurrentElement, mail->GetChild(mail->GetLastVisibleChild(2), 2));
    // Nine buttons have the indexes 0 to 8, so 9 is the first one out of range and gives null.
    EXPECT_EQ(mail->GetItemToolbarButtonCount(), 9);
    EXPECT_STREQ(mail->GetItemToolbarButton(3)->name, "Forward E-Mail");
    EXPECT_EQ(mail->GetItemToolbarButton(9), nullptr);
}

namespace {

// The main window's menus hold the reply, send and format commands; the configured menu of
// e-mails may let only some commands through.
class CMenuTexts : public IContextMenuHost
{
public:
    // An empty set means no restriction, not that nothing is allowed; the tests return to that
    // state with allowed.clear().
    bool IsContextCommandShown(int, int command) override { return allowed.empty() || allowed.count(command); }
    // An unknown command gives an empty text. The last case of the own-window test relies on this:
    // with no texts at all, the message commands drop out of the menu.
    std::string GetMainMenuText(int command) override
    {
        const auto found = texts.find(command);
        return found == texts.end() ? std::string() : found->second;
    }
    // 1207, 65 and 1357 are not in this map although the menus show them, so their texts do not
    // depend on this host.
    std::map<int, std::string> texts = {{863, "&Reply"}, {1240, "Reply to &All"}, {867, "&Forward"},
                                        {860, "&Send"},  {1242, "Send and S&tay"}, {61668, "R&esend"},
                                        {1483, "Change to &HTML"}, {1484, "Change to &Plain Text"}};
    std::set<int> allowed;
};

std::vector<int> CommandsOf(const CKorvaneMenu& menu)
{
    std::vector<int> commands;
    // Entries with command 0 are skipped, so lists are compared by the order of their commands
    // alone.
    for (const CKorvaneMenu::CEntry& entry : menu.Entries())
        if (entry.command)
            commands.push_back(entry.command);
    return commands;
}

} // namespace

TEST_F(EMailSelectorTest, TheItemMenuOffersTheMessageCommandsBeforeTheForms)
{
    CMenuTexts texts;
    // Install hands back the host that was there before. It is put back on the last line, because
    // texts is a local that ends with the test.
    IContextMenuHost* previous = ElementsHost().contextMenu.Install(&texts);
    CEMailData* fresh = AddEMail(false);
    CKorvaneMenu menu;
    fresh->BuildContextMenu(&menu);
    const std::vector<int> commands = CommandsOf(menu);
    // The opening commands of a message not yet sent, in menu order. Resend, 61668, is not among
    // them.
    const std::vector<int> head = {863, 1240, 867, 860, 1242, 1483, 1484, 1207, 65};
    // Checked before the range is built, since an iterator past the end of a shorter list would be
    // undefined behaviour.
    ASSERT_GE(commands.size(), head.size());
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + long(head.size())), head);

    CEMailData* sent = AddEMail(false);
    sent->SetFlag(CEMailData::EF_SENT, true);
    CKorvaneMenu sentMenu;
    sent->BuildContextMenu(&sentMenu);
    EXPECT_TRUE(sentMenu.HasCommand(61668)) << "a sent message can be sent again";
    CEMailData* received = AddEMail(true);
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    CKorvaneMenu receivedMenu;
    received->BuildContextMenu(&receivedMenu);
    EXPECT_FALSE(receivedMenu.HasCommand(1207)) << "no delivery confirmation for a received one";

    // With the configured menu letting only Send through.
    texts.allowed = {860};
    CKorvaneMenu onlySend;
    fresh->BuildContextMenu(&onlySend);
    EXPECT_TRUE(onlySend.HasCommand(860));
    // The list includes 1207 and 65, which get no text from this host, so the loop also shows that
    // the configured menu holds back those two.
    for (int command : head)
        if (command != 860) {
            EXPECT_FALSE(onlySend.HasCommand(command)) << command;
        }

    // Waiting in the queue: only the way out of it.
    texts.allowed.clear();
    CEMailData* entry = fresh;
    fresh->SetSendingQueueEntry(&entry);
    CKorvaneMenu queued;
    fresh->BuildContextMenu(&queued);
    EXPECT_TRUE(queued.HasCommand(1357));
    EXPECT_FALSE(queued.HasCommand(860));
    fresh->SetSendingQueueEntry(nullptr);
    ElementsHost().contextMenu.Install(previous);
}

namespace {

std::vector<std::string> EntryTexts(const CKorvaneMenu& menu)
{
    std::vector<std::string> texts;
    // Separators become "---", so a list of texts can check where the groups of the menu are
    // divided.
    for (const CKorvaneMenu::CEntry& entry : menu.Entries())
        texts.push_back(entry.type == CKorvaneMenu::CEntry::Separator ? "---" : entry.text);
    return texts;
}

// The entries after the first "&Mark as Read" and a separator below it.
std::vector<std::string> AfterReadMark(const std::vector<std::string>& texts)
{
    auto after = std::find(texts.begin(), texts.end(), "&Mark as Read");
    if (after == texts.end())
        return {};
    ++after;
    // The end is tested first because "&Mark as Read" can be the last entry. One separator at most
    // is skipped.
    if (after != texts.end() && *after == "---")
        ++after;
    return std::vector<std::string>(after, texts.end());
}

} // namespace

TEST_F(EMailSelectorTest, TheOwnWindowMenuPutsTheMessageCommandsAboveTheFormsEntries)
{
    CMenuTexts texts;
    // Gives the Selector's menu a 919 to offer. Its absence from the own window's menu below then
    // comes from the window, not from a lacking text.
    texts.texts[919] = "&Select Recipients...";
    IContextMenuHost* previous = ElementsHost().contextMenu.Install(&texts);
    CEMailData* fresh = AddEMail(false);
    CKorvaneMenu selectorMenu;
    fresh->BuildContextMenu(&selectorMenu);
    CKorvaneMenu own;
    {
        // The e-mail counts as the one with its own window only while this object lives, so the
        // menu has to be built inside the braces.
        COwnWindowMenu scope(fresh);
        fresh->BuildContextMenu(&own);
    }
    const std::vector<std::string> ownTexts = EntryTexts(own);
    // The exact opening of the menu, separators included. It starts with Send, where the
    // Selector's menu starts with Reply.
    const std::vector<std::string> top = {
        "&Send", "Send and S&tay", "&Reply", "Reply to &All", "&Forward", "---", "Encoding", "---",
        "Change to &HTML", "Change to &Plain Text", "---", "&Confirm Delivery", "&Mark as Read", "---"};
    ASSERT_GT(ownTexts.size(), top.size());
    EXPECT_EQ(std::vector<std::string>(ownTexts.begin(), ownTexts.begin() + long(top.size())), top);
    EXPECT_FALSE(own.HasCommand(919)) << "the recipients are chosen in the window itself";
    EXPECT_TRUE(selectorMenu.HasCommand(919));
    // Below the block: the form's entries, as the Selector's menu has them after its own.
    EXPECT_EQ(AfterReadMark(ownTexts), AfterReadMark(EntryTexts(selectorMenu)));

    // Another item's window marked: the e-mail's menu is the Selector's.
    CEMailData* sent = AddEMail(false);
    sent->SetFlag(CEMailData::EF_SENT, true);
    CKorvaneMenu notOwn;
    {
        COwnWindowMenu scope(sent);
        fresh->BuildContextMenu(&notOwn);
    }
    EXPECT_EQ(EntryTexts(notOwn), EntryTexts(selectorMenu));
    // A sent message opens with Resend; a received one has no delivery confirmation.
    CKorvaneMenu sentOwn;
    {
        COwnWindowMenu scope(sent);
        sent->BuildContextMenu(&sentOwn);
    }
    ASSERT_GE(sentOwn.Entries().size(), 2u);
    EXPECT_EQ(sentOwn.Entries()[0].command, 61668);
    EXPECT_EQ(sentOwn.Entries()[1].command, 860);
    CEMailData* received = AddEMail(true);
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    CKorvaneMenu receivedOwn;
    {
        COwnWindowMenu scope(received);
        received->BuildContextMenu(&receivedOwn);
    }
    EXPECT_FALSE(receivedOwn.HasCommand(1207));
    // Only the confirmation is gone; the read mark, 65, stays.
    EXPECT_TRUE(receivedOwn.HasCommand(65));

    // Waiting in the queue: the way out, a separator, then the form's entries.
    CEMailData* entry = fresh;
    fresh->SetSendingQueueEntry(&entry);
    CKorvaneMenu queued;
    {
        COwnWindowMenu scope(fresh);
        fresh->BuildContextMenu(&queued);
    }
    // Taken back before the ASSERTs below, which can leave the test while the e-mail would still
    // hold the address of the local entry.
    fresh->SetSendingQueueEntry(nullptr);
    const std::vector<std::string> queuedTexts = EntryTexts(queued);
    ASSERT_GE(queuedTexts.size(), 3u);
    EXPECT_EQ(queuedTexts[0], "Remove from Sending &List");
    EXPECT_EQ(queuedTexts[1], "---");
    EXPECT_FALSE(queued.HasCommand(860));

    // Without the E-mail menu the character sets open the menu.
    texts.texts.clear();
    CKorvaneMenu bare;
    {
        COwnWindowMenu scope(fresh);
        fresh->BuildContextMenu(&bare);
    }
    ASSERT_FALSE(bare.IsEmpty());
    EXPECT_EQ(EntryTexts(bare).front(), "Encoding");
    ElementsHost().contextMenu.Install(previous);
}
