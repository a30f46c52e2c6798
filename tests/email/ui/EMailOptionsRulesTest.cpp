// What the e-mail options pages read from the settings and write back, without their windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "email/EMailFixture.h"
#include "email/HeaderVisibility.h"
#include "elements/ElementsHost.h"
#include "email/ui/EMailOptionsRules.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "support/TestMessageHost.h"

namespace {

// The list index combines two settings: 0 is no review, 1 the titles, 2 the whole list. The
// show-header setting decides whether there is a review at all, and the list flag then picks
// between 1 and 2.
TEST(EMailReceivingValues, TheReviewListIsTwoKeys)
{
    // The columns are the two stored settings, the index they open at, the index chosen instead,
    // and the two settings expected after storing.
    struct Case {
        int showHeader, listAll;
        int shownIndex;
        int chosenIndex;
        int storedShowHeader, storedListAll;
    } cases[] = {
        {0, 0, 0, 1, 1, 0}, // titles chosen
        {0, 0, 0, 2, 1, 1}, // the whole list chosen
        {1, 0, 1, 0, 0, 0}, // no review keeps the list flag
        {1, 1, 2, 0, 0, 1},
        {1, 1, 2, 1, 1, 0},
        {0, 1, 0, 0, 0, 1}, // the list flag alone shows no review
    };
    // In the fourth row 1 and 1 open at index 2; choosing 0 clears the header setting but leaves
    // the list flag at 1. The last row starts from that very pair, 0 and 1, and opens at 0, so the
    // kept flag does no harm.
    for (const Case& c : cases) {
        CAppSettings settings;
        settings.showHeaderBeforeDownloading = c.showHeader;
        settings.listAllMessagesBeforeDownloading = c.listAll;
        CMailReceivingValues values = LoadMailReceivingValues(settings);
        EXPECT_EQ(values.review, c.shownIndex) << c.showHeader << c.listAll;
        values.review = c.chosenIndex;
        StoreMailReceivingValues(values, settings);
        EXPECT_EQ(settings.showHeaderBeforeDownloading, c.storedShowHeader) << c.chosenIndex;
        EXPECT_EQ(settings.listAllMessagesBeforeDownloading, c.storedListAll) << c.chosenIndex;
    }
}

// Loads and stores with no edit in between. Settings that the page does not own must come through
// untouched, and its own values must survive the trip through the page's form.
TEST(EMailReceivingValues, ApplyingKeepsTheDeliveriesPagesWaitAndEveryOtherKey)
{
    CAppSettings settings;
    settings.redIconTimeoutForNewMail = 7;
    settings.playEMailSound = 0;
    settings.eMailSound = "/usr/share/sounds/bell.wav";
    // The number is above 2147483647, so it would come back wrong if the size went through a
    // signed 32-bit value on the way.
    settings.messageSizeToShowTitle = 4000000000u;
    // A value of 2 would be lost if the setting were treated as a plain yes or no.
    settings.sendDeliveryConfirmation = 2;
    settings.showHeaderForBigMessages = 1;
    const CAppSettings before = settings;
    StoreMailReceivingValues(LoadMailReceivingValues(settings), settings);
    EXPECT_EQ(settings.redIconTimeoutForNewMail, 7);
    EXPECT_EQ(settings.playEMailSound, before.playEMailSound);
    EXPECT_EQ(settings.eMailSound, before.eMailSound);
    EXPECT_EQ(settings.messageSizeToShowTitle, before.messageSizeToShowTitle);
    EXPECT_EQ(settings.sendDeliveryConfirmation, 2);
    EXPECT_EQ(settings.showHeaderForBigMessages, 1);
}

// The sound controls follow the sound box alone. The radios need a review index other than 0, and
// the size needs that and the big-messages choice as well: in the first row `big` is 1 but review
// is 0, so the size stays disabled.
TEST(EMailReceivingValues, EnablingFollowsTheSoundBoxTheReviewListAndTheRadios)
{
    struct Case {
        bool sound;
        int review, big;
        CMailReceivingEnabling expected;
    } cases[] = {
        {true, 0, 1, {true, false, false}},
        {false, 1, 0, {false, true, false}},
        {false, 1, 1, {false, true, true}},
        {true, 2, 1, {true, true, true}},
        {true, 0, 0, {true, false, false}},
    };
    for (const Case& c : cases) {
        CMailReceivingValues values;
        values.playSound = c.sound;
        values.review = c.review;
        values.bigMessagesOnly = c.big;
        const CMailReceivingEnabling got = GetMailReceivingEnabling(values);
        EXPECT_EQ(got.sound, c.expected.sound);
        EXPECT_EQ(got.radios, c.expected.radios) << c.review;
        EXPECT_EQ(got.size, c.expected.size) << c.review << c.big;
    }
}

// Two entries stand for versions 8 and 9. A stored value outside that range opens at the nearer
// one and is written back as it: 12 opens at index 1 and is stored as 9, while 0 and 7 open at
// index 0 and are stored as 8. Merely applying the page can therefore change the stored number.
TEST(EMailSendingValues, TheVersionListIsSendInVersionLessEight)
{
    struct Case {
        int stored, index, storedAgain;
    } cases[] = {{7, 0, 8}, {0, 0, 8}, {8, 0, 8}, {9, 1, 9}, {12, 1, 9}};
    for (const Case& c : cases) {
        CAppSettings settings;
        settings.sendInVersion = c.stored;
        CMailAccountSwitches switches;
        const CMailSendingValues values = LoadMailSendingValues(settings, switches);
        EXPECT_EQ(values.versionIndex, c.index) << c.stored;
        StoreMailSendingValues(values, settings, switches);
        EXPECT_EQ(settings.sendInVersion, c.storedAgain) << c.stored;
    }
}

// The two switches live outside CAppSettings, so loading takes both objects and storing writes to
// both. They start with opposite values and are swapped, which would show up a mix-up between
// them.
TEST(EMailSendingValues, TheTwoAccountSwitchesGoBackBesideTheSettings)
{
    CAppSettings settings;
    CMailAccountSwitches switches{true, false};
    CMailSendingValues values = LoadMailSendingValues(settings, switches);
    EXPECT_TRUE(values.enable8bit);
    EXPECT_FALSE(values.showReplyTo);
    values.enable8bit = false;
    values.showReplyTo = true;
    // The footer box is a bool on the page but a number in the settings, hence the comparison with
    // 0 below.
    values.defaultFooter = false;
    StoreMailSendingValues(values, settings, switches);
    EXPECT_FALSE(switches.enable8bit);
    EXPECT_TRUE(switches.showReplyTo);
    EXPECT_EQ(settings.enableDefaultFooter, 0);
}

// One box stands for two settings. It is loaded from the outgoing one and stored into both, so
// even an unchanged page brings a differing incoming setting into line.
TEST(EMailGeneralValues, TheNewMailIconBoxSetsBothIconsAndTheCodePageGoesOut)
{
    CAppSettings settings;
    settings.showNewMailIconForOutgoingMail = 1;
    settings.showNewMailIconForIncomingMail = 0;
    // The code page is not part of the settings: it is a separate variable that storing
    // overwrites, here with 1251 first and with 0 later.
    int codePage = 1251;
    CEMailGeneralValues values = LoadEMailGeneralValues(settings, codePage);
    EXPECT_TRUE(values.showNewMailIcon) << "shown from the outgoing setting";
    EXPECT_EQ(values.sendingCodepage, 1251);
    // Nothing was edited, yet the incoming icon goes from 0 to 1 here, because the box was loaded
    // as checked.
    StoreEMailGeneralValues(values, settings, codePage);
    EXPECT_EQ(settings.showNewMailIconForIncomingMail, 1);
    values.showNewMailIcon = false;
    values.sendingCodepage = 0;
    values.defaultFormat = 1;
    StoreEMailGeneralValues(values, settings, codePage);
    EXPECT_EQ(settings.showNewMailIconForOutgoingMail, 0);
    EXPECT_EQ(settings.showNewMailIconForIncomingMail, 0);
    EXPECT_EQ(codePage, 0);
    EXPECT_EQ(settings.defaultEMailFormat, 1);
}

// Stored choices are clamped on loading: 9 becomes 4, the last reply style, and -3 becomes 0. A
// list given an index outside its entries would have nothing to select.
TEST(EMailReplyingValues, OutOfRangeStoredChoicesOpenAtTheNearestEntry)
{
    CAppSettings settings;
    settings.replyStyle = 9;
    settings.whereToIncludeEmbeddedData = -3;
    const CMailReplyingValues values = LoadMailReplyingValues(settings);
    EXPECT_EQ(values.style, 4);
    EXPECT_EQ(values.embeddedData, 0);
    // A value within the range must pass through as it is, so that clamping is not mistaken for a
    // reset.
    settings.replyStyle = 1;
    EXPECT_EQ(LoadMailReplyingValues(settings).style, 1);
}

// The settings hold CR LF line ends while the edit boxes work with LF alone. Loading drops the CR
// and storing puts it back, so an untouched text returns to exactly what was stored.
TEST(EMailGreetingValues, TheTextsKeepWindowsLineEnds)
{
    CAppSettings settings;
    settings.textBeforeReply = "Dear @FIRST,\r\n\r\n";
    CMailGreetingValues values = LoadMailGreetingValues(settings);
    EXPECT_EQ(values.before, "Dear @FIRST,\n\n");
    values.after = "Regards\nAnn";
    StoreMailGreetingValues(values, settings);
    EXPECT_EQ(settings.textBeforeReply, "Dear @FIRST,\r\n\r\n");
    EXPECT_EQ(settings.textAfterReply, "Regards\r\nAnn");
    // The input mixes both kinds of line end: the first already has its CR and is left alone, the
    // second is a bare LF and gains one.
    EXPECT_EQ(FromEditLines("a\r\nb\n"), "a\r\nb\r\n") << "a line end already kept is not doubled";
}

// Bits that have a box for the kind come from the boxes; the others are kept from the stored
// value. New messages have no box for Time and Sent, incoming ones none for Sent, outgoing ones
// none for Time.
TEST(EMailFormatBits, OnlyTheBoxesOfAKindChangeItsBits)
{
    constexpr uint8_t kCc = 1u << 3, kTime = 1u << 6, kSent = 1u << 7;
    struct Case {
        EMailKind kind;
        uint8_t stored, boxes, expected;
    } cases[] = {
        {EMailKind::New, 0xFF, uint8_t(0xFF & ~kCc), uint8_t(0xFF & ~kCc)},
        {EMailKind::New, uint8_t(0xFF & ~kTime), 0xFF, uint8_t(0xFF & ~kTime)}, // hidden Time kept off
        {EMailKind::New, 0xFF, 0x00, uint8_t(kTime | kSent)},                   // hidden Time and Sent kept on
        {EMailKind::Incoming, 0x00, 0xFF, uint8_t(0xFF & ~kSent)},
        {EMailKind::Incoming, 0xFF, uint8_t(0xFF & ~kTime), uint8_t(0xFF & ~kTime)},
        {EMailKind::Outgoing, 0xFF, 0x00, kTime},
        {EMailKind::Outgoing, 0x00, kSent, kSent},
    };
    // Traced for the third row: stored 0xFF with all boxes clear gives 0xC0, since bits 6 and 7
    // have no box for a new message and stay, while the six others are cleared. For an outgoing
    // message the same input leaves just bit 6, 0x40.
    for (const Case& c : cases)
        EXPECT_EQ(MergeHeaderBits(c.stored, c.boxes, c.kind), c.expected) << int(c.kind) << " " << int(c.stored);
}

class EMailFormatSettings : public EMailTest
{
};

// Goes the whole way from the merged bits to the settings file and back, to see which keys a
// changed header set leaves there.
TEST_F(EMailFormatSettings, ClearingCcOfNewMessagesWritesOnlyThatKey)
{
    const std::string path = m_folder + "KV.INI";
    // Starts at 0xBF, with bit 6 off. Merging 0xF7 for a new message keeps the two top bits of the
    // stored value and takes the rest from the boxes, giving 0xB7: bits 3 and 6 are off.
    NewEMailHeaders().flags = uint8_t(0xFF & ~(1u << 6)); // Time of new messages hidden before
    NewEMailHeaders().flags = MergeHeaderBits(NewEMailHeaders().flags, uint8_t(0xFF & ~(1u << 3)), EMailKind::New);
    {
        // The writing object has its own block and is gone before the file is opened again for
        // reading, so the checks below see what was saved and not what it still held.
        CSettingsIniFile settings(true, path.c_str());
        ExchangeEMailHeaderVisibility(settings);
        ASSERT_TRUE(settings.Save());
    }
    CSettingsIniFile settings(false, path.c_str());
    settings.SelectSection("EMail");
    std::string value;
    EXPECT_TRUE(settings.FindValue("NewEMail_Cc", value));
    EXPECT_EQ(value, "0");
    EXPECT_TRUE(settings.FindValue("NewEMail_Time", value)) << "the hidden bit stays as stored";
    // Headers that are shown, and the other two kinds of message, must leave no key at all; a key
    // written for them would freeze a value that nobody chose.
    for (const char* key : {"NewEMail_Subject", "NewEMail_Bcc", "NewEMail_Sent", "IncomingEMail_Cc", "OutgoingEMail_Cc"})
        EXPECT_FALSE(settings.FindValue(key, value)) << key;
    // The header flags are shared by the whole program, so they are set back for the tests that
    // run after this one.
    NewEMailHeaders().ShowAll();
}

// The text is split at "|"; the first character of a piece is the mark and the rest is the
// caption. "+" means checked, and a column's place in the text is its place in the list.
TEST(EMailGridColumns, TheColumnTextBecomesCheckedLinesAndBack)
{
    const std::vector<CGridColumnLine> lines = GridColumnLines("+Subject|+From|+To|-Cc|-Bcc|-Reply To|+Time|+Sent");
    const std::vector<CGridColumnLine> expected = {{"Subject", true}, {"From", true},      {"To", true},   {"Cc", false},
                                                   {"Bcc", false},    {"Reply To", false}, {"Time", true}, {"Sent", true}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(GridColumnText(lines), "+Subject|+From|+To|-Cc|-Bcc|-Reply To|+Time|+Sent");

    // These texts test the edges of the format: a single piece without a separator, an unknown
    // mark, and an empty piece.
    struct Case {
        const char* text;
        std::vector<CGridColumnLine> lines;
        const char* storedBack;
    } cases[] = {
        {"+Subject", {{"Subject", true}}, "+Subject"},
        {"*Odd|+To", {{"Odd", false}, {"To", true}}, "-Odd|+To"},
        {"+To||-Cc", {{"To", true}, {"", false}, {"Cc", false}}, "+To|-|-Cc"},
    };
    // Reading and writing again normalises the text: "*Odd" is read as unchecked and goes back as
    // "-Odd", and the empty piece becomes an unchecked line without a caption, written as a lone
    // "-".
    for (const Case& c : cases) {
        EXPECT_EQ(GridColumnLines(c.text), c.lines) << c.text;
        EXPECT_EQ(GridColumnText(GridColumnLines(c.text)), c.storedBack) << c.text;
    }
}

// MoveGridColumnLine returns the line's new index, or -1 when it is already at that end, in which
// case the list stays as it was. The caller can use the result as the new selection.
TEST(EMailGridColumns, MovingKeepsTheCheckAndStopsAtTheEnds)
{
    std::vector<CGridColumnLine> lines = GridColumnLines("+A|-B|+C");
    EXPECT_EQ(MoveGridColumnLine(lines, 0, -1), -1);
    EXPECT_EQ(MoveGridColumnLine(lines, 2, 1), -1);
    EXPECT_EQ(GridColumnText(lines), "+A|-B|+C");
    // The unchecked B goes from index 1 to 0 and keeps its "-" while A takes its place, giving
    // "-B|+A|+C".
    EXPECT_EQ(MoveGridColumnLine(lines, 1, -1), 0);
    EXPECT_EQ(GridColumnText(lines), "-B|+A|+C");
    // The two moves down follow B by the index each returns: from 0 to 1, then from 1 to 2, the
    // last place.
    EXPECT_EQ(MoveGridColumnLine(lines, 0, 1), 1);
    EXPECT_EQ(MoveGridColumnLine(lines, 1, 1), 2);
    EXPECT_EQ(GridColumnText(lines), "+A|+C|-B");

    // A button is enabled when the selected line exists and has a neighbour on that side. No
    // selection (-1), an index equal to the count, and the sole line of a list leave both
    // disabled.
    struct Case {
        int count, selected;
        bool up, down;
    } cases[] = {{3, -1, false, false}, {3, 0, false, true}, {3, 1, true, true}, {3, 2, true, false}, {1, 0, false, false},
                 {3, 3, false, false}};
    for (const Case& c : cases) {
        const CUpDownEnabling got = GetGridLineEnabling(c.count, c.selected);
        EXPECT_EQ(got.up, c.up) << c.count << " " << c.selected;
        EXPECT_EQ(got.down, c.down) << c.count << " " << c.selected;
    }
}

// The ending is compared without regard to case and kept as typed. Another ending is not replaced:
// "/tmp/mail.txt" becomes "/tmp/mail.txt.kvb", so the user's own name stays readable in the
// result.
TEST(LocalMailValues, TheExtensionAndTheInterval)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {{"/tmp/mail", "/tmp/mail.kvb"}, {"/tmp/mail.KVB", "/tmp/mail.KVB"}, {"/tmp/mail.kvb", "/tmp/mail.kvb"},
                 {"/tmp/mail.txt", "/tmp/mail.txt.kvb"}, {"/tmp/kvb", "/tmp/kvb"}};
    for (const Case& c : cases)
        EXPECT_EQ(WithDataFileExtension(c.path), c.expected);
    // The accepted interval runs from 1 to 999, and both limits are tried from inside and outside.
    EXPECT_FALSE(IsLocalMailIntervalValid(0));
    EXPECT_TRUE(IsLocalMailIntervalValid(1));
    EXPECT_TRUE(IsLocalMailIntervalValid(999));
    EXPECT_FALSE(IsLocalMailIntervalValid(1000));
}

// Records the messages shown instead of displaying them. `shown` is declared before m_messages and
// so is destroyed after it, as the handler kept there writes into `shown`.
class LocalMailFileTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDataFileKinds();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    std::vector<std::string> shown;
    CTestMessageHost m_messages;
};

TEST_F(LocalMailFileTest, CheckingWithoutAPathTurnsOffAndANewPathGetsItsFile)
{
    // Checking is on but there is no path, which counts as switching it off: the call succeeds,
    // clears the flag and shows nothing.
    CLocalMailValues values{true, 5, "", true};
    EXPECT_TRUE(PrepareLocalMailValues(values));
    EXPECT_FALSE(values.check);

    // The extension is added to the path in `values` itself, so the caller goes on with the name
    // of the file that was really made.
    values = {true, 5, m_folder + "shared", true};
    EXPECT_TRUE(PrepareLocalMailValues(values));
    EXPECT_TRUE(values.check);
    EXPECT_EQ(values.path, m_folder + "shared.kvb");
    ASSERT_TRUE(std::filesystem::exists(values.path));
    // Loading without permission to create proves that the new file is a complete data file that
    // can be opened, which its mere existence would not show.
    CFileData file;
    file.SetPath(values.path);
    ASSERT_EQ(file.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(file.GetCaption(), "shared") << "captioned with the bare name";
    file.Close(false);

    // Storing comes after preparing, so that the settings receive the corrected path and flag
    // rather than what was typed.
    CAppSettings settings;
    StoreLocalMailValues(values, settings);
    EXPECT_EQ(settings.checkEMail, 1);
    EXPECT_EQ(settings.checkEMailFreq, 5);
    EXPECT_EQ(settings.eMailStack, m_folder + "shared.kvb");
    EXPECT_TRUE(shown.empty());
}

// The parent folder does not exist, so the file cannot be created. The call returns false, which
// lets the page stay open, and leaves checking on so that the user can correct the path.
TEST_F(LocalMailFileTest, AFileThatCannotBeMadeIsSaidAndTheTypedPathKept)
{
    CLocalMailValues values{true, 1, m_folder + "missing/folder/mail", false};
    EXPECT_FALSE(PrepareLocalMailValues(values));
    // The extension was added before the attempt, and the message therefore names the full file
    // that failed.
    EXPECT_EQ(values.path, m_folder + "missing/folder/mail.kvb");
    EXPECT_TRUE(values.check);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], values.path + "\n\nFailed to create this file. Try again.");

    // With checking off the path is accepted without touching the disk.
    values = {false, 1, m_folder + "never", false};
    EXPECT_TRUE(PrepareLocalMailValues(values));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "never.kvb")) << "no file while checking is off";
}

} // namespace

namespace {

// Views that stand for open windows: any non-null view is one; the host only records.
class CRecordingViews : public IElementViewHost
{
public:
    // The element's own address serves as the view pointer. No CElementView lives there, so it may
    // be compared and tested for null but must not be used to call anything.
    CElementView* CreateView(CElementData* element) override
    {
        created.push_back(element);
        element->SetView(reinterpret_cast<CElementView*>(element));
        return element->GetView();
    }
    // Clearing the pointer makes HasView tell the truth after a destroy, as code that rebuilds a
    // view may ask for it in between.
    void DestroyView(CElementData* element) override
    {
        destroyed.push_back(element);
        element->SetView(nullptr);
    }
    std::vector<CElementData*> created, destroyed;
};

// Puts the recording host in place of the installed one, so that RebuildOpenEMail can be followed
// without opening windows. The host and the static element state belong to the whole program and
// are restored afterwards.
class EMailFormatRebuild : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // Install hands back the host it replaces, which TearDown needs to put back.
        m_previousViews = ElementsHost().views.Install(&views);
        root->SetView(reinterpret_cast<CElementView*>(root));
        // Saved before it is overwritten, since other tests may rely on its earlier value.
        m_reloaded = CElementData::CurrentElementReloaded;
        CElementData::CurrentElementReloaded = true;
    }
    // The made-up view pointers are cleared and the earlier host is put back before the base class
    // takes the tree apart; otherwise that work could meet a pointer that is not a view.
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        CElementData::CurrentElementReloaded = m_reloaded;
        // Covers the direct children of the root, which are the elements that these tests give a
        // view.
        for (int i = 0; i < root->GetChildCount(); ++i)
            root->GetChildAt(i)->SetView(nullptr);
        root->SetView(nullptr);
        ElementsHost().views.Install(m_previousViews);
        EMailTest::TearDown();
    }
    CRecordingViews views;
    IElementViewHost* m_previousViews = nullptr;
    bool m_reloaded = false;
};

// A rebuild is one destroy followed by one create for the e-mail. The result tells whether an open
// e-mail was found, and a false result must leave both lists empty.
TEST_F(EMailFormatRebuild, TheCurrentEMailsViewIsMadeAgainAndANoteIsLeftAlone)
{
    CEMailData* mail = AddEMail(true, "Hi");
    mail->SetView(reinterpret_cast<CElementView*>(mail));
    CElementData::CurrentElement = mail;
    EXPECT_TRUE(RebuildOpenEMail());
    EXPECT_EQ(views.destroyed, std::vector<CElementData*>{mail});
    EXPECT_EQ(views.created, std::vector<CElementData*>{mail});
    EXPECT_TRUE(mail->HasView());
    // The view belongs to the e-mail, not to the field, so the second entry in `created` must
    // again be the e-mail.
    CElementData::CurrentElement = Child(mail, "Subject");
    EXPECT_TRUE(RebuildOpenEMail()) << "a header field stands for its e-mail";
    EXPECT_EQ(views.created, (std::vector<CElementData*>{mail, mail}));

    // Emptied here so that the two checks at the end cover both refusals below together.
    views.created.clear();
    views.destroyed.clear();
    auto* note = new CCollectionData;
    note->SetCaption("Note");
    ASSERT_GE(root->AppendChild(note), 0);
    note->SetView(reinterpret_cast<CElementView*>(note));
    CElementData::CurrentElement = note;
    EXPECT_FALSE(RebuildOpenEMail());
    // The same e-mail was rebuilt above; taking away its view is the one thing that now makes the
    // call refuse.
    mail->SetView(nullptr);
    CElementData::CurrentElement = mail;
    EXPECT_FALSE(RebuildOpenEMail()) << "an e-mail without a window";
    EXPECT_TRUE(views.created.empty());
    EXPECT_TRUE(views.destroyed.empty());
}

} // namespace
