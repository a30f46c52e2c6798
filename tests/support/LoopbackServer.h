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
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
        const std::string script = std::string(KV_TEST_SOURCE_DIR) + "/support/loopback_server.py";
        const std::string drop = std::to_string(dropAfter);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            if (dropAfter >= 0)
                execl("/usr/bin/python3", "python3", script.c_str(), kind, m_root.c_str(), "--drop-after",
                      drop.c_str(), (char*)nullptr);
            else
                execl("/usr/bin/python3", "python3", script.c_str(), kind, m_root.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_stdin = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        if (!out) return false;
        char line[32] = {};
        const bool ok = fgets(line, sizeof line, out) != nullptr;
        fclose(out);
        m_port = ok ? atoi(line) : 0;
        return m_port > 0;
    }

    ~CLoopbackServer() { Stop(); }

    void Stop()
    {
        if (m_pid > 0) {
            close(m_stdin);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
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
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_root;
};
