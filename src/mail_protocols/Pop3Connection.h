#pragma once
// The POP3 client: USER/PASS or AUTH logins, STAT, UIDL keys, LIST sizes, DELE, QUIT. A plain
// connection upgrades to TLS by STLS when the server's CAPA offers it, before any password.
// Keys and sizes come from one UIDL and one LIST of the whole mailbox a session; a server that
// refuses those answers "UIDL n" and "LIST n" for each message. On a server whose CAPA names
// PIPELINING, planned messages are asked for with RETR ahead of the Retrieve calls.

#include <deque>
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
    // How far the RETR commands of a plan run ahead of the Retrieve calls: at most these many
    // messages and, by their listed sizes, these many bytes. A larger message is not sent ahead.
    static constexpr size_t kAheadMessages = 8;
    static constexpr long long kAheadBytes = 1 << 20;
    // With fewer free places than these in the window, no RETR goes out unless one is waited for.
    static constexpr size_t kAheadRefill = kAheadMessages / 2;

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
    // With a server that pipelines (asked by CAPA once a session): RETR commands of the planned
    // messages go out ahead, within the bounds above. Retrieve of a planned message (or RetrieveTop,
    // answered with the header of the whole message) waits only for its own response; a message
    // counts only once its end line and the status line of the response after it came. Any other
    // command first reads the responses ahead of it. Going past planned messages drops them.
    void PlanRetrieves(const std::vector<int>& numbers) override;

    bool IsLoggedIn() const { return m_loggedIn; }
    // The server's CAPA of this session named PIPELINING.
    bool Pipelines() const { return m_pipelining; }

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

    // One RETR sent ahead of its Retrieve call.
    struct CAheadRetr
    {
        int number = 0;
        long long size = 0; // as listed
        bool wanted = true; // false once the caller went past it: dropped once read
        enum State { Sent, Read, Final } state = Sent;
        bool whole = false;    // its end line came (a negative reply: never)
        bool continued = false; // lines came after its end line (a server that did not stuff a ".")
        std::string text;      // the response with its end line, as ReadFrom reads it
        std::string reply;     // its status line, or why it failed
    };
    bool AskPipelining();
    long long AheadSize(int n);
    // Sends the RETR commands of the next planned messages within the bounds, and always that of
    // message through (0: none).
    bool SendAhead(int through);
    // Finds message n among the RETR commands sent, or sends it when it is planned; the caller went
    // past the ones before it.
    bool GoAheadTo(int n);
    CAheadRetr* FindAhead(int n);
    // Reads responses until message n is final; null when the stream was lost meanwhile.
    CAheadRetr* AwaitAhead(int n);
    // Reads the next response not read yet; false when the stream is lost.
    bool ReadNextAhead();
    // Reads every response still on its way.
    bool DrainAhead();
    // The next status line: lines before it belong to the message read last, which is final then.
    bool ReadStatusLine(std::string& line);
    void Finalize(CAheadRetr& retr);
    void DropTaken();
    // Where the responses behind this point begin cannot be told: the connection closes, and only
    // the messages that are final stay to be taken. False.
    bool LoseAhead(const std::string& reason);
    void DropAhead();

    bool m_loggedIn = false;
    bool m_capaAsked = false;
    bool m_pipelining = false;
    std::deque<int> m_planned;      // planned messages not sent yet
    std::deque<CAheadRetr> m_ahead; // sent, in the order sent, until taken or dropped
    std::string m_lost;             // why the line was lost while messages came ahead
    CListing m_uids;
    CListing m_sizes;
};
