#pragma once
// A TCP port on 127.0.0.1 that nothing listens on now (0 when none is found), for a server that a
// test starts. It is drawn at random below the range the kernel hands to outgoing connections, so
// a client socket of a test running beside this one cannot take it before the server binds it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

inline bool LoopbackPortIsFree(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

inline uint16_t FreeLoopbackPort()
{
    int firstEphemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral;
    constexpr int kLowest = 10000;
    if (firstEphemeral - kLowest >= 1000) {
        static thread_local std::mt19937 random{std::random_device{}()};
        std::uniform_int_distribution<int> pick(kLowest, firstEphemeral - 1);
        for (int attempt = 0; attempt < 200; ++attempt)
            if (const auto port = static_cast<uint16_t>(pick(random)); LoopbackPortIsFree(port))
                return port;
    }
    // The kernel's own choice.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}
