// A topic on paper: its shown children from the top down when it is expanded, its heading and a
// summary of its children when it is collapsed, its caption line when it has no children.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

constexpr const char* kSummaryCaption = "The result of conversion into a Note";

// Answers the last child's result; stops at the first 0.
int PrintShownChildren(CCollectionData& topic, CPrintContext& context)
{
    int result = 1;
    for (int i = topic.GetLastVisibleChild(2); i >= 0; i = topic.GetPrevVisibleChild(i, 2)) {
        CElementData* child = topic.GetChild(i, 2);
        if (!child)
            continue;
        result = child->Print(context) ? 1 : 0;
        if (!result)
            break;
    }
    return result;
}

// The collapsed topic's summary, printed below its heading in the same flow of pages; it never
// enters the tree.
int PrintSummary(CCollectionData& topic, CPrintContext& context)
{
    std::unique_ptr<CCollectionData> summary(TopicsHost().noteMaking.Get().BuildPrintSummary(topic));
    if (thePrintAbort) {
        context.Abort();
        return 0;
    }
    if (!summary) {
        context.AdvanceParagraph(false);
        return 0;
    }
    // The summary's own caption names it for the span; the topic's heading above stands for it.
    summary->SetCaption(kSummaryCaption);
    int result = 1;
    {
        CItemContinuation continuing(context);
        for (int i = summary->GetChildCount(1) - 1; i >= 0 && result; --i) {
            CElementData* note = summary->GetChild(i, 1);
            ASSERT(note && note->AsDocument());
            if (!note)
                continue;
            result = note->Print(context) ? 1 : 0;
        }
    }
    if (result)
        result = context.AdvanceParagraph(false) ? 1 : 0;
    return result;
}

// The caption line of a topic without children, wrapped at the cell's right edge.
int PrintCaptionLine(CCollectionData& topic, CPrintContext& context)
{
    if (!context.EnsureSpace())
        return 0;
    const std::string text = topic.GetOutlineCaption(-1, true);
    if (text.empty())
        return 1;
    IDrawContext& dc = context.GetDC();
    dc.SelectFont(topic.GetCaptionPrintFont(std::max(1, dc.PixelsPerInchY())));
    const TEXTMETRIC tm = dc.ReadTextMetrics();
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const std::string indent = topic.GetParent() && topic.GetParent()->FindGridHeader() ? "    " : "";
    const int origin = context.x;
    const std::vector<std::string> lines = FitCaptionLines(dc, text, context.right - origin, indent);
    const COLORREF savedInk = dc.GetTextColor();
    dc.SetBackgroundTransparent(true);
    dc.SetTextColor(topic.GetCaptionPrintColor());
    for (size_t n = 0; n < lines.size(); ++n) {
        dc.TabbedTextOut(origin, context.y, lines[n].data(), int(lines[n].size()), nullptr);
        context.y += lineHeight;
        if (n + 1 < lines.size() && context.y + lineHeight > context.bottom && !context.NewPage()) {
            dc.SetTextColor(savedInk);
            return 0;
        }
    }
    dc.SetTextColor(savedInk);
    context.PadItemHeight(int(lines.size()) * lineHeight);
    return context.AdvanceParagraph(false) ? 1 : 0;
}

} // namespace

int CCollectionData::PrintItem(CPrintContext& context)
{
    if (GetLastVisibleChild(2) < 0)
        return PrintCaptionLine(*this, context);
    if (IsExpandedInCurrentMode())
        return PrintShownChildren(*this, context);
    if (!context.EnsureSpace())
        return 0;
    if (!PrintCaption(context, nullptr))
        return 0;
    return PrintSummary(*this, context);
}

int CCollectionData::CountPrintItems(bool all)
{
    if (GetLastVisibleChild(2) < 0)
        return 1; // its caption line
    const bool expanded = IsExpandedInCurrentMode();
    int count = all || !expanded ? 1 : 0;
    for (int i = GetLastVisibleChild(2); i >= 0; i = GetPrevVisibleChild(i, 2))
        if (CElementData* child = GetChild(i, 2))
            count += child->CountPrintItems(expanded ? all : true);
    return count;
}
