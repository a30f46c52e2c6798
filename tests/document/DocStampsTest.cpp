#include <gtest/gtest.h>

#include <string>

#include "document/DocCmd.h"
#include "document/DocEditSupport.h"
#include "document/DocSettings.h"
#include "document/DocStamps.h"
#include "elements/ElemOptions.h"
#include "elements/ElemTypes.h"

namespace {

std::string Link(char kind, const std::string& label, const std::string& address)
{
    CCommentCmd link(kind);
    link.SetField(label, 0);
    link.SetField(address, 1);
    return R(link.GetText());
}

// The link dialog answers with what the test chose.
class LinkHost : public FixedWidthHost
{
public:
    bool AskForLink(CDocData*, const std::string& title, std::string& label, std::string& address) override
    {
        titles.push_back(title);
        if (!confirm)
            return false;
        label = newLabel.empty() ? label : newLabel;
        address = newAddress.empty() ? address : newAddress;
        return true;
    }
    bool confirm = true;
    std::string newLabel, newAddress;
    std::vector<std::string> titles;
};

class StampTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        DocumentHost().editor.Install(&links);
        m_settings = theDocSettings;
        m_count = StampCount;
    }
    void TearDown() override
    {
        theDocSettings = m_settings;
        StampCount = m_count;
        DocumentHost().editor.Install(&host);
        EditTest::TearDown();
    }
    LinkHost links;

private:
    CDocSettings m_settings;
    int m_count = 1;
};

} // namespace

TEST_F(StampTest, CallDurationCountsWholeHoursAndCountStampsRaiseTheCounter)
{
    const std::time_t start = 1'000'000;
    theCallTimerStart = start;
    struct Case { long seconds; const char* text; };
    for (const Case& c : {Case{0, "0:00 "}, Case{59, "0:59 "}, Case{3599, "59:59 "}, Case{75 * 60, "1:15:00 "},
                          Case{25 * 3600 + 61, "25:01:01 "}}) {
        std::string text, step;
        BuildStampText(STAMP_CALL_DURATION, text, step, start + c.seconds);
        EXPECT_EQ(text, c.text) << c.seconds;
        EXPECT_EQ(step, "Call duration stamp");
    }
    StampCount = 1;
    theDocSettings.countPrefix = "#";
    std::string first, second, step;
    BuildStampText(STAMP_COUNT, first, step, start);
    BuildStampText(STAMP_COUNT, second, step, start);
    EXPECT_EQ(first, "#1 ");
    EXPECT_EQ(second, "#2 ");
    EXPECT_EQ(step, "count stamp");
    EXPECT_EQ(StampCount, 3);
    for (int command : {713, 714, 715, 61509})
        EXPECT_EQ(StampKindFromCommand(command), command == 61509 ? 3 : command - 713);
}

TEST_F(StampTest, OptionTextsAreShownEscapedAndStoredWithTheirCharacters)
{
    CDocSettings stored;
    stored.dateMarker = "\r";
    stored.durationPrefix = "\t>";
    stored.caretMarker = "^^";
    stored.showSeconds = 1;
    CDocSettings shown;
    shown.pasteHtmlWithUrl = true;
    CopyStampTexts(stored, shown, true);
    EXPECT_EQ(shown.dateMarker, "\\r");
    EXPECT_EQ(shown.durationPrefix, "\\t>");
    EXPECT_EQ(shown.caretMarker, "^^");
    EXPECT_EQ(shown.showSeconds, 1);
    EXPECT_TRUE(shown.pasteHtmlWithUrl) << "only the stamps' texts and switches are copied";
    CDocSettings back;
    CopyStampTexts(shown, back, false);
    EXPECT_EQ(back.dateMarker, "\r");
    EXPECT_EQ(back.durationPrefix, "\t>");

    // Call durations have no marker; the template's address and caret markers nothing else.
    for (int kind = 0; kind < kStampOptionKinds; ++kind) {
        const CStampTexts texts = StampTextsOf(back, kind);
        EXPECT_EQ(texts.marker == nullptr, kind == STAMP_CALL_DURATION) << kind;
        EXPECT_EQ(texts.prefix == nullptr, kind >= STAMP_TEMPLATE_ADDRESS) << kind;
        EXPECT_EQ(texts.suffix == nullptr, kind >= STAMP_TEMPLATE_ADDRESS) << kind;
    }

    theDocSettings.dateMarker = "%D";
    theDocSettings.countMarker = "";
    ShareStampMarkers();
    EXPECT_EQ(GetElementOptions().stampDateMarker, "%D");
    EXPECT_EQ(GetElementOptions().stampTimeMarker, "@t");
    EXPECT_EQ(GetElementOptions().stampCountMarker, "");
    SetElementOptions(ElementOptions{});
}

TEST_F(StampTest, AStampGoesInOnlyInEditModeAsOneStep)
{
    Start("ab^c$");
    doc.InsertStamp(STAMP_COUNT);
    EXPECT_EQ(doc.Text(), "abc$");
    EXPECT_EQ(host.beeps + links.beeps, 1);

    doc.OnEnterEdit();
    StampCount = 7;
    const size_t before = UndoCount();
    doc.InsertStamp(STAMP_COUNT);
    EXPECT_EQ(doc.Text(), "ab7 c$");
    EXPECT_EQ(UndoCount(), before + 1);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "abc$");
    doc.OnExitEdit();
    theDocUndoRedo = new doc_undo_redo(&doc);
}

TEST(LinkKind, MailAddressesMakeRecipientLinks)
{
    struct Case { const char* address; char kind; char result; };
    for (const Case& c : {Case{"someone@example.org", 'H', 'R'}, Case{"mailto:someone@example.org", 'H', 'R'},
                          Case{"MAILTO:a@b.com", 'H', 'R'}, Case{"mailto:@example.org", 'H', 'H'},
                          Case{"http://example.org", 'H', 'H'}, Case{"http://example.org", 'R', 'R'},
                          Case{"a b@example.org", 'H', 'H'}, Case{"x@", 'H', 'H'}})
        EXPECT_EQ(LinkKindOfAddress(c.address, c.kind), c.result) << c.address;
}

TEST_F(StampTest, RecipientAddressesLoseTheirMailtoPrefix)
{
    CCommentCmd link(CK_RECIPIENT);
    link.SetField("Someone", 0);
    link.SetField("mailto:someone@example.org", 1);
    EXPECT_EQ(CDocData::GetRecipientAddress(link.GetText()), "someone@example.org");
    link.SetField("mailto:", 1);
    EXPECT_EQ(CDocData::GetRecipientAddress(link.GetText()), "mailto:");
    link.SetKind(CK_HYPERLINK);
    EXPECT_EQ(CDocData::GetRecipientAddress(link.GetText()), "");
}

TEST_F(StampTest, AddressesOfTheTextBecomeLinksOnceAfterEachChange)
{
    Start("see www.example.org and a@b.org now^$");
    doc.SetDocFlags(doc.GetDocFlags() | DOCF_LINKS_DUE);
    doc.ConvertUrlsToLinks(false);
    const std::string converted = "see " + Link('H', "www.example.org", "www.example.org") + " and " +
                                  Link('R', "a@b.org", "a@b.org") + " now$";
    EXPECT_EQ(doc.Text(), converted);
    EXPECT_FALSE(doc.GetDocFlags() & DOCF_LINKS_DUE);
    // Undone as one step.
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.Text(), "see www.example.org and a@b.org now$");

    doc.ConvertUrlsToLinks(false); // nothing changed since
    EXPECT_EQ(doc.Text(), "see www.example.org and a@b.org now$");
    doc.ConvertUrlsToLinks(true);
    EXPECT_EQ(doc.Text(), converted);

    // An unterminated command ends the scan.
    Start("www.a.org {Fx www.b.org^$");
    doc.ConvertUrlsToLinks(true);
    EXPECT_EQ(doc.Text(), Link('H', "www.a.org", "www.a.org") + " {Fx www.b.org$");
}

TEST_F(StampTest, EditingALinkChangesItsKindAndDropsTheOldEntry)
{
    CCommentCmd old(CK_RECIPIENT);
    old.SetField("Bob", 0);
    old.SetField("bob@example.org", 1);
    old.SetField("entry-17", 2);
    const std::string command = old.GetText();
    Start("x^y$");
    doc.SetRaw("x" + command + "y\x17", 0);
    links.newAddress = "bob@other.org";
    ASSERT_TRUE(doc.EditLinkAt(command, 1));
    CCommentCmd edited(doc.GetTextRef().substr(1, doc.GetTextRef().size() - 3));
    EXPECT_EQ(edited.GetKind(), CK_RECIPIENT);
    EXPECT_EQ(edited.GetField(1), "bob@other.org");
    EXPECT_EQ(edited.GetField(2), "");
    EXPECT_EQ(links.titles.back(), "Recipient:");

    // A hyperlink given a mail address becomes a recipient link; a cancelled dialog changes nothing.
    const std::string web = D(Link('H', "site", "http://example.org"));
    doc.SetRaw("x" + web + "y\x17", 0);
    links.newAddress = "mailto:me@example.org";
    ASSERT_TRUE(doc.EditLinkAt(web, 1));
    EXPECT_EQ(CCommentCmd(doc.GetTextRef().substr(1, doc.GetTextRef().size() - 3)).GetKind(), CK_RECIPIENT);
    const std::string before = doc.Text();
    links.confirm = false;
    EXPECT_FALSE(doc.EditLinkAt(doc.GetTextRef().substr(1, doc.GetTextRef().size() - 3), 1));
    EXPECT_EQ(doc.Text(), before);
}

TEST_F(StampTest, ASelectionBecomesAHyperlinkKeepingItsFontCommands)
{
    Start("~a{F---B:-}bc\rde^$");
    ASSERT_TRUE(doc.ConvertSelectionToLink(-1, -1));
    // Cut at the line end; the font command goes before the link.
    EXPECT_EQ(doc.Text(), "{F---B:-}" + Link('H', "abc", "abc") + "\rde$");
    Start("~x^y$");
    EXPECT_FALSE(doc.ConvertSelectionToLink(-1, -1)); // one character
    EXPECT_EQ(doc.Text(), "xy$");
}

TEST_F(StampTest, CardsOfThePreviousFormat)
{
    struct Case { const char* card; bool kept; const char* caption; const char* text; bool form; };
    const Case cases[] = {
        {"Plain card\nline two", true, "", "Plain card\rline two$", false},
        {"[FORM:Invoice]\rName: \rDate: ", true, "Invoice", "Name: \rDate: $", true},
        {"{F---B:-}  [FORM:Bold]\rBody", true, "Bold", "Body$", true},
        {"[FORM:NoEnd", true, "NoEnd", "$", true},
        {"x [pointers] y", false, "", "", false},
        {"[FormMenu]", false, "", "", false},
        {"a\x17" "b", true, "", "a b$", false},
    };
    for (const Case& c : cases) {
        TestDoc card;
        EXPECT_EQ(card.ImportOldCard(D(c.card), "/x/Old.cd", 3, 100, 20), c.kept) << c.card;
        if (!c.kept)
            continue;
        EXPECT_EQ(card.GetCaption(), c.caption) << c.card;
        EXPECT_EQ(card.Text(), c.text) << c.card;
        EXPECT_EQ((card.GetDocFlags() & DOCF_TEXT_FORMS) != 0, c.form) << c.card;
        EXPECT_EQ(card.HasAttr(Attr::Template), c.form) << c.card;
        const RECT& r = card.GetRect();
        EXPECT_EQ(r.right - r.left, 110);
        EXPECT_EQ(r.bottom - r.top, 40);
    }
}
