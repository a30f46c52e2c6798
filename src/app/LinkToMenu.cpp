#include "app/LinkToMenu.h"

#include <string>
#include <vector>

#include "app/MenuMgr.h"
#include "elements/ElemData.h"
#include "foundation/CommandIds.h"
#include "topics/CollData.h"

namespace {

// Every child, hidden or filtered or not.
constexpr int kAllChildren = 4;

// The children of a topic from the top line down, as the Selector lists them.
template <class Visit>
bool VisitTree(CElementData* item, const Visit& visit)
{
    if (!visit(item))
        return false;
    if (CCollectionData* topic = item->AsCollection())
        for (int i = topic->GetChildCount(kAllChildren) - 1; i >= 0; --i)
            if (CElementData* child = topic->GetChild(i, kAllChildren))
                if (!VisitTree(child, visit))
                    return false;
    return true;
}

CElementData* FindLinkStart(std::uint32_t link, CElementData* current, CElementData* root)
{
    if (link == 0)
        return nullptr;
    if (CElementData* found = current ? current->FindByLinkId(link) : nullptr)
        return found;
    CElementData* found = nullptr;
    if (root)
        VisitTree(root, [&](CElementData* item) {
            found = item->FindByLinkId(link);
            return found == nullptr;
        });
    return found;
}

// A caption's "&" is shown as it stands, not taken as a mnemonic.
std::string Quoted(CElementData* item)
{
    std::string text = "\"";
    for (char c : item->GetDisplayCaption(kLinkToCaptionLength, false))
        text += c == '&' ? std::string("&&") : std::string(1, c);
    return text + "\"";
}

} // namespace

bool RebuildLinkToMenu(CBuiltMenu& menu, CElementData* current, CElementData* root, bool canLink)
{
    const std::vector<CMenuEntry> before = menu.entries;
    const bool hasFirst = !menu.entries.empty() && menu.entries.front().type == CMenuEntry::Command &&
                          menu.entries.front().command == static_cast<std::uint32_t>(ID_CREATE_LINK);
    menu.entries.resize(hasFirst ? 1 : 0);
    if (!hasFirst)
        menu.AppendItem(std::string(), 0, ID_CREATE_LINK);
    CElementData* started = FindLinkStart(CElementData::CurrentLinkId, current, root);
    menu.entries.front().text = started ? "&Last started - " + Quoted(started) : "&Last started";

    std::vector<CElementData*> linked;
    if (root)
        VisitTree(root, [&](CElementData* item) { return item->CollectLinkedVisitor(&linked); });
    std::uint32_t command = ID_LINK_TO_FIRST;
    for (CElementData* item : linked) {
        if (command > static_cast<std::uint32_t>(ID_LINK_TO_LAST))
            break;
        if (command == static_cast<std::uint32_t>(ID_LINK_TO_FIRST))
            menu.AppendSeparator();
        menu.AppendItem(Quoted(item), 0, command++);
        CMenuEntry& entry = menu.entries.back();
        entry.data = item->GetLinkId();
        entry.itemIcon = item->GetKindIcon() > 0 ? item->GetKindIcon() : 1;
        entry.enabled = canLink;
    }
    return menu.entries != before;
}

std::uint32_t LinkIdOfLinkToEntry(const CBuiltMenu* menu, int command)
{
    if (command < ID_LINK_TO_FIRST || command > ID_LINK_TO_LAST)
        return 0;
    return CMenuMgr::GetItemData(menu, static_cast<std::uint32_t>(command));
}
