#pragma once
// A scratch data folder per test, so that reported assertions land in a log of their own.

#include <gtest/gtest.h>

#include "support/ScratchDataFolder.h"

class AppModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.Create("kvapp")); }
    void TearDown() override { m_scratch.Remove(); }

    CScratchDataFolder m_scratch;
};
