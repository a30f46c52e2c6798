#pragma once
// The slot through which a lower folder reaches what a higher folder provides. The higher folder
// installs its implementation at start-up; the slot is never empty: until then, and after null
// is installed, it holds the interface's own default, the least behaviour that works without a
// user interface. Installing answers the host it replaces, so that a test can put it back.

#include <atomic>
#include <vector>

class CHostSlotBase
{
public:
    explicit CHostSlotBase(const char* name);
    CHostSlotBase(const CHostSlotBase&) = delete;
    CHostSlotBase& operator=(const CHostSlotBase&) = delete;

    const char* GetName() const { return m_name; }
    // Whether anything was installed since the start of the process.
    bool WasInstalled() const { return m_installed.load(); }

protected:
    ~CHostSlotBase() = default;
    void MarkInstalled() { m_installed = true; }

private:
    friend std::vector<const CHostSlotBase*> GetHostSlots();
    const char* m_name;
    CHostSlotBase* m_next;
    std::atomic<bool> m_installed{false};
};

// Every slot linked into the program.
std::vector<const CHostSlotBase*> GetHostSlots();

template <class Host, class Default = Host>
class CHostSlot final : public CHostSlotBase
{
public:
    explicit CHostSlot(const char* name) : CHostSlotBase(name) {}

    Host& Get() const { return *m_current.load(std::memory_order_acquire); }
    // Whether the interface's own default is in place (nothing installed, or null).
    bool HoldsDefault() const { return m_current.load(std::memory_order_acquire) == &m_default; }
    Host* Install(Host* host)
    {
        MarkInstalled();
        return m_current.exchange(host ? host : &m_default, std::memory_order_acq_rel);
    }

private:
    Default m_default;
    std::atomic<Host*> m_current{&m_default};
};
