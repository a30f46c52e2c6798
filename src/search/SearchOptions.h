#pragma once
// The rows of the Search dialog's options tree and the rules of checking them, kept apart from
// the window: the tree control shows a CSearchOptionsState and sends it the user's clicks.

#include <cstdint>
#include <vector>

struct CSearchOptionRow {
    int depth;
    const char* caption;
    uint32_t mask;
    bool own;       // its checked state adds its mask to the kind words
    bool byDefault; // the state it takes when its parent is checked
};

constexpr int kSearchOptionRowCount = 66;
const CSearchOptionRow* SearchOptionTable();

// Rows the rules name.
enum SearchOptionRowIndex : int {
    SOR_EMAIL = 3, SOR_INCOMING = 4, SOR_UNREAD = 5, SOR_READ = 6, SOR_SENT = 7, SOR_NEW = 8,
    SOR_RECIPIENTS = 9, SOR_SUBJECT = 15, SOR_MESSAGE = 16, SOR_DATA = 17, SOR_TIME_SENT = 18,
    SOR_FILE_MANAGER = 26, SOR_WEB_PAGE = 38, SOR_SEARCH_INSIDE = 52, SOR_INSIDE_FILE = 54,
    SOR_CLOSED_FILE = 56, SOR_ALSO_SHARED = 57, SOR_ALSO_ENCRYPTED = 58,
};

constexpr uint32_t kEMailMask = 0x3FFE0000;
constexpr uint32_t kMessageKindsMask = 0x3C000000;
constexpr uint32_t kMessagePartsMask = 0x03FE0000;
constexpr uint32_t kDefaultKindWord1 = 0x7FFFFF7F;
constexpr uint32_t kDefaultKindWord2 = 0xFFFEFFF1;
constexpr uint32_t kSecondWordBit = 0x80000000;

// Sets or clears a mask's bits in the word it addresses; the second word keeps its top bit.
void SetKindMaskBits(uint32_t mask, bool set, uint32_t& first, uint32_t& second);
// Clears the five rows that every opening starts without: "Closed File", "Also Shared", "Also
// Encrypted", "File Manager" and "Web Page".
void ClearOptInKinds(uint32_t& first, uint32_t& second);

class CSearchOptionsState
{
public:
    enum CheckMode { Check = 0, Uncheck = 1, Toggle = 2 };

    CSearchOptionsState();

    // Rebuilds every row from the kind words (the e-mail groups made consistent first).
    void Fill(uint32_t first, uint32_t second);
    void CollectMasks(uint32_t& first, uint32_t& second) const;
    // Answers whether anything changed. With notify the e-mail rule follows.
    bool SetItemCheck(int row, CheckMode mode, bool notify);
    // The first row with that mask, -1 when none.
    int FindItemByMask(uint32_t mask) const;
    // A double click: the row's heading is set anew (checked when the row is unchecked now,
    // unchecked when it is checked), then the row is toggled.
    void DoubleClick(int row);

    bool IsChecked(int row) const { return row >= 0 && row < kSearchOptionRowCount && m_checked[std::size_t(row)]; }
    int GetParent(int row) const { return m_parent[std::size_t(row)]; }
    int GetHeading(int row) const;
    bool HasChildren(int row) const;

private:
    void SetSubtree(int row, bool checked);
    bool HasCheckedChild(int row) const;
    void ApplyEmailRule(int row);

    std::vector<bool> m_checked;
    std::vector<int> m_parent;
};
