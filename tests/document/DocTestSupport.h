#pragma once
// A fixture that counts failed assertions, and the readable texts of DocReadable.h.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/DocReadable.h"
#include "support/AssertCounter.h"

class DocTest : public ::testing::Test
{
protected:
    void SetUp() override { m_assertions.emplace(); }
    void TearDown() override { m_assertions.reset(); }
    int FailedAssertions() const { return m_assertions->Count(); }

private:
    std::optional<CScopedAssertCounter> m_assertions;
};
