/*
 * Find Next inside a topic's own fields: the texts are listed, searched from the focused control
 * onward, and a hit is shown in the topic's window. The first miss in an open window is reported
 * as handled, with theFindPassedEnd raised; repeating it returns false, so the find can move on.
 * Two statics remember that miss between calls, and ResetFindInFields clears them.
 */
#include "search/FindInFields.h"

#include "document/DocFind.h"
#include "elements/ElemData.h"
#include "elements/SearchKey.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

// User-interface thread only, as every search.
// The topic whose fields were searched last without a hit, and the text of that attempt.
const CCollectionData* s_lastFailedTopic = nullptr;
std::string s_lastText;

// A position of -1 means no hit, and item then says nothing.
struct CFieldHit {
    size_t item = 0;
    int32_t position = -1;
};

// The first hit from item start (from character first in it) on.
CFieldHit SearchFields(const CFindNextInfo& fields, size_t start, int32_t first, CCollectionData& topic, CSearchKey& key)
{
    // The offset counts for the starting field only; every later field is searched from its
    // beginning.
    for (size_t i = start; i < fields.size(); ++i, first = 0) {
        const std::string& text = fields[i].text;
        // Also passes over empty texts and a caret standing at the end.
        if (first >= int32_t(text.size()))
            continue;
        // Set back before each text, so that every field is searched from the same state.
        key.m_nCommandState = -1;
        const int32_t hit = key.FindInText(text.data() + first, int32_t(text.size()) - first, &topic, false, false);
        // The hit is relative to the shifted start. In "abcabc" with first 1, "abc" is found at 2
        // of "bcabc", which is 3 in the whole text.
        if (hit >= 0)
            return {i, hit + first};
    }
    return {};
}

void ShowFieldHit(IFindFieldsWindow& window, const CFindNextItem& item, int32_t position)
{
    window.FocusControl(item.control);
    if (item.caret)
        window.SetCaret(item.control, position);
    else if (!window.ShowHit(item.control, position))
        window.ClickControlCentre(item.control);
}

} // namespace

CFindFieldsHost& FindFieldsHost()
{
    static CFindFieldsHost host;
    return host;
}

void ResetFindInFields()
{
    s_lastFailedTopic = nullptr;
    s_lastText.clear();
}

bool FindNextInFields(CCollectionData& topic, const FindNextFieldsGetter& getFields, CSearchKey& key)
{
    if (key.GetKey().empty())
        return false;
    IFindFieldsWindows& windows = FindFieldsHost().windows.Get();
    IFindFieldsWindow* window = CElementData::CurrentElement == &topic && windows.IsElementViewActive()
                                    ? windows.GetFieldsWindow(topic)
                                    : nullptr;
    // Must come before the texts are listed, or values just typed would be missing from them.
    if (window)
        window->TakeTypedValues();
    CFindNextInfo fields;
    if (!getFields || !getFields(fields))
        return false;

    size_t start = 0;
    int32_t first = 0;
    if (window) {
        const uint32_t focused = window->GetFocusedControl();
        for (size_t i = 0; focused != 0 && i < fields.size(); ++i) {
            if (fields[i].control != focused)
                continue;
            start = i;
            if (fields[i].caret) {
                // One past the selection start, so the hit shown last is not found again.
                first = window->GetSelectionStart(focused) + 1;
            } else {
                // A control without a caret gives no place to resume from, so all its adjoining
                // entries are skipped. This can leave start at the end of the list, and the search
                // then finds nothing.
                while (start < fields.size() && fields[start].control == focused)
                    ++start;
            }
            break;
        }
    }

    const CFieldHit hit = SearchFields(fields, start, first, topic, key);
    if (hit.position >= 0) {
        s_lastFailedTopic = nullptr;
        s_lastText = key.GetKey();
        if (!window) {
            // Read before MakeCurrent, during which the topic can cease to exist; address and
            // serial together then tell whether it is still the same element.
            const uint64_t serial = topic.GetSerial();
            topic.MakeCurrent(false, false, 0);
            if (!IsLiveElement(&topic, serial)) {
                SafeMessageBox("The Shared File was reopened.\nPlease repeat the last Find command.",
                               Msg::Ok | Msg::IconInformation);
                // The topic must not be touched any more. Returning true ends this find here
                // instead of going on from a lost element.
                return true;
            }
            // Without a window to show it in, the hit is the item's own, as any other item's.
            window = windows.GetFieldsWindow(topic);
            if (!window)
                return false;
        }
        ShowFieldHit(*window, fields[hit.item], hit.position);
        return true;
    }
    // Without a window there is no end to announce, so the find goes on at once. With one, the
    // first miss for "abc" returns true, and the next for the same topic and text returns false.
    if (!window || (s_lastFailedTopic == &topic && s_lastText == key.GetKey()))
        return false;
    s_lastFailedTopic = &topic;
    s_lastText = key.GetKey();
    theFindPassedEnd = true;
    return true;
}
