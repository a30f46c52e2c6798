#pragma once
// The slot through which a lower folder reaches what a higher folder provides. Each folder keeps
// its slots in one host struct (one slot a concern); the program installs them all at start-up
// (the folders' install entries). Installing answers the host it replaces, so that a test can put
// it back; Uninstall puts the interface's own default back.
//
// A concern whose methods all have stated defaults (MAY) is never empty: until something is
// installed, and after null is installed, it holds the interface's own default, the least
// behaviour that works without a user interface. A concern with a pure virtual method (MUST: the
// program cannot work without an answer) has no default; using it before it is installed is a
// programming fault that names the slot and ends the process.

#include <atomic>
#include <type_traits>
#include <vector>

class CHostSlotBase
{
public:
    CHostSlotBase(const char* name, bool must);
    CHostSlotBase(const CHostSlotBase&) = delete;
    CHostSlotBase& operator=(const CHostSlotBase&) = delete;

    // "folder: concern".
    const char* GetName() const { return m_name; }
    // Whether the concern has MUST methods, so that the program has to install it.
    bool IsMust() const { return m_must; }
    // Whether anything was installed since the start of the process.
    bool WasInstalled() const { return m_installed.load(); }
    // Whether a provider (not the default, not null) is installed now.
    virtual bool IsAnswered() const = 0;

protected:
    ~CHostSlotBase() = default;
    void MarkInstalled() { m_installed = true; }
    [[noreturn]] void FailUnanswered() const;

private:
    friend std::vector<const CHostSlotBase*> GetHostSlots();
    const char* m_name;
    bool m_must;
    CHostSlotBase* m_next;
    std::atomic<bool> m_installed{false};
};

// Every slot linked into the program.
std::vector<const CHostSlotBase*> GetHostSlots();

template <class Host, class Default = Host>
class CHostSlot final : public CHostSlotBase
{
    static constexpr bool kMust = std::is_abstract_v<Default>;
    struct CNoDefault {};
    using DefaultHolder = std::conditional_t<kMust, CNoDefault, Default>;

public:
    explicit CHostSlot(const char* name) : CHostSlotBase(name, kMust) {}

    Host& Get() const
    {
        Host* host = m_current.load(std::memory_order_acquire);
        if (!host)
            FailUnanswered();
        return *host;
    }
    // Whether the interface's own default is in place (nothing installed, or null).
    bool HoldsDefault() const { return m_current.load(std::memory_order_acquire) == DefaultHost(); }
    bool IsAnswered() const override
    {
        Host* host = m_current.load(std::memory_order_acquire);
        return host && host != DefaultHost();
    }
    Host* Install(Host* host)
    {
        MarkInstalled();
        return m_current.exchange(host ? host : DefaultHost(), std::memory_order_acq_rel);
    }
    // The interface's own default again, or nothing for a MUST concern; the host it replaced.
    Host* Uninstall() { return m_current.exchange(DefaultHost(), std::memory_order_acq_rel); }

private:
    Host* DefaultHost() const
    {
        if constexpr (kMust)
            return nullptr;
        else
            return const_cast<Default*>(&m_default);
    }

    [[no_unique_address]] DefaultHolder m_default;
    std::atomic<Host*> m_current{DefaultHost()};
};
