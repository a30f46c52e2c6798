#include "platform/HostSlot.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The list head is constant-initialised, so a slot's constructor may run in any order; a slot
// that is a function's static may join the list on any thread.
std::atomic<CHostSlotBase*> g_firstSlot{nullptr};

} // namespace

CHostSlotBase::CHostSlotBase(const char* name, bool must) : m_name(name), m_must(must), m_next(g_firstSlot.load())
{
    while (!g_firstSlot.compare_exchange_weak(m_next, this)) {
    }
}

void CHostSlotBase::FailUnanswered() const
{
    std::fprintf(stderr, "No host is installed for \"%s\", which must be answered.\n", m_name);
    std::abort();
}

std::vector<const CHostSlotBase*> GetHostSlots()
{
    std::vector<const CHostSlotBase*> slots;
    for (const CHostSlotBase* slot = g_firstSlot; slot; slot = slot->m_next)
        slots.push_back(slot);
    return slots;
}
