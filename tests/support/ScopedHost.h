#pragma once
// Installs a host for a scope and puts the one it replaced back at the end.

template <class Host, Host* (*Install)(Host*)>
class CScopedHost
{
public:
    explicit CScopedHost(Host* host) : m_previous(Install(host)) {}
    ~CScopedHost() { Install(m_previous); }
    CScopedHost(const CScopedHost&) = delete;
    CScopedHost& operator=(const CScopedHost&) = delete;

private:
    Host* m_previous;
};
