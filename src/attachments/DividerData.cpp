/*
 * Stores the divider's record, draws its selector line and turns it into a note or a topic. For
 * drawing, GetIndentedText passes the line width and room to BuildDividerLine, which measures the
 * caption, has SplitRules share out the rest of the width, and appends the pieces as display
 * codes. ConvertInto builds the replacement outside the tree, inserts it at the divider's index,
 * records the undo step and removes the divider last, so a failed insertion leaves the divider in
 * place.
 */
#include "attachments/DividerData.h"

#include <algorithm>
#include <new>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CDividerData, CElementData, 0)

namespace {

// Below this version a divider has no record at all, so Serialize returns before the base record
// both in writing and in reading; the two tests must stay alike or the archive gets out of step.
constexpr int kVersionDividerRecord = 'U';
constexpr int kGap = 10;
constexpr int kIconStep = 17;
constexpr int kUndoChangeIntoNote = 6;
constexpr int kUndoChangeIntoTopic = 8;
constexpr int kColorWindowText = 8;
// Stands in for an empty caption in ConvertInto, so the new note or topic still has some text.
const std::string kHyphens(30, '-');

} // namespace

CDividerData::CDividerData()
{
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo | State::CanPinUp, false);
}

CElementData* CDividerData::Clone() const { return new (std::nothrow) CDividerData(*this); }

CElementData* CDividerData::CreateSameType() const { return new (std::nothrow) CDividerData; }

void CDividerData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (GetWriteVersion() < kVersionDividerRecord)
            return;
        CElementData::Serialize(ar);
        // One reserved DWORD follows the base record. The reader takes it and drops the value, and
        // GetArchiveSize counts its 4 bytes.
        ar << DWORD(0);
        return;
    }
    if (GetReadVersion() < kVersionDividerRecord)
        return;
    CElementData::Serialize(ar);
    DWORD reserved = 0;
    ar >> reserved;
}

int32_t CDividerData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData&) { return int32_t(4); });
}

// With a line of 300, a caption of 60 and one status icon, free is 300 - 20 - 60 - 17 = 203, less
// three gaps of 10 makes 173, so left is 86 and right 87. Without caption and icons, 280 is split
// into 140 and 140.
void CDividerData::SplitRules(int lineWidth, int captionWidth, int statusIcons, int& left, int& right)
{
    const int icons = statusIcons * kIconStep;
    int free = lineWidth - 20 - captionWidth - icons;
    // These three deductions mirror the conditional AppendSpace calls in BuildDividerLine: the gap
    // before the right rule, the one before the caption and the one before the icons. A change on
    // one side needs the same change on the other.
    if (captionWidth + icons > 0)
        free -= kGap;
    if (captionWidth > 0)
        free -= kGap;
    if (icons > 0)
        free -= kGap;
    // When the caption and icons leave no room, both rules get width 0 instead of a negative one.
    free = std::max(free, 0);
    left = free / 2;
    right = free - left;
}

std::string CDividerData::BuildDividerLine(int lineWidth, int maxCaption)
{
    std::string caption;
    GetCaptionText(caption, maxCaption, false);
    const uint8_t style = uint8_t(GetTextStyleMask());
    // The caption is measured in the style that AppendFont sets below, so that the width given to
    // SplitRules fits the text as drawn.
    const int cx = caption.empty() ? 0 : ElementsHost().selector.Get().MeasureSelectorText(caption, style);
    // One of the counted icons is not a status icon and is left out; the clamp keeps a count of
    // zero from becoming -1.
    const int statusIcons = std::max(GetIconCount() - 1, 0);
    int left = 0;
    int right = 0;
    SplitRules(lineWidth, cx, statusIcons, left, right);

    const int colorIndex = GetCaptionColorIndex();
    const uint32_t color = colorIndex == DEFAULT_COLOR_INDEX
                               ? ElementsHost().application.Get().GetSystemColor(kColorWindowText)
                               : uint32_t(GetPaletteColor(colorIndex));

    std::string line;
    if (style != 0)
        DisplayLine::AppendFont(line, style);
    line += GetSelectorLineCodes();
    DisplayLine::AppendSpace(line, kGap);
    DisplayLine::AppendColorBox(line, color, left, 1);
    if (statusIcons > 0) {
        DisplayLine::AppendSpace(line, kGap);
        line += GetStatusIconCodes();
    }
    if (cx > 0) {
        DisplayLine::AppendSpace(line, kGap);
        DisplayLine::AppendText(line, caption);
    }
    if (cx + statusIcons > 0)
        DisplayLine::AppendSpace(line, kGap);
    DisplayLine::AppendColorBox(line, color, right, 1);
    return line;
}

std::string CDividerData::GetIndentedText(const CSelectorLineContext& context)
{
    // A positive room limits both the caption and the finished line. Otherwise the caption limit
    // is 255 and CutToLength receives 0.
    std::string line =
        BuildDividerLine(ElementsHost().selector.Get().GetSelectorLineWidth(), context.room > 0 ? context.room : 255);
    DisplayLine::CutToLength(line, size_t(context.room > 0 ? context.room : 0));
    return line;
}

bool CDividerData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(elementAnswer))
        return false;
    switch (query.action) {
    case Op::ChangeInto:
        // Inside a folder link the change is refused for every target type, notes and topics
        // included.
        if (IsInsideFolderLink())
            return answer(false);
        return answer(query.arg == ET_NOTE || query.arg == ET_TOPIC);
    case Op::MaximizedFrame:
    case Op::Split:
        return answer(false);
    default:
        return elementAnswer;
    }
}

// Answers 1 after a conversion and also when the read-only test stops it, so 1 does not prove that
// the divider was replaced. It answers 0 when there is no parent, memory runs out or the insertion
// is refused.
int CDividerData::ConvertInto(int typeCode, int arg)
{
    if (typeCode != ET_NOTE && typeCode != ET_TOPIC)
        return CElementData::ConvertInto(typeCode, arg);
    CCollectionData* parent = GetParent();
    if (!parent)
        return 0;
    if (IsReadOnly(true))
        return 1;
    const std::string caption = GetCaption();
    CElementData* result = nullptr;
    if (typeCode == ET_NOTE) {
        auto* note = new (std::nothrow) CDocData;
        if (!note)
            return 0;
        note->CopyFrom(*this, false, false);
        // In a note the caption becomes body text; a topic gets the hyphens as its caption, and
        // only when the divider has none.
        note->AppendFormattedText(caption.empty() ? kHyphens : caption, nullptr, CF_TEXT);
        note->CompactCommands();
        result = note;
    } else {
        auto* topic = new (std::nothrow) CCollectionData;
        if (!topic)
            return 0;
        topic->CopyFrom(*this, false, false);
        if (caption.empty())
            topic->SetCaption(kHyphens);
        result = topic;
    }
    result->SetStamp(GetStamp());

    const int index = parent->IndexOf(this, 1);
    {
        CElementAutoLock parentLock(parent);
        // The insertion counts as failed only when the code is low and the result also has no
        // parent. Only then does this method still own the result and delete it, with undo
        // suspended.
        if (parent->InsertChildWithClones(index, result, false) < INSERT_NO_SELECTOR_ROOM && !result->GetParentElement()) {
            CUndoSuspender suspend(true);
            delete result;
            return 0;
        }
    }
    result->SetChanged(true, true);
    const int code = typeCode == ET_NOTE ? kUndoChangeIntoNote : kUndoChangeIntoTopic;
    const bool recorded = CreateUndoRecord(this, parent, index, code, false, nullptr) != nullptr;
    // With an undo record the divider is only taken out of the list, because the record still
    // needs it; without one it is deleted here. No member may be used after this call.
    parent->RemoveChildWithClones(this, !recorded); // this divider may be gone now
    return 1;
}

namespace {
CElementData* NewDivider() { return new (std::nothrow) CDividerData; }
} // namespace

void RegisterDividers() { RegisterElementCreator(ET_DIVIDER, &NewDivider); }
