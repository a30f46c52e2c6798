// Text forms read as fields, a note of a text form changed into a form in its place, and a note
// changed into an HTML note.

#include <string>
#include <vector>

#include "forms/FormFixture.h"
#include "forms/HtmlField.h"
#include "forms/TextForm.h"
#include "support/ScopedHost.h"

namespace {

// Label and Value fill the struct in its order of label flag, caption and text. A label has no
// caption of its own.
CTextFormField Label(const std::string& text) { return {true, std::string(), text}; }
CTextFormField Value(const std::string& caption, const std::string& text) { return {false, caption, text}; }

// Makes the parsed fields readable in a failure message, for example "value{Name|Smith} ".
std::string Describe(const std::vector<CTextFormField>& fields)
{
    std::string out;
    // The value branch is a std::string, so the conditional has that type and the plain "label{"
    // is converted; the rest can then be joined with +.
    for (const CTextFormField& p : fields)
        out += (p.label ? "label{" : "value{" + p.caption + "|") + p.text + "} ";
    return out;
}

// A locating character of 0 means that none is given, and the brackets are then tried.
struct SplitCase {
    const char* name;
    std::string text;
    char locating;
    std::vector<CTextFormField> fields;
};

// The literal is split after \x01 because a hex escape takes in as many hex digits as follow, and
// the F would become part of it.
const std::string kBold = "\x01" "F@Arial|10|B\x02"; // a font command whose bytes hold '|' and '@'

// Lets a test choose the field character just before it changes a note. The value 0 stands for no
// choice.
class CFieldCharacter : public ITopicSettings
{
public:
    char GetFieldCharacter() override { return character; }
    char character = 0;
};

class TextFormTest : public FormTest
{
protected:
    CDocData* AddNote(const std::string& caption, const std::string& text, bool textForms)
    {
        CElementData* made = CreateElementOfType(ET_NOTE);
        CDocData* note = made->AsDocument();
        note->SetCaption(caption);
        note->SetText(text, false);
        // The flag is set or cleared outright, so the tests do not depend on what a new note
        // starts with.
        note->SetDocFlags(textForms ? note->GetDocFlags() | DOCF_TEXT_FORMS : note->GetDocFlags() & ~DOCF_TEXT_FORMS);
        EXPECT_GE(root->AppendChild(note), 0);
        return note;
    }
    // Caption and text of each field of the form, lowest index first.
    static std::vector<std::pair<std::string, std::string>> Fields(CCollectionData* form)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < form->GetChildCount(1); ++i)
            out.emplace_back(form->GetChild(i, 1)->GetCaption(), TextOf(form->GetChild(i, 1)));
        return out;
    }

    CFieldCharacter settings;
    // Holds the address of settings and so must be declared after it: members are destroyed in
    // reverse order, and the host is then uninstalled while the object still exists.
    CScopedHost<ITopicSettings> installed{TopicsHost().settings, &settings};
};

} // namespace

// Each text ends with the byte 0x17, which shows up in no field. The given locating character is
// tried first, then '[', then '<'. In the last case '@' occurs only inside the font commands,
// where it does not count, so the split falls back to '[' and the commands stay in caption and
// value.
TEST(TextFormSplit, FieldsFollowTheMarkersAndTheirClosings)
{
    const SplitCase cases[] = {
        {"two bracketed values on one line", "Name [Smith] Age [42]\x17", 0,
         {Value("Name", "Smith"), Value("Age", "42")}},
        {"lines before a value are a label", "Order form\rfor May\rItem: [pen]\x17", 0,
         {Label("Order form\rfor May"), Value("Item:", "pen")}},
        {"no closing: the word before the next marker is its caption", "One [first value Two [second\x17", 0,
         {Value("One", "first value"), Value("Two", "second")}},
        {"no closing: a later line ends the value", "A [x y\rmore\rB [z]\x17", 0,
         {Value("A", "x y\rmore"), Value("B", "z")}},
        {"angle brackets when there are no square ones", "City <Paris>\x17", 0, {Value("City", "Paris")}},
        {"the locating character first", "Tag [keep] Note {inside}\x17", '{',
         {Value("Tag [keep] Note", "inside")}},
        {"a locating character that is absent falls back to '['", "Key [v]\x17", '#', {Value("Key", "v")}},
        {"a line end never marks", "A\rB [x]\x17", '\r', {Label("A"), Value("B", "x")}},
        {"a marker without closing runs to the next marker", "P #one Q #two\x17", '#',
         {Value("P", "one"), Value("Q", "two")}},
        {"no marker: the whole text is one field", "just words\rand more\x17", 0, {Label("just words\rand more")}},
        {"an empty text has no field", "\x17", 0, {}},
        {"blanks trimmed around caption and value", "  Name\t [  Smith \t] \x17", 0, {Value("Name", "Smith")}},
        {"markers inside commands do not count", kBold + "Size [" + kBold + "big]\x17", '@',
         {Value(kBold + "Size", kBold + "big")}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CTextFormField> fields = SplitTextForm(c.text, c.locating);
        EXPECT_EQ(fields, c.fields) << Describe(fields);
    }
}

// The note stands at index 1 between two topics, so a form put at either end would be noticed.
// Undo must return the same note object with its text and stamp, in the same order among its
// neighbours.
TEST_F(TextFormTest, ATextFormNoteBecomesAFormOfItsFieldsAndUndoesBack)
{
    root->AppendChild(NewTopic("below"));
    CDocData* note = AddNote("Contact", "Name [Smith] Age [42]", true);
    root->AppendChild(NewTopic("above"));
    const uint32_t stamp = note->GetStamp();
    // A copy, since the text is compared again after the note has been replaced and brought back.
    const std::string text = note->GetTextRef();

    ASSERT_TRUE(note->CanChangeInto(ET_FORM));
    ASSERT_EQ(note->ChangeInto(ET_FORM, 0), 1);
    CElementData* made = root->GetChild(1, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetTypeCode(), ET_FORM);
    CCollectionData* form = made->AsCollection();
    EXPECT_EQ(form->GetCaption(), "Contact");
    EXPECT_EQ(form->GetStamp(), stamp);
    // Each field went below the ones before: the last one read is at index 0.
    EXPECT_EQ(Fields(form), (std::vector<std::pair<std::string, std::string>>{{"Age", "42"}, {"Name", "Smith"}}));
    // Every field is a text field, also the one with "42": the kind is not chosen by what the
    // value looks like.
    for (int i = 0; i < form->GetChildCount(1); ++i)
        EXPECT_EQ(form->GetChild(i, 1)->GetTypeCode(), ET_TEXT_FIELD);
    EXPECT_EQ(CElementData::CurrentElement, form);
    EXPECT_EQ(GetUndoStepName(), "Change into Form");

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(root->GetChild(1, 1), note);
    EXPECT_EQ(note->GetTextRef(), text);
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"below", "Contact", "above"}));
}

// With '{' chosen, the square brackets are ordinary text and stay in the caption. With no
// character set, '[' would have been the marker and "keep" a value.
TEST_F(TextFormTest, TheFieldCharacterSettingChoosesTheMarker)
{
    settings.character = '{';
    CDocData* note = AddNote("", "Tag [keep] Note {inside}", true);
    ASSERT_EQ(note->ChangeInto(ET_FORM, 0), 1);
    CCollectionData* form = root->GetChild(0, 1)->AsCollection();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Fields(form), (std::vector<std::pair<std::string, std::string>>{{"Tag [keep] Note", "inside"}}));
}

// ChangeInto returns 1 here although the note stays, so its result does not tell whether anything
// changed. The test therefore compares the object in the tree and the number of undo records.
TEST_F(TextFormTest, ANoteWithoutTextFormsStaysANote)
{
    CDocData* note = AddNote("Plain", "Name [Smith]", false);
    const int records = GetUndoRecordCount();
    EXPECT_FALSE(note->CanChangeInto(ET_FORM));
    EXPECT_EQ(note->ChangeInto(ET_FORM, 0), 1);
    EXPECT_EQ(root->GetChild(0, 1), note);
    EXPECT_EQ(GetUndoRecordCount(), records);
}

// The same kind of element is refused at the root and accepted in a form, so the parent decides.
TEST_F(TextFormTest, ANoteBecomesAnHtmlNoteOfItsTextAndUndoesBack)
{
    // Only a form holds HTML notes.
    CDocData* loose = AddNote("Loose", "text", false);
    EXPECT_FALSE(loose->CanChangeInto(ET_HTML_FIELD));
    CFormData* form = AddForm("Form");
    CDocData* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
    note->SetCaption("Memo");
    note->SetText("a < b\rsecond line", false);
    ASSERT_GE(form->AppendChild(note), 0);
    const uint32_t stamp = note->GetStamp();
    ASSERT_TRUE(note->CanChangeInto(ET_HTML_FIELD));
    ASSERT_EQ(note->ChangeInto(ET_HTML_FIELD, 0), 1);
    auto* field = dynamic_cast<CHTMLField*>(form->GetChild(0, 1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetCaption(), "Memo");
    EXPECT_EQ(field->GetStamp(), stamp);
    const std::string html = field->GetHtml();
    // The '<' typed in the note must be escaped, or the page would read it as the start of a tag.
    EXPECT_NE(html.find("a &lt; b"), std::string::npos) << html;
    EXPECT_NE(html.find("second line"), std::string::npos) << html;
    EXPECT_EQ(GetUndoStepName(), "Change into HTML Note");

    ASSERT_TRUE(DoUndo());
    // The same object is back and is the only child, so the HTML field did not stay beside it.
    EXPECT_EQ(form->GetChild(0, 1), note);
    EXPECT_EQ(form->GetChildCount(1), 1);
}
