#pragma once
// An FTP or HTTP server on 127.0.0.1 for one test (tests/support/loopback_server.py), serving a
// fresh folder; stopped and the folder removed when it goes.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include "KvTestPaths.h"
#include "support/PythonServerProcess.h"

#ifndef KV_TEST_SOURCE_DIR
#define KV_TEST_SOURCE_DIR KV_FIXTURES "/.."
#endif

class CLoopbackServer
{
public:
    // kind "ftp" or "http"; dropAfter >= 0 makes the FTP server hang up after that many bytes.
    bool Start(const char* kind, long dropAfter = -1)
    {
        // Loopback traffic never goes through a proxy the environment names.
        for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "FTP_PROXY", "ALL_PROXY"})
            unsetenv(name);
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvsiteXXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        m_root = pattern;
        std::vector<std::string> args = {kind, m_root};
        if (dropAfter >= 0) {
            args.push_back("--drop-after");
            args.push_back(std::to_string(dropAfter));
        }
        m_port = m_process.Start(std::string(KV_TEST_SOURCE_DIR) + "/support/loopback_server.py", args);
        return m_port > 0;
    }

    ~CLoopbackServer() { Stop(); }

    void Stop()
    {
        m_process.Stop();
        if (!m_root.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_root, ec);
            m_root.clear();
        }
    }

    int Port() const { return m_port; }
    const std::string& Root() const { return m_root; }
    std::string Url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Files on the site, by path below the root ("/dir/name.kvb").
    std::string Read(const std::string& path) const
    {
        std::ifstream in(m_root + path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& path, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_root + path).parent_path());
        std::ofstream(m_root + path, std::ios::binary) << bytes;
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(m_root + path); }
    // Sets a file's time to seconds before now.
    void Age(const std::string& path, long seconds) const
    {
        const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
        std::filesystem::last_write_time(m_root + path, when);
    }

private:
    CPythonServerProcess m_process;
    int m_port = 0;
    std::string m_root;
};
