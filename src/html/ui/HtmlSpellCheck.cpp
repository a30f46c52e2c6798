/*
 * Drives the check by running a script in the page for each word and judging the text it sends
 * back. The page's selection is the sole record of the position, so moving it between two calls of
 * Next moves the walk. Next passes over accepted words by itself and stops with m_word filled when
 * the user has to decide.
 */
#include "html/ui/HtmlSpellCheck.h"

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "html/ui/HtmlEditView.h"
#include "views/SpellScan.h"
#include "views/Speller.h"
#include "platform/AsciiText.h"

namespace {

// The next word after the selection selected; "" at the end of the body, else "w" + the word.
constexpr const char kNextWord[] = R"JS((function () {
  var s = window.getSelection();
  if (!s.rangeCount) s.collapse(document.body, 0);
  s.collapseToEnd();
  var node = s.focusNode, offset = s.focusOffset;
  s.modify("move", "forward", "word");
  if (s.focusNode === node && s.focusOffset === offset) return "";
  s.modify("extend", "backward", "word");
  return "w" + s.toString();
})())JS";

bool HasLetter(const std::string& word)
{
    for (const char c : word)
        if (IsCodePageLetter(static_cast<unsigned char>(c)))
            return true;
    return false;
}

// The word without blanks and punctuation around it.
std::string Trimmed(const std::string& word)
{
    // A leading apostrophe stays but a trailing one goes: "'tis," becomes "'tis" and "(dogs')"
    // becomes "dogs". Text without letters comes out empty.
    size_t first = 0, last = word.size();
    while (first < last && !IsCodePageLetter(static_cast<unsigned char>(word[first])) && word[first] != '\'')
        ++first;
    while (last > first && !IsCodePageLetter(static_cast<unsigned char>(word[last - 1])))
        --last;
    return word.substr(first, last - first);
}

} // namespace

bool CHtmlSpellCheck::MayCheckPage(const std::string& pageText)
{
    // Lowered so that "<TABLE" is found too.
    std::string lower = pageText;
    for (char& c : lower)
        c = LowerAscii(c);
    return lower.find("<table") == std::string::npos;
}

CHtmlSpellCheck::CHtmlSpellCheck(CSpeller& speller, CSite& site, std::shared_ptr<bool> alive)
    : CSpellRun(speller, false), m_site(site), m_alive(std::move(alive))
{
    m_site.Run("window.getSelection().collapse(document.body, 0); 'ok'");
}

// The flag is tested first because m_site may no longer exist once it is cleared.
bool CHtmlSpellCheck::Validate() { return m_alive && *m_alive && !m_site.IsLoading(); }

SpellStep CHtmlSpellCheck::Next()
{
    if (IsFinished())
        return SpellStep::Done;
    if (!Validate())
        return SpellStep::Gone;
    for (;;) {
        std::string answer;
        if (!m_site.Run(kNextWord, &answer)) {
            m_failed = true;
            return SpellStep::Stopped;
        }
        // The "w" prefix keeps an empty selection ("w") apart from the end of the page ("").
        if (answer.empty())
            return SpellStep::Done;
        const std::string selected = answer.substr(1);
        const std::string word = Trimmed(selected);
        ++m_passed;
        // The number of words is not known ahead, so the total stays one above the count: 5 passed
        // gives 6.
        m_total = m_passed + 1;
        if (word.empty() || !HasLetter(word) || word.size() > kScanWordMax)
            continue;
        const uint32_t code = m_speller.CheckWord(word);
        if (code == SpellCode::Ok)
            continue;
        m_word = CSpellWord{};
        m_word.text = word;
        m_word.code = code;
        // Counts the selection before trimming, so it can exceed the length of text.
        m_word.length = int32_t(selected.size());
        if (code == SpellCode::AutoReplace) {
            m_speller.GetReplacement(word, &m_word.replacement);
            // Without a replacement text the word falls through to the user.
            if (!m_word.replacement.empty()) {
                ReplaceCurrent(m_word.replacement);
                continue;
            }
        }
        return SpellStep::Asking;
    }
}

void CHtmlSpellCheck::ReplaceCurrent(const std::string& replacement)
{
    // The page can go or start loading between Next and this call.
    if (!Validate())
        return;
    // The walk left the word selected.
    if (m_site.Exec("insertText", replacement))
        ++m_replaced;
}

void CHtmlSpellCheck::OnFinish()
{
    if (Validate())
        m_site.Run("window.getSelection().collapse(document.body, 0); 'ok'");
}
