// New e-mails, replies and forwards in the running program, driven by real X input: F12 makes an
// e-mail whose To, Subject and text are typed; a received HTML e-mail is replied to in style 4
// and forwarded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "NewEMailProgramFiles.h"
#include "ProgramDriver.h"

using namespace program_test;

namespace {

// These lines carry no section header, so they must directly follow "[EMail]" in KV.INI. "@first"
// in TextBeforeReply stands for the sender's first name: for "Ann Lee" the test expects "Dear
// Ann,".
const char* const kEMailKeys =
    "ReplyStyle=4\r\nMarkLinesInReply=1\r\nReplyToHtmlAsText=0\r\nShowABForNewMessages=0\r\nShowABWhenForward=0\r\n"
    "TextBeforeReply=Dear @first,\r\n";
// Brings its own headers and therefore ends the [EMail] section; it has to be written after
// kEMailKeys. "Account0=Home" leads to the section MailAccount_Home, and the user's address there
// is the one the received e-mail is sent to.
const char* const kAccountSections =
    "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
    "UserAddress=me@home.org\r\nUserName=Me Myself\r\n";

// Gives the first e-mail with exactly this subject, or null; one without a Subject field is passed
// over. The pointer goes into the caller's vector, so it holds only as long as that vector is left
// unchanged.
const CEMailTexts* FindBySubject(const std::vector<CEMailTexts>& mails, const std::string& subject)
{
    for (const CEMailTexts& mail : mails) {
        auto found = mail.fields.find("Subject");
        if (found != mail.fields.end() && found->second == subject)
            return &mail;
    }
    return nullptr;
}

} // namespace

// The program runs twice. The first run only creates the data folder; the settings and the
// received e-mail are written while it is closed, so the second run finds them at its start. What
// the typed keys and clicks made is judged from the data file after the second run has closed.
TEST(ProgramNewEMail, F12TypedAndAnHtmlEMailRepliedToAndForwarded)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newmail-");
    ASSERT_TRUE(run.Start() && run.Close());
    // Every menu shown: the E-mail menu stands on the menu bar.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\n" << kEMailKeys << kAccountSections;
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendHtmlEMailToFile(file, "Ann Lee <ann@x.org>", "Plans",
                                      "<HTML><BODY><P>See you <b>Friday</b></P></BODY></HTML>"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    // Input goes to whatever has the focus at that moment, so the test lets the program settle
    // before the next step that depends on a new window or field.
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // Only the pointer's move, in coordinates relative to the main window; callers append " click
    // 1" so that move and click go out as one command.
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // F12: a new e-mail opens for editing; its To, Subject and text are typed into its fields.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key F12"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWMAIL_F12", run.display, run.window);
    ASSERT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo(at(580, 160) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 bob@x.org"));
    ASSERT_TRUE(RunXDo(at(610, 272) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 Lunch"));
    ASSERT_TRUE(RunXDo(at(580, 420) + " click 1"));
    WaitForQuiet(run.pid);
    // The inner quotes keep both words one argument, with the blank between them typed as well.
    ASSERT_TRUE(RunXDo("type --delay 20 'Noon works'"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWMAIL_TYPED", run.display, run.window);

    // The received HTML e-mail: Ctrl+F2 replies in style 4.
    ASSERT_TRUE(RunXDo(at(55, 117) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWMAIL_PLANS", run.display, run.window);
    ASSERT_TRUE(RunXDo("key ctrl+F2"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWMAIL_REPLY", run.display, run.window);

    // Forward from the E-mail menu, with the received e-mail current again.
    ASSERT_TRUE(RunXDo(at(55, 135) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key alt+a"));
    WaitForQuiet(run.pid);
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_NEWMAIL_MENU", menu);
    ASSERT_TRUE(RunXDo("key w"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWMAIL_FORWARD", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CEMailTexts> mails;
    ASSERT_TRUE(ReadTopEMails(file, mails));
    // The received "Plans", the typed "Lunch", the reply and the forward.
    EXPECT_EQ(mails.size(), 4u);
    // A missing field reads as empty text, so the searches below fail as ordinary expectations.
    // The e-mail itself must not be null, which is why each lookup is asserted before its fields
    // are read.
    auto field = [](const CEMailTexts* mail, const char* caption) {
        auto found = mail->fields.find(caption);
        return found == mail->fields.end() ? std::string() : found->second;
    };
    const CEMailTexts* lunch = FindBySubject(mails, "Lunch");
    ASSERT_NE(lunch, nullptr) << "F12 made the e-mail the keys went into";
    EXPECT_NE(field(lunch, "To").find("bob@x.org"), std::string::npos);
    EXPECT_NE(field(lunch, "Message").find("Noon works"), std::string::npos);

    const CEMailTexts* reply = FindBySubject(mails, "Re: Plans");
    ASSERT_NE(reply, nullptr) << "Ctrl+F2 made the reply";
    EXPECT_NE(field(reply, "To").find("ann@x.org"), std::string::npos);
    const std::string quoted = field(reply, "Message");
    // The leading ">" is the end of the tag before the greeting, so the greeting must be the first
    // text in its element.
    EXPECT_NE(quoted.find(">Dear Ann,<BR>"), std::string::npos) << quoted;
    EXPECT_NE(quoted.find("id='KV_ReplyLine' style='border:none;border-left:solid blue 1.5pt;"), std::string::npos);
    // The original paragraph has to arrive with its bold tag intact and stand last in its DIV; a
    // reply made as plain text would lose the tag.
    EXPECT_NE(quoted.find("<P>See you <b>Friday</b></P></DIV>"), std::string::npos);

    const CEMailTexts* forward = FindBySubject(mails, "Fwd: Plans");
    ASSERT_NE(forward, nullptr) << "Forward from the E-mail menu";
    const std::string forwarded = field(forward, "Message");
    EXPECT_NE(forwarded.find("<b>Subject:</b>&nbsp;&nbsp;Plans"), std::string::npos) << forwarded;
    EXPECT_NE(forwarded.find("<b>From:</b>&nbsp;&nbsp;Ann Lee &lt;ann@x.org&gt;"), std::string::npos);
    EXPECT_NE(forwarded.find("<P>See you <b>Friday</b></P>"), std::string::npos);
}
