#pragma once
// The recipient chooser's state without a window: the address-book list of correspondents with its
// sort order, up to three recipient lists (To, Cc, Bcc) kept sorted by their texts, the
// correspondents the user took out of the address book, and what OK writes back.

#include <memory>
#include <string>
#include <vector>

#include "email/AddressBook.h"

// The chooser's icons by their roles.
namespace ChooserIcon {
constexpr int Address = 0;      // an address that belongs to no correspondent
constexpr int Correspondent = 54;
constexpr int Group = 75;
} // namespace ChooserIcon

enum RecipientListKind { ListTo = 0, ListCc = 1, ListBcc = 2 };

// One entry of a recipient list.
struct CChooserEntry {
    std::string displayName; // from the text handed in; empty for picks
    std::string address;     // from the text handed in; empty for picks
    std::string text;        // as the list shows it
    int icon = ChooserIcon::Address;
    bool temporary = false;  // owns the correspondent below, made for a typed address
    CCorrespondent correspondent;
    CElementOwner owned;
};

class CRecipientChooser
{
public:
    // Null texts are lists not offered; groups, when given, names group entries for the To list.
    CRecipientChooser(std::string caption, std::string* to, std::string* cc, std::string* bcc,
                      const std::string& groups = std::string());
    ~CRecipientChooser();
    CRecipientChooser(const CRecipientChooser&) = delete;
    CRecipientChooser& operator=(const CRecipientChooser&) = delete;

    // Fills the address-book list (sorted by ABSortingOrder) and the offered lists.
    void Open();

    const std::string& GetCaption() const { return m_caption; }
    bool IsOffered(int list) const { return m_texts[list] != nullptr; }
    bool IsBrowsing() const { return !IsOffered(ListTo) && !IsOffered(ListCc) && !IsOffered(ListBcc); }

    const std::vector<CCorrespondent>& GetBook() const { return m_book; }
    const std::vector<CChooserEntry>& GetList(int list) const { return m_lists[list]; }

    // "&To->", "&Cc->", "&Bcc->": the typed address, then the selected correspondents (indexes
    // into the address-book list). typed is emptied.
    void AddRecipients(int list, std::string& typed, const std::vector<size_t>& selected);
    // A double click: the first selected correspondent into To.
    void AddToByDoubleClick(const std::vector<size_t>& selected);
    // Whether Cc and Bcc take the selection: a group goes to To only.
    bool CanAddToCcAndBcc(int list, const std::vector<size_t>& selected) const;
    void RemoveRecipients(int list, const std::vector<size_t>& selected);
    // The selected correspondents leave the list now and the address book on OK.
    void RemoveFromBook(const std::vector<size_t>& selected);
    // A click on the column ("Name" 0, "E-Mail Address" 1): the next sort order, kept in
    // ABSortingOrder, and the list sorted by it.
    void ClickColumn(int column);
    int GetSortOrder() const { return m_sortOrder; }
    // Which column shows the indicator and its image (0 to 5); -1 when none does.
    void GetSortIndicator(int& column, int& image) const;

    // "&Properties": the correspondent it reports.
    void ReportCorrespondent(CElementData* item) { m_reported = item; }
    CElementData* GetReported() const { return m_reported; }

    // OK: the removals take effect and the offered texts are rebuilt from the lists.
    void ApplyOk();

    // Sorts the list by the order (a stable sort: equal items keep their order).
    static void SortBook(std::vector<CCorrespondent>& book, int order);

private:
    void FillList(int list, const std::string& text);
    void Insert(int list, CChooserEntry entry);
    bool StandsFor(int list, const CElementData* item) const;
    void Sort();

    std::string m_caption;
    std::string* m_texts[3];
    std::string m_groups;
    std::vector<CCorrespondent> m_book;
    std::vector<CChooserEntry> m_lists[3];
    std::vector<CElementData*> m_removed;
    CElementData* m_reported = nullptr;
    int m_sortOrder = 0;
};
