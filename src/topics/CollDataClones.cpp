// Clone replay of child changes, moves of child ranges and the worker removal hand-off.

#include <atomic>
#include <pthread.h>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "elements/ElementsHost.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"

namespace {

std::atomic<int> g_replayDepth{0};
std::atomic<int> g_replaySuppression{0};
std::atomic<int> g_removeChildTimeoutMs{300000};

// The other members of a topic's clone group, each as a topic.
std::vector<CCollectionData*> OtherMembers(CCollectionData* topic)
{
    std::vector<CCollectionData*> members;
    if (!topic->IsClone())
        return members;
    for (CElementData* member : GetCloneList(topic)) {
        if (member == topic)
            continue;
        CCollectionData* other = member ? member->AsCollection() : nullptr;
        ASSERT(other != nullptr);
        if (other)
            members.push_back(other);
    }
    return members;
}

void HandleRemoveChildMessage(CCollectionData* topic, uint64_t serial, const std::shared_ptr<CRemoveChildRequest>& request)
{
    if (!topic || !IsLiveElement(topic, serial)) {
        if (request && request->TryStart()) {
            request->state = CRemoveChildRequest::Done;
            request->done->Set();
        }
        return;
    }
    TraceOut("Removing in thread %#x %s\n", unsigned(uintptr_t(pthread_self())),
             TopicsHost().settings.Get().GetMainWindowClassName());
    AddLockExemption(topic);
    topic->OnRemoveChildMessage(request.get());
    RemoveLockExemption(topic);
}

} // namespace

int GetCloneReplayDepth() { return g_replayDepth; }

int BeginCloneReplay() { return ++g_replayDepth; }

int EndCloneReplay()
{
    int depth = g_replayDepth.load();
    while (depth > 0 && !g_replayDepth.compare_exchange_weak(depth, depth - 1)) {}
    if (depth <= 0) {
        ASSERT_FAILED();
        return 0;
    }
    return depth - 1;
}

void SuppressCloneReplay(bool on)
{
    if (on)
        ++g_replaySuppression;
    else if (g_replaySuppression > 0)
        --g_replaySuppression;
    else
        ASSERT_FAILED();
}

bool IsCloneReplaySuppressed() { return g_replaySuppression > 0; }

void SetRemoveChildTimeout(int milliseconds) { g_removeChildTimeoutMs = milliseconds; }

bool CRemoveChildRequest::TryStart()
{
    int expected = Pending;
    return state.compare_exchange_strong(expected, Running);
}

bool CRemoveChildRequest::TryCancel()
{
    int expected = Pending;
    return state.compare_exchange_strong(expected, Cancelled);
}

// ---- Replaying insertions and removals ---------------------------------------------------------

int CCollectionData::InsertChildWithClones(int index, CElementData* element, bool makeCurrent, uint8_t notifyMap,
                                           uint8_t markChanged, int* outIndex)
{
    if (index < 0) {
        ASSERT_FAILED();
        index = GetChildCount(2);
    }
    CCloneReplayScope depth;
    if (IsClone() && !IsCloneReplaySuppressed()) {
        for (CCollectionData* member : OtherMembers(this)) {
            CElementData* copy = element->CreateClone();
            if (copy && member->InsertChild(index, copy, false, notifyMap, markChanged) < INSERT_NO_SELECTOR_ROOM &&
                !copy->GetParentElement())
                delete copy;
        }
    }
    return InsertChild(index, element, makeCurrent, notifyMap, markChanged, outIndex);
}

int CCollectionData::AppendChildWithClones(CElementData* element, bool makeCurrent)
{
    const int answer = AppendChild(element, makeCurrent);
    if (IsClone() && !IsCloneReplaySuppressed()) {
        for (CCollectionData* member : OtherMembers(this)) {
            CElementData* copy = element->CreateClone();
            if (copy && member->AppendChild(copy, false) < INSERT_NO_SELECTOR_ROOM && !copy->GetParentElement())
                delete copy;
        }
    }
    return answer;
}

int CCollectionData::AddChildWithClones(CElementData* element, bool makeCurrent)
{
    const int answer = AddChild(element, makeCurrent);
    if (IsClone() && !IsCloneReplaySuppressed()) {
        for (CCollectionData* member : OtherMembers(this)) {
            CElementData* copy = element->CreateClone();
            if (copy && member->AddChild(copy, false) < INSERT_NO_SELECTOR_ROOM && !copy->GetParentElement())
                delete copy;
        }
    }
    return answer;
}

int CCollectionData::InsertAtCurrentWithClones(CElementData* element)
{
    int index = GetCurrentChildIndex(2);
    if (index < 0)
        index = GetChildCount(2);
    return InsertChildWithClones(index, element, false, 1, 1);
}

void CCollectionData::RemoveChildWithClones(CElementData* child, bool deleteIt)
{
    ASSERT(child != nullptr);
    if (!child)
        return;
    CCloneReplayScope depth;
    if (IsClone() && !IsCloneReplaySuppressed()) {
        // Only the children of this topic's clone members that correspond to the child go; clones
        // of the child elsewhere in the tree stay (the child may only be moving).
        for (CElementData* copy : GetCloneList(child)) {
            if (copy == child || !copy->IsSameCloneGroup(child))
                continue;
            CCollectionData* parent = copy->GetParent();
            if (parent && parent != this && parent->IsSameCloneGroup(this))
                parent->RemoveChild(copy, true);
        }
    }
    RemoveChild(child, deleteIt);
}

void CCollectionData::RemoveChildAtWithClones(int index, bool deleteIt, uint8_t notifyMap)
{
    for (CCollectionData* member : OtherMembers(this))
        if (index >= 0 && index < member->GetChildCount(1))
            member->RemoveChildAt(index, true, notifyMap);
    RemoveChildAt(index, deleteIt, notifyMap);
}

int CCollectionData::ReplaceChildrenWithClones(CCollectionData* source)
{
    DeleteAllChildren();
    if (!source)
        return 0;
    for (int i = 0; i < source->GetChildCount(4); ++i) {
        CElementData* child = source->GetChild(i, 4);
        CElementData* copy = child ? child->Clone() : nullptr;
        if (copy && AddChildWithClones(copy, false) < INSERT_NO_SELECTOR_ROOM && !copy->GetParentElement())
            delete copy;
    }
    return source->GetChildCount(4);
}

bool CCollectionData::MoveChildWithClones(int from, int to)
{
    if (IsReadOnlyQuick() || !MoveChild(from, to))
        return false;
    if (from == to || !IsClone() || IsCloneReplaySuppressed())
        return true;
    CCloneReplayScope depth;
    for (CCollectionData* member : OtherMembers(this))
        if (member->GetChildCount(1) == GetChildCount(1))
            member->MoveChild(from, to);
    return true;
}

void CCollectionData::MoveChildRange(CElementData* first, int index, bool makeCurrent, int count, int mode)
{
    ASSERT(first && first->GetParent() && count > 0);
    if (!first || !first->GetParent() || count <= 0)
        return;
    CCollectionData* source = first->GetParent();
    ASSERT(source->GetTypeCode() == GetTypeCode());
    const int start = source->IndexOf(first, 1);
    CElementData* last = nullptr;
    for (int i = 0; i < count; ++i) {
        CElementData* child = source->GetChild(start, mode);
        if (!child)
            break;
        source->RemoveChildWithClones(child, false);
        if (InsertChildWithClones(std::min(index + i, GetChildCount(2)), child, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
            !child->GetParentElement()) {
            // Refused here: the child goes back where it was rather than being lost.
            source->InsertChild(std::min(start, source->GetChildCount(2)), child, false, 1, 0);
            break;
        }
        last = child;
    }
    if (makeCurrent && last)
        last->MakeCurrent(false, false, 0);
}

void CCollectionData::FillCloneContent(const CElementData* source)
{
    const CCollectionData* topic = source ? const_cast<CElementData*>(source)->AsCollection() : nullptr;
    if (!topic || IsCloneReplaySuppressed() || AsDatabase() || AsCalendar())
        return;
    DeleteAllChildren();
    auto* from = const_cast<CCollectionData*>(topic);
    for (int i = 0; i < from->GetChildCount(4); ++i) {
        CElementData* child = from->GetChild(i, 4);
        CElementData* copy = child ? child->CreateClone() : nullptr;
        if (copy && InsertChild(GetChildCount(2), copy, false, 0, 1) < INSERT_NO_SELECTOR_ROOM &&
            !copy->GetParentElement())
            delete copy;
    }
}

// ---- Removal handed off by a worker --------------------------------------------------------

void CCollectionData::RemoveChildFromWorker(int index, bool deleteIt, uint8_t notifyMap)
{
    auto request = std::make_shared<CRemoveChildRequest>();
    request->index = index;
    request->deleteIt = deleteIt ? 1 : 0;
    request->notify = notifyMap;
    request->done = std::make_shared<CKVEvent>(false, false);

    CElementAutoLock lock(this);
    const uint64_t serial = GetSerial();
    PostToUiThread([this, serial, request] { HandleRemoveChildMessage(this, serial, request); });

    const int timeout = g_removeChildTimeoutMs;
    if (WaitWithDiagnostics(*request->done, uint32_t(timeout)) == WaitResult::Signalled)
        return;
    ASSERT_FAILED();
    // Not started yet: it never will be, and the worker goes on without it. Already running on
    // the user-interface thread under this worker's lock: wait until it ends.
    if (!request->TryCancel())
        WaitWithDiagnostics(*request->done, INFINITE_WAIT);
}

void CCollectionData::OnRemoveChildMessage(CRemoveChildRequest* request)
{
    ASSERT(request != nullptr);
    if (!request || !request->TryStart())
        return;
    RemoveChildHere(request->index, request->deleteIt != 0, request->notify);
    request->state = CRemoveChildRequest::Done;
    request->done->Set();
}

// ---- Inserting where the user expects it ----------------------------------------------------

int InsertChecked(CCollectionData* topic, CElementData* element, bool intoTopic, bool open, bool keepKind,
                  bool makeCurrent)
{
    if (!topic || !element)
        return INSERT_REFUSED;
    CCollectionData* target = topic;
    if (topic->GetParent() && !intoTopic && !topic->IsExpandedInCurrentMode())
        target = topic->GetParent();
    if (target->AsFile() && !TopicsHost().dataFiles.Get().IsFileLoaded(target))
        return -2;
    if (target->IsReadOnlyQuick())
        return -4;
    element->SetLayoutFlagsRaw(element->GetLayoutFlags() & ~LayoutFlag::RectPlaced);

    int answer;
    CCollectionData* parent = target->GetParent();
    if ((target->AsDatabase() || target->GetTypeCode() == ET_CALENDAR_TOPIC) && element->AsCollection() && parent) {
        answer = parent->InsertChildWithClones(parent->GetCurrentChildIndex(2) + 1, element, makeCurrent, 1, 1);
    } else if (!target->GetCurrentChild(3) || (TopicsHost().settings.Get().NewNotesAtEnd() && element->AsDocument())) {
        answer = target->AppendChildWithClones(element, makeCurrent);
    } else {
        const int at = target->GetCurrentChildIndex(2);
        answer = target->InsertChildWithClones(at < 0 ? 0 : at, element, makeCurrent, 1, 1);
    }
    if (answer == INSERT_NO_SELECTOR_ROOM) {
        SafeMessageBox(
            "There is not enough room in the Selector for the item inserted,\r\nso it's parent was collapsed. To see "
            "the item, make your topics\r\nsmaller.",
            Msg::IconInformation);
        return answer;
    }
    if (answer != INSERT_OK)
        return answer;
    if (CCollectionData* newParent = element->GetParent()) {
        // A collapsed topic opens in the selector with the new item's line among its children.
        if (!newParent->IsExpandedInCurrentMode())
            ElementsHost().selector.Get().ShowInSelector(element);
        newParent->SetExpanded(true);
    }
    if (open)
        TopicsHost().settings.Get().AfterItemCreated(element, keepKind);
    return 0;
}
