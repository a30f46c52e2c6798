#pragma once
// A dovecot 2.3 for one test: its configuration, users (passwd-file, plain passwords) and Maildirs
// in a scratch folder; POP3 and IMAP listeners, plain and TLS (a test certificate), on free loopback
// ports; mechanisms plain, login and cram-md5. Stopped and its folder removed when it goes. As root
// the mail belongs to "nobody" (dovecot gives no mail to uid 0), otherwise to the test user.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificates.h"
#include "support/FreePort.h"

class CDovecotServer
{
public:
    enum Listener { Pop3, Pop3s, Imap, Imaps, ListenerCount };
    struct User
    {
        std::string name;
        std::string password;
    };

    static bool Available() { return access(kDovecot, X_OK) == 0; }
    // Before Start: a server without TLS, whose plain listeners offer no STARTTLS and whose
    // TLS ports take no connection.
    void SetTls(bool on) { m_tls = on; }

    // False with Error() set when dovecot cannot be made to serve.
    bool Start(const std::vector<User>& users, CTestCertificates::Server certificate = CTestCertificates::Localhost)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvdovecotXXXXXX").string();
        if (!mkdtemp(pattern.data())) return Fail("no scratch folder");
        m_root = pattern;
        chmod(m_root.c_str(), 0755); // the login and mail processes run as other users when root
        if (!ChooseOwner()) return false;
        std::ostringstream userLines;
        for (const User& user : users) {
            // The lookup key comes with its backslashes escaped.
            std::string key;
            for (char c : user.name) key += c == '\\' ? std::string("\\\\") : std::string(1, c);
            userLines << key << ":{PLAIN}" << user.password << "::::::\n";
            for (const char* sub : {"cur", "new", "tmp"}) std::filesystem::create_directories(Maildir(user.name) + "/" + sub);
        }
        std::ofstream(m_root + "/users") << userLines.str();
        OwnMail();
        // A port taken between the choice and dovecot's bind ends it: other ports are tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Launch(certificate)) return true;
            if (m_error.find("Address already in use") == std::string::npos) return false;
            std::filesystem::remove(m_root + "/log");
            std::filesystem::remove(m_root + "/stderr");
        }
        return false;
    }

    ~CDovecotServer() { Stop(); }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
            m_root.clear();
        }
    }

    uint16_t Port(Listener which) const { return m_ports[which]; }
    const std::string& Error() const { return m_error; }
    // Its log, then what it wrote before it had one.
    std::string Log() const
    {
        std::ostringstream text;
        for (const char* name : {"/log", "/stderr"}) {
            std::ifstream in(m_root + name);
            if (in && in.peek() != std::ifstream::traits_type::eof())
                text << in.rdbuf();
        }
        return text.str();
    }
    std::string Maildir(const std::string& user) const { return m_root + "/home/" + user + "/Maildir"; }

    // Puts a message (LF line ends, as Maildir keeps them) into the user's new folder.
    void AddMessage(const std::string& user, const std::string& text)
    {
        const std::string path =
            Maildir(user) + "/new/" + std::to_string(1700000000 + m_added) + ".M" + std::to_string(m_added) + "P1.kvtest";
        ++m_added;
        std::ofstream(path, std::ios::binary) << text;
        if (geteuid() == 0) chown(path.c_str(), m_uid, m_gid);
    }

    // The texts of the messages in the user's Maildir (new and cur), sorted.
    std::vector<std::string> Messages(const std::string& user) const
    {
        std::vector<std::string> texts;
        for (const char* sub : {"/new", "/cur"})
            for (const auto& entry : std::filesystem::directory_iterator(Maildir(user) + sub)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                texts.push_back(text.str());
            }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // LF line ends as CR LF, as the servers send a Maildir file.
    static std::string AsWire(const std::string& text)
    {
        std::string wire;
        for (char c : text) {
            if (c == '\n') wire += '\r';
            wire += c;
        }
        return wire;
    }

private:
    bool Launch(CTestCertificates::Server certificate)
    {
        for (int i = 0; i < ListenerCount; ++i)
            if (!(m_ports[i] = FreeLoopbackPort())) return Fail("no free port");
        const CTestCertificates& certificates = CTestCertificates::Get();
        std::ostringstream conf;
        conf << "base_dir = " << m_root << "/run\n"
             << "state_dir = " << m_root << "/state\n"
             << "log_path = " << m_root << "/log\n"
             << "protocols = imap pop3\n"
             << "listen = 127.0.0.1\n"
             << (m_tls ? "ssl = yes\n" : "ssl = no\n")
             << "ssl_cert = <" << certificates.CertFile(certificate) << "\n"
             << "ssl_key = <" << certificates.KeyFile(certificate) << "\n"
             << "disable_plaintext_auth = no\n"
             << "auth_mechanisms = plain login cram-md5\n"
             << "auth_username_chars =\n" // domain\user names too
             << "first_valid_uid = 1\n"
             << "auth_verbose = yes\nauth_failure_delay = 0\n"
             << "auth_username_format = %u\n"
             << "mail_location = maildir:~/Maildir\n"
             << "pop3_uidl_format = %08Xu%08Xv\n"
             << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << m_root << "/users\n}\n"
             << "userdb {\n  driver = static\n  args = uid=" << m_uid << " gid=" << m_gid << " home=" << m_root
             << "/home/%u\n}\n";
        const char* names[ListenerCount] = {"pop3", "pop3s", "imap", "imaps"};
        for (const char* service : {"pop3-login", "imap-login"}) {
            conf << "service " << service << " {\n";
            const int first = service[0] == 'p' ? Pop3 : Imap;
            for (int i = first; i < first + 2; ++i)
                conf << "  inet_listener " << names[i] << " {\n    port = " << (m_tls || i == first ? m_ports[i] : 0)
                     << "\n" << (i == first + 1 && m_tls ? "    ssl = yes\n" : "") << "  }\n";
            if (geteuid() != 0) conf << "  chroot =\n";
            conf << "}\n";
        }
        if (geteuid() != 0) {
            const passwd* me = getpwuid(geteuid());
            const group* mine = getgrgid(getegid());
            if (!me || !mine) return Fail("the test user has no name");
            conf << "default_internal_user = " << me->pw_name << "\ndefault_login_user = " << me->pw_name
                 << "\ndefault_internal_group = " << mine->gr_name << "\nservice anvil {\n  chroot =\n}\n";
        }
        std::ofstream(m_root + "/dovecot.conf") << conf.str();

        const std::string config = m_root + "/dovecot.conf";
        m_pid = fork();
        if (m_pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            const int early = open((m_root + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null, 0);
            dup2(early >= 0 ? early : null, 1);
            dup2(early >= 0 ? early : null, 2);
            execl(kDovecot, "dovecot", "-F", "-c", config.c_str(), (char*)nullptr);
            _exit(127);
        }
        if (m_pid < 0) return Fail("cannot start dovecot");
        return WaitUntilReady();
    }

    static constexpr const char* kDovecot = "/usr/sbin/dovecot";

    bool Fail(const std::string& error)
    {
        m_error = error;
        return false;
    }

    bool ChooseOwner()
    {
        if (geteuid() != 0) {
            m_uid = geteuid();
            m_gid = getegid();
            return true;
        }
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) return Fail("no user nobody");
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        return true;
    }

    void OwnMail() const
    {
        if (geteuid() != 0) return;
        const std::string home = m_root + "/home";
        if (!std::filesystem::exists(home)) return;
        chown(home.c_str(), m_uid, m_gid);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            chown(entry.path().c_str(), m_uid, m_gid);
    }

    // Ready when the POP3 listener greets with "ready" (the authentication process is up).
    bool WaitUntilReady()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return Fail("dovecot ended: " + Log());
            }
            if (GreetsReady(m_ports[Pop3]) && GreetsReady(m_ports[Imap])) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // polling a process we cannot wait on
        }
        return Fail("dovecot did not get ready: " + Log());
    }

    static bool GreetsReady(uint16_t port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        std::string text;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            char buffer[512];
            for (;;) {
                pollfd entry = {fd, POLLIN, 0};
                if (poll(&entry, 1, 2000) <= 0) break;
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                text.append(buffer, size_t(n));
                if (text.find("ready") != std::string::npos || text.find("broken") != std::string::npos) break;
            }
        }
        close(fd);
        return text.find("ready") != std::string::npos;
    }

    std::string m_root, m_error;
    pid_t m_pid = -1;
    bool m_tls = true;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    uint16_t m_ports[ListenerCount] = {};
    int m_added = 0;
};
