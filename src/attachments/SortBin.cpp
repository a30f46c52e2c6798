/*
 * Keeps a topic that collects dropped items, and lets one such topic be the application's sorting
 * bin. Reading a bin or bringing it back into the tree claims that place if it is free, and
 * deletion gives it up. GetDropEffect and GetBinRefusal judge a drag by the dragged item;
 * AcceptDrop then files it.
 */
#include "attachments/SortBin.h"

#include "app/App.h"
#include "foundation/DisplayLine.h"
#include "platform/UiBridge.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CSortingBin, CCollectionData, 0)

void RegisterSortingBins()
{
    RegisterElementCreator(ET_SORTING_BIN, []() -> CElementData* { return new CSortingBin; });
}

CSortingBin::CSortingBin() { SetDisplayState(GetDisplayState() & ~DS_KEEP_TILED); }

// A copy does not claim the application's place, so cloning leaves the current bin as it is.
CSortingBin::CSortingBin(const CSortingBin& source) : CCollectionData(source) {}


void CSortingBin::BecomeApplicationBin()
{
    if (CApp* app = GetApp(); app && !app->GetSortingBin(false))
        app->SetSortingBin(this);
}

void CSortingBin::StopBeingApplicationBin()
{
    // Another bin may hold the place; deleting this one must not clear it.
    if (CApp* app = GetApp(); app && app->GetSortingBin(false) == this)
        app->SetSortingBin(nullptr);
}

void CSortingBin::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    // Saving threads archive too: the application's bin changes on the user-interface thread only.
    if (IsUiThread())
        BecomeApplicationBin();
}

void CSortingBin::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, kSortingBinIcon);
    CCollectionData::AppendKindStatusIcons(line);
}

// The extra one is the icon AppendKindStatusIcons puts in front; change both together.
int CSortingBin::GetIconCount() { return CCollectionData::GetIconCount() + 1; }

bool CSortingBin::PrepareForDeletion(bool reentering)
{
    if (reentering)
        BecomeApplicationBin();
    else
        StopBeingApplicationBin();
    return CCollectionData::PrepareForDeletion(reentering);
}

CElementData* CSortingBin::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    // Drops beside the bin's line belong to its topic.
    if (!DropCode::Has(dropCode, DropCode::Into) && GetParent())
        return CCollectionData::AcceptDrop(dropped, dropCode, effect);
    // Also reached by a drop beside a bin that has no parent to take it.
    return AcceptElement(nullptr, dropped, effect);
}

int CSortingBin::GetDropEffect() const
{
    CElementData* dragged = CElementData::DraggedElement;
    if (!dragged)
        return DropEffect::Copy;
    return dragged->GetParentElement() == this ? DropEffect::Move : DropEffect::Link;
}

std::string CSortingBin::GetBinRefusal(CElementData* dragged)
{
    // A null item gets the bin's own refusal, so the calls below can rely on a real item.
    if (!dragged || dragged == this)
        return "Can't drag into self";
    if (dragged->AsRecord())
        return "Item type is incompatible";
    return GetDropRefusal(dragged, int(DropCode::Into));
}
