#pragma once
// A fresh data folder for one test, so that "ASSERT.TXT" starts empty, with assertions logged
// and no assertion dialog; removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/AppUtil.h"

class CScratchDataFolder
{
public:
    // Answers false when the folder could not be made.
    bool Create(const char* prefix)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            return false;
        m_folder = pattern + "/";
        SetDataFolder(m_folder);
        AssertEnabled = true;
        AssertLogEnabled = true;
        AssertDialogEnabled = false;
        return true;
    }
    void Remove()
    {
        if (m_folder.empty())
            return;
        std::error_code ec;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_folder, ec);
        m_folder.clear();
    }

    const std::string& Path() const { return m_folder; }
    std::string LogText() const { return ReadFile(m_folder + "ASSERT.TXT"); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    std::string m_folder;
};
