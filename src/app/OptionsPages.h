#pragma once
// The pages of the Options dialog: their numbers (0 to 63, by which any part opens a page),
// their places in the tree, dialog templates, help topics and captions.

#include <span>

// A row of the page tree; rows come in the order of the tree.
struct COptionsPageRow {
    int number;
    int parent;            // the group's number; -1 at the top level
    const char* pageClass; // empty for a group node
    int dialogId;
    int helpTopic;
    const char* caption;   // the text in the tree
    bool ownCaption;       // the caption replaces the page's dialog caption
    bool IsGroup() const { return *pageClass == 0; }
};

constexpr int kOptionsPageCount = 64;
constexpr int OPTIONS_PAGE_OUTLINE = 4;
constexpr int OPTIONS_PAGE_MISC = 6;
constexpr int OPTIONS_PAGE_QUICK_TEXT = 9;
constexpr int OPTIONS_PAGE_EDITOR = 10;
constexpr int OPTIONS_PAGE_STAMPING = 12;
constexpr int OPTIONS_PAGE_INTERNET = 28;
constexpr int OPTIONS_PAGE_SPELLING = 47;
constexpr int OPTIONS_PAGE_SAVING = 57;
constexpr int OPTIONS_PAGE_SECONDARY_BACKUP = 59;
constexpr int OPTIONS_PAGE_UPDATE = 63;

std::span<const COptionsPageRow> GetOptionsPageRows();
// The row of a page number; null for the unused numbers and those out of range.
const COptionsPageRow* FindOptionsPageRow(int number);
