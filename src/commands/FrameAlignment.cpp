/*
 * Switches a topic between windows kept apart and frames placed freely, and lines up selected
 * frames with one dominant frame. FreeFrameTopic decides both whether the align commands are
 * enabled and whether AlignFrames does anything, so menu and action agree. AlignFrames takes the
 * dominant frame's rectangle as a fixed target and asks AlignmentShift how far each other frame
 * has to move.
 */
#include "commands/FrameAlignment.h"

#include <algorithm>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"

namespace {

// The topic holding the selected frames when it places them freely; null otherwise.
CCollectionData* FreeFrameTopic(const std::vector<CElementData*>& selected)
{
    // A single frame has nothing to align with. The first item's parent stands for the topic of
    // the whole selection.
    if (selected.size() < 2)
        return nullptr;
    CCollectionData* topic = selected.front()->GetParent();
    return topic && topic->IsDesktopPublishing() ? topic : nullptr;
}

void OnDesktopPublishing(int)
{
    LogUserAction("Allow Desktop publishing");
    CElementData* target = GetCurrentTarget();
    if (CCollectionData* topic = target ? target->AsCollection() : nullptr)
        topic->SetDesktopPublishing(!topic->IsDesktopPublishing());
}

void OnUpdateDesktopPublishing(int, CItemCommandState& state)
{
    CElementData* target = GetCurrentTarget();
    CCollectionData* topic = target ? target->AsCollection() : nullptr;
    // A multi-selection disables the command, but the check mark still shows the current topic's
    // setting.
    state.enabled = topic && !HasMultiSelection();
    state.checked = topic && topic->IsDesktopPublishing();
}

void OnAlign(int command)
{
    LogUserAction("Desktop Pub Align");
    AlignFrames(command, GetSelectedItems(), CElementData::CurrentElement);
}

void OnUpdateAlign(int, CItemCommandState& state) { state.enabled = FreeFrameTopic(GetSelectedItems()) != nullptr; }

const CMainCommand kDesktopPublishingCommands[] = {
    {ID_DESKTOP_PUBLISHING, &OnDesktopPublishing, &OnUpdateDesktopPublishing, true, false},
    {ID_ALIGN_LEFT, &OnAlign, &OnUpdateAlign, false, true},
    {ID_ALIGN_HORZ_CENTER, &OnAlign, &OnUpdateAlign, false, true},
    {ID_ALIGN_RIGHT, &OnAlign, &OnUpdateAlign, false, true},
    {ID_ALIGN_TOP, &OnAlign, &OnUpdateAlign, false, true},
    {ID_ALIGN_VERT_CENTER, &OnAlign, &OnUpdateAlign, false, true},
    {ID_ALIGN_BOTTOM, &OnAlign, &OnUpdateAlign, false, true},
};

} // namespace

POINT AlignmentShift(int command, const RECT& f, const RECT& d)
{
    // An edge shift is the dominant edge minus the frame's edge: left edges at 30 and 10 give -20.
    // For centres, a frame from 30 to 50 and a dominant one from 10 to 41 give 80 - 51 = 29,
    // halved to 14, so the frame moves by -14.
    switch (command) {
    case ID_ALIGN_LEFT: return {d.left - f.left, 0};
    case ID_ALIGN_HORZ_CENTER: return {-((f.right + f.left - d.right - d.left) / 2), 0};
    case ID_ALIGN_RIGHT: return {d.right - f.right, 0};
    case ID_ALIGN_TOP: return {0, d.top - f.top};
    case ID_ALIGN_VERT_CENTER: return {0, -((f.bottom + f.top - d.bottom - d.top) / 2)};
    case ID_ALIGN_BOTTOM: return {0, d.bottom - f.bottom};
    }
    return {0, 0};
}

CElementData* DominantFrame(const std::vector<CElementData*>& selected, CElementData* current)
{
    if (selected.empty())
        return nullptr;
    return std::find(selected.begin(), selected.end(), current) != selected.end() ? current : selected.back();
}

void AlignFrames(int command, const std::vector<CElementData*>& selected, CElementData* current)
{
    CCollectionData* topic = FreeFrameTopic(selected);
    if (!topic)
        return;
    // The selection holds at least two items here, so the answer is not the null that an empty
    // selection gives.
    CElementData* dominant = DominantFrame(selected, current);
    // Copied once before the loop; the loop skips the dominant frame, so this target holds for all
    // the others.
    const RECT target = dominant->GetRect();
    CommandsHost().selector.Get().EndEdit();
    // The window opens again with the frames where they now stand.
    topic->CloseView(0);
    for (CElementData* item : selected) {
        if (item == dominant)
            continue;
        const RECT r = item->GetRect();
        const POINT shift = AlignmentShift(command, r, target);
        // A frame already in line gets no new rectangle, no flag and no modified mark.
        if (shift.x == 0 && shift.y == 0)
            continue;
        // All four edges move by the same amount, so the size stays: 30 to 50 shifted by -20
        // becomes 10 to 30.
        item->SetRectRaw(RECT{r.left + shift.x, r.top + shift.y, r.right + shift.x, r.bottom + shift.y});
        item->SetLayoutFlagsRaw(item->GetLayoutFlags() | LayoutFlag::RectPlaced);
        item->SetModified(false);
    }
}

std::span<const CMainCommand> DesktopPublishingCommands() { return kDesktopPublishingCommands; }
