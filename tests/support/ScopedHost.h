#pragma once
// Installs a host for a scope and puts the one it replaced back at the end:
//   CScopedHost scope(CommandsHost().selector, &fake);
// The form CScopedHost<Host, &SetXHost> serves the folders whose hosts still have setters.

#include "platform/HostSlot.h"

template <class Host, auto Install = nullptr>
class CScopedHost
{
public:
    explicit CScopedHost(Host* host) : m_previous(Install(host)) {}
    ~CScopedHost() { Install(m_previous); }
    CScopedHost(const CScopedHost&) = delete;
    CScopedHost& operator=(const CScopedHost&) = delete;

private:
    Host* m_previous;
};

template <class Host>
class CScopedHost<Host, nullptr>
{
public:
    template <class Default>
    CScopedHost(CHostSlot<Host, Default>& slot, Host* host)
        : m_slot(slot), m_previous(slot.Install(host)), m_restore([](CHostSlotBase& s, Host* h) {
              static_cast<CHostSlot<Host, Default>&>(s).Install(h);
          })
    {
    }
    ~CScopedHost() { m_restore(m_slot, m_previous); }
    CScopedHost(const CScopedHost&) = delete;
    CScopedHost& operator=(const CScopedHost&) = delete;

private:
    CHostSlotBase& m_slot;
    Host* m_previous;
    void (*m_restore)(CHostSlotBase&, Host*);
};

template <class Host, class Default, class Provider>
CScopedHost(CHostSlot<Host, Default>&, Provider*) -> CScopedHost<Host>;
