#pragma once
// The Colorize Keywords run: every note of an item, or of the topic's subtree, gets its
// keywords coloured. The run works on the user-interface thread in slices, one item per posted
// call, so that typing, painting and saving go on between the items and no note text is ever
// changed by another thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/DocKeywords.h"

class CElementData;

class CKeywordColoringRun : public std::enable_shared_from_this<CKeywordColoringRun>
{
public:
    // The run over item with the user's keyword text; onEnd runs on the user-interface thread
    // when the last item is done or the run was cancelled.
    static std::shared_ptr<CKeywordColoringRun> Start(CElementData* item, const std::string& keywords,
                                                      bool countUnique, std::function<void()> onEnd);
    void Cancel() { m_cancelled = true; }
    bool IsRunning() const { return m_running; }
    const CKeywordTable& GetTable() const { return m_table; }

private:
    struct CStep
    {
        CElementData* item;
        uint64_t serial;
    };

    CKeywordColoringRun() = default;
    void PostNextSlice();
    void RunSlice();
    // Colours one item; false when the user cancelled.
    bool ColorizeElement(CElementData* item);
    void Finish();

    CKeywordTable m_table;
    bool m_countUnique = false;
    std::set<int32_t> m_found;
    std::vector<CStep> m_steps;
    size_t m_next = 0;
    bool m_cancelled = false;
    bool m_running = false;
    std::function<void()> m_onEnd;
};

// Its dialogs: ViewsHost().keywordColoring.

// The Colorize Keywords command (1258) on the item: asks for the keywords, records the undo
// step (or, for the root, asks first), then starts the run behind the cancel dialog.
void RunColorizeKeywordsCommand(CElementData* item);

// Whether Colorize Keywords applies to the item: a note, a text field captioned "Message", an
// e-mail, or a topic that is not a form; and the item is editable.
bool CanColorizeKeywords(CElementData* item);
