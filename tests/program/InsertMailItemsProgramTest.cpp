// Insert > E-Mail / News in the running program, by real X input: a Delivery, a Group Delivery
// and an E-mail Filter made from the menus land in the saved file, and the filter, its condition
// typed into its window, takes the next message received from a real dovecot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "MailProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

std::string Account(uint16_t pop3Port)
{
    return "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
           "POP3Port=" + std::to_string(pop3Port) +
           "\r\nPOP3ServerUser=kvuser\r\nPOP3RememberPassword=0\r\nSMTPServer=127.0.0.1\r\n"
           "UserAddress=kvuser@example.org\r\nTimeout=20000\r\n";
}

// A settings file with the whole menus and the mail account.
void WriteSettings(const std::filesystem::path& data, uint16_t pop3Port)
{
    std::ofstream(data / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n" << Account(pop3Port);
}


size_t MessagesOnServer(const CDovecotServer& dovecot, const std::string& user)
{
    size_t count = 0;
    for (const char* sub : {"/new", "/cur"}) {
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(dovecot.Maildir(user) + sub, error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++count;
    }
    return count;
}

// The longest stretch of white pixels on a line of the window, as the X server shows it.
int LongestWhiteRun(Display* display, Window window, int y)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    XImage* image = XGetImage(display, window, 0, y, unsigned(attributes.width), 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int longest = 0, run = 0;
    for (int x = 0; x < attributes.width; ++x) {
        run = (XGetPixel(image, x, 0) & 0xFFFFFF) == 0xFFFFFF ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    XDestroyImage(image);
    return longest;
}

// A message the user can read and write in: at least this wide.
constexpr int kUsableWidth = 400;

// The root's line in the selector made current, then the menu's keys; the new item's caption is
// typed where the selector edits it.
void InsertFromMenu(CProgramSession& run, const std::string& key, const std::string& caption)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "e"}, true));
    SaveWindowShot("KV_SHOT_INSERT_MAIL_MENU", OpenPopups(run.display, run.pid).back());
    EXPECT_TRUE(MenuKeys(run, {key}));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("type --delay 20 '" + caption + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
}

} // namespace

TEST(ProgramInsertMailItems, ADeliveryAndAGroupDeliveryAreMadeFromTheInsertMenu)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-insertmail-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    WriteSettings(run.folders.Data(), 9);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    InsertFromMenu(run, "d", "Ann Lee");
    InsertFromMenu(run, "g", "Team");
    SaveWindowPicture("KV_SHOT_INSERT_MAIL_ITEMS", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::string> items;
    ASSERT_TRUE(ReadTopLevelMailItems(file, items));
    EXPECT_NE(std::find(items.begin(), items.end(), "Delivery:Ann Lee[]"), items.end()) << ::testing::PrintToString(items);
    EXPECT_NE(std::find(items.begin(), items.end(), "Group Delivery:Team[]"), items.end()) << ::testing::PrintToString(items);
}

// E-Mail > Generate Group Delivery on a note makes a group delivery of the addresses in its text;
// on a note without any it says so and makes nothing.
TEST(ProgramInsertMailItems, GenerateGroupDeliveryCollectsTheAddressesOfTheCurrentNote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-groupfrom-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    WriteSettings(run.folders.Data(), 9);
    ASSERT_TRUE(AppendNoteToFile(file, "Team notes", "Ann ann@example.org, Bob <bob@example.net>, again ann@example.org"));
    ASSERT_TRUE(AppendNoteToFile(file, "Plain", "no addresses here"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The note without addresses: the message, and nothing made.
    const std::string main = std::to_string(run.window);
    // The click on the current root line opens its caption edit, which Escape ends; the notes
    // stand below the root, the last one appended first.
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Escape Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+a", "g"}));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_GROUP_FROM_NOTHING", run.display, DefaultRootWindow(run.display));
    const Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "no message for a note without addresses";
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid) == 0; },
                             std::chrono::seconds(10)));

    // The first note, whose text holds two addresses (one of them twice).
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Escape Down Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+a", "g"}));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_GROUP_FROM_NOTE", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::string> items;
    ASSERT_TRUE(ReadTopLevelMailItems(file, items));
    std::vector<std::string> groups;
    for (const std::string& item : items)
        if (item.rfind("Group Delivery:", 0) == 0)
            groups.push_back(item);
    ASSERT_EQ(groups.size(), 1u) << ::testing::PrintToString(items);
    const std::string caption = groups[0].substr(15, groups[0].find('[') - 15);
    std::string recipients;
    ASSERT_TRUE(ReadGroupRecipients(file, caption, recipients));
    EXPECT_NE(recipients.find("ann@example.org"), std::string::npos) << recipients;
    EXPECT_NE(recipients.find("bob@example.net"), std::string::npos) << recipients;
    // Each recipient is a link entry; the address found twice is one entry.
    EXPECT_EQ(recipients.find("CR:ann@example.org"), recipients.rfind("CR:ann@example.org")) << recipients;
    EXPECT_EQ(recipients.find(';'), recipients.rfind(';')) << "two entries: " << recipients;
}

// A message written to a delivery from the menus stands beside the delivery's form with a usable
// width: its white text area spans most of a line of the window, not a strip of a hundred pixels.
TEST(ProgramInsertMailItems, AMessageWrittenInADeliveryGetsAUsableWidth)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-deliverymail-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    WriteSettings(run.folders.Data(), 9);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    InsertFromMenu(run, "d", "Ann Lee");
    XWindowAttributes window{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &window));
    const int line = window.height * 3 / 4;

    // The message's text area: the longest white stretch of a line low in the window.
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "e", "m"}));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_DELIVERY_MESSAGE", run.display, run.window);
    const int white = LongestWhiteRun(run.display, run.window, line);
    EXPECT_GE(white, kUsableWidth) << "the message's text area is " << white << " pixels wide in a window of "
                                   << window.width;

    // Back on the delivery, its form has the room again.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 99 click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_DELIVERY_AGAIN", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramInsertMailItems, AFilterMadeFromTheInsertMenuTakesTheNextReceivedMessage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvuser", "open sesame"}})) << dovecot.Log();
    for (const char* subject : {"Invoice 4711", "Lunch on Friday"})
        dovecot.AddMessage("kvuser", "From: Billing <billing@example.org>\r\nTo: kvuser@example.org\r\nSubject: " +
                                         std::string(subject) + "\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\nHello\r\n");
    // The program takes the server's STLS with the tests' certificate authority.
    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-insertfilter-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    ASSERT_TRUE(AppendInBoxToFile(file));
    WriteSettings(run.folders.Data(), dovecot.Port(CDovecotServer::Pop3));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    InsertFromMenu(run, "f", "Invoices");
    // The filter's window: Subject ticked, the condition typed.
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    EXPECT_TRUE(RunXDo(at(291, 159) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(567, 140) + " click 1"));
    EXPECT_TRUE(RunXDo("type --delay 20 Invoice"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_INSERT_FILTER", run.display, run.window);

    // Receive All from the selector (the filter's line), where the window's keys go.
    EXPECT_TRUE(RunXDo(at(60, 80) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key ctrl+shift+F12"));
    const Window password = run.WaitFor("Specify the e-mail password");
    ASSERT_NE(password, 0u) << "the receive asks for the password";
    ASSERT_TRUE(RunXDo("type --delay 30 'open sesame'"));
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvuser") == 0; }, std::chrono::seconds(60)))
        << "the messages were not received";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_INSERT_FILTER_RECEIVED", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::string> items;
    ASSERT_TRUE(ReadTopLevelMailItems(file, items));
    EXPECT_NE(std::find(items.begin(), items.end(), "EMail Filter:Invoices[Invoice 4711]"), items.end())
        << ::testing::PrintToString(items);
    std::vector<std::string> inbox;
    ASSERT_TRUE(ReadInBoxSubjects(file, inbox));
    EXPECT_EQ(inbox, std::vector<std::string>{"Lunch on Friday"});
}
