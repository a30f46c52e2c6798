#pragma once
// The arithmetic of the e-mail window: which child fills which slot (the body field swapped into
// slot 0) and where each slot's window goes. The header fields stack from the last slot down, one
// row each, their side captions right-aligned to one column; the body field comes last and takes
// the rest of the window. Plain values only, so it is checked without a display.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/Types.h"

namespace email_view {

inline constexpr int kTopMargin = 10;
inline constexpr int kHeaderCaptionStart = 40;
inline constexpr int kBodyCaptionStart = 10;
inline constexpr int kBodyIndent = -1;
inline constexpr int kRightMargin = 10;
inline constexpr int kFieldGap = 4;
inline constexpr int kRowExtra = 6;
inline constexpr int kListExtra = 4;
// Caption commands of the recipient captions while the e-mail may be changed.
inline constexpr int kAddressBookCommand = 919;

// What collecting needs to know of one child of the e-mail.
struct CChildInfo {
    std::string caption;
    bool shown = true;       // shown by the header options of the e-mail's kind
    bool topic = false;      // a topic of its own
    bool headerField = true; // a field the e-mail shows as a header (or body) line
};

// The slots for the children: slot i holds child i, -1 where nothing is placed; the child whose
// caption is "message" (any case) goes to slot 0 and the child that was there to its slot.
struct CSlots {
    std::vector<int> child;
    int bodyChild = -1;
};

inline bool IsBodyCaption(const std::string& caption) { return EqualsNoCaseAscii(caption, "message"); }

inline CSlots CollectSlots(const std::vector<CChildInfo>& children)
{
    CSlots slots;
    slots.child.assign(children.size(), -1);
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildInfo& c = children[i];
        if (!c.shown || c.topic || !c.headerField)
            continue;
        if (IsBodyCaption(c.caption)) {
            slots.bodyChild = int(i);
            if (i != 0)
                slots.child[i] = slots.child[0];
            slots.child[0] = int(i);
        } else {
            slots.child[i] = int(i);
        }
    }
    return slots;
}

// One occupied slot as placing sees it.
struct CFieldBox {
    bool body = false;
    bool listField = false;
    int captionWidth = 0;   // extent of the caption in the caption font
    int extraWidth = 0;     // the form's grip allowance, which a list field in a form adds
    int currentHeight = 0;  // the window's client height now
};

struct CPlacement {
    CRect rect; // in the client area
    bool placed = false;
};

// The caption column: the widest caption of the header boxes.
inline int CaptionColumnWidth(const std::vector<std::optional<CFieldBox>>& boxes)
{
    int widest = 0;
    for (const auto& box : boxes)
        if (box && !box->body)
            widest = std::max(widest, box->captionWidth);
    return widest;
}

// Places the boxes from the last slot to the first; textHeight is the height of "XX" in the
// caption font. Slots without a box are left unplaced and leave no gap.
inline std::vector<CPlacement> PlaceSlots(const std::vector<std::optional<CFieldBox>>& boxes, const CRect& client,
                                          int textHeight)
{
    std::vector<CPlacement> out(boxes.size());
    const int widest = CaptionColumnWidth(boxes);
    const int rowHeight = textHeight + kRowExtra;
    LONG y = client.top + kTopMargin;
    for (size_t k = boxes.size(); k-- > 0;) {
        if (!boxes[k])
            continue;
        const CFieldBox& box = *boxes[k];
        int indent, start, extra = 0;
        LONG height;
        if (box.body) {
            indent = kBodyIndent;
            start = kBodyCaptionStart;
            height = client.bottom - y;
        } else {
            indent = widest - box.captionWidth;
            start = kHeaderCaptionStart;
            height = rowHeight;
            if (box.listField) {
                height += kListExtra;
                extra = box.extraWidth;
            }
            height = std::max<LONG>(height, box.currentHeight);
        }
        const LONG left = client.left + start + indent;
        const LONG width = client.right - indent - start + extra - kRightMargin;
        out[k].rect = CRect(left, y, left + width, y + height);
        out[k].placed = true;
        y += height + kFieldGap;
    }
    return out;
}

} // namespace email_view
