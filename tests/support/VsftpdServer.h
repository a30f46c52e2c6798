#pragma once
// A vsftpd for one test: a private vsftpd.conf in a scratch folder, listening on a free loopback
// port, run as the user who started it; anonymous logins that may upload, make folders, rename and
// delete in "pub", a writable folder under the read-only login folder. Stopped and its folder removed
// when it goes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FreePort.h"

class CVsftpdServer
{
public:
    static bool Available() { return access(kVsftpd, X_OK) == 0; }

    // False with Error() set when vsftpd cannot be made to serve.
    bool Start()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvvsftpdXXXXXX").string();
        if (!mkdtemp(pattern.data())) return Fail("no scratch folder");
        m_root = pattern;
        std::filesystem::create_directories(Site() + "/pub");
        std::filesystem::create_directories(m_root + "/empty");
        chmod((Site() + "/pub").c_str(), 0777);
        chmod(Site().c_str(), 0555);
        chmod((m_root + "/empty").c_str(), 0555);
        // A port taken between the choice and the bind makes vsftpd end: another one is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!(m_port = FreeLoopbackPort())) return Fail("no free port");
            WriteConfig();
            if (Launch() && WaitUntilReady()) return true;
        }
        return false;
    }

    ~CVsftpdServer() { Stop(); }

    void Stop()
    {
        Kill();
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::permissions(Site(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ignored);
            std::filesystem::remove_all(m_root, ignored);
            m_root.clear();
        }
    }

    uint16_t Port() const { return m_port; }
    const std::string& Error() const { return m_error; }
    // The address of a path below "/pub" ("/master.kvb"). Run as its user, vsftpd does not
    // change its root: the site's paths are the machine's.
    std::string Url(const std::string& path) const
    {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + Path(path);
    }
    // The files below "/pub", by path ("/master.kvb").
    std::string Path(const std::string& path) const { return Site() + "/pub" + path; }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(Path(path), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(Path(path), std::ios::binary) << bytes;
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(Path(path)); }
    // The names in "/pub", sorted.
    std::string Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Site() + "/pub"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
        return out;
    }

private:
    static constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

    std::string Site() const { return m_root + "/site"; }

    bool Fail(const std::string& error)
    {
        m_error = error;
        return false;
    }

    void WriteConfig() const
    {
        std::ofstream(m_root + "/vsftpd.conf")
            << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << m_port << "\n"
            << "background=NO\nrun_as_launching_user=YES\n"
            << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" << Site() << "\n"
            << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
            << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
            << "secure_chroot_dir=" << m_root << "/empty\n"
            << "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
            << "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\nconnect_from_port_20=NO\n"
            << "max_per_ip=0\nmax_clients=0\n"
            << "xferlog_enable=NO\nvsftpd_log_file=" << m_root << "/log\n";
    }

    bool Launch()
    {
        Kill();
        const std::string config = m_root + "/vsftpd.conf";
        const std::string output = m_root + "/output";
        m_pid = fork();
        if (m_pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 0);
            dup2(out, 1);
            dup2(out, 2);
            execl(kVsftpd, "vsftpd", config.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (m_pid < 0) return Fail("cannot start vsftpd");
        return true;
    }

    void Kill()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Ready when the port greets with "220".
    bool WaitUntilReady()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                std::ifstream in(m_root + "/output");
                std::ostringstream text;
                text << in.rdbuf();
                return Fail("vsftpd ended: " + text.str());
            }
            if (Greets()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling a process we cannot wait on
        }
        return Fail("vsftpd did not answer");
    }

    bool Greets() const
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        std::string text;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            char buffer[256];
            pollfd entry = {fd, POLLIN, 0};
            if (poll(&entry, 1, 2000) > 0) {
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) text.assign(buffer, size_t(n));
            }
            static const char quit[] = "QUIT\r\n";
            send(fd, quit, sizeof quit - 1, MSG_NOSIGNAL);
        }
        close(fd);
        return text.rfind("220", 0) == 0;
    }

    std::string m_root, m_error;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};
