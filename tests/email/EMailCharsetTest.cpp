// An e-mail's character set: picking an "Encoding" row converts the message, then the subject,
// from the stored charset into the row's (the formatting commands kept as they are), stores the
// row's name and checks the rows of its code page. An HTML message's window switches itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EMailFixture.h"
#include "elements/ContextMenu.h"
#include "email/HeaderVisibility.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailCharsets.h"
#include "platform/CodePage.h"

namespace {

constexpr int kUtf8Row = 51;

// The first row with the code page wins when several share it, and -1 means that no row has it.
int RowOf(int codePage)
{
    for (int row = 0; row < GetEncodingMenuCount(); ++row)
        if (GetEncodingMenuCodePage(row) == codePage)
            return row;
    return -1;
}

// A text in UTF-8 that the code page can hold, beyond ASCII.
std::string SampleFor(int codePage)
{
    // Code pages are grouped by script, since a sample has to fit each page of its group without
    // loss. The default text mixes Latin and Cyrillic letters, which suits the Unicode pages that
    // remain.
    switch (codePage) {
    case 708: case 720: case 28596: case 1256: return "Arabic: \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
    case 28594: case 1257: return "Baltic: \xc4\x84\xc4\x8d\xc4\x99\xc4\x97\xc5\xa1\xc5\xb3\xc5\xab\xc5\xbe";
    case 852: case 28592: case 1250: return "Central: \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87";
    case 936: case 52936: case 950: return "Chinese: \xe4\xb8\xad\xe6\x96\x87";
    case 866: case 28595: case 1251: case 20866: case 21866: return "Cyrillic: \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";
    // The literal is split before the "e", which would otherwise be read as another digit of the
    // hexadecimal escape.
    case 1252: return "Western: Gr\xc3\xbc\xc3\x9f" "e";
    case 28597: case 1253: return "Greek: \xce\x93\xce\xb5\xce\xb9\xce\xac";
    case 862: case 28598: case 1255: return "Hebrew: \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    case 932: case 50220: case 50221: case 50222: case 51932: return "Japanese: \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
    case 949: case 50225: return "Korean: \xed\x95\x9c\xea\xb5\xad\xec\x96\xb4";
    case 874: return "Thai: \xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5";
    case 28599: case 1254: return "Turkish: G\xc3\xbcne\xc5\x9f";
    case 1258: return "Vietnamese: \xc4\x90\xc3\xa0";
    case 28593: return "Latin 3: \xc4\x9cis \xc4\x89u";
    default: return "Unicode: Gr\xc3\xbc\xc3\x9f" "e \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";
    }
}

// The field windows of HTML fields, as the HTML window code answers them.
class CRecordingHtmlWindows final : public IHtmlFieldWindows
{
public:
    std::string GetShownCharset(CHTMLField&) override { return shown; }
    // Only notes the command; the field stays as it is, so a test can tell what SetCharset does
    // itself from what it leaves to the window.
    void PostCommand(CHTMLField&, int command) override { posted.push_back(command); }
    std::string shown;
    std::vector<int> posted;
};

class EMailCharsetTest : public EMailTest
{
protected:
    // The texts have to be bytes of the named charset already: the name only says how they are to
    // be read.
    CEMailData* Mail(const std::string& charset, const std::string& subject, const std::string& message)
    {
        CEMailData* mail = AddEMail(true);
        mail->SetCharsetName(charset);
        SetFieldTextOf(mail, "Subject", subject);
        SetFieldTextOf(mail, "Message", message);
        return mail;
    }
    static std::set<int> CheckedRows(CEMailData* mail)
    {
        std::set<int> rows;
        for (int row = 0; row < GetEncodingMenuCount(); ++row)
            if (mail->IsEncodingRowChecked(row))
                rows.insert(row);
        return rows;
    }
};

TEST_F(EMailCharsetTest, EveryRowTheSystemConvertsTakesASampleAndGivesItBack)
{
    std::set<int> unconverted;
    for (int row = 0; row < GetEncodingMenuCount(); ++row) {
        const int codePage = GetEncodingMenuCodePage(row);
        // Rows without a code page have nothing to convert to, and the UTF-8 row is the starting
        // point of each round.
        if (codePage < 0 || row == kUtf8Row)
            continue;
        const std::string sample = SampleFor(codePage);
        CEMailData* mail = Mail("utf-8", sample, sample + "\rsecond line");
        mail->SetCharset(row);
        // Checked before the split on IsCodePageSupported because the row's name is stored even
        // when no converter exists and the text stays.
        EXPECT_EQ(mail->GetCharsetName(), GetEncodingMenuCharset(row)) << row;
        const std::string message = TextOf(Child(mail, "Message"));
        if (!IsCodePageSupported(UINT(codePage))) {
            unconverted.insert(codePage);
            EXPECT_EQ(message, sample + "\rsecond line") << "row " << row << " is left as it was";
            continue;
        }
        bool lossy = false;
        EXPECT_EQ(message, Utf8ToCodePage(sample + "\rsecond line", UINT(codePage), &lossy)) << row;
        EXPECT_FALSE(lossy) << "the sample of row " << row << " fits its code page";
        // Each sample goes beyond ASCII, so unchanged bytes would mean that no conversion took
        // place.
        EXPECT_NE(message, sample + "\rsecond line") << row;
        EXPECT_EQ(TextOf(Child(mail, "Subject")), Utf8ToCodePage(sample, UINT(codePage))) << row;
        // A change back reads the text in the row's code page again.
        mail->SetCharset(kUtf8Row);
        EXPECT_EQ(TextOf(Child(mail, "Message")), sample + "\rsecond line") << row;
        EXPECT_EQ(TextOf(Child(mail, "Subject")), sample) << row;
        EXPECT_EQ(mail->GetCharsetName(), "utf-8");
    }
    // Comparing the whole set also catches a code page that loses its converter, which the branch
    // above would otherwise let pass.
    EXPECT_EQ(unconverted, (std::set<int>{52936})) << "only HZ has no converter";
}

TEST_F(EMailCharsetTest, KoiEightToWindows1251ConvertsMessageAndSubjectAndChecksTheNewRow)
{
    const std::string hello = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", topic = "\xd0\xa2\xd0\xb5\xd0\xbc\xd0\xb0";
    CEMailData* mail = Mail("koi8-r", Utf8ToCodePage(topic, 20866), Utf8ToCodePage(hello, 20866));
    EXPECT_EQ(CheckedRows(mail), std::set<int>{RowOf(20866)});
    mail->SetCharset(RowOf(1251));
    // Trace for the first letter: 0xF0 in KOI8-R becomes 0xCF in windows-1251. The bytes are
    // written out, so the result does not rest on Utf8ToCodePage.
    EXPECT_EQ(TextOf(Child(mail, "Message")), "\xcf\xf0\xe8\xe2\xe5\xf2");
    EXPECT_EQ(TextOf(Child(mail, "Subject")), "\xd2\xe5\xec\xe0");
    EXPECT_EQ(mail->GetCharsetName(), "windows-1251");
    EXPECT_EQ(CheckedRows(mail), std::set<int>{RowOf(1251)});
    // And back: the entry "Cyrillic (KOI8-R)" checked afterwards.
    mail->SetCharset(RowOf(20866));
    EXPECT_EQ(TextOf(Child(mail, "Message")), Utf8ToCodePage(hello, 20866));
    EXPECT_EQ(CheckedRows(mail), std::set<int>{RowOf(20866)});
}

TEST_F(EMailCharsetTest, TheEncodingMenuOfAnEMailShowsItsRowsChecked)
{
    CEMailData* mail = Mail("koi8-r", "", "");
    // A new menu is built at each call, so the check marks come from the e-mail's present charset.
    // Only the submenus' rows are looked at.
    auto checkedCommands = [&] {
        CKorvaneMenu menu;
        AppendEncodingMenu(menu, nullptr, mail);
        std::set<int> commands;
        for (const CKorvaneMenu::CEntry& entry : menu.Entries())
            if (entry.popup)
                for (const CKorvaneMenu::CEntry& row : entry.popup->Entries()) {
                    EXPECT_TRUE(row.type != CKorvaneMenu::CEntry::Command || row.checkable) << row.text;
                    if (row.checked)
                        commands.insert(row.command);
                }
        return commands;
    };
    // A row's command number is 4010 plus the row.
    EXPECT_EQ(checkedCommands(), std::set<int>{4010 + RowOf(20866)});
    mail->SetCharset(RowOf(1251));
    EXPECT_EQ(checkedCommands(), std::set<int>{4010 + RowOf(1251)});
}

TEST_F(EMailCharsetTest, CommandsStayAsTheyAreAndAnEmptySubjectStopsNothing)
{
    // Each command is enclosed by 0x01 and 0x02 and the bold one cuts the word in two, so the
    // letters on both sides must be converted while the command's own bytes stay.
    const std::string bold = "\x01" "B1\x02", plain = "\x01" "B0\x02";
    CEMailData* mail = Mail("windows-1251", "", "\xcf\xf0\xe8" + bold + "\xe2\xe5\xf2" + plain);
    mail->SetCharset(RowOf(20866));
    EXPECT_EQ(TextOf(Child(mail, "Message")), "\xf0\xd2\xc9" + bold + "\xd7\xc5\xd4" + plain);
    EXPECT_EQ(TextOf(Child(mail, "Subject")), "");
    EXPECT_EQ(mail->GetCharsetName(), "koi8-r");
    EXPECT_TRUE(mail->IsModified(true)) << "a converted text is a change to save";
}

TEST_F(EMailCharsetTest, TheStoredNameSaysWhatTheTextIsConvertedFrom)
{
    // No name: the system code page's, stored once asked for.
    CEMailData* mail = Mail("", "Subject", "Text");
    std::string systemName;
    ASSERT_GE(CodePageToCharset(int(GetSystemCodePage()), nullptr, &systemName), 0);
    // The order matters: GetCharset fills in the missing name, and only then does GetCharsetName
    // find it stored.
    EXPECT_EQ(mail->GetCharset(), systemName);
    EXPECT_EQ(mail->GetCharsetName(), systemName);
    // Asks only for this one row, since the system code page differs between machines and more
    // than one row may belong to it.
    EXPECT_EQ(CheckedRows(mail).count(RowOf(int(GetSystemCodePage()))), 1u);

    // "Baltic (Windows)" stores its name; a later change converts from 1257.
    mail = Mail("windows-1257", "", "\xc0\xe8");
    mail->SetCharset(RowOf(1257));
    EXPECT_EQ(mail->GetCharsetName(), "windows-1257");
    EXPECT_EQ(TextOf(Child(mail, "Message")), "\xc0\xe8") << "the same code page converts nothing";
    mail->SetCharset(kUtf8Row);
    // Trace: 0xC0 and 0xE8 read as windows-1257 are two letters, which take two bytes each in
    // UTF-8.
    EXPECT_EQ(TextOf(Child(mail, "Message")), "\xc4\x84\xc4\x8d");

    // An unknown name cannot be converted from: the text stays, the new name is stored.
    mail = Mail("x-unknown", "", "\xe9t\xe9");
    mail->SetCharset(RowOf(1251));
    EXPECT_EQ(TextOf(Child(mail, "Message")), "\xe9t\xe9");
    EXPECT_EQ(mail->GetCharsetName(), "windows-1251");
    // A separator is no row.
    mail->SetCharset(4);
    EXPECT_EQ(mail->GetCharsetName(), "windows-1251");
}

TEST_F(EMailCharsetTest, AnHtmlMessageIsSwitchedByItsWindowNotConverted)
{
    CRecordingHtmlWindows windows;
    // Install returns the windows object that was there; it goes back at the end because windows
    // is a local and ends with the test.
    IHtmlFieldWindows* previous = FormsHost().htmlWindows.Install(&windows);
    CEMailData* mail = Mail("windows-1252", "Caf\xe9", "x");
    // The helper has made a text body; it is replaced by an HTML field with the caption "Message",
    // so that SetCharset finds an HTML message.
    mail->RemoveChild(GetMessageField(mail), true);
    auto* html = new CHTMLField;
    html->SetCaption("Message");
    ASSERT_GE(mail->InsertChild(0, html), 0);
    mail->SetCharset(RowOf(1251));
    // The command is the same number that the menu row has, 4010 plus the row, and it is posted
    // once.
    EXPECT_EQ(windows.posted, std::vector<int>{4010 + RowOf(1251)});
    EXPECT_EQ(TextOf(Child(mail, "Subject")), "Caf\xe9") << "the subject waits for the window";
    // The new name is stored at once although the subject still holds its windows-1252 bytes.
    EXPECT_EQ(mail->GetCharsetName(), "windows-1251");
    FormsHost().htmlWindows.Install(previous);
}

} // namespace
