/*
 * Each class implements one foundation interface and passes itself, with the matching
 * FoundationHost() slot, to a CScopedHost member; calls on it are answered from the test's
 * function or plain values.
 */
#pragma once
// Foundation concerns answered by a test's own function for a scope.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FoundationHost.h"
#include "support/ScopedHost.h"

class CScopedHelpOpener final : public IHelpOpener
{
public:
    explicit CScopedHelpOpener(std::function<void(int topic)> open) : m_open(std::move(open)) {}
    void OpenHelp(int topic) override { m_open(topic); }

private:
    std::function<void(int)> m_open;
    // Declared after m_open, so it is constructed last and destroyed first: the function exists
    // for as long as the scope does.
    CScopedHost<IHelpOpener> m_scope{FoundationHost().help, this};
};

class CScopedFontLister final : public IInstalledFonts
{
public:
    using List = std::function<std::vector<CInstalledFont>(const std::string& face)>;
    // An empty list is accepted here, but ListFamily then throws std::bad_function_call.
    explicit CScopedFontLister(List list) : m_list(std::move(list)) {}
    std::vector<CInstalledFont> ListFamily(const std::string& face) override { return m_list(face); }

private:
    List m_list;
    CScopedHost<IInstalledFonts> m_scope{FoundationHost().fonts, this};
};

// A clock the test sets; the tick and the seconds start at 0.
class CScopedClock final : public IFoundationClock
{
public:
    std::uint32_t TickCount() override { return tick; }
    long Seconds() override { return seconds; }

    // Moves only when the test writes it, independently of seconds.
    std::uint32_t tick = 0;
    long seconds = 0;

private:
    CScopedHost<IFoundationClock> m_scope{FoundationHost().clock, this};
};
