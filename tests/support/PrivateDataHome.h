#pragma once
// The desktop's data folder (and with it the Trash) of a test program, set before GLib reads it,
// so that the user's own Trash is never touched; the folder goes when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

inline const std::string& PrivateDataHome()
{
    static const std::string home = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv_trash_home_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return std::string();
        ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        // GLib's trash also wants a home folder it can read: the user's may be missing.
        ::setenv("HOME", pattern.c_str(), 1);
        return pattern;
    }();
    return home;
}

namespace {
const bool kPrivateDataHomeSet = !PrivateDataHome().empty();
struct CPrivateDataHomeRemover {
    ~CPrivateDataHomeRemover()
    {
        std::error_code ignored;
        std::filesystem::remove_all(PrivateDataHome(), ignored);
    }
} const kPrivateDataHomeRemover;
} // namespace
