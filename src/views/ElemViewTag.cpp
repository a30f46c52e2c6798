/*
 * Keeps the tags of views in a two-level map, first by view and then by kind, created on first
 * use. A view has an entry only while it holds at least one tag: adding creates the entry together
 * with its first tag, and EraseTag drops it with the last. HasAnyViewTag relies on this and merely
 * looks for the entry.
 */
#include "views/ElemViewTag.h"

#include <map>
#include <memory>

#include "foundation/AppUtil.h"

namespace {

using Tags = std::map<int, std::unique_ptr<CViewTagKinds::ObjectTag>>;

std::map<const CElementView*, Tags>& Registry()
{
    static std::map<const CElementView*, Tags> registry;
    return registry;
}

Tags* FindTags(const CElementView* view)
{
    auto it = Registry().find(view);
    return it == Registry().end() ? nullptr : &it->second;
}

void EraseTag(const CElementView* view, int kind)
{
    auto it = Registry().find(view);
    if (it == Registry().end())
        return;
    it->second.erase(kind);
    // Without this, a view whose last tag is gone would still count as having tags.
    if (it->second.empty())
        Registry().erase(it);
}

} // namespace

bool HasViewTag(const CElementView* view, int kind)
{
    Tags* tags = FindTags(view);
    return tags && tags->count(kind) != 0;
}

void AddViewTag(const CElementView* view, int kind, CViewTagKinds::ObjectTag* tag)
{
    // Ownership is taken before the checks, so a refused duplicate is deleted on return.
    std::unique_ptr<CViewTagKinds::ObjectTag> owned(tag);
    ASSERT(tag != nullptr);
    ASSERT(!HasViewTag(view, kind));
    if (!tag || HasViewTag(view, kind))
        return;
    Registry()[view][kind] = std::move(owned);
}

CViewTagKinds::ObjectTag* GetViewTag(const CElementView* view, int kind)
{
    Tags* tags = FindTags(view);
    // The default iterator belongs to no map, so it is compared only when tags is set.
    auto it = tags ? tags->find(kind) : Tags::iterator();
    const bool present = tags && it != tags->end();
    ASSERT(present);
    return present ? it->second.get() : nullptr;
}

void RemoveViewTag(const CElementView* view, int kind)
{
    ASSERT(HasViewTag(view, kind));
    EraseTag(view, kind);
}

bool ReplaceViewTag(const CElementView* view, int kind, CViewTagKinds::ObjectTag* tag, bool onlyIfPresent)
{
    std::unique_ptr<CViewTagKinds::ObjectTag> owned(tag);
    ASSERT(tag != nullptr);
    if (!tag)
        return false;
    const bool present = HasViewTag(view, kind);
    if (onlyIfPresent && !present)
        return false;
    ASSERT(present);
    // The old tag is destroyed here; pointers to it from GetViewTag end with it.
    EraseTag(view, kind);
    Registry()[view][kind] = std::move(owned);
    return true;
}

void RemoveAllViewTags(const CElementView* view)
{
    ASSERT(FindTags(view) != nullptr);
    Registry().erase(view);
}

bool HasAnyViewTag(const CElementView* view) { return FindTags(view) != nullptr; }
