/*
 * Moves the Find dialog's choices between a plain CFindChoices and two program-wide stores, the
 * search settings and g_findKey. InitialFindChoices fills the struct, the two OnFind functions
 * keep Caption and the font apart while it is edited, CanFind tells whether it is enough to search
 * with, and ApplyFindChoices writes it back. Nothing global changes before that last call.
 */
#include "search/FindChoices.h"

#include "app/AppSettings.h"
#include "elements/ElemData.h"
#include "elements/FindLastWebPage.h"
#include "elements/SearchKey.h"
#include "search/FormatterCoding.h"
#include "search/SearchSettings.h"

namespace {

constexpr int kFindHistoryCount = 20;

} // namespace

// The key starts as the given text, not as the last one searched for. Case, whole words and styles
// come from g_findKey, the look-in choices from the settings.
CFindChoices InitialFindChoices(const std::string& initialText)
{
    const CSearchSettings& s = SearchSettings();
    const CSearchKey& key = g_findKey;
    CFindChoices c;
    c.key = initialText;
    c.text = s.lookInText != 0;
    c.caption = s.lookInCaption != 0;
    c.includeWebPages = theAppSettings.includeHtmlDataIntoFind;
    c.caseSensitive = key.m_bCaseSensitive;
    c.wholeWords = key.m_bWholeWords;
    c.bold = (key.m_nStyles & CSearchKey::STYLE_BOLD) != 0;
    c.italics = (key.m_nStyles & CSearchKey::STYLE_ITALIC) != 0;
    c.strikeout = (key.m_nStyles & CSearchKey::STYLE_STRIKEOUT) != 0;
    c.underline = (key.m_nStyles & CSearchKey::STYLE_UNDERLINE) != 0;
    // One number holds both choices: -1 is colour off, and the index then falls back to the
    // any-colour entry.
    c.color = key.m_nColor != -1;
    c.colorIndex = c.color ? key.m_nColor : CSearchKey::kAnyColorButDefault;
    c.font = key.m_strFontName;
    return c;
}

// Case and whole words only refine a criterion, so they do not count as one.
bool CanFind(const CFindChoices& c)
{
    if (!c.text && !c.caption) return false;
    return !c.key.empty() || !c.font.empty() || c.color || c.bold || c.italics || c.strikeout || c.underline;
}

void OnFindCaptionChecked(CFindChoices& c)
{
    if (c.caption && !c.font.empty()) c.font.clear();
}

// The newer choice wins: picking a font switches Caption off, while ticking Caption clears the
// font. If Text is off too, CanFind then returns false until it is ticked.
void OnFindFontChosen(CFindChoices& c)
{
    if (c.caption && !c.font.empty()) c.caption = false;
}

// The key and the web page choice are left as they are.
void ResetFindChoices(CFindChoices& c)
{
    c.text = c.caption = true;
    c.caseSensitive = c.wholeWords = false;
    c.bold = c.italics = c.strikeout = c.underline = false;
    c.color = false;
    c.colorIndex = CSearchKey::kAnyColorButDefault;
    c.font.clear();
}

void ApplyFindChoices(const CFindChoices& c)
{
    CSearchSettings& s = SearchSettings();
    s.lookInText = c.text ? 1 : 0;
    s.lookInCaption = c.caption ? 1 : 0;
    s.caseSensitive = c.caseSensitive ? 1 : 0;
    s.wholeWordsOnly = c.wholeWords ? 1 : 0;
    theAppSettings.includeHtmlDataIntoFind = c.includeWebPages;

    CSearchKey& key = g_findKey;
    key.SetCaseSensitive(c.caseSensitive);
    key.m_bWholeWords = c.wholeWords;
    FindLastWebPage() = nullptr;
    uint32_t styles = 0;
    if (c.bold) styles |= CSearchKey::STYLE_BOLD;
    if (c.italics) styles |= CSearchKey::STYLE_ITALIC;
    if (c.strikeout) styles |= CSearchKey::STYLE_STRIKEOUT;
    if (c.underline) styles |= CSearchKey::STYLE_UNDERLINE;
    s.styles = styles;
    s.fontName = c.font;
    s.color = c.color ? c.colorIndex : -1;
    // Taken from the settings just written, so that both stores agree.
    key.m_nStyles = s.styles;
    key.m_strFontName = s.fontName;
    key.m_nColor = s.color;
    key.SetKey(c.key);

    std::vector<std::string> history = SplitHistory(s.from);
    // The case option also decides whether "Foo" and "foo" are one history entry.
    AddToHistoryList(history, c.key, s.caseSensitive != 0, kFindHistoryCount);
    s.from = JoinHistory(history);
}
