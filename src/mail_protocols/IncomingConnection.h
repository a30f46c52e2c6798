#pragma once
// The one interface through which the receive engine uses an incoming-mail server (POP3 or IMAP):
// connect, log in, count the waiting messages, key each one stably, fetch its header or the whole
// message, delete it, quit. A message key is the server's id of the message, "|", host:port, "|",
// the user.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mail_protocols/MailConnection.h"

class CPOP3ConnectionBase : public CTCPConnection
{
public:
    explicit CPOP3ConnectionBase(int kind) : CTCPConnection(kind) {}

    // Records the server key ("host:port"), then connects.
    bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override;
    virtual int GetMessageCount() { return m_messageCount; }
    virtual int GetTotalSize() { return m_totalSize; }
    virtual bool Login(const std::string& user, const std::string& password);
    virtual bool LoginSecure(const std::string& user, const std::string& password, const std::string& mechanism);
    virtual bool GetUID(int n, std::string& key);
    virtual bool Quit() { return false; }
    // The size of message n in bytes; -1 when it is not known.
    virtual int GetSize(int n) = 0;
    virtual bool Delete(int n) = 0;

    const std::string& GetServerKey() const { return m_serverKey; }
    const std::string& GetUser() const { return m_user; }
    // Why the last step failed: the connection's reason, else the server's last line.
    std::string GetFailure() const;

    // The key of a message whose server id is uid.
    std::string MakeKey(std::string_view uid) const;

protected:
    // Lets the closing exchange reach the server after an abort cancelled the last call; each of
    // its calls then waits 2 s at most.
    void PrepareGoodbye();

    std::string m_serverKey;
    std::string m_user;
    int m_messageCount = 0;
    int m_totalSize = 0;
};

// 0: POP3, 3: IMAP; null for any other protocol code.
std::unique_ptr<CPOP3ConnectionBase> CreateIncomingConnection(int protocol);

// A domain\user (or domain/user) name split at the first backslash, else the first slash.
struct CDomainUser
{
    std::string domain;
    std::string user;
};
CDomainUser SplitDomainUser(const std::string& name);

// Reads a decimal number in [low, high] at the start of text (after blanks); moves text behind it.
bool TakeBoundedNumber(std::string_view& text, long long low, long long high, long long& value);
