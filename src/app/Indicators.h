#pragma once
// The texts of the status bar's position, size and state indicators, set only when they change.

#include <cstdint>
#include <optional>
#include <string>

// What the position indicator shows at one moment.
struct CPositionInput
{
    bool multiSelection = false;
    int selectedLines = 0;  // with a multi-selection
    bool root = false;      // the current item is the root
    bool inTopic = false;   // the current item lies in a topic
    int position = 0;       // its position counted from the top of the topic, from 1
    int count = 0;          // the topic's items
};

struct CIndicatorUpdate
{
    std::optional<std::string> text; // a new text, or none when the pane keeps its text
    bool fit = false;                // the pane's width follows the text
    std::string tip;
};

// The size of the current item (or of the selected items), for the size indicator.
struct CSizeInput
{
    const void* item = nullptr; // the current top item, compared only
    bool topic = false;
    std::int64_t subtreeCount = 0; // a topic's cached count of items below it
    std::int64_t size = 0;
    bool anySizeZero = false;      // a selected item (or the item) has the size 0
    bool external = false;         // bound to an external file
    std::int64_t externalSize = 0;
    bool beingSaved = false;       // a data file of the item is being saved: its size is asked later
};

class CIndicators
{
public:
    CIndicatorUpdate Position(const CPositionInput& input);
    // nowMs: a millisecond clock; the text is computed again only after a wait that grows
    // with the size of a topic's subtree.
    std::optional<std::string> Size(const CSizeInput& input, std::uint64_t nowMs);
    // Whether Size would compute the text now: only then are the sizes worth measuring (a big
    // topic's size walks its subtree). The input needs item, topic, subtreeCount and beingSaved.
    bool IsSizeDue(const CSizeInput& input, std::uint64_t nowMs) const;
    // The state word ("INS", "OVR", "R/O", "ESC", "FILT", "ALL"), centred.
    std::optional<std::string> State(const std::string& word);

private:
    std::optional<std::string> SetSize(const std::string& text);
    static std::uint64_t SizeWait(const CSizeInput& input);

    int m_lastSelected = -1, m_lastShown = -1;
    int m_lastPosition = -1, m_lastCount = -1;
    bool m_rootShown = false;
    const void* m_sizeItem = nullptr;
    std::uint64_t m_sizeTime = 0;
    bool m_sizeComputed = false;
    std::string m_lastSize = "X";
    std::string m_lastState = "X";
};

// The size text: the formatted size centred in 12 columns, with the external file's size in
// brackets centred in 24; "0..." for a size of 0.
std::string SizeIndicatorText(const CSizeInput& input);
