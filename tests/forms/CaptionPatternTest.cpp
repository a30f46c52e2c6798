/*
 * Checks how references in angle brackets within a caption pattern turn into field values. The
 * first test expands bare patterns against a small map; the second lets real forms build their
 * captions from their fields, including text in another code page and the template case.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/DocCmd.h"
#include "forms/FormData.h"
#include "forms/FormFixture.h"
#include "platform/CodePage.h"

namespace {

struct PatternCase {
    const char* pattern;
    const char* expected;
};

std::string Expand(const char* pattern)
{
    // The literal is split after \x01 because the b would otherwise be read as a further hex
    // digit.
    const std::map<std::string, std::string> fields = {{"X", "1"}, {"E", ""}, {"N", "Ann"}, {"C", "a\x01" "b"}};
    return ExpandCaptionPattern(pattern, [&](const std::string& name) {
        const auto at = fields.find(name);
        return at == fields.end() ? std::string() : at->second;
    });
}

} // namespace

TEST(CaptionPattern, ReferencesBecomeFieldValues)
{
    const PatternCase cases[] = {
        {"<X>", "1"},
        {"<X<pre _^_ post>", "pre 1 post"},
        {"<E<pre _^_ post>", ""},          // an empty field yields nothing
        {"<X<!>", "1!"},                   // a format without _^_ follows the value
        {"<Missing> and <N>", " and Ann"}, // an unknown field yields nothing
        {"<X<_^_+_^_>>", "1+1>"},          // one ">" closes both
        {"Order <N>: <X>", "Order Ann: 1"},
        {"<C>", "a b"},                    // control characters become blanks
        {"<N", "Ann"},                     // an open reference runs to the end
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(Expand(c.pattern), c.expected) << c.pattern;
}

TEST_F(FormTest, CaptionComesFromTheFirstShownFieldOfThatName)
{
    CFormData* form = AddForm("");
    SetFieldText(form->NewStringField(false, "Name"), "  Later");
    // The blanks in front of the field's text are dropped.
    EXPECT_EQ([&] { std::string s; form->GetCaptionText(s, -1, false); return s; }(), "Later")
        << "an untitled form shows its first shown field";
    {
        // A run of another code page shows in the system code page, '?' for what it lacks.
        CFormData* other = AddForm("");
        std::string font = kDefaultFontCommand;
        FontCmdSetCharset(font, FontCharsetOfCodePage(1251));
        // Cyrillic text is stored as 1251 bytes between two font commands: the first switches the
        // character set, the second switches back.
        SetFieldText(other->NewStringField(false, "Name"),
                     "Re " + font + ConvertCodePage("\xD0\x9F\xD1\x80", CP_UTF8, 1251) + kDefaultFontCommand + " x");
        std::string caption;
        other->GetCaptionText(caption, -1, false);
        EXPECT_EQ(caption, Utf8ToCodePage("Re \xD0\x9F\xD1\x80 x", CP_ACP));
    }
    // Created later than "Later", yet the caption below takes this one, so the form shows it ahead
    // of the older field.
    SetFieldText(form->NewStringField(false, "Name"), "First");
    form->SetCaption("Card::<Name<Dear _^_>");
    std::string caption;
    form->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "Dear First");
    form->SetTemplate(true);
    // The same form and pattern now yield only the part in front of the colons.
    form->GetCaptionText(caption, -1, false);
    EXPECT_EQ(caption, "Card") << "a template shows the caption before ::";
    form->SetTemplate(false);
}
