#pragma once
// A fixture that counts failed assertions, and the readable texts of DocReadable.h.

#include <gtest/gtest.h>

#include <string>

#include "document/DocReadable.h"
#include "foundation/AppUtil.h"

inline int g_failedAssertions = 0;

class CCountingAssertHost : public IAssertHost
{
public:
    int AskAssertion(const std::string&, bool) override
    {
        ++g_failedAssertions;
        return ASSERT_ID_IGNORE;
    }
};

class DocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log = AssertLogEnabled;
        m_dialog = AssertDialogEnabled;
        AssertEnabled = true;
        AssertLogEnabled = false;
        AssertDialogEnabled = true;
        SetIgnoreAllTime(0);
        m_previousAssertHost = SetAssertHost(&m_assertHost);
        g_failedAssertions = 0;
    }
    void TearDown() override
    {
        SetAssertHost(m_previousAssertHost);
        AssertLogEnabled = m_log;
        AssertDialogEnabled = m_dialog;
    }
    static int FailedAssertions() { return g_failedAssertions; }

private:
    CCountingAssertHost m_assertHost;
    IAssertHost* m_previousAssertHost = nullptr;
    bool m_log = true;
    bool m_dialog = false;
};
