#pragma once
// The IMAP4 client behind the incoming-mail interface: LOGIN with literals or AUTHENTICATE,
// SELECT "INBOX" with one FETCH of all sizes and UIDs, FETCH of headers and whole messages as
// literals (planned ones fetched ahead), STORE \Deleted, CLOSE and LOGOUT. A plain connection
// upgrades by STARTTLS when the server offers it, before any password.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mail_protocols/IncomingConnection.h"

// The meaning of a response text behind "* " or behind the tag and a blank.
enum IMAP_RESPONSE {
    IMAP_OTHER = 0,
    IMAP_OK = 1,
    IMAP_NO = 2,
    IMAP_BAD = 3,
    IMAP_BYE = 4,
    IMAP_PREAUTH = 5,
    IMAP_CAPABILITY = 6,
    IMAP_EXISTS = 7,
    IMAP_RECENT = 8,
    IMAP_FETCH = 9,
    IMAP_OK_UIDVALIDITY = 10,
};
int ClassifyIMAPResponse(std::string_view text);

// The tag of the command with counter value c: A000..ZFFF, then a letter and four hex digits.
std::string MakeIMAPTag(uint32_t counter);

struct CIMAPMessageData
{
    int size = -1;
    std::string uid;
    std::string header;
    std::string body;
    bool hasBody = false;
};

class CIMAPConnection : public CPOP3ConnectionBase
{
public:
    // The largest literal accepted from a server (a header or a whole message).
    static constexpr long long kMaxLiteralBytes = 256ll << 20; // as a whole message
    // The most messages one mailbox may report.
    static constexpr long long kMaxMessages = 1 << 24;
    // How far the fetches of a plan run ahead of the Retrieve calls: at most these many messages
    // and, by their reported sizes, these many bytes (a larger message goes alone).
    static constexpr size_t kAheadMessages = 64;
    static constexpr long long kAheadBytes = 2 << 20;

    CIMAPConnection() : CPOP3ConnectionBase(IMAP) {}

    bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override;
    bool Login(const std::string& user, const std::string& password) override;
    bool LoginSecure(const std::string& user, const std::string& password, const std::string& mechanism) override;
    std::unique_ptr<CInternetMessage> Retrieve(int n) override;
    std::unique_ptr<CInternetMessage> RetrieveTop(int n, unsigned lines) override;
    bool GetUID(int n, std::string& key) override;
    // Fetches the planned messages ahead of the calls, several to a FETCH command within the bounds
    // above, starting at the first call for one of them: Retrieve of a planned message (or
    // RetrieveTop, which then answers with the header of the whole message) waits only for its
    // own. Going past planned messages drops them.
    void PlanRetrieves(const std::vector<int>& numbers) override;
    bool Quit() override;
    int GetSize(int n) override;
    bool Delete(int n) override;

    enum class Response { Untagged, Tagged, Neither };
    struct ResponseCode
    {
        Response kind = Response::Neither;
        int code = IMAP_OTHER;
    };
    // About the length of the FETCH response of one message without its literals.
    static constexpr uint64_t kFetchLineBytes = 128;

    // Reads one response line into the reply line; tag empty: untagged ones only.
    ResponseCode ReadResponse(const std::string& tag, bool byeAllowed);
    bool Capability();
    // The last CAPABILITY response names this capability (letter case ignored).
    bool HasCapability(std::string_view name) const;
    bool Select(const std::string& mailbox);
    bool CloseMailbox();
    // One untagged FETCH line (and the literals it announces) into its message's record.
    bool ParseFetch(const std::string& line);

    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsSelected() const { return m_selected; }
    bool IsIMAP4() const { return m_imap4; }
    const std::string& GetCapabilities() const { return m_capabilities; }
    const std::string& GetUidValidity() const { return m_uidValidity; }
    const std::string& GetLastTag() const { return m_tag; }
    const CIMAPMessageData* GetMessageData(int n) const;

protected:
    // Issues the next tag and sends it with the command.
    bool SendTagged(const std::string& command);
    // Reads responses for the last tag: untagged ones go to the handler (false fails the
    // command), those of fetches ahead to their records; an untagged BAD or a line of neither
    // kind fails it.
    bool ReplyLoop(bool (CIMAPConnection::*untagged)(int code) = nullptr, bool byeAllowed = false);
    // The body or header of message n, fetched by the item name.
    bool FetchItem(int n, const char* item);
    CIMAPMessageData* Record(int n);

private:
    bool OnSelectResponse(int code);
    bool OnCapabilityResponse(int code);
    bool OnFetchResponse(int code);
    bool UpgradeByStartTls();
    // countFor: the message whose whole text the literal is (its bytes count as they come), or 0.
    bool ReadLiteral(std::string_view& rest, std::string& into, int countFor);
    bool ParseFetchLine(const std::string& line);
    bool Continuation();

    // One FETCH of planned messages that went out ahead of their Retrieve calls.
    struct CAheadFetch
    {
        std::string tag;
        std::vector<int> numbers; // its messages not taken yet
        std::vector<bool> wanted; // false once the caller went past the message: dropped on arrival
        bool done = false;
        std::string completion; // its tagged line
    };
    long long AheadSize(int n) const;
    // Sends one FETCH of the next planned messages when half the bounds are free, and always when
    // message through is to go.
    bool SendAhead(int through);
    // Sends the fetch of message n when n is still in the plan; false when n is neither sent nor
    // planned. The caller went past those before it: sent ones are no longer wanted, planned
    // ones are dropped.
    bool GoAheadTo(int n);
    bool FindAhead(int n, size_t& command, size_t& at) const;
    // Forgets the messages no longer wanted that came or will not come, and finished commands.
    void PurgeAhead();
    // Reads responses until message n came or its command completed.
    bool AwaitAhead(int n);
    // The whole text (take) or the header of message n once its fetch ahead completed; a taken or
    // failed one leaves the list. False with its completion in the reply line when it brought none.
    bool AheadText(int n, bool take, std::string& text);
    void ForgetBody(int n);
    // An untagged response or a line that is not the awaited completion; false fails the wait.
    bool OnOtherResponse(const ResponseCode& response, bool (CIMAPConnection::*untagged)(int code));
    // The tagged line in the reply line completes a fetch ahead.
    bool TakeAheadCompletion();
    // A response that cannot be placed while fetches are ahead: the stream is lost, so the
    // connection closes. False.
    bool LoseAhead();
    void DropAhead();

    uint32_t m_tagCounter = 0;
    std::string m_tag;
    bool m_loggedIn = false;
    bool m_selected = false;
    std::string m_capabilities;
    bool m_imap4 = false;
    // The records of the messages the server told of, made as its responses arrive (a count
    // reported by EXISTS allocates nothing).
    std::map<int, CIMAPMessageData> m_messages;
    std::deque<int> m_planned;            // planned messages not sent yet
    std::vector<CAheadFetch> m_ahead;     // sent, in the order sent, until their messages are taken
    std::string m_uidValidity;
    int m_existsCount = 0;
    bool m_literalFailed = false; // the last ParseFetch failed in a literal, the reason in the reply line
};
