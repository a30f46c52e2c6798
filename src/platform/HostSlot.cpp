#include "platform/HostSlot.h"

namespace {

// The list head is constant-initialised, so a slot's constructor may run in any order; a slot
// that is a function's static may join the list on any thread.
std::atomic<CHostSlotBase*> g_firstSlot{nullptr};

} // namespace

CHostSlotBase::CHostSlotBase(const char* name) : m_name(name), m_next(g_firstSlot.load())
{
    while (!g_firstSlot.compare_exchange_weak(m_next, this)) {
    }
}

std::vector<const CHostSlotBase*> GetHostSlots()
{
    std::vector<const CHostSlotBase*> slots;
    for (const CHostSlotBase* slot = g_firstSlot; slot; slot = slot->m_next)
        slots.push_back(slot);
    return slots;
}
