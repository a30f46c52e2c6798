/*
 * Serves canned pages from one background thread that accepts a connection, reads the request
 * head, answers and closes before it takes the next. A page that stalls therefore holds up all
 * later requests until its client hangs up. The test's thread and the server's share the page map
 * and the request list under one mutex. The constructor starts the thread and the destructor stops
 * it, with short polls in between so that a stop is noticed soon.
 */
#pragma once
// A small HTTP server on 127.0.0.1 with a free port, for tests: it answers the pages it was
// given (404 for others), GET with the body and HEAD with the headers only, and records every
// request as "METHOD path".

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoopbackHttpServer
{
public:
    struct Page {
        int status = 200;
        std::string body;
        // Setting it apart from the body lets a test announce more or fewer bytes than are sent.
        long long length = -1; // the Content-Length sent; -1 for the body's
        long long stallAfter = -1; // sends only so many bytes of the body, then waits for the hang-up
    };

    // If a socket call fails, no thread is started and Port() stays 0.
    CLoopbackHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port in address is 0, so the system picks a free one at bind, and getsockname writes
        // it back into the same struct.
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CLoopbackHttpServer()
    {
        // The flag must be set before the join, or Serve would never end. The listener is closed
        // only after it, when the thread can no longer use it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }

    int Port() const { return m_port; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void SetPage(const std::string& path, Page page)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages[path] = std::move(page);
    }
    // Returns a copy, since the server thread may add to the list at any time.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    void ClearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            // Wakes at least every 50 ms to look at m_stop; a bare accept could block for ever.
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection >= 0) {
                Answer(connection);
                close(connection);
            }
        }
    }
    void Answer(int connection)
    {
        std::string request;
        char buffer[2048];
        // The head may arrive in pieces, so it is collected up to the blank line. A client silent
        // for 2 seconds is dropped, and its request is not recorded.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd waiting{connection, POLLIN, 0};
            if (poll(&waiting, 1, 2000) <= 0)
                return;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t space = request.find(' ');
        const size_t end = request.find(' ', space + 1);
        const std::string method = request.substr(0, space);
        // For "GET /a HTTP/1.1" space is 3 and end is 6, so the path is the 2 characters from 4
        // on.
        const std::string path = request.substr(space + 1, end - space - 1);
        Page page{404, "<html><body>Not found</body></html>"};
        {
            // The page is copied and the lock released before sending, so a stalled answer does
            // not block SetPage or Requests. The request is recorded first, so a client that has
            // its answer finds it in the list.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(method + " " + path);
            if (auto found = m_pages.find(path); found != m_pages.end())
                page = found->second;
        }
        const long long length = page.length >= 0 ? page.length : static_cast<long long>(page.body.size());
        std::string answer = "HTTP/1.1 " + std::to_string(page.status) + " X\r\nContent-Type: text/html\r\n" +
                             "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
        // A stalled body of 1000 bytes with stallAfter 10 still announces 1000, so the client
        // keeps waiting for the rest. HEAD sends no body and does not stall.
        const bool stall = method != "HEAD" && page.stallAfter >= 0;
        if (method != "HEAD")
            answer += stall ? page.body.substr(0, static_cast<size_t>(page.stallAfter)) : page.body;
        for (size_t sent = 0; sent < answer.size();) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error instead of a SIGPIPE, which would end the test program.
            const ssize_t n = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
        while (stall && !m_stop) {
            pollfd waiting{connection, POLLIN, 0};
            // Data from the client is read and ignored; 0 or an error from recv means that it hung
            // up.
            if (poll(&waiting, 1, 50) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }

    int m_listener = -1;
    int m_port = 0;
    // Atomic because the destructor sets it while the server thread reads it without the mutex.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_requests;
};
