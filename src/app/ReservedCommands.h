#pragma once
// The service box for technical support: a command word typed into "Reserved command:" switches
// diagnostics, parks or restores the settings file, or asks for safe mode at the next start.

#include <string>

class CApp;

// What the words act on besides the diagnostic switches.
class IReservedCommandHost
{
public:
    virtual ~IReservedCommandHost() = default;
    // A Yes/No question before a word that changes or discards the user's tree.
    virtual bool Confirm(const std::string& question) = 0;
    virtual void SetIncubator(bool on) = 0;
    // Ends the program at once without saving.
    virtual void Abort() = 0;
    virtual void ShowInformation(const std::string& text) = 0;
};

class CReservedCommands
{
public:
    CReservedCommands(CApp& app, IReservedCommandHost& host) : m_app(app), m_host(host) {}

    // Carries out text (upper-cased first) and keeps it as the last command; false when no word
    // matched or the user declined.
    bool Run(const std::string& text);
    // The last command again; nothing before the first.
    bool RunLast();
    const std::string& GetLast() const { return m_last; }

private:
    bool Carry(const std::string& word);

    CApp& m_app;
    IReservedCommandHost& m_host;
    std::string m_last;
};
