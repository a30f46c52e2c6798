#pragma once
// A fresh data folder per test, so that "ASSERT.TXT" starts empty.

#include "support/ScratchDataFolder.h"
#include "foundation/AppUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvdiag"));
        m_folder = m_scratch.Path();
        SetIgnoreAllTime(0);
    }
    void TearDown() override { m_scratch.Remove(); }

    std::string LogText() const { return ReadFile(m_folder + "ASSERT.TXT"); }
    static std::string ReadFile(const std::string& path) { return CScratchDataFolder::ReadFile(path); }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        CScratchDataFolder::WriteFile(path, bytes);
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }

    CScratchDataFolder m_scratch;
    std::string m_folder;
};
