// The selector line of an item: indentation, the kind's icon, the status marks, then the caption
// part: the caption in its columns with the caption colour, text style and highlight.

#include <algorithm>
#include <string_view>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"

namespace {

constexpr int kIconStep = 17; // an icon and its gap

bool IsBoundToFile(const CElementData& item) { return item.HasState(State::ExternalInForce); }
// Bound, and the last load failed: the file is missing or could not be read. (A failed load
// also detaches the binding, so the mark does not wait for an attached one.)
bool HasFailedBinding(const CElementData& item) { return IsBoundToFile(item) && item.HasState(State::ExternalState23); }
// Bound, but detached or failed: the item's body is not available.
bool HasUnavailableBinding(const CElementData& item)
{
    return IsBoundToFile(item) && (!item.IsExternalAttached() || item.HasState(State::ExternalState23));
}

// Status marks in the order they stand on the line.
void AppendStatusIcons(CElementData& item, std::string& line)
{
    const uint32_t attributes = item.GetAttributes();
    auto has = [&](uint32_t bit) { return (attributes & bit) != 0; };
    if (has(Attr::CheckmarkShown))
        DisplayLine::AppendIcon(line, has(Attr::CheckmarkChecked) ? 73 : 74);
    if (item.HasSelectorFile() && item.GetTypeCode() != ET_ATTACHMENT) // its kind icon says it
        DisplayLine::AppendIcon(line, 35);
    if (item.HasLiveClone())
        DisplayLine::AppendIcon(line, 12);
    const bool model = item.HasDefaultTemplate();
    if (model)
        DisplayLine::AppendIcon(line, 17);
    if (has(Attr::ReadOnly))
        DisplayLine::AppendIcon(line, 14);
    if (item.GetDeleteLockCount() > 0)
        DisplayLine::AppendIcon(line, 115);
    if (has(Attr::HotSpot))
        DisplayLine::AppendIcon(line, 33);
    if (item.GetLayoutFlags() & LayoutFlag::PinnedUp)
        DisplayLine::AppendIcon(line, 15);
    if (has(Attr::Template) && !model)
        DisplayLine::AppendIcon(line, 16);
    if (has(Attr::SearchBarrier))
        DisplayLine::AppendIcon(line, 18);
    if (has(Attr::Linked))
        DisplayLine::AppendIcon(line, 13);
    if (has(Attr::Todo))
        DisplayLine::AppendIcon(line, 59);
    if (const CSyncItem* record = SyncRecordOf(&item)) {
        if (item.IsSyncbase())
            DisplayLine::AppendIcon(line, 49);
        const std::pair<uint32_t, int> marks[] = {{CSyncItem::kAmbiguousModification, 50},
                                                  {CSyncItem::kAmbiguousMove, 51},
                                                  {CSyncItem::kDeletionPending, 52},
                                                  {CSyncItem::kAdded, 53}};
        for (const auto& [mark, icon] : marks)
            if (record->HasMark(mark)) DisplayLine::AppendIcon(line, icon);
    }
    if (item.GetTickler())
        DisplayLine::AppendIcon(line, 77);
    if (item.IsHandheldSyncTarget())
        DisplayLine::AppendIcon(line, 83);
    if (IsBoundToFile(item)) {
        DisplayLine::AppendIcon(line, 106);
        if (HasFailedBinding(item))
            DisplayLine::AppendIcon(line, 90);
    }
    if (has(Attr::Bookmark))
        DisplayLine::AppendIcon(line, 119);
}

uint8_t TextStyleOf(const CElementData& item)
{
    uint8_t style = 0;
    if (item.IsBold())
        style |= DLF_BOLD;
    if (item.IsItalic())
        style |= DLF_ITALIC;
    if (item.IsUnderline())
        style |= DLF_UNDERLINE;
    if (item.IsStrikeout())
        style |= DLF_STRIKEOUT;
    return style;
}

int CountIcons(std::string_view line)
{
    int count = 0;
    CDisplayLinePiece piece;
    for (CDisplayLineReader reader(line); reader.Next(piece);)
        if (piece.kind == CDisplayLinePiece::Command && piece.code == DLC_ICON && piece.UnsignedParam() != 90)
            ++count;
    return count;
}

} // namespace

std::string CElementData::GetStatusIconCodes()
{
    std::string marks;
    AppendStatusIcons(*this, marks);
    return marks;
}

int CElemSelectorOps::GetIconCount()
{
    // The failed-load mark belongs to the binding's mark and takes no place of its own; the
    // model's mark stands for its Template mark too, yet both take a place.
    std::string marks;
    AppendStatusIcons(*Self(), marks);
    const bool modelTemplate = Self()->HasAttr(Attr::Template) && HasDefaultTemplate();
    return 1 + CountIcons(marks) + (modelTemplate ? 1 : 0);
}

int CElementData::GetMaxSiblingIconCount()
{
    if (!m_pParent)
        return GetIconCount();
    return std::max(m_pParent->GetMaxChildIconCount(), GetIconCount());
}

std::string CElemSelectorOps::GetSelectorLineCodes()
{
    auto& self = *Self();
    std::string codes;
    if (HasUnavailableBinding(self)) {
        // Neither the caption colour nor a text style: the closed-file colour alone.
        const uint32_t closed = ElementsHost().selector.Get().GetClosedFileColor();
        if (closed != 0xFFFFFFFF)
            DisplayLine::AppendRgbColor(codes, closed);
        return codes;
    }
    const int colorIndex = int((self.m_dwAttributes & Attr::CaptionColorMask) >> Attr::CaptionColorShift);
    if (colorIndex == 16 && (self.m_dwLayoutFlags & LayoutFlag::LastFilterResult) &&
        ElementsHost().application.Get().IsFilterModeOn()) {
        const uint32_t hit = ElementsHost().selector.Get().GetFilterHitColor();
        if (hit != 0xFFFFFFFF)
            DisplayLine::AppendRgbColor(codes, hit);
    } else if (colorIndex < 16) {
        DisplayLine::AppendRgbColor(codes, GetPaletteColor(colorIndex));
    }
    return codes;
}

int CElemSelectorOps::GetTextStyleMask()
{
    if (HasUnavailableBinding(*Self()))
        return 0;
    return TextStyleOf(*Self());
}

std::string CElemSelectorOps::GetIndentedText(const CSelectorLineContext& context)
{
    auto& self = *Self();
    std::string line;
    for (CElementData* up = self.m_pParent; up; up = up->GetParentElement())
        DisplayLine::AppendCommand(line, DLC_TAB);
    const int kind = GetKindIcon();
    DisplayLine::AppendIcon(line, kind > 0 ? kind : 1);
    if (GetTypeCode() == ET_FILE_LINK)
        DisplayLine::AppendCommand(line, DLC_ITEM_ICON);
    AppendKindStatusIcons(line);
    AppendStatusIcons(self, line);
    // In a grid every caption starts at the same x: the icon area is as wide as the widest one.
    if (self.GetSelectorColumnCount() > 1)
        DisplayLine::AppendSpace(line, kIconStep * (self.GetMaxSiblingIconCount() - GetIconCount()));
    DisplayLine::AppendSpace(line, 10);

    DisplayLine::AppendCommand(line, DLC_COLUMN_ORIGIN);
    line += self.ComposeCaptionPart(context);
    DisplayLine::CutToLength(line, size_t(context.room > 0 ? context.room : 0));
    return line;
}

std::string CElemSelectorOps::GetSelectorCaption()
{
    std::string caption;
    Self()->GetCaption(caption);
    return caption;
}

std::string CElementData::ComposeCaptionPart(const CSelectorLineContext& context)
{
    std::string line = GetSelectorLineCodes();
    const uint8_t style = uint8_t(GetTextStyleMask());
    const std::string shownCaption = GetSelectorCaption();
    const std::string_view caption(shownCaption);
    const bool columns = caption.find('\t') != std::string_view::npos;
    // In a grid each column is padded to the parent's width for it (the number's column first).
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    int widthIndex = 0;
    auto padTo = [&](std::string_view text, int gap) {
        const int room = GetSelectorColumnWidth(widthIndex++) + gap;
        DisplayLine::AppendSpace(line, room - selector.MeasureSelectorText(DisplayLine::PlainText(text), style));
    };
    if (std::string number = GetLineNumberPrefix(false, true); !number.empty()) {
        number.pop_back(); // the Tab: a small gap before the caption instead
        line += number;
        DisplayLine::AppendFont(line, style); // after a bullet's font switch
        if (columns)
            padTo(number, 4);
        else
            DisplayLine::AppendSpace(line, 4);
    } else if (style) {
        DisplayLine::AppendFont(line, style);
    }

    const int highlightColumn = columns ? context.currentColumn : 0;
    int column = 0;
    size_t start = 0;
    while (start <= caption.size()) {
        size_t end = caption.find('\t', start);
        if (end == std::string_view::npos)
            end = caption.size();
        if (columns) {
            DisplayLine::AppendSpace(line, 1);
            DisplayLine::AppendCommand(line, DLC_VLINE);
            DisplayLine::AppendSpace(line, 3);
        }
        const bool marked = column == highlightColumn && context.highlighted;
        if (marked) {
            if (!context.editing)
                DisplayLine::AppendCommand(line, DLC_HIGHLIGHT_ON);
            DisplayLine::AppendCommand(line, DLC_FOCUS_START);
        }
        const std::string_view text = caption.substr(start, end - start);
        DisplayLine::AppendText(line, text);
        if (marked && columns) {
            DisplayLine::AppendCommand(line, DLC_FOCUS_END);
            if (!context.editing)
                DisplayLine::AppendCommand(line, DLC_HIGHLIGHT_OFF);
        }
        ++column;
        start = end + 1;
        if (columns && start <= caption.size())
            padTo(text, 5); // the next separator's four pixels make the column's nine
    }
    DisplayLine::CutToLength(line, size_t(context.room > 0 ? context.room : 0));
    return line;
}

// A click on one of the line's icons. The check box and the to-do mark act on the item itself.
bool CElemSelectorOps::OnSelectorKey(int key)
{
    auto& self = *Self();
    if (!CElementData::CurrentElement)
        return false;
    switch (key) {
    case 73:
    case 74:
        ElementsHost().undo.Get().RecordUndo(127, &self);
        if (self.HasAttr(Attr::CheckmarkShown) && !self.IsReadOnly(true)) {
            {
                CElementAutoLock lock(&self);
                self.m_dwAttributes ^= Attr::CheckmarkChecked;
            }
            SetChanged(true, true);
            ElementsHost().selector.Get().RefreshSelectorLine(&self);
        }
        return true;
    case 90:
        // Another try at the file: a failed load left the binding detached.
        if (HasUnavailableBinding(self)) {
            if (self.IsExternalAttached())
                self.LoadExternalBody(true);
            else
                self.AttachExternalFile();
        }
        ElementsHost().selector.Get().RefreshSelectorLine(&self);
        return true;
    case 77:
        ElementsHost().application.Get().EditTickler(&self);
        return true;
    case 49:
        if (IsSyncbase()) ElementsHost().sync.Get().OnSyncbaseIconClicked(&self);
        return true;
    case 50:
    case 51:
    case 52:
    case 53:
        if (CSyncItem* record = SyncRecordOf(&self)) {
            record->ClearMarks();
            SetChanged(true, false);
            ElementsHost().selector.Get().RefreshSelectorLine(&self);
        }
        return true;
    case 59:
        if (self.HasAttr(Attr::Todo) && !self.IsReadOnly(true)) {
            self.m_dwAttributes &= ~Attr::Bit29;
            SetTodo(false);
            ElementsHost().selector.Get().RefreshSelectorLine(&self);
        }
        return true;
    default:
        return false;
    }
}
