#pragma once
// A fixture that counts failed assertions, and the readable texts of DocReadable.h.

#include <gtest/gtest.h>

#include <string>

#include "document/DocReadable.h"
#include "foundation/AppUtil.h"

inline int g_failedAssertions = 0;

inline int CountFailedAssertion(const std::string&, bool)
{
    ++g_failedAssertions;
    return ASSERT_ID_IGNORE;
}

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
        SetAssertDialogFunc(CountFailedAssertion);
        g_failedAssertions = 0;
    }
    void TearDown() override
    {
        SetAssertDialogFunc(nullptr);
        AssertLogEnabled = m_log;
        AssertDialogEnabled = m_dialog;
    }
    static int FailedAssertions() { return g_failedAssertions; }

private:
    bool m_log = true;
    bool m_dialog = false;
};
