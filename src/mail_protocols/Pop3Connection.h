#pragma once
// The POP3 client: USER/PASS or AUTH logins, STAT, UIDL keys, LIST sizes, DELE, QUIT. A plain
// connection upgrades to TLS by STLS when the server's CAPA offers it, before any password.
// Keys and sizes come from one UIDL and one LIST of the whole mailbox a session; a server that
// refuses those answers "UIDL n" and "LIST n" for each message.

#include <map>

#include "mail_protocols/IncomingConnection.h"

// A POP3 reply is positive when it begins with "+OK" in any case.
bool IsPositivePop3Reply(std::string_view reply);
// One line of a UIDL or LIST listing, "n value" (dot-stuffed or not): false for a line that
// holds no message number in bounds or no value of at most 256 printable characters.
bool ReadPop3ListingLine(std::string_view line, int& number, std::string& value);
// The reply to "UIDL asked", "+OK asked id": false unless it names the message asked for and an
// id of at most 256 printable characters.
bool ReadPop3UidReply(std::string_view reply, int asked, std::string& uid);

class CPOP3Connection : public CPOP3ConnectionBase
{
public:
    CPOP3Connection() : CPOP3ConnectionBase(POP3) {}

    bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override;
    bool Login(const std::string& user, const std::string& password) override;
    bool LoginSecure(const std::string& user, const std::string& password, const std::string& mechanism) override;
    std::unique_ptr<CInternetMessage> Retrieve(int n) override;
    std::unique_ptr<CInternetMessage> RetrieveTop(int n, unsigned lines) override;
    bool GetUID(int n, std::string& key) override;
    bool Quit() override;
    int GetSize(int n) override;
    bool Delete(int n) override;

    bool IsLoggedIn() const { return m_loggedIn; }

private:
    // Sends the command and reads one reply line; true when it is positive.
    bool Command(const std::string& text);
    bool UpgradeByStls();
    bool ReadStat();
    std::unique_ptr<CInternetMessage> ReadMessage(bool headersOnly, int n);
    // The whole-mailbox listing of command (its lines "n value"), read once a session.
    struct CListing {
        enum State { Untried, Read, Refused } state = Untried;
        std::map<int, std::string> values;
    };
    // False when the connection failed meanwhile; a refused listing is no failure.
    bool ReadListing(const char* command, CListing& listing);
    void ForgetListings();

    bool m_loggedIn = false;
    CListing m_uids;
    CListing m_sizes;
};
