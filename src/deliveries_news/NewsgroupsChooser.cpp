/*
 * Filters an account's newsgroup list into a shown list and moves entries between that and a
 * chosen list. Both hold plain pointers into m_list, so they must be emptied before its entries
 * are deleted. Loading an account fills the chosen list first and the shown list last, because the
 * filter looks at m_listState to leave out chosen entries. Changes of find text or category end in
 * Refill, while Subscribe and Unsubscribe adjust the two lists directly.
 */
#include "deliveries_news/NewsgroupsChooser.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"

namespace {

// The steady clock does not jump when the system time is set; only differences between two
// readings are used.
std::uint64_t SteadyTicks()
{
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Whether the upper-cased text contains find (upper-cased already).
bool ContainsUpper(std::string_view text, std::string_view find)
{
    // Must come before the subtraction below, which is unsigned and would wrap for a text shorter
    // than find.
    if (find.size() > text.size())
        return false;
    // find must not be empty; NewsgroupMatchesFind tests that first.
    const char first = find[0];
    const std::size_t last = text.size() - find.size();
    for (std::size_t at = 0; at <= last; ++at) {
        if (UpperChar(text[at]) != first)
            continue;
        std::size_t n = 1;
        while (n < find.size() && UpperChar(text[at + n]) == find[n]) ++n;
        if (n == find.size())
            return true;
    }
    return false;
}

// The order of m_chosen; AddChosen inserts by it.
bool LessByName(const CNewsgroupsListFileData* a, const CNewsgroupsListFileData* b)
{
    return CompareByUpperChar(a->m_name, b->m_name) < 0;
}

// One refill at a time in the process.
std::atomic<bool> g_refilling{false};

} // namespace

// One step is a hundredth of total in whole numbers, so below 100 entries m_step is 0 and no
// window ever opens. The time runs from construction.
CNewsgroupsProgress::CNewsgroupsProgress(int total, NewsgroupsProgressWindowMaker maker, NewsgroupsTickSource ticks)
    : m_total(total), m_step(total / 100), m_maker(std::move(maker)), m_ticks(ticks ? std::move(ticks) : SteadyTicks)
{
    m_start = m_ticks();
}

CNewsgroupsProgress::~CNewsgroupsProgress() = default;

void CNewsgroupsProgress::Step(int position)
{
    if (!m_window) {
        // The test for m_step == 0 also guards the division further down. With 5000 entries a
        // window can still open at position 2499, but not at 2500.
        if (m_step == 0 || m_makeFailed || !m_maker || position >= m_total / 2 || m_ticks() - m_start < 200)
            return;
        m_window = m_maker();
        if (!m_window) {
            // A maker that gave no window is not asked again in this refill.
            m_makeFailed = true;
            return;
        }
    }
    // Rounding down m_step can push the quotient over 100: with 199 entries the step is 1, and
    // position 150 is capped to 100.
    const int value = std::min(100, position / m_step);
    // The window is called only when the percentage changes, not for each entry.
    if (value == m_lastShown)
        return;
    m_lastShown = value;
    m_window->SetPosition(value);
}

// A text of blanks alone becomes empty, which lets every name through.
std::string NormalizeNewsgroupsFindText(std::string_view text)
{
    std::size_t start = 0, end = text.size();
    while (start < end && IsBlankOrLineBreak(text[start])) ++start;
    while (end > start && IsBlankOrLineBreak(text[end - 1])) --end;
    std::string upper(text.substr(start, end - start));
    for (char& c : upper) c = UpperChar(c);
    return upper;
}

// The test for an empty find comes first: it passes the entry and keeps ContainsUpper from reading
// a first character that is not there.
bool NewsgroupMatchesFind(const CNewsgroupsListFileData& entry, std::string_view find, bool inDescriptions)
{
    return find.empty() || ContainsUpper(entry.m_name, find) ||
           (inDescriptions && ContainsUpper(entry.m_description, find));
}

// "a,,b" gives "a" and "b", while "a, b" gives "a" and " b", since blanks are not trimmed.
std::vector<std::string> SplitChosenText(std::string_view text)
{
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty())
            pieces.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return pieces;
}

void LoadChooserList(const CNewsAccount& account, CNewsgroupsArray& list)
{
    list.DeleteAll();
    // A missing file needs the list download, which asks first; without it the list stays empty
    // and the user may reset it.
    if (account.HasNewsgroupsListFile())
        account.ReadNewsgroupsListFile(list);
}

CNewsgroupsChooser::CNewsgroupsChooser(ListLoader loader, bool hideChosen, int category)
    : m_loader(std::move(loader)), m_hideChosen(hideChosen), m_category(category)
{
}

void CNewsgroupsChooser::Open(const std::vector<std::string>& accounts, const std::string& initialAccount,
                              const std::string& initialChosen)
{
    m_accounts = accounts;
    // One text per account, under the same index as m_accounts.
    m_chosenTexts.assign(accounts.size(), std::string());
    m_selected = accounts.empty() ? -1 : 0;
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (EqualsByUpperChar(accounts[i], initialAccount)) {
            m_selected = int(i);
            m_chosenTexts[i] = initialChosen;
            break;
        }
    LoadSelected();
}

bool CNewsgroupsChooser::ChangeAccount(int index)
{
    // The range is tested first, so a bad index never begins an activity. After a successful begin
    // each path must reach EndNewsActivity.
    if (index < 0 || index >= int(m_accounts.size()) || !TryBeginNewsActivity())
        return false;
    // Saved before m_selected moves on and LoadSelected empties m_chosen, from which the text is
    // built.
    if (m_selected >= 0)
        m_chosenTexts[size_t(m_selected)] = GetChosenText();
    m_selected = index;
    LoadSelected();
    EndNewsActivity();
    return true;
}

void CNewsgroupsChooser::LoadSelected()
{
    // Both pointer lists are emptied before DeleteAll frees the entries; Refill would otherwise
    // write to freed entries through m_shown.
    m_chosen.clear();
    m_shown.clear();
    m_list.DeleteAll();
    if (m_selected >= 0 && m_loader)
        m_loader(m_selected, m_list);
    // Chosen entries must have state 1 before Refill, or m_hideChosen would not keep them out.
    FillChosenList();
    Refill();
}

// Category 2 takes entries whatever their m_subscribed; another category must equal it, so 0 shows
// those marked 0.
bool CNewsgroupsChooser::IsEntryShown(const Entry& entry) const
{
    if (m_hideChosen && entry.m_listState == 1)
        return false;
    return m_category == 2 || m_category == entry.m_subscribed;
}

bool CNewsgroupsChooser::Refill()
{
    // exchange sets the flag and tells whether it was set already, in one step. A refused call
    // leaves the shown list as it is.
    if (g_refilling.exchange(true))
        return false;
    const int total = m_list.GetSize();
    CNewsgroupsProgress progress(total, progressMaker, ticks);
    // Only the shown state is taken back; a 1 stays, as the entry is still chosen.
    for (Entry* entry : m_shown)
        if (entry->m_listState == -1)
            entry->m_listState = 0;
    m_shown.clear();
    bool whole = true;
    try {
        // Room for the whole list at once, so the pushes below never reallocate.
        m_shown.reserve(size_t(total));
        for (int i = 0; i < total; ++i) {
            Entry* entry = m_list.GetAt(i);
            if (NewsgroupMatchesFind(*entry, m_findText, m_findInDescriptions) && IsEntryShown(*entry)) {
                m_shown.push_back(entry);
                // When chosen entries are not hidden, an entry can be in both lists, and its 1
                // becomes -1 here.
                entry->m_listState = -1;
            }
            progress.Step(i + 1);
        }
    } catch (const std::bad_alloc&) {
        SafeMessageBox("Failed to add an item to Newsgroups list", Msg::IconStop);
        whole = false;
    }
    g_refilling = false;
    return whole;
}

bool CNewsgroupsChooser::SetFindText(std::string_view text)
{
    std::string find = NormalizeNewsgroupsFindText(text);
    // Compares normalized texts, so added blanks or another case cause no refill.
    if (find == m_findText)
        return false;
    m_findText = std::move(find);
    Refill();
    return true;
}

bool CNewsgroupsChooser::SetFindInDescriptions(bool on)
{
    // Kept even without a find text, so that it applies to the next one.
    m_findInDescriptions = on;
    if (m_findText.empty())
        return false;
    Refill();
    return true;
}

void CNewsgroupsChooser::SetCategory(int category)
{
    m_category = category;
    Refill();
}

void CNewsgroupsChooser::AddChosen(Entry* entry)
{
    // An entry whose name differs from a chosen one only in case is not added again, yet it gets
    // state 1 below and so leaves the shown list in Subscribe.
    const auto same = std::find_if(m_chosen.begin(), m_chosen.end(),
                                   [entry](const Entry* c) { return EqualsByUpperChar(c->m_name, entry->m_name); });
    if (same == m_chosen.end())
        m_chosen.insert(std::upper_bound(m_chosen.begin(), m_chosen.end(), entry, LessByName), entry);
    entry->m_listState = 1;
}

void CNewsgroupsChooser::Subscribe(std::vector<int> shownPositions)
{
    // Sorted and without duplicates, the positions can be erased from the back: taking 5 out
    // before 2 leaves 2 valid. All are added first, while m_shown is still unchanged.
    std::sort(shownPositions.begin(), shownPositions.end());
    shownPositions.erase(std::unique(shownPositions.begin(), shownPositions.end()), shownPositions.end());
    for (int position : shownPositions)
        if (position >= 0 && position < int(m_shown.size()))
            AddChosen(m_shown[size_t(position)]);
    // Everything moved leaves the shown list, the later positions first.
    for (auto it = shownPositions.rbegin(); it != shownPositions.rend(); ++it)
        if (*it >= 0 && *it < int(m_shown.size()) && m_shown[size_t(*it)]->m_listState == 1)
            m_shown.erase(m_shown.begin() + *it);
}

void CNewsgroupsChooser::Unsubscribe(std::vector<int> chosenPositions)
{
    LogUserAction("Unsubscribe from newsgroup");
    std::sort(chosenPositions.begin(), chosenPositions.end());
    chosenPositions.erase(std::unique(chosenPositions.begin(), chosenPositions.end()), chosenPositions.end());
    // From the back, so an erased entry does not shift the positions still to come.
    for (auto it = chosenPositions.rbegin(); it != chosenPositions.rend(); ++it) {
        if (*it < 0 || *it >= int(m_chosen.size()))
            continue;
        Entry* entry = m_chosen[size_t(*it)];
        m_chosen.erase(m_chosen.begin() + *it);
        // Must be reset before IsEntryShown is asked, which turns away state 1 when chosen entries
        // are hidden.
        entry->m_listState = 0;
        // An entry that was in both lists needs only its state changed; inserting it would show it
        // twice.
        if (std::find(m_shown.begin(), m_shown.end(), entry) != m_shown.end()) {
            entry->m_listState = -1;
        } else if (NewsgroupMatchesFind(*entry, m_findText, m_findInDescriptions) && IsEntryShown(*entry)) {
            // The place is before the first shown name that is greater, so after equal ones.
            const auto place = std::find_if(m_shown.begin(), m_shown.end(), [entry](const Entry* shown) {
                return CompareByUpperChar(shown->m_name, entry->m_name) > 0;
            });
            m_shown.insert(place, entry);
            entry->m_listState = -1;
        }
    }
}

std::string CNewsgroupsChooser::GetChosenText() const
{
    std::string text;
    for (const Entry* entry : m_chosen) {
        if (!text.empty())
            text += ',';
        text += entry->m_name;
    }
    return text;
}

void CNewsgroupsChooser::FillChosenList()
{
    m_chosen.clear();
    if (m_selected < 0)
        return;
    // A name the list lacks is left out, and so is missing from the text GetChosenText builds
    // later.
    for (const std::string& name : SplitChosenText(m_chosenTexts[size_t(m_selected)]))
        if (Entry* entry = m_list.Find(name))
            AddChosen(entry);
}

// On false the three results stay untouched. The entries still belong to m_list and are valid only
// until it is loaded again.
bool CNewsgroupsChooser::Accept(std::string& account, std::string& chosenText, std::vector<Entry*>& entries)
{
    if (m_selected < 0 || m_accounts[size_t(m_selected)].empty())
        return false;
    std::string text = GetChosenText();
    if (text.empty())
        return false;
    account = m_accounts[size_t(m_selected)];
    chosenText = std::move(text);
    entries = m_chosen;
    return true;
}

int CNewsgroupsChooser::FindTyped(std::string_view text, int start, bool wrap) const
{
    const int count = int(m_shown.size());
    // A start at or beyond the end is allowed: it finds something only with wrap.
    start = std::clamp(start, 0, count);
    auto begins = [&](int i) {
        // A name shorter than text gives a shorter piece and does not match; an empty text matches
        // the first entry tried.
        return EqualsByUpperChar(std::string_view(m_shown[size_t(i)]->m_name).substr(0, text.size()), text);
    };
    for (int i = start; i < count; ++i)
        if (begins(i))
            return i;
    if (wrap)
        for (int i = 0; i < start; ++i)
            if (begins(i))
                return i;
    return -1;
}

std::string CNewsgroupsChooser::DescriptionLine(int shownPosition) const
{
    if (shownPosition < 0 || shownPosition >= int(m_shown.size()))
        return std::string();
    const Entry* entry = m_shown[size_t(shownPosition)];
    return entry->m_name + ": " + entry->m_description;
}
