/*
 * Gives tests a scratch folder, created before the test body and removed after it, and a scoped
 * LC_ALL. m_folder is set after the folder exists, since a failed ASSERT_TRUE leaves SetUp at
 * once.
 */
#pragma once
// A scratch folder per test and a scoped switch of the user's locale.

#include "support/ScratchDataFolder.h"
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/AppUtil.h"
#include "KvTestPaths.h"

class ScratchFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvhelp"));
        m_folder = m_scratch.Path();
    }
    void TearDown() override
    {
        m_scratch.Remove();
    }
    static std::string ReadFile(const std::string& path) { return CScratchDataFolder::ReadFile(path); }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        CScratchDataFolder::WriteFile(path, bytes);
    }
    CScratchDataFolder m_scratch;
    // Tests append bare file names to it, such as KV.INI, so it must end in a separator.
    std::string m_folder;
};

// Sets LC_ALL for its lifetime; available() is false when the system lacks the locale.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name)
    {
        const char* old = std::getenv("LC_ALL");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        // setenv accepts unknown names too, so a trial newlocale decides whether the variable is
        // touched.
        locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
        m_available = probe != static_cast<locale_t>(0);
        if (probe) freelocale(probe);
        if (m_available) setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale()
    {
        // m_hadOld tells an unset variable from an empty one.
        if (m_hadOld)
            setenv("LC_ALL", m_old.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    bool available() const { return m_available; }

private:
    bool m_available = false;
    bool m_hadOld = false;
    std::string m_old;
};

inline std::string FoundationDataPath(const char* name)
{
    std::string tests = KV_FIXTURES;             // .../tests/fixtures
    // Cuts after the last slash, so .../tests/fixtures becomes .../tests/; a trailing slash in
    // KV_FIXTURES would keep the fixtures folder in the path.
    tests.erase(tests.rfind('/') + 1);
    return tests + "foundation/data/" + name;
}
