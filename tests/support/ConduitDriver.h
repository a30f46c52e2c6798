#pragma once
// A handheld conduit played by the tests: it writes the conduit's 276-byte request records to the
// program's instance socket and reads the 32-bit replies. It builds the frame and the record byte
// by byte, using nothing of the program's own channel or dispatcher code.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

class CConduitDriver
{
public:
    static constexpr std::size_t kRecordSize = 276;

    // folder: the instance folder where the program listens (its "instance-*.sock").
    explicit CConduitDriver(std::string folder) : m_folder(std::move(folder)) {}

    // The record: the text zero-terminated in 260 bytes, then command, reserved word, extended
    // version and extended sub-command, little-endian.
    static std::string Record(std::uint32_t command, const std::string& text, std::uint32_t extendedVersion = 0,
                              std::uint32_t extendedCommand = 0)
    {
        std::string record(kRecordSize, '\0');
        std::memcpy(record.data(), text.data(), std::min<std::size_t>(text.size(), 259));
        Put(record, 260, command);
        Put(record, 268, extendedVersion);
        Put(record, 272, extendedCommand);
        return record;
    }

    // Connects and writes one request; the connection is kept for Reply. False when no program
    // listens.
    bool Start(std::uint32_t command, const std::string& text, std::uint32_t extendedCommand = 0,
               std::uint32_t extendedVersion = 0)
    {
        Close();
        const std::string path = FindSocket();
        if (path.empty())
            return false;
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_fd < 0 || path.size() >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.c_str(), path.size());
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        std::string frame = "KVIR";
        frame.resize(12);
        Put(frame, 4, 1);  // the conduit's request kind
        Put(frame, 8, std::uint32_t(kRecordSize));
        frame += Record(command, text, extendedVersion, extendedCommand);
        return send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
    }

    // The reply of the started request, waiting at most timeoutMs; false when none came.
    bool Reply(std::uint32_t& reply, int timeoutMs)
    {
        unsigned char bytes[4];
        std::size_t got = 0;
        while (m_fd >= 0 && got < sizeof bytes) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0)
                break;
            const ssize_t n = recv(m_fd, bytes + got, sizeof bytes - got, 0);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        Close();
        if (got != sizeof bytes)
            return false;
        reply = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                std::uint32_t(bytes[3]) << 24;
        return true;
    }

    // One request and its reply; 0 when none came (0 is never a reply).
    std::uint32_t Send(std::uint32_t command, const std::string& text, int timeoutMs = 30000,
                       std::uint32_t extendedCommand = 0, std::uint32_t extendedVersion = 0)
    {
        std::uint32_t reply = 0;
        return Start(command, text, extendedCommand, extendedVersion) && Reply(reply, timeoutMs) ? reply : 0;
    }

    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    ~CConduitDriver() { Close(); }

private:
    static void Put(std::string& bytes, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
    }
    std::string FindSocket() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_socket(error) && name.rfind("instance-", 0) == 0)
                return entry.path().string();
        }
        return std::string();
    }

    std::string m_folder;
    int m_fd = -1;
};
