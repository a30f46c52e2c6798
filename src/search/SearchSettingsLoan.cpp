/*
 * Snapshots the borrowed options from two shared settings objects and links open loans into a
 * chain, innermost first. Constructing a loan saves the values and puts it at the head; Return
 * restores them and unlinks it. Writing the settings file goes through the outermost snapshot, the
 * one taken before any open loan.
 */
#include "search/SearchSettingsLoan.h"

#include "foundation/IniFile.h"
#include "search/SearchHistory.h"
#include "search/SearchSettings.h"

namespace {

// User-interface thread only, as every search.
CSearchSettingsLoan* g_pInnermostLoan = nullptr;

} // namespace

CSearchSettingsLoan::CValues CSearchSettingsLoan::CValues::Current()
{
    const CSearchSettings& s = SearchSettings();
    const CSearchDlgSettings& d = GetSearchDlgSettings();
    // The values fill CValues by position, so their order must follow its declaration; two swapped
    // ints would still compile.
    return {d.searchType, s.caseSensitive, s.wholeWordsOnly, s.lookInText, s.lookInCaption, d.passBarriers,
            d.allTopics,  d.kindWord1,     d.kindWord2,      s.color};
}

void CSearchSettingsLoan::CValues::Apply() const
{
    CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    d.searchType = searchType;
    s.caseSensitive = caseSensitive;
    s.wholeWordsOnly = wholeWords;
    s.lookInText = lookInText;
    s.lookInCaption = lookInCaption;
    d.passBarriers = passBarriers;
    d.allTopics = allTopics;
    d.kindWord1 = kindWord1;
    d.kindWord2 = kindWord2;
    s.color = color;
}

CSearchSettingsLoan::CSearchSettingsLoan() : m_saved(CValues::Current()), m_pOuter(g_pInnermostLoan)
{
    g_pInnermostLoan = this;
}

CSearchSettingsLoan::~CSearchSettingsLoan() { Return(); }

void CSearchSettingsLoan::Return()
{
    // The destructor calls this again after an explicit return. Without the flag that second call
    // would overwrite settings changed in between.
    if (m_bReturned) return;
    m_bReturned = true;
    m_saved.Apply();
    // Loans end innermost first; one ending out of turn leaves the chain without it.
    for (CSearchSettingsLoan** link = &g_pInnermostLoan; *link; link = &(*link)->m_pOuter)
        if (*link == this) {
            *link = m_pOuter;
            break;
        }
}

void CSearchSettingsLoan::WithLenderValues(const std::function<void()>& call)
{
    CSearchSettingsLoan* outermost = g_pInnermostLoan;
    while (outermost && outermost->m_pOuter) outermost = outermost->m_pOuter;
    if (!outermost) {
        call();
        return;
    }
    // Kept first, because applying the outermost snapshot overwrites the current values.
    const CValues borrowed = CValues::Current();
    outermost->m_saved.Apply();
    call();
    borrowed.Apply();
}

void ExchangeSearchDialogSections(CSettingsIniFile& file)
{
    auto exchange = [&file] {
        ExchangeSearchSettings(file);
        ExchangeSearchDlgSettings(file);
        ExchangeSearchHistory(file);
    };
    // Reading skips the detour, since putting the borrowed values back would overwrite what the
    // file has just supplied.
    if (file.IsWriteMode())
        CSearchSettingsLoan::WithLenderValues(exchange);
    else
        exchange();
}
