#pragma once
// An inn2 news server for one test: a private inn.conf (INNCONF) whose spool, history, overview
// (tradindexed), run and log folders are all in a scratch folder; newsgroups with generated
// articles, their history and overview built by makehistory before any reader starts; and one
// nnrpd daemon per listener on a free loopback port: open (200), read-only (201) or login only
// (ckpasswd with the test's user and password), each plain or TLS from the first byte (nnrpd -S
// with a test certificate). Posts are spooled (nnrpd -o), so no innd runs. Stopped and its folder
// removed when it goes. As root the files belong to "news", as nnrpd then runs as that user.
// Another user may not run innbind (setuid root, for the news group only), by which a daemon
// nnrpd of any other user binds its port: the fixture then listens itself and starts one nnrpd
// a connection on it, as inetd would.

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestCertificates.h"
#include "support/FreePort.h"

class CInnServer
{
public:
    enum Access { Open, ReadOnly, Login };
    struct Group
    {
        std::string name;
        uint32_t articles = 0;
        std::string description;
        bool posting = true; // false: the active file's flag is "n"
    };

    static bool Available() { return access(kNnrpd, X_OK) == 0 && access(kMakeHistory, X_OK) == 0; }

    // Set before Listen: the server listens on a port above 32767 (a client's port box must take it).
    bool highPorts = false;

    // Builds the spool and its databases. False with Error() set when inn2 cannot be made ready.
    bool Start(const std::vector<Group>& groups, std::string user = "kvuser", std::string password = "kv pass")
    {
        m_groups = groups;
        m_user = std::move(user);
        m_password = std::move(password);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvinnXXXXXX").string();
        if (!mkdtemp(pattern.data())) return Fail("no scratch folder");
        m_root = pattern;
        if (!ChooseOwner()) return false;
        for (const char* sub : {"etc", "db", "spool/articles", "spool/overview", "spool/incoming", "spool/outgoing",
                                "spool/archive", "run", "log", "tmp", "http"})
            std::filesystem::create_directories(m_root + "/" + sub);
        if (!WriteConfiguration()) return false;
        std::ostringstream active, descriptions;
        for (const Group& group : groups) {
            char line[64];
            std::snprintf(line, sizeof line, " %010u %010u %c\n", group.articles, 1u, group.posting ? 'y' : 'n');
            active << group.name << line;
            descriptions << group.name << '\t' << (group.description.empty() ? "No description" : group.description)
                         << '\n';
            if (group.articles) {
                const std::string folder = GroupFolder(group.name);
                std::filesystem::create_directories(folder);
                for (uint32_t n = 1; n <= group.articles; ++n)
                    std::ofstream(folder + "/" + std::to_string(n), std::ios::binary) << ArticleText(group.name, n);
            }
        }
        std::ofstream(m_root + "/db/active") << active.str();
        std::ofstream(m_root + "/db/newsgroups") << descriptions.str();
        std::ofstream(m_root + "/db/history").flush();
        OwnFiles();
        // One batch: makehistory fails when the count of articles is a multiple of its batch size.
        uint64_t total = 0;
        for (const Group& group : groups) total += group.articles;
        if (Run({kMakeHistory, "-O", "-l", std::to_string(total + 1)}) != 0) return Fail("makehistory failed: " + m_error);
        if (Run({kMakeDbz, "-i", "-o"}) != 0) return Fail("makedbz failed: " + m_error);
        OwnFiles();
        return true;
    }

    ~CInnServer() { Stop(); }

    void Stop()
    {
        for (const std::unique_ptr<CListener>& listener : m_listeners) {
            if (write(listener->wake[1], "x", 1) < 0) {} // the thread ends at once either way
            if (listener->thread.joinable()) listener->thread.join();
            for (int fd : {listener->fd, listener->wake[0], listener->wake[1]})
                if (fd >= 0) close(fd);
            for (pid_t pid : listener->readers) {
                kill(-pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        m_listeners.clear();
        for (pid_t pid : m_pids) {
            kill(-pid, SIGTERM); // the daemon and the readers it forked
            waitpid(pid, nullptr, 0);
        }
        m_pids.clear();
        if (!m_root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
            m_root.clear();
        }
    }

    // Starts one nnrpd serving the access, waits until it greets; its port, or 0 with Error() set.
    uint16_t Listen(Access access, bool tls = false)
    {
        // Another program may take the free port before nnrpd binds it: a few tries.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (const uint16_t port = ListenOnce(access, tls)) return port;
        return 0;
    }

    const std::string& Error() const { return m_error; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    const std::string& Root() const { return m_root; }

    // The articles that nnrpd spooled for posting (the files of the incoming folder), in no order.
    std::vector<std::string> SpooledPosts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root + "/spool/incoming"))
            if (entry.is_regular_file()) texts.push_back(ReadFile(entry.path().string()));
        return texts;
    }

    // What article number of the group holds, as the spool has it (LF line ends).
    static std::string MessageId(const std::string& group, uint32_t number)
    {
        return "<" + std::to_string(number) + "." + group + "@kvtest.example>";
    }
    static std::string Subject(const std::string& group, uint32_t number)
    {
        return "Article " + std::to_string(number) + " in " + group;
    }
    static std::string ArticleText(const std::string& group, uint32_t number)
    {
        std::ostringstream text;
        text << "Path: kvtest!not-for-mail\n"
             << "From: Poster " << number % 10 << " <poster" << number % 10 << "@kvtest.example>\n"
             << "Newsgroups: " << group << "\n"
             << "Subject: " << Subject(group, number) << "\n"
             << "Date: Tue, 4 Feb 2003 09:30:00 GMT\n"
             << "Message-ID: " << MessageId(group, number) << "\n"
             << "Xref: kvtest.localdomain " << group << ":" << number << "\n"
             << "Lines: 2\n\n"
             << "Body of article " << number << ".\n"
             << ".A line that starts with a dot\n";
        return text.str();
    }

private:
    // The fixture's own listeners (not root): the socket, the pipe that ends the thread, and the
    // readers started, which that thread adds to.
    struct CListener
    {
        int fd = -1;
        int wake[2] = {-1, -1};
        std::thread thread;
        std::mutex lock;
        std::vector<pid_t> readers;
    };

    uint16_t ListenOnce(Access access, bool tls)
    {
        // A port taken between the choice and nnrpd's bind ends it: another one is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const uint16_t port = highPorts ? FreeHighLoopbackPort() : FreeLoopbackPort();
            if (!port) return Fail("no free port"), 0;
            const char* readers[] = {"readers-open.conf", "readers-readonly.conf", "readers-login.conf"};
            if (geteuid() != 0) {
                const int result = ServeOwnListener(port, readers[access], tls);
                if (result > 0) return port;
                if (result < 0) return 0;
                continue; // the port was taken meanwhile
            }
            std::vector<std::string> arguments = {kNnrpd, "-D", "-f", "-o", "-n", "-b", "127.0.0.1",
                                                  "-p", std::to_string(port), "-c", readers[access]};
            if (tls) arguments.push_back("-S");
            const pid_t pid = Spawn(arguments, m_root + "/log/nnrpd-" + std::to_string(port) + ".out");
            if (pid < 0) return Fail("cannot start nnrpd"), 0;
            m_pids.push_back(pid);
            if (WaitUntilGreeting(pid, port, tls)) return port;
            if (m_error.find("Address already in use") == std::string::npos) return 0;
        }
        return 0;
    }

    // Listens on the port and starts nnrpd on each connection; 1 once it greets, 0 when the port
    // is taken, -1 with Error() set on another failure.
    int ServeOwnListener(uint16_t port, const char* readers, bool tls)
    {
        auto listener = std::make_unique<CListener>();
        listener->fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener->fd < 0 || pipe2(listener->wake, O_CLOEXEC) != 0) {
            for (int fd : {listener->fd, listener->wake[0], listener->wake[1]})
                if (fd >= 0) close(fd);
            return Fail("no listening socket"), -1;
        }
        const int on = 1;
        setsockopt(listener->fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        CListener& own = *listener;
        m_listeners.push_back(std::move(listener));
        if (bind(own.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(own.fd, 16) != 0)
            return errno == EADDRINUSE ? 0 : (Fail("cannot listen on port " + std::to_string(port)), -1);
        std::vector<std::string> arguments = {kNnrpd, "-o", "-n", "-c", readers};
        if (tls) arguments.push_back("-S");
        const std::string output = m_root + "/log/nnrpd-" + std::to_string(port) + ".out";
        own.thread = std::thread([this, &own, arguments, output] { Serve(own, arguments, output); });
        return WaitUntilGreeting(-1, port, tls) ? 1 : -1;
    }

    // The listener's thread: one nnrpd for each connection until the wake pipe is written.
    void Serve(CListener& listener, const std::vector<std::string>& arguments, const std::string& output) const
    {
        for (;;) {
            pollfd entries[2] = {{listener.fd, POLLIN, 0}, {listener.wake[0], POLLIN, 0}};
            if (poll(entries, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (entries[1].revents) return;
            if (!(entries[0].revents & POLLIN)) continue;
            const int client = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const pid_t pid = Spawn(arguments, output, client);
            close(client);
            std::lock_guard<std::mutex> hold(listener.lock);
            std::erase_if(listener.readers, [](pid_t reader) { return waitpid(reader, nullptr, WNOHANG) == reader; });
            if (pid > 0) listener.readers.push_back(pid);
        }
    }

    // A free port above 32767, above the range the kernel hands to outgoing connections when
    // there is room there; 0 when none is found.
    static uint16_t FreeHighLoopbackPort()
    {
        int firstEphemeral = 32768, lastEphemeral = 60999;
        std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral >> lastEphemeral;
        const int lowest = lastEphemeral < 65000 ? std::max(lastEphemeral + 1, 32768) : 32768;
        static thread_local std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<int> pick(lowest, 65535);
        for (int attempt = 0; attempt < 200; ++attempt)
            if (const auto port = static_cast<uint16_t>(pick(random)); LoopbackPortIsFree(port))
                return port;
        return 0;
    }

    static constexpr const char* kNnrpd = "/usr/lib/news/bin/nnrpd";
    static constexpr const char* kMakeHistory = "/usr/lib/news/bin/makehistory";
    static constexpr const char* kMakeDbz = "/usr/lib/news/bin/makedbz";

    bool Fail(const std::string& error)
    {
        m_error = error;
        return false;
    }

    std::string GroupFolder(const std::string& group) const
    {
        std::string path = m_root + "/spool/articles/";
        for (char c : group) path += c == '.' ? '/' : c;
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool ChooseOwner()
    {
        const passwd* owner = geteuid() == 0 ? getpwnam("news") : getpwuid(geteuid());
        if (!owner) return Fail("no user to run nnrpd as");
        const group* ownerGroup = getgrgid(owner->pw_gid);
        if (!ownerGroup) return Fail("the news user has no group");
        m_uid = owner->pw_uid;
        m_gid = owner->pw_gid;
        m_ownerName = owner->pw_name;
        m_groupName = ownerGroup->gr_name;
        return true;
    }

    void OwnFiles() const
    {
        chmod(m_root.c_str(), 0755);
        if (geteuid() != 0) return;
        chown(m_root.c_str(), m_uid, m_gid);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root))
            lchown(entry.path().c_str(), m_uid, m_gid);
    }

    bool WriteConfiguration()
    {
        const CTestCertificates& certificates = CTestCertificates::Get();
        const std::string etc = m_root + "/etc";
        std::filesystem::copy_file(certificates.CertFile(CTestCertificates::Localhost), etc + "/cert.pem");
        std::filesystem::copy_file(certificates.KeyFile(CTestCertificates::Localhost), etc + "/key.pem");
        chmod((etc + "/key.pem").c_str(), 0600);
        std::ostringstream conf;
        conf << "mta: \"/bin/true %s\"\n"
             << "organization: \"Korvane tests\"\n"
             << "ovmethod: tradindexed\nhismethod: hisv6\nenableoverview: true\n"
             << "pathhost: kvtest.localdomain\ndomain: localdomain\nserver: 127.0.0.1\n"
             << "wireformat: false\nstoreonxref: true\nnnrpdcheckart: true\n"
             // A busy test machine must not make nnrpd turn readers away ("400 load average").
             << "nnrpdloadlimit: 0\n"
             << "runasuser: " << m_ownerName << "\nrunasgroup: " << m_groupName << "\n"
             << "tlscertfile: " << etc << "/cert.pem\ntlskeyfile: " << etc << "/key.pem\n"
             << "pathnews: /usr/lib/news\npathbin: /usr/lib/news/bin\npathcontrol: /usr/lib/news/bin/control\n"
             << "pathfilter: /etc/news/filter\npathetc: " << etc << "\npathdb: " << m_root << "/db\n"
             << "pathspool: " << m_root << "/spool\npatharticles: " << m_root << "/spool/articles\n"
             << "pathoverview: " << m_root << "/spool/overview\npathincoming: " << m_root << "/spool/incoming\n"
             << "pathoutgoing: " << m_root << "/spool/outgoing\npatharchive: " << m_root << "/spool/archive\n"
             << "pathrun: " << m_root << "/run\npathlog: " << m_root << "/log\npathtmp: " << m_root << "/tmp\n"
             << "pathhttp: " << m_root << "/http\n";
        std::ofstream(etc + "/inn.conf") << conf.str();
        std::ofstream(etc + "/storage.conf") << "method tradspool {\n    newsgroups: *\n    class: 0\n}\n";
        auto anyone = [](const char* rights) {
            return std::string("auth \"anyone\" {\n    hosts: \"*\"\n    default: \"<anyone>\"\n}\n"
                               "access \"anyone\" {\n    users: \"<anyone>\"\n    newsgroups: \"*\"\n    access: ") +
                   rights + "\n}\n";
        };
        std::ofstream(etc + "/readers-open.conf") << anyone("RPA");
        std::ofstream(etc + "/readers-readonly.conf") << anyone("R");
        std::ofstream(etc + "/readers-login.conf")
            << "auth \"login\" {\n    hosts: \"*\"\n    auth: \"ckpasswd -f " << etc << "/nntp.passwd\"\n}\n"
            << "access \"login\" {\n    users: \"" << m_user << "\"\n    newsgroups: \"*\"\n    access: RPA\n}\n";
        const std::string hash = PasswordHash(m_password);
        if (hash.empty()) return Fail("openssl passwd failed");
        std::ofstream(etc + "/nntp.passwd") << m_user << ":" << hash << "\n";
        return true;
    }

    // A SHA-512 crypt hash, as ckpasswd checks it.
    std::string PasswordHash(const std::string& password) const
    {
        const std::string input = m_root + "/tmp/password";
        std::ofstream(input) << password << "\n";
        FILE* pipe = popen(("openssl passwd -6 -salt kvtestsalt -in '" + input + "'").c_str(), "r");
        if (!pipe) return {};
        char buffer[256] = {};
        const bool read = fgets(buffer, sizeof buffer, pipe) != nullptr;
        pclose(pipe);
        std::filesystem::remove(input);
        std::string hash = read ? buffer : "";
        while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
        return hash;
    }

    // connection: the reader's socket, its input and output (the output file takes its errors).
    pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output, int connection = -1) const
    {
        const std::string conf = "INNCONF=" + m_root + "/etc/inn.conf";
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            const int null = open("/dev/null", O_RDONLY);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | (connection < 0 ? O_TRUNC : O_APPEND), 0644);
            dup2(connection < 0 ? null : connection, 0);
            dup2(connection < 0 ? out : connection, 1);
            dup2(out, 2);
            putenv(const_cast<char*>(conf.c_str()));
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    // Runs a tool to its end; its exit status, its output in the log folder.
    int Run(const std::vector<std::string>& arguments)
    {
        const std::string output = m_root + "/log/" + std::filesystem::path(arguments[0]).filename().string() + ".out";
        const pid_t pid = Spawn(arguments, output);
        if (pid < 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            m_error = ReadFile(output);
            return -1;
        }
        return 0;
    }

    // Ready when the port takes a connection (TLS: the daemon listens; a plain one greets "20").
    // pid: the daemon, or -1 for the fixture's own listener.
    bool WaitUntilGreeting(pid_t pid, uint16_t port, bool tls)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                m_pids.pop_back();
                return Fail("nnrpd ended: " + ReadFile(m_root + "/log/nnrpd-" + std::to_string(port) + ".out"));
            }
            if (Greets(port, tls)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // polling a daemon we cannot wait on
        }
        return Fail("nnrpd did not get ready on port " + std::to_string(port));
    }

    static bool Greets(uint16_t port, bool tls)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bool greeted = false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            if (tls) {
                greeted = true;
            } else {
                char buffer[512];
                pollfd entry = {fd, POLLIN, 0};
                if (poll(&entry, 1, 2000) > 0) {
                    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                    greeted = n >= 2 && buffer[0] == '2' && buffer[1] == '0';
                }
            }
        }
        close(fd);
        return greeted;
    }

    std::vector<Group> m_groups;
    std::string m_user, m_password;
    std::string m_root;
    std::string m_error;
    std::string m_ownerName, m_groupName;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    std::vector<pid_t> m_pids;
    std::vector<std::unique_ptr<CListener>> m_listeners;
};
