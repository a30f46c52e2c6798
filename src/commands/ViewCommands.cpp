#include "commands/ViewCommands.h"

#include "commands/CommandFrame.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"

namespace {

bool IsUnreadEMail(CElementData* e) { return e->AsEMail() && e->HasAttr(Attr::Todo); }

// Walks the subtree in line order (each topic before its children, the top line first); true
// when found was set. Items up to and including after are passed over while passed is false.
bool FindUnreadBelow(CCollectionData* topic, CElementData* after, bool& passed, CElementData*& found)
{
    for (int i = topic->GetLastVisibleChild(2); i >= 0; i = topic->GetPrevVisibleChild(i, 2)) {
        CElementData* child = topic->GetChild(i, 2);
        if (!child)
            continue;
        if (passed && IsUnreadEMail(child)) {
            found = child;
            return true;
        }
        if (child == after)
            passed = true;
        if (CCollectionData* sub = child->AsCollection())
            if (FindUnreadBelow(sub, after, passed, found))
                return true;
    }
    return false;
}

} // namespace

CCollectionData* SpecialTopicOf(int command)
{
    switch (command) {
    case ID_GOTO_INBOX: return CCollectionData::g_pInBox;
    case ID_GOTO_OUTBOX: return CCollectionData::g_pOutBox;
    case ID_GOTO_SENT_ITEMS: return CCollectionData::g_pSentItems;
    case ID_GOTO_TICKLER_ITEMS: return CCollectionData::g_pTicklerItems;
    case ID_GOTO_TRANSPORTED_DATA: return CCollectionData::g_pTransportedData;
    }
    return nullptr;
}

bool OnUpdateGotoSpecialTopic(int command) { return SpecialTopicOf(command) != nullptr; }

void OnGotoSpecialTopic(const CCommandScope& scope, int command)
{
    CCollectionData* topic = SpecialTopicOf(command);
    if (!topic)
        return;
    topic->MakeCurrent(false, false, 0);
    if (scope.lines && scope.lines->FindElementLine(topic, 0) < 0)
        ElementsHost().selector.Get().ShowInSelector(topic);
    if (scope.lines && scope.lines->FindElementLine(topic, 0) >= 0)
        scope.lines->Expand(topic);
    else
        topic->SetExpanded(true);
}

CElementData* FindNextUnreadEMail(CElementData* after)
{
    CElementData* rootElement = CElementModel::GetRootFile();
    CCollectionData* root = rootElement ? rootElement->AsCollection() : nullptr;
    if (!root)
        return nullptr;
    CElementData* found = nullptr;
    bool passed = after == nullptr || after == root;
    if (FindUnreadBelow(root, after, passed, found))
        return found;
    passed = true; // again from the top
    return FindUnreadBelow(root, nullptr, passed, found) ? found : nullptr;
}

void OnFindNextUnreadEMail(const CCommandScope& scope)
{
    LogUserAction("Find next unread email");
    CElementData* target = GetCurrentTarget();
    if (!target)
        return;
    CElementData* found = FindNextUnreadEMail(target);
    if (!found)
        return;
    found->MakeCurrent(false, false, 0);
    if (scope.lines)
        ElementsHost().selector.Get().ShowInSelector(found);
}
