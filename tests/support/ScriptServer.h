#pragma once
// A loopback server that accepts one connection and runs a script on it, on a thread of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CScriptServer
{
public:
    using Script = std::function<void(int fd)>;
    // Runs the script on each of the first sessions connections, one after the other.
    explicit CScriptServer(Script script, int sessions = 1)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 1);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, script, sessions] {
            for (int served = 0; !m_stop && served < sessions;) {
                pollfd entry = {m_listen, POLLIN, 0};
                if (poll(&entry, 1, 50) <= 0) continue;
                const int fd = accept(m_listen, nullptr, nullptr);
                if (fd < 0) continue;
                script(fd);
                close(fd);
                ++served;
            }
        });
    }
    ~CScriptServer()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        close(m_listen);
    }
    CScriptServer(const CScriptServer&) = delete;
    CScriptServer& operator=(const CScriptServer&) = delete;
    // Waits for the script to end on its connection.
    void Finish() { m_thread.join(); }
    uint16_t Port() const { return m_port; }

    static bool SendText(int fd, const std::string& text)
    {
        return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Everything the client sends until it closes its side.
    static std::string ReceiveAll(int fd)
    {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, size_t(n));
        return text;
    }
    // One line from the client, without CR LF; empty at the end of the stream.
    static std::string ReceiveLine(int fd)
    {
        std::string line;
        char c;
        while (recv(fd, &c, 1, 0) == 1) {
            if (c == '\n') break;
            if (c != '\r') line += c;
        }
        return line;
    }

private:
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A line server that greets, then answers each line the client sends by a function, and keeps the
// lines it received. An answer "<silent>" answers nothing from then on (the lines are still kept);
// an answer ending in "<close>" sends what comes before it and hangs up.
class CDialogueServer
{
public:
    using Answer = std::function<std::string(const std::string& line)>;
    CDialogueServer(std::string greeting, Answer answer)
        : m_server([this, greeting, answer](int fd) {
              CScriptServer::SendText(fd, greeting);
              bool silent = false;
              for (;;) {
                  const std::string line = CScriptServer::ReceiveLine(fd);
                  if (line.empty()) return;
                  {
                      std::lock_guard<std::mutex> hold(m_lock);
                      m_received.push_back(line);
                  }
                  std::string reply = silent ? std::string() : answer(line);
                  if (reply == "<silent>") silent = true;
                  if (silent) continue;
                  const size_t close = reply.rfind("<close>");
                  const bool hangUp = close != std::string::npos && close + 7 == reply.size();
                  if (hangUp) reply.erase(close);
                  CScriptServer::SendText(fd, reply);
                  if (hangUp) return;
              }
          })
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    void Finish() { m_server.Finish(); }
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_received;
    CScriptServer m_server;
};
