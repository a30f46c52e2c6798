// The default editing host: one line per paragraph, no window, no keys held.
#include "document/DocViewIface.h"

#include <algorithm>

#include "document/DocData.h"
#include "platform/HostSlot.h"

CDocEditSettings theDocEditSettings;

namespace {

int32_t LineEndAt(const CDocData& doc, int32_t start)
{
    const std::string& t = doc.GetTextRef();
    const size_t end = t.find_first_of("\r\n", static_cast<size_t>(start));
    const int32_t last = static_cast<int32_t>(t.size()) - 1;
    return end == std::string::npos ? last : std::min(static_cast<int32_t>(end), last);
}

int32_t LineStartAt(const CDocData& doc, int32_t pos)
{
    const std::string& t = doc.GetTextRef();
    if (pos <= 0)
        return 0;
    const size_t cr = t.find_last_of("\r\n", static_cast<size_t>(pos - 1));
    return cr == std::string::npos ? 0 : static_cast<int32_t>(cr) + 1;
}

} // namespace

int32_t IDocEditHost::CaretLineStart(CDocData* doc) { return LineStartAt(*doc, doc->GetCaret()); }

int32_t IDocEditHost::CaretLineEnd(CDocData* doc) { return LineEndAt(*doc, doc->GetCaret()); }

int32_t IDocEditHost::PositionOnLineAbove(CDocData* doc)
{
    const int32_t start = LineStartAt(*doc, doc->GetCaret());
    if (start == 0)
        return doc->GetCaret();
    const int32_t above = LineStartAt(*doc, start - 1);
    return std::min(above + (doc->GetCaret() - start), start - 1);
}

