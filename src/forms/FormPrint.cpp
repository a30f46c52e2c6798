// A form on paper: as a topic prints its children when it prints as boxes, otherwise its
// heading, then each shown field as a right-aligned label and its value.

#include <algorithm>
#include <vector>

#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "elements/PrintContext.h"
#include "forms/FormData.h"

namespace {

constexpr int kShownMode = 2;
constexpr int kLabelWeight = 1600;
constexpr int kCaptionWeight = 800;
constexpr int kBoldCaptionWeight = 1400;
// Font weights stop at 1000: the doubled weights of the labels would be no font at all.
constexpr int kHeaviestWeight = 1000;
constexpr int kScreenPixelsPerInch = 96;
constexpr int kCaptionAbove = 1;
constexpr int kCaptionLeft = 2;

// The font comes in by value, so the caller's body font stays unchanged. Of the weights used here,
// 800 passes as it is, while 1600 and 1400 both come out as 1000.
LOGFONT WithWeight(LOGFONT font, int weight)
{
    font.lfWeight = std::min(weight, kHeaviestWeight);
    return font;
}

// "Name" becomes "Name:" and "Name:" stays as it is. An empty caption would give a lone ":", so
// PrintItem skips the label when the caption is empty.
std::string LabelOf(const std::string& caption)
{
    return !caption.empty() && caption.back() == ':' ? caption : caption + ":";
}

} // namespace

int CFormData::CountPrintItems(bool all)
{
    // Without boxes the whole form counts as one item, because PrintItem then prints the heading
    // and all shown fields in a single call.
    return GetPrintAsBoxes() ? CCollectionData::CountPrintItems(all) : 1;
}

int CFormData::PrintItem(CPrintContext& context)
{
    if (GetPrintAsBoxes())
        return CCollectionData::PrintItem(context);
    if (!context.EnsureSpace() || !PrintHeading(context, nullptr))
        return 0;
    // The fields are gathered before anything is drawn because the label column needs the widest
    // caption first. The walk goes from the highest child index down to 0, and the fields print in
    // that order.
    std::vector<CElementData*> fields;
    for (int i = GetLastVisibleChild(kShownMode); i >= 0; i = GetPrevVisibleChild(i, kShownMode))
        if (CElementData* child = GetChild(i, kShownMode); child && IsFormField(child))
            fields.push_back(child);

    IDrawContext& dc = context.GetDC();
    const LOGFONT& body = context.GetBodyFont();
    // Widths are measured in the heaviest weight used below. Every gathered field counts, even one
    // whose caption stands above its value or is not printed.
    dc.SelectFont(WithWeight(body, kLabelWeight));
    int widest = 0;
    for (CElementData* field : fields)
        widest = std::max(widest, dc.TextExtent(field->GetCaption()));
    const int labelHeight = std::max(1, int(dc.ReadTextMetrics().tmHeight));
    const int screenGap = 10 + std::max(1, GetUnitX());
    // The gap is worked out in screen pixels and scaled to the device. With GetUnitX() at 6 it is
    // 16, which at 600 pixels per inch gives 16 * 600 / 96 = 100.
    const int gap = std::max(1, screenGap * dc.PixelsPerInchX() / kScreenPixelsPerInch);
    const int labelWidth = widest + gap;

    const COLORREF savedInk = dc.GetTextColor();
    const int cellLeft = context.left;
    int result = 1;
    bool cancelled = false;
    for (CElementData* field : fields) {
        const std::string& caption = field->GetCaption();
        const int position = field->GetCaptionPosition();
        LOGFONT font = WithWeight(body, field->HasAttr(Attr::Bold) ? kBoldCaptionWeight : kCaptionWeight);
        font.lfItalic = field->HasAttr(Attr::Italic) ? 1 : 0;
        font.lfUnderline = field->HasAttr(Attr::Underline) ? 1 : 0;
        font.lfStrikeOut = field->HasAttr(Attr::Strikeout) ? 1 : 0;
        if (position == kCaptionAbove && !caption.empty())
            context.y += labelHeight / 2;
        // Only the label's line has to fit here, not the whole value. A field already at the top
        // of a page never asks for another page, however little room there is.
        if (context.y + labelHeight > context.bottom && context.y > context.top && !context.NewPage()) {
            result = 0;
            break;
        }
        const int lineTop = context.y;
        if (position != 0 && !caption.empty()) {
            dc.SelectFont(font);
            dc.SetTextColor(field->GetCaptionPrintColor());
            dc.SetBackgroundTransparent(true);
            const std::string label = LabelOf(caption);
            dc.TextOut(cellLeft + labelWidth - gap - dc.TextExtent(label), lineTop, label.data(), int(label.size()));
            dc.SetTextColor(savedInk);
        }
        const bool beside = position == kCaptionLeft;
        // The value starts below the label line unless the label stands beside it. A field with
        // caption position 0 moves down a line too, although no label is drawn for it.
        if (!beside)
            context.y += labelHeight;
        if (CDocData* document = field->AsDocument()) {
            // The left edge moves before measuring, so that measuring and drawing work with the
            // same column. It is put back once the text is drawn.
            if (beside)
                context.left = cellLeft + labelWidth;
            int width = 0, height = 0;
            document->MeasureForPrint(context, &width, &height);
            document->DrawForPrint(context, RECT{context.left, context.y, context.right, context.y + height});
            context.y += height;
            context.left = cellLeft;
        } else if (!field->Print(context)) {
            result = 0;
            break;
        }
        // A value shorter than its label must not pull the next field up into the label. With
        // lineTop 200, labelHeight 40 and a value ending at 230, the next field starts at 240.
        if (beside)
            context.y = std::max(context.y, lineTop + labelHeight);
        context.x = cellLeft;
        // Checked after each field, so a cancelled job stops between fields. The separate flag
        // tells this case from the failures, since only a cancel calls Abort() below.
        if (thePrintAbort) {
            cancelled = true;
            result = 0;
            break;
        }
    }
    dc.SetTextColor(savedInk);
    // A failed page break or field has released the job already.
    if (cancelled)
        context.Abort();
    if (!result)
        return 0;
    return context.AdvanceParagraph(false) ? 1 : 0;
}
