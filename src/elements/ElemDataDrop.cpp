// The item's side of a drop: the code of a point on its selector line, the refusal and the
// acceptance handed to the topic that takes the dropped item, and the place for outside data.

#include "elements/ElemData.h"
#include "elements/DropMarker.h"

#include <algorithm>
#include <map>

#include "foundation/AppUtil.h"

CElementData* CElementData::DraggedElement = nullptr;
bool CElementData::DropHandledHere = false;

namespace {

using DropCode::LevelsOf;

bool IsLevelCode(int code) { return DropCode::Has(code, DropCode::Out); }

// The same code one level further out.
int OneLevelOut(int code) { return int((uint32_t(code) & ~DropCode::Levels) | uint32_t(LevelsOf(code) - 1)); }

} // namespace

int DropOutLevel(const CDropPoint& drop)
{
    // Each indentation step further left is one level further out.
    const int step = std::max(drop.indentStep, 1);
    int level = 1;
    for (int x = drop.indentX - step; x > 5 && drop.point.x < x; x -= step)
        ++level;
    return level;
}

namespace {

std::map<int, DropMarkerDrawer>& DropMarkerDrawers()
{
    static std::map<int, DropMarkerDrawer> drawers;
    return drawers;
}

} // namespace

void RegisterDropMarkerDrawer(int typeCode, DropMarkerDrawer drawer) { DropMarkerDrawers()[typeCode] = drawer; }

void DrawDropMarker(CElementData& item, IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code,
                    CElementData* topic)
{
    const auto own = DropMarkerDrawers().find(item.GetTypeCode());
    if (own != DropMarkerDrawers().end() && own->second)
        own->second(item, canvas, line, code, topic);
    else
        DrawDefaultDropMarker(canvas, line, code, topic);
}

void DrawDefaultDropMarker(IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code, CElementData* topic)
{
    if (code == 0)
        return;
    // The depth of the topic's children: one more than the topic's own.
    int depth = 0;
    if (topic)
        for (CElementData* up = topic; up; up = up->GetParentElement())
            ++depth;
    const int x = depth * std::max(line.indentStep, 1);
    const int bottom = line.line.bottom - line.line.top;
    const bool first = DropCode::Has(code, 0x10000000);
    canvas.InvertRectInColor(RECT{x, bottom - 2, x + 16, bottom}, canvas.GetDropMarkerColor(first));
}

int CElemClipboardOps::GetDropPosition(const CDropPoint& drop)
{
    const int height = drop.line.bottom - drop.line.top;
    if (drop.point.y - drop.line.top < height / 2)
        return int(DropCode::Above);
    if (drop.point.x >= drop.indentX)
        return int(DropCode::After);
    return int(DropCode::Out) + DropOutLevel(drop);
}

CElementData* CElemClipboardOps::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    auto& self = *Self();
    if (!dropped || dropped == &self || !self.m_pParent) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (IsLevelCode(dropCode) && LevelsOf(dropCode) > 1 && self.m_pParent->GetParentElement())
        return self.m_pParent->AcceptDrop(dropped, OneLevelOut(dropCode), effect);
    return self.m_pParent->AcceptElement(&self, dropped, effect);
}

std::string CElemClipboardOps::GetDropRefusal(CElementData* dropped, int dropCode)
{
    auto& self = *Self();
    if (dropCode < 0 || !self.m_pParent)
        return "Item is incompatible";
    if (IsLevelCode(dropCode) && LevelsOf(dropCode) > 1 && self.m_pParent->GetParentElement())
        return self.m_pParent->GetDropRefusal(dropped, OneLevelOut(dropCode));
    return self.m_pParent->GetDropRefusal(dropped, int(DropCode::Into));
}

std::string CElemClipboardOps::GetPasteRefusal(const COleDataSource& data, int dropCode)
{
    auto& self = *Self();
    if (dropCode < 0 || !self.m_pParent)
        return "Item is incompatible";
    if (IsLevelCode(dropCode) && LevelsOf(dropCode) > 1 && self.m_pParent->GetParentElement())
        return self.m_pParent->GetPasteRefusal(data, OneLevelOut(dropCode));
    return self.m_pParent->GetPasteRefusal(data, int(DropCode::Into));
}

CElementData* CElemClipboardOps::FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode)
{
    auto& self = *Self();
    if (!self.m_pParent)
        return nullptr;
    if (IsLevelCode(dropCode) && LevelsOf(dropCode) > 1 && self.m_pParent->GetParentElement())
        return self.m_pParent->FindPasteTarget(data, OneLevelOut(dropCode), format, mode);
    return self.m_pParent->CreateItemsAtChild(data, &self, format, mode);
}
