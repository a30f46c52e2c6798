#pragma once
// The local mail file: a data file in a shared folder (setting EMailStack) into which other users
// put e-mail items. The housekeeping timer checks it; its e-mails are taken into the InBox,
// journalled first, and the emptied file is saved.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class CCollectionData;

class CLocalMail
{
public:
    using Clock = std::function<std::time_t()>;

    // The seconds between checks: freqMinutes minutes, and at least 100 times a last load that
    // took more than 10 seconds.
    static std::time_t CheckInterval(int freqMinutes, int lastLoadSeconds);

    // Whether mail waits in the local mail file; loads it only when its interval has passed and
    // its modification time changed. Every third failure in a row shows a warning. First it asks
    // for an automatic receive when an account's automatic check is due.
    bool CheckLocalMail();
    // The idle work: starts the automatic receive asked for when no send or receive runs; true
    // when it started one.
    bool StartRequestedReceive();
    bool IsAutoReceiveRequested() const { return m_autoReceiveRequested; }
    // The command "Get Local Mail": the count ReceiveLocalMail answered, or 0 when the file is
    // open in this program (which is then said).
    int OnGetLocalMail();
    // Takes the e-mails of the file into destination (null: the InBox), last first, each given an
    // identity of its own and journalled; other kinds of items stay in the file. A failed save of
    // the emptied file takes nothing. Answers the number of items the file held, or -1 when it
    // could not be loaded.
    int ReceiveLocalMail(CCollectionData* destination, bool quiet);

    bool IsWaiting() const { return m_waiting; }
    void ClearState();

    // Tests give the checks their own clock.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    std::time_t GetLastCheck() const { return m_lastCheck; }
    int GetLastLoadSeconds() const { return m_lastLoadSeconds; }
    int GetCheckFailures() const { return m_checkFailures; }
    int GetReceiveFailures() const { return m_receiveFailures; }

private:
    std::time_t Now() const { return m_clock ? m_clock() : std::time(nullptr); }
    void WarnNotAccessible(int32_t code, bool popup, bool log);

    Clock m_clock;
    std::time_t m_lastSeenModified = 0;
    std::time_t m_lastCheck = 0;
    int m_lastLoadSeconds = 0;
    int m_checkFailures = 0;
    int m_receiveFailures = 0;
    bool m_waiting = false;
    bool m_checking = false;
    bool m_checkingAccounts = false;
    bool m_autoReceiveRequested = false;
};

CLocalMail& LocalMail();

// The identity a taken local e-mail gets: a random key, no host and no user.
std::string MakeLocalMailIdentity();
