// The Find dialog's rules without a window: the Find button, Caption against a font, Default
// and what OK writes.

#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "elements/ElemData.h"
#include "elements/FindLastWebPage.h"
#include "elements/SearchKey.h"
#include "search/FindChoices.h"
#include "search/FormatterCoding.h"
#include "search/SearchSettings.h"

namespace {

// ApplyFindChoices writes to program-wide state, so the search settings, the find key and the web
// page option are saved and put back around each test. Otherwise one test's OK would set the next
// one's starting values.
class FindChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSettings = SearchSettings();
        savedKey = g_findKey;
        savedWeb = theAppSettings.includeHtmlDataIntoFind;
    }
    void TearDown() override
    {
        SearchSettings() = savedSettings;
        g_findKey = savedKey;
        theAppSettings.includeHtmlDataIntoFind = savedWeb;
    }
    CSearchSettings savedSettings;
    CSearchKey savedKey;
    bool savedWeb = false;
};

TEST_F(FindChoicesTest, FindButtonNeedsAPlaceAndACriterion)
{
    struct Case
    {
        const char* name;
        CFindChoices choices;
        bool enabled;
    };
    // The variants start from the defaults, where text and caption are on and no criterion is set.
    // So empty fails for want of a criterion, none fails despite its key, and key, with text
    // turned off, still passes through caption.
    CFindChoices none;
    none.text = none.caption = false;
    none.key = "word";
    CFindChoices boldOnly;
    boldOnly.bold = true;
    CFindChoices empty;
    CFindChoices fontOnly;
    fontOnly.font = "Arial";
    CFindChoices colorOnly;
    colorOnly.color = true;
    CFindChoices key;
    key.key = "x";
    key.text = false;
    const Case cases[] = {
        {"neither text nor caption", none, false},
        {"a style alone", boldOnly, true},
        {"nothing to look for", empty, false},
        {"a font alone", fontOnly, true},
        {"a colour alone", colorOnly, true},
        {"a key in captions", key, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CanFind(c.choices), c.enabled) << c.name;
}

// The choice made last wins: choosing a font clears caption, and checking caption empties the
// font.
TEST_F(FindChoicesTest, CaptionAndAFontNeverStayTogether)
{
    CFindChoices c;
    c.font = "Arial";
    OnFindFontChosen(c);
    EXPECT_FALSE(c.caption);
    c.caption = true;
    OnFindCaptionChecked(c);
    EXPECT_TRUE(c.font.empty());
    EXPECT_TRUE(c.caption);
}

TEST_F(FindChoicesTest, DefaultClearsTheStylesAndLooksEverywhere)
{
    CFindChoices c;
    c.text = c.caption = false;
    c.bold = c.underline = c.color = c.caseSensitive = true;
    c.font = "Arial";
    c.key = "kept";
    ResetFindChoices(c);
    EXPECT_TRUE(c.text && c.caption);
    EXPECT_FALSE(c.bold || c.underline || c.color || c.caseSensitive);
    EXPECT_TRUE(c.font.empty());
    EXPECT_EQ(c.colorIndex, 17);
    // Default leaves the typed search text alone; only the options around it are reset.
    EXPECT_EQ(c.key, "kept");
}

TEST_F(FindChoicesTest, OkWritesTheKeyTheOptionsAndTheHistory)
{
    // WORD differs from the new key only in case. This find ignores case, so WORD counts as the
    // same entry and drops out, and word goes to the front: word, a, b.
    SearchSettings().from = JoinHistory({"a", "WORD", "b"});
    CFindChoices c;
    c.key = "word";
    c.caption = false;
    c.wholeWords = true;
    c.bold = c.underline = true;
    c.color = true;
    c.colorIndex = 4;
    c.includeWebPages = true;
    CElementData page;
    // Stands for a page left by an earlier find, so the null checked below shows that OK cleared
    // it.
    FindLastWebPage() = &page;
    ApplyFindChoices(c);
    const CSearchSettings& s = SearchSettings();
    EXPECT_EQ(s.lookInCaption, 0);
    EXPECT_EQ(s.lookInText, 1);
    EXPECT_EQ(s.wholeWordsOnly, 1);
    EXPECT_EQ(s.styles, CSearchKey::STYLE_BOLD | CSearchKey::STYLE_UNDERLINE);
    EXPECT_EQ(s.color, 4);
    EXPECT_EQ(g_findKey.GetKey(), "word");
    EXPECT_TRUE(g_findKey.m_bWholeWords);
    EXPECT_EQ(g_findKey.m_nStyles, s.styles);
    EXPECT_EQ(g_findKey.m_nColor, 4);
    EXPECT_TRUE(theAppSettings.includeHtmlDataIntoFind);
    EXPECT_EQ(SplitHistory(s.from), (std::vector<std::string>{"word", "a", "b"}));
    EXPECT_EQ(FindLastWebPage().Get(), nullptr) << "a new find looks into the last hit's web page again";

    // The choices are rebuilt from the stored settings: caption off, two styles and colour 4 come
    // back, while the key is the argument and not the word just searched.
    const CFindChoices back = InitialFindChoices("init");
    EXPECT_EQ(back.key, "init");
    EXPECT_FALSE(back.caption);
    EXPECT_TRUE(back.bold && back.underline && !back.italics);
    EXPECT_TRUE(back.color);
    EXPECT_EQ(back.colorIndex, 4);
}

TEST_F(FindChoicesTest, CaseSensitiveHistoryKeepsBothSpellings)
{
    SearchSettings().from = JoinHistory({"a", "WORD"});
    CFindChoices c;
    c.key = "word";
    c.caseSensitive = true;
    ApplyFindChoices(c);
    // With case sensitivity on, WORD and word are different entries, so nothing drops out and the
    // history grows from two entries to three.
    EXPECT_EQ(SplitHistory(SearchSettings().from), (std::vector<std::string>{"word", "a", "WORD"}));
}

} // namespace
