#include "platform/HostSlot.h"

namespace {

// Slots are objects of namespace scope; the list head is constant-initialised, so a slot's
// constructor may run in any order.
CHostSlotBase* g_firstSlot = nullptr;

} // namespace

CHostSlotBase::CHostSlotBase(const char* name) : m_name(name), m_next(g_firstSlot) { g_firstSlot = this; }

std::vector<const CHostSlotBase*> GetHostSlots()
{
    std::vector<const CHostSlotBase*> slots;
    for (const CHostSlotBase* slot = g_firstSlot; slot; slot = slot->m_next)
        slots.push_back(slot);
    return slots;
}
