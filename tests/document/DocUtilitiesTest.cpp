/*
 * Checks the helpers that work on the text of a note: collecting mail addresses, turning them into
 * links in the address fields of an e-mail, replacing text, renumbering lists and finding commands
 * in a range. Recipient and Item build raw command text through the command classes, so it can
 * serve as input and as expected result without spelling out the control bytes. CounterAt reads
 * the list numbers back from the edited text. Raw text set on the document needs the end mark
 * \x17, which the readable notation writes as $.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/DocCmd.h"
#include "document/DocEditSupport.h"
#include "elements/ElemTypes.h"
#include "topics/CollData.h"

namespace {

// Differs from a plain topic in its type code alone, which is enough to make its notes candidates
// for address fields.
class MailTopic : public CCollectionData
{
public:
    int GetTypeCode() const override { return ET_EMAIL; }
};

std::string Recipient(const std::string& address)
{
    // Fields 0 and 1 get the same text, as in a link made from a typed address.
    CCommentCmd link(CK_RECIPIENT);
    link.SetField(address, 0);
    link.SetField(address, 1);
    return link.GetText();
}

std::string Item(int counter)
{
    CNumberCmd number;
    // The items share one list id and one level, so they form a single list with consecutive
    // counters.
    number.SetListId(5);
    number.SetStyle(1);
    number.SetLevel(1);
    number.SetCounter(counter, 1);
    number.UpdateLabel();
    return number.GetText();
}

// Moves from to the end of the command it found, so repeated calls walk through the list; -1 means
// that no further item follows.
int CounterAt(const std::string& text, size_t& from)
{
    // The literal is split because C is a hex digit: "\x01CN" would be read as a longer escape.
    const size_t at = text.find("\x01" "CN", from);
    if (at == std::string::npos)
        return -1;
    const size_t end = text.find('\x02', at);
    from = end;
    return CNumberCmd(text.substr(at, end - at + 1)).GetCounter(1);
}

using UtilityTest = EditTest;

} // namespace

TEST_F(UtilityTest, MailAddressesOfTheText)
{
    struct Case { std::string text; std::set<std::string> found; };
    // The full stop behind an address is dropped, a typed "mailto:" is kept, a link gives the bare
    // address without the name, and a repeated address counts once.
    const Case cases[] = {
        {"Write to someone@example.org.", {"someone@example.org"}},
        {"or mailto:me@example.org, ok", {"mailto:me@example.org"}},
        {"no host part: a@b and @example.org", {}},
        {"link " + Recipient("Bob <bob@example.org>") + " end", {"bob@example.org"}},
        {"two x@a.org y@b.org x@a.org", {"x@a.org", "y@b.org"}},
    };
    for (const Case& c : cases) {
        doc.SetRaw(c.text + "\x17", 0);
        std::set<std::string> found;
        doc.CollectEMailAddresses(found);
        EXPECT_EQ(found, c.found) << R(c.text);
    }
}

TEST_F(UtilityTest, AddressFieldsAreNotesOfAnEMailWithAnAddressCaption)
{
    MailTopic mail;
    CCollectionData topic;
    doc.SetParentElement(&mail);
    // Case does not matter, and "reply to" is accepted with a hyphen or a blank.
    for (const char* caption : {"To", "REPLY-TO", "cc", "Bcc", "reply to"}) {
        doc.SetCaption(caption);
        EXPECT_TRUE(doc.IsAddressField()) << caption;
    }
    doc.SetCaption("Subject");
    EXPECT_FALSE(doc.IsAddressField());
    doc.SetCaption("To");
    // The caption alone does not decide: "To" in an ordinary topic is a plain note.
    doc.SetParentElement(&topic);
    EXPECT_FALSE(doc.IsAddressField());

    // Leaving edit mode turns the typed addresses of an address field into links.
    doc.SetParentElement(&mail);
    Start("bob@example.org^$");
    doc.OnEnterEdit();
    doc.OnExitEdit();
    EXPECT_EQ(doc.GetTextRef(), Recipient("bob@example.org") + "\x17");
    // mail is a local of this test and goes before doc does, so the document must not keep
    // pointing to it.
    doc.SetParentElement(nullptr);
    theDocUndoRedo = new doc_undo_redo(&doc);
}

TEST(ReplaceText, CaseFreeOutsideCommandsWithinTheLimit)
{
    struct Case { const char* text; const char* from; const char* to; bool partial; size_t limit; int answer; const char* result; };
    // The answer is the number of replacements, or -1 if refused. The result must stay shorter
    // than the limit: "a\rb\rc" grows from 5 to 6 with one replacement, which limit 6 forbids and
    // limit 7 allows. Without partial, one replacement too many leaves the text untouched.
    const Case cases[] = {
        {"a\r\nb", "\r\n", "\r", false, 100, 1, "a\rb"},
        {"Cat cAT {Fcat} cat", "cat", "dog", false, 100, 3, "dog dog {Fcat} dog"},
        {"a\rb\rc", "\r", "\r\n", false, 6, -1, "a\rb\rc"},
        {"a\rb\rc", "\r", "\r\n", true, 6, 0, "a\rb\rc"},
        {"a\rb\rc", "\r", "\r\n", true, 7, 1, "a\r\nb\rc"},
        {"", "x", "y", false, 10, 0, ""},
        {"abc", "", "y", false, 10, -1, "abc"},
    };
    for (const Case& c : cases) {
        std::string text = D(c.text);
        EXPECT_EQ(ReplaceTextNoCase(text, c.from, c.to, c.partial, c.limit), c.answer) << R(c.text);
        EXPECT_EQ(R(text), c.result) << R(c.text);
    }
}

TEST_F(UtilityTest, DeletingTheFirstItemOfAListRenumbersTheOthers)
{
    const std::string text = Item(1) + "one\r" + Item(2) + "two\r" + Item(3) + "three\x17";
    Start("^$");
    doc.SetRaw(text, 0);
    // The search starts at 1 to pass the first item's command at 0. The range deleted below is
    // inclusive, so it ends just in front of the second item.
    const int32_t secondStart = static_cast<int32_t>(text.find("\x01" "CN", 1));
    doc.DeleteRange(0, secondStart - 1, 0);
    size_t from = 0;
    EXPECT_EQ(CounterAt(doc.GetTextRef(), from), 1);
    EXPECT_EQ(CounterAt(doc.GetTextRef(), from), 2);
    EXPECT_EQ(CounterAt(doc.GetTextRef(), from), -1);
    EXPECT_NE(doc.GetTextRef().find("two"), std::string::npos);
    // Deletion and renumbering are one step, so a single Undo restores the text with its old
    // numbers.
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.GetTextRef(), text);
}

TEST_F(UtilityTest, FontOrLayoutCommandsInARange)
{
    doc.Set("ab{F---B:-}c{LL000000}d{CHx:y}e$");
    struct Case { int32_t first, last; bool found; };
    // The font command covers 2..10 and the layout command 12..21. Touching the first byte is
    // enough, as 0..2 shows, while a link does not count. A range that is reversed, negative or
    // beyond the end gives false, even 0..200 with both commands inside.
    for (const Case& c : {Case{0, 1, false}, Case{0, 2, true}, Case{12, 22, true}, Case{24, 30, false},
                          Case{3, 2, false}, Case{-1, 4, false}, Case{0, 200, false}})
        EXPECT_EQ(doc.RangeHasFontOrLayoutCommand(c.first, c.last), c.found) << c.first << ".." << c.last;
}
