// The HTML field without images: body access, its record, the page it writes, encryption.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppSettings.h"
#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "foundation/FoundationHost.h"
#include "forms/FormFixture.h"
#include "forms/HtmlField.h"
#include "platform/TempFolder.h"
#include "support/RecordBytes.h"

namespace {

// Binary mode keeps line ends and bytes such as 0xA0 as they stand in the file. A file that cannot
// be opened gives an empty string, because the stream iterator then equals the end iterator at
// once.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a private temp folder of its own and fields that stand in one shared form. The
// tests reach the folder through GetPrivateTempFolder, so the setting and the directory have to be
// set up and taken down together.
class HtmlFieldTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The process id keeps test programs running side by side out of each other's folder.
        // Since ids come round again, what an earlier run left under the same name is removed
        // before the path is set.
        m_temp = std::string(testing::TempDir()) + "kv-html-" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(m_temp);
        SetPrivateTempFolder(m_temp);
    }
    void TearDown() override
    {
        // The setting is emptied before the folder goes, so nothing that runs later is pointed at
        // a deleted directory.
        SetPrivateTempFolder(std::string());
        std::filesystem::remove_all(m_temp);
        FormTest::TearDown();
    }
    // A new field with that text, in a form so that it has a parent.
    CHTMLField* AddField(const std::string& html)
    {
        // The form is made on the first call and used again after that, so a test that adds
        // several fields has them as siblings and m_form still points to their parent.
        if (!m_form)
            m_form = AddForm("Mail");
        auto* field = static_cast<CHTMLField*>(CreateElementOfType(ET_HTML_FIELD));
        // EXPECT stands here because the ASSERT macros leave with a bare return, which does not
        // compile in a function that returns a pointer.
        EXPECT_NE(field, nullptr);
        field->SetCaption("Message");
        EXPECT_GE(m_form->AppendChild(field), 0);
        field->SetHtml(html);
        return field;
    }

    std::string m_temp;
    // Null until the first AddField. GoogleTest builds a new fixture object for each test, so no
    // form is carried from one test to the next.
    CFormData* m_form = nullptr;
};

// Answers the password question for as long as the object lives. An empty password plays the user
// who cancels. Scopes may follow or enclose one another, but they must end in reverse order,
// because each puts back the host it found.
class CPasswordAnswer : public INotePasswordHost
{
public:
    // The members are initialised in the order they are declared, so the password is in place
    // before Install makes this object reachable. Install hands back the host that was there, and
    // the destructor needs it.
    explicit CPasswordAnswer(std::string password) : m_password(std::move(password)), m_previous(CryptoHost().notePassword.Install(this)) {}
    ~CPasswordAnswer() override { CryptoHost().notePassword.Install(m_previous); }
    bool AskNotePassword(CNotePasswordRequest& request) override
    {
        if (m_password.empty())
            return false;
        request.password = m_password;
        return true;
    }

private:
    std::string m_password;
    INotePasswordHost* m_previous;
};

} // namespace

// The start is the index just past the '>' of the opening tag and the end is the index of the '<'
// of the closing one. In the first case "<HTML>" takes 6 characters and "<BODY class=x>" 14, so
// the body starts at 20 and "Hi" ends at 22. Without a complete opening tag the whole text is the
// body, and without a closing one it runs to the end of the text. In the last case the end is the
// '<' at 7, although "/body" itself begins at 9.
TEST_F(HtmlFieldTest, BodyBoundsFollowTheBodyTags)
{
    struct Case {
        const char* html;
        int start, end;
        const char* body;
    } const cases[] = {
        {"<HTML><BODY class=x>Hi</BODY></HTML>", 20, 22, "Hi"},
        {"plain text", 0, 10, "plain text"},
        {"<body", 0, 5, "<body"},
        {"", 0, 0, ""},
        {"<body>open only", 6, 15, "open only"},
        {"<body>a<x/body>b", 6, 7, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CHTMLField* field = AddField(c.html);
        EXPECT_EQ(field->GetBodyStart(), c.start);
        EXPECT_EQ(field->GetBodyEnd(), c.end);
        EXPECT_EQ(field->GetBody(), c.body);
    }
}

// Each call works on the text the one before left: "old" becomes "new", then "[new", then "[new]".
// The body end moves with every insertion, so bounds taken before an edit do not hold after it.
// Inserting an empty string leaves the text alone, and the tags around the body stay.
TEST_F(HtmlFieldTest, BodyIsReplacedAndExtendedInPlace)
{
    CHTMLField* field = AddField("<html><body>old</body></html>");
    field->SetBody("new");
    field->InsertAtBodyStart("[");
    field->InsertAtBodyEnd("]");
    field->InsertAtBodyEnd("");
    EXPECT_EQ(field->GetHtml(), "<html><body>[new]</body></html>");
}

// The parameter is the format version, a character code compared as a number: ']' is 93 and so
// counts as later than 'X' with 88. The pairs I/J and W/X stand on the two sides of a format
// change.
class HtmlFieldRecord : public HtmlFieldTest, public testing::WithParamInterface<int> {};

// Before 'J' the text alone, from 'J' the image topic, from 'X' the flag byte.
INSTANTIATE_TEST_SUITE_P(Versions, HtmlFieldRecord, testing::Values('I', 'J', 'W', 'X', ']'));

TEST_P(HtmlFieldRecord, FormWithTheFieldIsRewrittenByteForByte)
{
    const int version = GetParam();
    // The single byte 0xE9 and the entity "&amp;" must both come back as they are, so neither a
    // character conversion nor unescaping may creep into the record. The blank after \xE9 also
    // ends the hex escape.
    CHTMLField* field = AddField("<html><body><p>Caf\xE9 &amp; <b>tea</b></p></body></html>");
    // Switched on so that the loss shows: a version before 'X' has no place for the flag, and the
    // field read back has it off.
    field->SetShowExternalImages(true);
    const std::vector<BYTE> first = Write(m_form, version);
    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->AsCollection()->GetChildCount(), 1);
    auto* read = dynamic_cast<CHTMLField*>(back->AsCollection()->GetChildAt(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetHtml(), field->GetHtml());
    EXPECT_EQ(read->GetCaption(), "Message");
    EXPECT_EQ(read->GetShowExternalImages(), version >= 'X');
    // Writing the copy again finds what the single getters above would miss, since a value lost or
    // changed in reading shows up as different bytes.
    EXPECT_EQ(Write(back.get(), version), first);
    // The switch for network images is the record's last byte from 'X' on, and not stored before.
    std::vector<BYTE> shown = WriteRecordBytes(*read, version);
    // The same object is written twice with only the switch changed, so a difference between the
    // two records can come from nothing else.
    read->SetShowExternalImages(false);
    std::vector<BYTE> hidden = WriteRecordBytes(*read, version);
    ASSERT_EQ(shown.size(), hidden.size());
    if (version >= 'X') {
        EXPECT_EQ(shown.back(), 1);
        EXPECT_EQ(hidden.back(), 0);
        // With the flag byte taken off both, the rest must be equal, as the whole records must be
        // for the versions before 'X'.
        shown.pop_back(), hidden.pop_back();
    }
    EXPECT_EQ(shown, hidden);
}

// Writes one page twice, first with the switch for network images as a new field has it and then
// with it on. The cleaning works on the written copy only, and the field's own text is compared
// afterwards to prove it.
TEST_F(HtmlFieldTest, ThePageIsCleanedInThePrivateFolderAndTheTextKept)
{
    const std::string hostile = "<html><head><meta http-equiv=refresh content=\"0;url=http://x\"></head>"
                                "<body onload=\"steal()\"><p>Hello</p><script>alert(1)</script>"
                                "<img src=\"http://tracker/p.gif\"><img src=\"/etc/passwd\"></body></html>";
    // Nothing here sets the switch for network images, so the field has the value a new one takes
    // from theAppSettings. The first half needs that to be off, or the tracker image would stay in
    // the page.
    CHTMLField* field = AddField(hostile);
    std::string path;
    // The list starts with an entry so that the comparison below shows it is replaced by the new
    // path and not added to.
    std::vector<std::string> files{"untouched"};
    ASSERT_TRUE(WriteItemAsHtmlFile(*field, path, files, false, false));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the path begins with the folder and the name prefix.
    EXPECT_EQ(path.rfind(GetPrivateTempFolder() + "KV_HM", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 5), ".html");
    EXPECT_EQ(files, std::vector<std::string>{path});
    const std::string page = ReadFile(path);
    EXPECT_NE(page.find("<p>Hello</p>"), std::string::npos) << page;
    // Each of these words occurs only in parts that must go, so one plain search apiece is enough;
    // "script" covers the opening and the closing tag.
    for (const char* gone : {"refresh", "onload", "script", "alert", "tracker", "passwd"})
        EXPECT_EQ(page.find(gone), std::string::npos) << gone << " in " << page;
    EXPECT_EQ(field->GetHtml(), hostile) << "the stored text stays as received";

    // The switch brings back the image with the http address but not the one with a local path.
    // The call also passes true as its fourth argument this time, and the file name then holds
    // KV_HMP.
    field->SetShowExternalImages(true);
    ASSERT_TRUE(WriteItemAsHtmlFile(*field, path, files, true, false));
    EXPECT_NE(path.find("KV_HMP"), std::string::npos);
    EXPECT_NE(ReadFile(path).find("<img src=\"http://tracker/p.gif\">"), std::string::npos);
    EXPECT_EQ(ReadFile(path).find("passwd"), std::string::npos) << "local files never";
}

// An empty text still gives a page: a div with a font style around a no-break space, the byte
// 0xA0. A call without a usable private folder fails instead and writes nothing into the list of
// files.
TEST_F(HtmlFieldTest, AnEmptyTextWritesTheEmptyPageAndNoFolderNoPage)
{
    CHTMLField* field = AddField("");
    std::string path;
    std::vector<std::string> files;
    ASSERT_TRUE(WriteItemAsHtmlFile(*field, path, files, false, false));
    const std::string page = ReadFile(path);
    EXPECT_NE(page.find("<div style=\"font-family:"), std::string::npos) << page;
    EXPECT_NE(page.find("\xA0</div>"), std::string::npos) << page;

    // A private folder that others may enter is not used.
    const std::string open = m_temp + "open/";
    // The folder lies below m_temp, so TearDown removes it along with the rest.
    std::filesystem::create_directories(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    SetPrivateTempFolder(open);
    // The refusal shows as an empty folder name. Where the permission change has no such effect
    // the check is passed over, since the call would then have a folder to write to.
    if (GetPrivateTempFolder().empty()) {
        files = {"kept"};
        EXPECT_FALSE(WriteItemAsHtmlFile(*field, path, files, false, false));
        EXPECT_EQ(files, std::vector<std::string>{"kept"});
    }
}

// Sizes 10 and 11 both give x-small and 36 gives xx-large. The lowest byte of the colour is red
// and comes first in the text, so 0x0000FF becomes #FF0000. Where the two colour values are equal
// the style says windowtext. Quotes and angle brackets are dropped from the font name, because
// they would end the quoted name or the attribute: A'b"<c> becomes Abc.
TEST(HtmlFieldFont, DefaultStyleNamesSizeAndColour)
{
    EXPECT_EQ(GetDefaultFieldFontStyle("Arial", 10, 0x000000, 0x000000),
              "style=\"font-family:'Arial'; font-size:x-small; font-color:windowtext;\"");
    EXPECT_EQ(GetDefaultFieldFontStyle("Arial", 36, 0x0000FF, 0x000000),
              "style=\"font-family:'Arial'; font-size:xx-large; font-color:#FF0000;\"");
    EXPECT_EQ(GetDefaultFieldFontStyle("A'b\"<c>", 11, 0, 0),
              "style=\"font-family:'Abc'; font-size:x-small; font-color:windowtext;\"");
}

// Goes through encryption, a wrong password, a cancelled question and the right password on one
// field. After each failed attempt the enciphered text must be unchanged, or the next attempt
// would have nothing intact to work on.
TEST_F(HtmlFieldTest, EncryptAndDecryptTheBodyWithThePassword)
{
    const std::string html = "<html><head><title>t</title></head><body><p>Secret &amp; <b>bold</b></p>\r\n"
                             "<div>line</div></body></html>";
    CHTMLField* field = AddField(html);
    const std::string body = field->GetBody();
    {
        // The block ends the life of the host, so this password is no longer on offer when the
        // next attempt asks.
        CPasswordAnswer answer("tiger");
        ASSERT_TRUE(field->EncryptText());
    }
    EXPECT_EQ(field->GetHtml().find("Secret"), std::string::npos);
    // "<html>" has 6 characters, so finding the head at 6 shows that nothing before the body was
    // moved or altered.
    EXPECT_EQ(field->GetHtml().find("<head><title>t</title></head>"), 6u) << "only the body is enciphered";
    const std::string enciphered = field->GetHtml();

    {
        CPasswordAnswer wrong("lion");
        EXPECT_FALSE(field->DecryptText());
    }
    EXPECT_EQ(field->GetHtml(), enciphered) << "a wrong password changes nothing";
    {
        // With an empty password AskNotePassword returns false, as when the user closes the
        // question.
        CPasswordAnswer cancel("");
        EXPECT_FALSE(field->DecryptText());
    }
    EXPECT_EQ(field->GetHtml(), enciphered);

    // Done before the last attempt so that its success rests on the answer given there and not on
    // a password kept from the encryption.
    ForgetNotePasswords();
    {
        CPasswordAnswer answer("tiger");
        ASSERT_TRUE(field->DecryptText());
    }
    // Line ends come back as a bare '\r', so the expected body has the '\n' of each pair taken
    // out: "</p>\r\n<div>" becomes "</p>\r<div>". Every pass removes one pair, so the loop ends.
    std::string expected = body;
    for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n"))
        expected.erase(at + 1, 1);
    EXPECT_EQ(field->GetBody(), expected);
}

// A password is on offer here, so the refusal comes from the body, which holds no enciphered text,
// and not from a missing answer.
TEST_F(HtmlFieldTest, DecryptingABodyWithoutArmourChangesNothing)
{
    CHTMLField* field = AddField("<body>just text</body>");
    CPasswordAnswer answer("tiger");
    EXPECT_FALSE(field->DecryptText());
    EXPECT_EQ(field->GetHtml(), "<body>just text</body>");
}

// Note text is plain, so its '<' and '>' must be escaped or they would turn into markup in the
// field. The '\r' becomes <BR>, and GetText turns both back, which gives the reader's text of the
// field and the note joined.
TEST_F(HtmlFieldTest, NoteTextMergesEscapedAtTheBodyEnd)
{
    CHTMLField* field = AddField("<body>a</body>");
    CDocData note;
    note.SetText("x<script>\ry", false);
    EXPECT_TRUE(field->MergeFrom(&note));
    EXPECT_EQ(field->GetHtml(), "<body>ax&lt;script&gt;<BR>y</body>");
    EXPECT_EQ(field->GetText(), "ax<script>\ry");
}

TEST_F(HtmlFieldTest, AddressesComeFromTheTextAndADatabaseIsRefused)
{
    // Addresses are looked for in the text the reader sees, not in the markup.
    CHTMLField* field = AddField("<body><p>Write to Ann &lt;ann@<b></b>example.org&gt;</p></body>");
    // Stands in for the address finder and knows one address of 15 characters, reported only where
    // the text begins with it. The empty <b></b> splits that address in the markup, so a search
    // there could not find it.
    struct CAddressHost : IDocumentTextHost {
        int EmailAddressLength(const char* text) override
        {
            // substr cuts at the end of a shorter text, so the call is valid for the last few
            // characters too.
            return std::string_view(text).substr(0, 15) == "ann@example.org" ? 15 : 0;
        }
    } documentText;
    IDocumentTextHost* previous = FoundationHost().documentText.Install(&documentText);
    std::set<std::string> addresses;
    field->CollectAddressesVisitor(&addresses);
    // The host is a local object, so the earlier one goes back before this function can leave its
    // address behind.
    FoundationHost().documentText.Install(previous);
    EXPECT_EQ(addresses.count("ann@example.org"), 1u);
    EXPECT_FALSE(field->IsOperationAllowed(COperationQuery{Op::ChangeInto, nullptr, ET_DATABASE}, nullptr));
}

// The setting is read when the field is made, so each pass needs a new one. It is global to the
// program and is put back for the tests that follow. The fields join no form, so the unique_ptr
// frees them.
TEST_F(HtmlFieldTest, ANewFieldShowsNetworkImagesAsTheSettingSays)
{
    const bool saved = theAppSettings.showExternallyReferencedImages;
    for (bool shown : {false, true}) {
        theAppSettings.showExternallyReferencedImages = shown;
        std::unique_ptr<CElementData> field(CreateElementOfType(ET_HTML_FIELD));
        EXPECT_EQ(static_cast<CHTMLField*>(field.get())->GetShowExternalImages(), shown);
    }
    theAppSettings.showExternallyReferencedImages = saved;
}

// The reader's text is what the page would show: the title from the head is left out, the tags go
// and the end of the paragraph becomes '\r'. The note takes over place, caption and stamp, so the
// form still has one child.
TEST_F(HtmlFieldTest, ConvertingToANoteLeavesTheReadersTextInItsPlace)
{
    CHTMLField* field = AddField("<html><head><title>t</title></head><body><p>Hello <b>you</b></p>x</body></html>");
    field->SetCaption("Body");
    const uint32_t stamp = field->GetStamp();
    ASSERT_EQ(field->ConvertInto(ET_NOTE, 0), 1);
    ASSERT_EQ(m_form->GetChildCount(), 1);
    CElementData* note = m_form->GetChildAt(0);
    ASSERT_NE(note->AsDocument(), nullptr);
    EXPECT_EQ(note->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(TextOf(note), "Hello you\rx");
    EXPECT_EQ(note->GetCaption(), "Body");
    EXPECT_EQ(note->GetStamp(), stamp);

    // This field has no parent, so there is no place for a note to go and the conversion gives
    // null.
    CHTMLField loose;
    EXPECT_EQ(loose.ConvertToNote(), nullptr) << "a field without a place stays";
}

// Undo brings back the very same object, not a copy, so the field outlives its removal from the
// form and the pointer taken at the start can still be compared and read.
TEST_F(HtmlFieldTest, ATextFieldTakesTheReadersTextAndUndoAndRedoSwapItWithTheField)
{
    const std::string page = "<html><body><p>Hello <b>you</b></p>x</body></html>";
    CHTMLField* field = AddField(page);
    field->SetCaption("Body");
    field->SetCaptionPosition(2);
    field->SetLayoutFlagsRaw(field->GetLayoutFlags() | LayoutFlag::RoundUnits | LayoutFlag::Maximized);
    // The text field has no use for the picture, so its presence after the undo shows that the
    // field was kept whole.
    auto* image = new CDocData;
    image->SetCaption("picture");
    ASSERT_GE(field->GetImageTopic().AppendChild(image), 0);
    const uint32_t stamp = field->GetStamp();

    ASSERT_TRUE(field->CanChangeInto(ET_TEXT_FIELD));
    ASSERT_EQ(field->ChangeInto(ET_TEXT_FIELD, 0), 1);
    ASSERT_EQ(m_form->GetChildCount(), 1);
    CElementData* made = m_form->GetChildAt(0);
    ASSERT_EQ(made->GetTypeCode(), ET_TEXT_FIELD);
    EXPECT_EQ(TextOf(made), "Hello you\rx");
    EXPECT_EQ(made->GetCaption(), "Body");
    EXPECT_EQ(made->GetStamp(), stamp);
    EXPECT_EQ(made->GetCaptionPosition(), 2);
    // The mask leaves just the two flags set above: RoundUnits must have come along and Maximized
    // must not.
    EXPECT_EQ(made->GetLayoutFlags() & (LayoutFlag::RoundUnits | LayoutFlag::Maximized), LayoutFlag::RoundUnits);
    EXPECT_FALSE(made->CanChangeInto(ET_TEXT_FIELD)) << "a text field is one already";

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(m_form->GetChildCount(), 1);
    ASSERT_EQ(m_form->GetChildAt(0), field) << "the field itself comes back";
    EXPECT_EQ(field->GetHtml(), page);
    EXPECT_EQ(field->GetImageTopic().GetChildCount(), 1) << "with its pictures";
    EXPECT_EQ(field->GetStamp(), stamp);

    ASSERT_TRUE(DoRedo());
    ASSERT_EQ(m_form->GetChildCount(), 1);
    EXPECT_EQ(m_form->GetChildAt(0)->GetTypeCode(), ET_TEXT_FIELD);
    EXPECT_EQ(TextOf(m_form->GetChildAt(0)), "Hello you\rx");
}

// The change runs from field to note to topic, yet a single undo has to lead back to the field.
// The topic gets one child for each line the reader sees.
TEST_F(HtmlFieldTest, ATopicOfTheReadersLinesIsOneUndoStepAway)
{
    const std::string page = "<html><body><p>First</p><p>Second</p></body></html>";
    CHTMLField* field = AddField(page);
    field->SetCaption("Plan");
    const uint32_t stamp = field->GetStamp();
    const int steps = GetUndoStepCount();
    // Fields stand in forms, and the items of a form are offered no change into a topic.
    EXPECT_FALSE(field->CanChangeInto(ET_TOPIC));

    // ConvertInto carries out a change that CanChangeInto has just declined, so the offer is a
    // matter for the caller to check.
    ASSERT_EQ(field->ConvertInto(ET_TOPIC, 0), 1);
    ASSERT_EQ(m_form->GetChildCount(), 1);
    CCollectionData* topic = m_form->GetChildAt(0)->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(topic->GetCaption(), "Plan");
    EXPECT_EQ(topic->GetStamp(), stamp);
    std::vector<std::string> lines;
    // The highest index is the top line, so counting down gives the lines in reading order.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i)
        lines.push_back(topic->GetChildAt(i)->GetCaption());
    EXPECT_EQ(lines, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(GetUndoStepCount(), steps + 1) << "the note between is no step of its own";

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(m_form->GetChildCount(), 1);
    ASSERT_EQ(m_form->GetChildAt(0), field);
    EXPECT_EQ(field->GetHtml(), page);
    EXPECT_EQ(GetUndoStepCount(), steps);
}

// When the second half of the change fails, the first half must leave no trace: the field is the
// same object with the same text, and neither undo nor redo has gained a record.
TEST_F(HtmlFieldTest, AChangeTheNoteBetweenDoesNotMakeLeavesTheFieldStanding)
{
    // Without the grid kinds installed the note between changes into no grid.
    CHTMLField* field = AddField("<body>a,b</body>");
    const int records = GetUndoRecordCount();

    field->ConvertInto(ET_GRID, 0);
    ASSERT_EQ(m_form->GetChildCount(), 1);
    EXPECT_EQ(m_form->GetChildAt(0), field);
    EXPECT_EQ(field->GetHtml(), "<body>a,b</body>");
    EXPECT_EQ(GetUndoRecordCount(), records);
    EXPECT_EQ(GetRedoRecordCount(), 0);
}
