// The caption's share of a replace run: every hit of the caption, confirmed through the caption
// host unless Replace All is in force, then the chosen caption styles.
#include <algorithm>

#include "elements/ElemData.h"
#include "elements/ElemReplace.h"
#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "foundation/WaitCursor.h"

bool theReplaceStyles = false;
std::string theReplaceFaceName;
int theReplaceColor = -1;
bool theReplaceMode = false;
bool theReplaceSelectionOnly = false;

CReplaceHost& ReplaceHost()
{
    static CReplaceHost host;
    return host;
}

bool ReplaceChangesStylesOnly() { return theReplaceStyles; }

int CombineReplaceResults(int sumSoFar, int result)
{
    // A negative sum is already final; a negative result r is the complement of its own count.
    if (sumSoFar < 0)
        return sumSoFar;
    if (result < 0)
        return result - sumSoFar;
    return sumSoFar + result;
}

namespace {

// The first hit of the caption at or behind from; -1 when there is none.
int32_t FindCaptionHit(CSearchQuery& search, const std::string& caption, int32_t from, CElementData* item,
                       int32_t& length)
{
    const int32_t size = static_cast<int32_t>(caption.size());
    length = 0;
    if (from < 0 || from > size)
        return -1;
    CSearchKey& key = search.GetKey();
    if (search.UsesExpression() && !search.GetSearchString().empty()) {
        if (from >= size)
            return -1;
        const CRegularExpression::CMatch match = search.GetExpression().Match(caption.data() + from, size - from, item);
        // A match reached only through NOT has no place in the caption to replace.
        if (!match.matched || !match.HasPosition())
            return -1;
        length = match.length;
        return from + match.offset;
    }
    key.m_nCommandState = -1;
    int32_t at;
    if (from >= size) {
        // Only a style-only key matches an empty rest (the whole caption is its hit).
        if (key.GetKeyLength() != 0 || from != 0)
            return -1;
        at = key.FindInText(" ", 1, item, true, true) >= 0 ? 0 : -1;
    } else {
        at = key.FindInText(caption.data() + from, size - from, item, true, true);
    }
    if (at < 0)
        return -1;
    length = std::min<int32_t>(key.GetKeyLength(), size - from - at);
    return from + at;
}

void ApplyCaptionStyles(CElementData& item, uint32_t flags)
{
    const bool bold = (flags & FRF_STYLE_BOLD) != 0;
    const bool italic = (flags & FRF_STYLE_ITALIC) != 0;
    const bool strikeout = (flags & FRF_STYLE_STRIKEOUT) != 0;
    const bool underline = (flags & FRF_STYLE_UNDERLINE) != 0;
    if (flags & FRF_SET_STYLES) {
        item.SetBold(bold);
        item.SetItalic(italic);
        item.SetStrikeout(strikeout);
        item.SetUnderline(underline);
    } else if (flags & (FRF_ADD_STYLES | FRF_CLEAR_STYLES)) {
        const bool on = (flags & FRF_ADD_STYLES) != 0;
        if (bold) item.SetBold(on);
        if (italic) item.SetItalic(on);
        if (strikeout) item.SetStrikeout(on);
        if (underline) item.SetUnderline(on);
    }
    if (theReplaceStyles && theReplaceColor >= 0)
        item.SetCaptionColorIndex(theReplaceColor);
}

} // namespace

bool RefuseReadOnlyReplace(CElementData& item, uint32_t& flags)
{
    if (!item.IsReadOnly(true))
        return false;
    flags |= FRF_READ_ONLY_MET;
    return true;
}

int CElemSearchOps::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    if (!search || GetSearchHit() == 0)
        return 0;
    if (RefuseReadOnlyReplace(*Self(), flags))
        return 0;
    if (!(flags & FRF_CAPTIONS))
        return 0;
    // The engine's text start offset is the base note's caret: it has no meaning in a caption.
    std::string caption = Self()->GetCaption();
    CElementRef self(Self());
    const bool stylesOnly = theReplaceStyles &&
                            ((flags & FRF_STYLE_MASK) != 0 || !theReplaceFaceName.empty() || theReplaceColor >= 0);
    int count = 0;
    bool closed = false;
    bool shown = false;
    std::string edited = replacement;
    int32_t length = 0;
    int32_t pos = FindCaptionHit(*search, caption, 0, Self(), length);
    while (pos >= 0) {
        const std::string found = caption.substr(static_cast<size_t>(pos), static_cast<size_t>(length));
        std::string adapted = edited;
        if ((flags & FRF_SMART_CASE) && !adapted.empty())
            SmartCapitalize(found, adapted);
        bool replace = true;
        if (!(flags & FRF_REPLACE_ALL)) {
            ICaptionReplaceHost& host = ReplaceHost().caption.Get();
            if (!shown) {
                shown = true;
                host.ShowItem(Self());
                if (!self.Get())
                    return count;
            }
            const std::string offered = adapted;
            const int answer = host.ConfirmCaptionReplace(Self(), found, adapted, pos, length);
            // The dialog ran a message loop: the item or its caption may have gone meanwhile.
            if (!self.Get())
                return closed ? -1 - count : count;
            if (Self()->GetCaption() != caption) {
                closed = answer == REPLACE_ANSWER_CLOSE;
                break;
            }
            if (adapted != offered)
                edited = adapted;
            if (answer == REPLACE_ANSWER_CLOSE) {
                closed = true;
                break;
            }
            if (answer == REPLACE_ANSWER_ALL)
                flags |= FRF_REPLACE_ALL;
            replace = answer != REPLACE_ANSWER_SKIP;
        }
        int32_t next;
        if (replace) {
            caption = caption.substr(0, static_cast<size_t>(pos)) + adapted +
                      caption.substr(static_cast<size_t>(pos + length));
            SetCaption(caption);
            caption = Self()->GetCaption();
            ++count;
            next = pos + static_cast<int32_t>(adapted.size());
        } else {
            next = pos + std::max<int32_t>(length, 1);
        }
        // A hit without length (a style-only key) is the whole caption: once is enough.
        if (length == 0 || (stylesOnly && found == adapted))
            break;
        pos = FindCaptionHit(*search, caption, next, Self(), length);
    }
    if (count > 0) {
        StepStatusProgress(static_cast<uint32_t>(count));
        ApplyCaptionStyles(*Self(), flags);
        ElementsHost().selector.Get().RefreshSelectorLine(Self());
        SetChanged(true, true);
    }
    return closed ? -1 - count : count;
}
