#pragma once
// The desktop's folders of a test, of the programs it starts and of the xdg-utils it runs: private
// user folders, and system folders that hold everything of the machine's except its desktop files
// and mime lists, so that the mail or news programs installed on the machine answer no query. The
// generic desktop (no XDG_CURRENT_DESKTOP), whose mimeapps.list xdg-mime keeps itself.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class CPrivateDesktop
{
public:
    // base: a folder of the test's own, which holds the private folders; the user's data and
    // configuration folders are base/xdg-data and base/config unless named.
    explicit CPrivateDesktop(const std::filesystem::path& base, const std::filesystem::path& configHome = {},
                             const std::filesystem::path& runtime = {}, const std::filesystem::path& dataHome = {})
        : m_base(base), m_dataHome(dataHome.empty() ? base / "xdg-data" : dataHome)
    {
        for (const char* name : kNames)
            if (const char* old = std::getenv(name))
                m_saved.emplace_back(name, old);
        const std::string dataDirs = Mirror(SystemDirs("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/"), "system-data",
                                            [](const std::string& name) { return name == "applications"; });
        const std::string configDirs = Mirror(SystemDirs("XDG_CONFIG_DIRS", "/etc/xdg"), "system-config",
                                              [](const std::string& name) {
                                                  return name.size() >= 13 &&
                                                         name.compare(name.size() - 13, 13, "mimeapps.list") == 0;
                                              });
        std::error_code ignored;
        std::filesystem::create_directories(configHome.empty() ? m_base / "config" : configHome, ignored);
        setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (configHome.empty() ? m_base / "config" : configHome).c_str(), 1);
        setenv("XDG_DATA_DIRS", dataDirs.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", configDirs.c_str(), 1);
        if (!runtime.empty())
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");
    }
    ~CPrivateDesktop()
    {
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    CPrivateDesktop(const CPrivateDesktop&) = delete;
    CPrivateDesktop& operator=(const CPrivateDesktop&) = delete;

    std::filesystem::path DataHome() const { return m_dataHome; }
    std::filesystem::path Applications() const { return DataHome() / "applications"; }

private:
    static constexpr const char* kNames[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS",
                                             "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};

    static std::vector<std::string> SystemDirs(const char* variable, const char* fallback)
    {
        const char* value = std::getenv(variable);
        const std::string list = value && *value ? value : fallback;
        std::vector<std::string> dirs;
        for (std::size_t from = 0; from <= list.size();) {
            const std::size_t colon = std::min(list.find(':', from), list.size());
            if (colon > from)
                dirs.push_back(list.substr(from, colon - from));
            from = colon + 1;
        }
        return dirs;
    }

    // Each system folder as a private one whose entries link to the machine's, less the left-out ones.
    template <class LeftOut>
    std::string Mirror(const std::vector<std::string>& dirs, const char* name, LeftOut leftOut)
    {
        std::string list;
        int index = 0;
        for (const std::string& dir : dirs) {
            const std::filesystem::path mirror = m_base / name / std::to_string(index++);
            std::error_code error;
            std::filesystem::create_directories(mirror, error);
            for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
                const std::string entryName = entry.path().filename().string();
                if (!leftOut(entryName))
                    std::filesystem::create_symlink(entry.path(), mirror / entryName, error);
            }
            list += (list.empty() ? "" : ":") + mirror.string();
        }
        return list;
    }

    std::filesystem::path m_base;
    std::filesystem::path m_dataHome;
    std::vector<std::pair<std::string, std::string>> m_saved;
};
