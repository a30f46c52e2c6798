#pragma once
// The state of the newsgroup chooser dialogs without their windows: one account's newsgroup list,
// the entries a find text lets through, the chosen entries, and the chosen texts kept per account
// while the user switches between accounts. Also the progress of a long refill, which shows its
// window only after 200 ms and only while less than half is done.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "deliveries_news/NewsgroupsArray.h"

class CNewsAccount;

// The window of a refill's progress (0 to 100).
class INewsgroupsProgressWindow
{
public:
    virtual ~INewsgroupsProgressWindow() = default;
    virtual void SetPosition(int percent) = 0;
};

using NewsgroupsProgressWindowMaker = std::function<std::unique_ptr<INewsgroupsProgressWindow>()>;
using NewsgroupsTickSource = std::function<std::uint64_t()>;  // milliseconds

class CNewsgroupsProgress
{
public:
    // ticks defaults to the steady clock.
    CNewsgroupsProgress(int total, NewsgroupsProgressWindowMaker maker, NewsgroupsTickSource ticks = {});
    CNewsgroupsProgress(const CNewsgroupsProgress&) = delete;
    CNewsgroupsProgress& operator=(const CNewsgroupsProgress&) = delete;
    virtual ~CNewsgroupsProgress();

    void Step(int position);
    bool HasWindow() const { return m_window != nullptr; }
    int LastShown() const { return m_lastShown; }

private:
    int m_total;
    int m_step;
    int m_lastShown = -1;
    std::uint64_t m_start;
    NewsgroupsProgressWindowMaker m_maker;
    NewsgroupsTickSource m_ticks;
    std::unique_ptr<INewsgroupsProgressWindow> m_window;
    bool m_makeFailed = false;
};

// The find text as the chooser compares it: trimmed on both sides, upper-cased.
std::string NormalizeNewsgroupsFindText(std::string_view text);
// Whether the entry passes the find text (already normalized): empty, in the upper-cased name or,
// when asked, in the upper-cased description.
bool NewsgroupMatchesFind(const CNewsgroupsListFileData& entry, std::string_view find, bool inDescriptions);
// The non-empty pieces of a chosen text between commas, taken as they are.
std::vector<std::string> SplitChosenText(std::string_view text);
// Loading an account's list: without force the file when it exists, else (asked first) a
// download; with force a download. A download that fails keeps the old file in use; a partial
// list is written only where no file was. download fills the emptied list and answers whether
// it ended well. False when the list stays as the file had it or empty.
bool LoadNewsgroupsList(const CNewsAccount& account, CNewsgroupsArray& list, bool force,
                        const std::function<bool(CNewsgroupsArray&)>& download);

class CNewsgroupsChooser
{
public:
    using Entry = CNewsgroupsListFileData;
    // Loads the list of the account with that index into the (emptied) array; force: a fresh
    // list from the server ("Reset List").
    using ListLoader = std::function<void(int account, CNewsgroupsArray& list, bool force)>;

    CNewsgroupsChooser(ListLoader loader, bool hideChosen, int category);

    // The accounts in list order; the one equal to initialAccount ignoring case is selected and
    // gets initialChosen, else the first. Then the list is loaded, the chosen list filled and the
    // shown list refilled.
    void Open(const std::vector<std::string>& accounts, const std::string& initialAccount,
              const std::string& initialChosen);
    // Another account (or the same one again): the chosen text of the one selected is kept, the
    // list replaced. False, with nothing changed, while the news settings are locked.
    bool ChangeAccount(int index);
    // "Reset List": the selected account's list loaded afresh from the server; false, with
    // nothing changed, without an account or while the news settings are locked.
    bool ResetList();

    // Refills the shown list; false when a refill runs already.
    bool Refill();
    // A new find text: true (and refilled) when it differs after normalizing.
    bool SetFindText(std::string_view text);
    // True (and refilled) when the switch matters, that is, with a find text.
    bool SetFindInDescriptions(bool on);
    void SetCategory(int category);

    // Moves the shown entries at these display positions into the chosen list.
    void Subscribe(std::vector<int> shownPositions);
    // Moves the chosen entries at these positions back; those that pass the find text go back
    // into the shown list at their place by name.
    void Unsubscribe(std::vector<int> chosenPositions);

    // The chosen names joined by "," in list order.
    std::string GetChosenText() const;
    // OK: false when it does nothing (no account, no chosen name); otherwise the results.
    bool Accept(std::string& account, std::string& chosenText, std::vector<Entry*>& entries);

    // The first shown entry from start whose name begins with text ignoring case; when none and
    // wrap, the first from the top up to start; -1 when none.
    int FindTyped(std::string_view text, int start, bool wrap) const;
    // "name: description" of the shown entry at that position; empty without one.
    std::string DescriptionLine(int shownPosition) const;

    bool IsEntryShown(const Entry& entry) const;

    int SelectedAccount() const { return m_selected; }
    const std::vector<std::string>& Accounts() const { return m_accounts; }
    const std::vector<Entry*>& Shown() const { return m_shown; }
    const std::vector<Entry*>& Chosen() const { return m_chosen; }
    const CNewsgroupsArray& List() const { return m_list; }
    const std::string& FindText() const { return m_findText; }
    bool FindInDescriptions() const { return m_findInDescriptions; }
    int Category() const { return m_category; }

    // Where the refills show their progress; none by default.
    NewsgroupsProgressWindowMaker progressMaker;
    NewsgroupsTickSource ticks;

private:
    void LoadSelected(bool force = false);
    void FillChosenList();
    // Adds the entry unless a chosen name equals it ignoring case; its list state becomes 1.
    void AddChosen(Entry* entry);

    ListLoader m_loader;
    bool m_hideChosen;
    int m_category;
    std::vector<std::string> m_accounts;
    std::vector<std::string> m_chosenTexts;
    int m_selected = -1;
    CNewsgroupsArray m_list;
    std::vector<Entry*> m_shown;
    std::vector<Entry*> m_chosen;  // sorted by name ignoring case
    std::string m_findText;
    bool m_findInDescriptions = false;
};
