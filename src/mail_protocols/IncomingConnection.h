#pragma once
// The one interface through which the receive engine uses an incoming-mail server (POP3 or IMAP):
// connect, log in, count the waiting messages, key each one stably, fetch its header or the whole
// message, delete it, quit. A message key is the server's id of the message, "|", host:port, "|",
// the user.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NetProtocol.h"
#include "mail_protocols/MailConnection.h"

class CInternetMessage;

// Told of the bytes of whole messages as they come off the line (the connection's thread), by
// message number: with messages fetched ahead they may come before the caller asks for them.
class IMessageArrival
{
public:
    virtual ~IMessageArrival() = default;
    virtual void MessageBytes(int n, size_t count) = 0;
};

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
    // The whole message n, or its header only; null on a failure. The caller owns it.
    virtual std::unique_ptr<CInternetMessage> Retrieve(int n) = 0;
    virtual std::unique_ptr<CInternetMessage> RetrieveTop(int n, unsigned lines) = 0;
    // The messages the caller will retrieve whole next, in this order; a protocol that can fetch
    // ahead of the calls does. By default nothing: each Retrieve fetches its own message.
    virtual void PlanRetrieves(const std::vector<int>& /*numbers*/) {}
    // The size of message n in bytes; -1 when it is not known.
    virtual int GetSize(int n) = 0;
    virtual bool Delete(int n) = 0;

    // Null: nobody is told.
    void SetArrival(IMessageArrival* arrival) { m_arrival = arrival; }

    const std::string& GetServerKey() const { return m_serverKey; }
    const std::string& GetUser() const { return m_user; }
    // Why the last step failed: the connection's reason, else the server's last line.
    std::string GetFailure() const;

    // The key of a message whose server id is uid.
    std::string MakeKey(std::string_view uid) const;

protected:
    // Picks the mechanism of a secure login: the account's when the server offers it (or did not
    // say what it offers), else the first offered that the security library has; CRAM-MD5, which
    // this code answers itself, when the server offers it and nothing better. Empty: none fits.
    static std::string ChooseSecureMechanism(const std::vector<std::string>& offered, bool offerKnown,
                                             const std::string& wanted);
    static constexpr const char* kCramMd5 = "CRAM-MD5";
    // The secure exchange once "AUTH mechanism" (or AUTHENTICATE) is sent: the server's go-ahead
    // (for CRAM-MD5 its challenge), then tokens as base64 lines, the server's on "+ " lines. The
    // caller reads the final reply.
    bool RunSecureExchange(const std::string& mechanism, const char* service, const std::string& accountUser,
                           const std::string& password);

    // Lets the closing exchange reach the server after an abort cancelled the last call: all its
    // commands together then wait 2 s at most. GoodbyeStep before each command of it gives the
    // command what is left of the 2 s; false when nothing is.
    void PrepareGoodbye();
    bool GoodbyeStep();

    void CountArrived(int n, size_t count)
    {
        if (m_arrival && count) m_arrival->MessageBytes(n, count);
    }

    std::string m_serverKey;
    std::string m_user;
    int m_messageCount = 0;
    int m_totalSize = 0;

private:
    std::chrono::steady_clock::time_point m_goodbyeUntil{};
    IMessageArrival* m_arrival = nullptr;
};

// 0: POP3, 3: IMAP; null for any other protocol code.
std::unique_ptr<CPOP3ConnectionBase> CreateIncomingConnection(int protocol);

// Reads a decimal number in [low, high] at the start of text (after blanks); moves text behind it.
bool TakeBoundedNumber(std::string_view& text, long long low, long long high, long long& value);

// What an incoming connection needs to open and log in.
struct CIncomingEndpoint
{
    std::string host;
    uint16_t port = 110;
    uint32_t timeoutMs = 60000;
    bool ssl = false;
    std::string user;
    std::string password;
    bool secureLogin = false;      // LoginSecure with the mechanism below, else Login
    std::string mechanism = "NTLM";
};

// The incoming protocols as steps: connect, login, done (QUIT or CLOSE and LOGOUT), disconnect,
// and the steps of one receive over the messages 1 to count.
struct CIncomingMailOps : CProtocolOps<CIncomingEndpoint>
{
    CMust<CProtocolReply(int& count, int& totalSize)> list{this, "list"};
    CMust<CProtocolReply(int n, std::string& key)> key{this, "key"};
    CMust<CProtocolReply(int n, int& size)> size{this, "size"};
    CMust<CProtocolReply(int n, bool headersOnly, std::unique_ptr<CInternetMessage>& message)> retrieve{this,
                                                                                                      "retrieve"};
    CMust<CProtocolReply(int n)> remove{this, "remove"};
};

// Answers every slot with the operations of the connection, which outlives the operations.
void FillIncomingOps(CPOP3ConnectionBase& connection, CIncomingMailOps& ops);
