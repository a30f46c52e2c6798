#include "email/RecipientChooser.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/AppSettings.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "platform/CodePage.h"

namespace {

IAddressBookDeliveries& Deliveries() { return AddressBookHost().deliveries.Get(); }

int CompareBytes(const std::string& a, const std::string& b) { return a.compare(b); }

// Three-way comparison by the order's keys (the direction aside).
int CompareBy(const CCorrespondent& a, const CCorrespondent& b, int order)
{
    switch (order / 2) {
    case 0:
        if (a.group && b.group)
            return CompareBytes(a.fullName, b.fullName);
        if (int c = CompareBytes(a.lastName, b.lastName))
            return c;
        return CompareBytes(a.firstName, b.firstName);
    case 1: return CompareBytes(a.fullName, b.fullName);
    default: return CompareBytes(a.defaultAddress, b.defaultAddress);
    }
}

size_t FirstSelected(const std::vector<size_t>& selected)
{
    return selected.empty() ? size_t(-1) : *std::min_element(selected.begin(), selected.end());
}

} // namespace

CRecipientChooser::CRecipientChooser(std::string caption, std::string* to, std::string* cc, std::string* bcc,
                                     const std::string& groups)
    : m_caption(std::move(caption)), m_texts{to, cc, bcc}, m_groups(groups)
{
}

CRecipientChooser::~CRecipientChooser() = default;

void CRecipientChooser::Open()
{
    m_sortOrder = theAppSettings.abSortingOrder;
    m_book = Deliveries().GetAddressBookEntries(OfferGroupDeliveries);
    Sort();
    if (!m_groups.empty() && IsOffered(ListTo)) {
        for (const CRecipientReference& reference : GetRecipientReferences(m_groups)) {
            if (!reference.address.empty())
                continue;
            std::string name = reference.name;
            DecodeEncodedWords(name, 0);
            for (const CCorrespondent& group : m_book)
                if (group.group && group.fullName == name) {
                    CChooserEntry entry;
                    entry.displayName = name;
                    entry.text = group.fullName;
                    entry.icon = ChooserIcon::Group;
                    entry.correspondent = group;
                    Insert(ListTo, std::move(entry));
                    break;
                }
        }
    }
    for (int list = ListTo; list <= ListBcc; ++list)
        if (IsOffered(list))
            FillList(list, *m_texts[list]);
}

void CRecipientChooser::FillList(int list, const std::string& text)
{
    const std::string header = FormatRecipientList(text);
    std::string_view rest(header);
    while (!rest.empty()) {
        std::optional<std::string_view> after;
        CChooserEntry entry;
        entry.address = ParseAddress(rest, &entry.displayName, &after, true);
        DecodeEncodedWords(entry.displayName, 0);
        if (!entry.address.empty()) {
            CCorrespondent found;
            bool isDefault = false;
            const bool known = Deliveries().FindCorrespondent(entry.address, found, isDefault);
            if (known && isDefault) {
                entry.text = found.fullName;
                entry.icon = ChooserIcon::Correspondent;
                entry.correspondent = found;
            } else {
                entry.text = entry.displayName.empty() ? entry.address
                                                       : entry.displayName + " <" + entry.address + ">";
                entry.icon = known ? ChooserIcon::Correspondent : ChooserIcon::Address;
            }
            Insert(list, std::move(entry));
        }
        if (!after || after->size() >= rest.size())
            break;
        rest = *after;
    }
}

// The list keeps its entries in ascending order of their texts, a new one after its equals.
void CRecipientChooser::Insert(int list, CChooserEntry entry)
{
    std::vector<CChooserEntry>& entries = m_lists[list];
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry.text,
                                     [](const std::string& text, const CChooserEntry& other) {
                                         return CompareNoCase(text, other.text) < 0;
                                     });
    entries.insert(at, std::move(entry));
}

bool CRecipientChooser::StandsFor(int list, const CElementData* item) const
{
    for (const CChooserEntry& entry : m_lists[list])
        if (entry.correspondent.item == item)
            return true;
    return false;
}

void CRecipientChooser::AddRecipients(int list, std::string& typed, const std::vector<size_t>& selected)
{
    if (!IsOffered(list))
        return;
    if (!typed.empty()) {
        const bool present =
            std::any_of(m_lists[list].begin(), m_lists[list].end(), [&](const CChooserEntry& entry) {
                return entry.correspondent.item && entry.correspondent.defaultAddress == typed;
            });
        if (!present) {
            CChooserEntry entry;
            entry.owned = Deliveries().NewTemporaryCorrespondent(typed, entry.correspondent);
            if (!entry.owned) {
                TraceOut("Can't create temporary delivery.\n");
            } else {
                entry.correspondent.item = entry.owned.get();
                entry.temporary = true;
                entry.text = typed;
                entry.icon = ChooserIcon::Address;
                Insert(list, std::move(entry));
            }
        }
        typed.clear();
    }
    std::vector<size_t> inOrder(selected);
    std::sort(inOrder.begin(), inOrder.end());
    for (size_t index : inOrder) {
        if (index >= m_book.size() || StandsFor(list, m_book[index].item))
            continue;
        CChooserEntry entry;
        entry.correspondent = m_book[index];
        entry.text = m_book[index].fullName;
        entry.icon = m_book[index].group ? ChooserIcon::Group : ChooserIcon::Correspondent;
        Insert(list, std::move(entry));
    }
}

void CRecipientChooser::AddToByDoubleClick(const std::vector<size_t>& selected)
{
    const size_t index = FirstSelected(selected);
    if (!IsOffered(ListTo) || index >= m_book.size() || StandsFor(ListTo, m_book[index].item))
        return;
    CChooserEntry entry;
    entry.correspondent = m_book[index];
    entry.text = m_book[index].fullName;
    entry.icon = ChooserIcon::Correspondent;
    Insert(ListTo, std::move(entry));
}

bool CRecipientChooser::CanAddToCcAndBcc(int list, const std::vector<size_t>& selected) const
{
    const size_t index = FirstSelected(selected);
    if (index < m_book.size() && m_book[index].group)
        return false;
    return IsOffered(list);
}

void CRecipientChooser::RemoveRecipients(int list, const std::vector<size_t>& selected)
{
    std::vector<size_t> inOrder(selected);
    std::sort(inOrder.rbegin(), inOrder.rend());
    inOrder.erase(std::unique(inOrder.begin(), inOrder.end()), inOrder.end());
    for (size_t index : inOrder)
        if (index < m_lists[list].size())
            m_lists[list].erase(m_lists[list].begin() + std::ptrdiff_t(index));
}

void CRecipientChooser::RemoveFromBook(const std::vector<size_t>& selected)
{
    std::vector<size_t> inOrder(selected);
    std::sort(inOrder.rbegin(), inOrder.rend());
    inOrder.erase(std::unique(inOrder.begin(), inOrder.end()), inOrder.end());
    for (size_t index : inOrder) {
        if (index >= m_book.size())
            continue;
        m_removed.push_back(m_book[index].item);
        m_book.erase(m_book.begin() + std::ptrdiff_t(index));
    }
}

void CRecipientChooser::ClickColumn(int column)
{
    if (column == 0)
        m_sortOrder = m_sortOrder >= 0 && m_sortOrder < 3 ? m_sortOrder + 1 : 0;
    else
        m_sortOrder = m_sortOrder == 4 ? 5 : 4;
    theAppSettings.abSortingOrder = m_sortOrder;
    Sort();
}

void CRecipientChooser::GetSortIndicator(int& column, int& image) const
{
    static constexpr int kColumns[] = {0, 0, 0, 0, 1, 1};
    static constexpr int kImages[] = {1, 4, 2, 5, 0, 3};
    if (m_sortOrder < 0 || m_sortOrder > 5) {
        column = image = -1;
        return;
    }
    column = kColumns[m_sortOrder];
    image = kImages[m_sortOrder];
}

void CRecipientChooser::Sort()
{
    if (m_sortOrder >= 0 && m_sortOrder <= 5)
        SortBook(m_book, m_sortOrder);
}

void CRecipientChooser::SortBook(std::vector<CCorrespondent>& book, int order)
{
    const bool descending = order % 2 != 0;
    std::stable_sort(book.begin(), book.end(), [order, descending](const CCorrespondent& a, const CCorrespondent& b) {
        const int c = CompareBy(a, b, order);
        return descending ? c > 0 : c < 0;
    });
}

void CRecipientChooser::ApplyOk()
{
    for (CElementData* item : m_removed)
        Deliveries().RemoveFromAddressBook(*item);
    m_removed.clear();
    for (int list = ListTo; list <= ListBcc; ++list) {
        if (!IsOffered(list))
            continue;
        std::string& text = *m_texts[list];
        text.clear();
        for (const CChooserEntry& entry : m_lists[list]) {
            if (!text.empty())
                text += "; ";
            const CCorrespondent& who = entry.correspondent;
            if (who.item)
                text += BuildRecipientReference(who.fullName, "", who.defaultAddress, nullptr);
            else if (!entry.displayName.empty())
                text += BuildRecipientReference(entry.displayName, "", entry.address, nullptr);
            else if (entry.address.find('@') == std::string::npos)
                text += entry.address;
            else
                text += BuildRecipientReference(entry.address, "", entry.address, nullptr);
        }
    }
}
