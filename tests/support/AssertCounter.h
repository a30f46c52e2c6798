/*
 * Swaps a counting host in for the program's assertion host and answers each question with ignore,
 * so a test can read the count afterwards.
 */
#pragma once
// Counts failed assertions while it lives, without dialogs or log lines.

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"

class CScopedAssertCounter : public IAssertHost
{
public:
    CScopedAssertCounter()
        : m_enabled(AssertEnabled), m_log(AssertLogEnabled), m_dialog(AssertDialogEnabled)
    {
        AssertEnabled = true;
        AssertLogEnabled = false;
        // Stays on because the count grows only in AskAssertion, which answers in place of a
        // dialog.
        AssertDialogEnabled = true;
        SetIgnoreAllTime(0);
        m_previous = FoundationHost().assertions.Install(this);
    }
    ~CScopedAssertCounter() override
    {
        // Nested counters must end in reverse order of creation: if the outer one ended first, the
        // inner one would reinstall a destroyed host here.
        FoundationHost().assertions.Install(m_previous);
        AssertEnabled = m_enabled;
        AssertLogEnabled = m_log;
        AssertDialogEnabled = m_dialog;
    }
    CScopedAssertCounter(const CScopedAssertCounter&) = delete;
    CScopedAssertCounter& operator=(const CScopedAssertCounter&) = delete;

    int AskAssertion(const std::string&, bool) override
    {
        ++m_count;
        return ASSERT_ID_IGNORE;
    }
    int Count() const { return m_count; }

private:
    IAssertHost* m_previous = nullptr;
    int m_count = 0;
    bool m_enabled, m_log, m_dialog;
};
