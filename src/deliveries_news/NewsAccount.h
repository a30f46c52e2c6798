#pragma once
// One news account: an NNTP server with the user's identity and logon there. The settings file
// holds it in a section "NewsAccount" followed by its number; the password is never there but in
// the password store of the mail accounts (the desktop keyring, else the program's own store).

#include <cstdint>
#include <string>

class CSettingsIniFile;
class CNewsgroupsArray;

class CNewsAccount
{
public:
    CNewsAccount() = default;
    CNewsAccount(const CNewsAccount& other);
    CNewsAccount& operator=(const CNewsAccount& other) = delete;
    virtual ~CNewsAccount();

    // Every field, the source index and the last check included.
    void CopyFrom(const CNewsAccount& other);

    // Reads or writes the account's keys in the selected section. False at once when the name is
    // empty after its key. otherInstance: another copy runs on the data folder; reading then
    // turns Autocheck off.
    bool Exchange(CSettingsIniFile& file, bool otherInstance);

    // now: seconds since 1970 (0: the clock). May set the last check (the first check of an
    // account that checks every CheckFreq minutes comes about ten seconds after the first call).
    bool IsAutoCheckDue(std::int64_t now = 0);

    // The account's newsgroup list file in the data folder.
    std::string GetNewsgroupsListPath() const;
    // False when NNTPServer is empty; otherwise whether the list file exists.
    bool HasNewsgroupsListFile() const;
    // Replaces the list with the file's entries (the subscribed flags set from the newsgroup
    // items); false, with a message shown, on a file or record error: the entries before it stay.
    bool ReadNewsgroupsListFile(CNewsgroupsArray& list) const;
    // Writes the whole list (setting the subscribed flags found); false, with a message shown,
    // when the file could not be written: the file that was there stays.
    bool WriteNewsgroupsListFile(CNewsgroupsArray& list) const;

    std::string m_strAccountName;
    std::string m_strUserName;
    std::string m_strEMailAddress;
    std::string m_strReplyAddress;
    std::string m_strConnection;
    int m_nRASConnection = 0;
    int m_nWait4DialUpConnection = 0;
    std::string m_strNNTPServer;
    int m_nNNTPLogon = 0;
    std::string m_strNNTPUser;
    std::string m_strNNTPPass;  // in clear in memory only; wiped by the destructor
    int m_nRemPass = 1;
    int m_nUseSPA = 0;
    int m_nIncludeInAll = 1;
    int m_nAutocheck = 0;
    int m_nCheckFreq = 30;
    std::uint16_t m_nPort = 119;
    std::uint32_t m_nTimeout = 30000;
    int m_nDefault = 0;
    int m_nNNTPUseSSL = 0;  // TLS from the connect (implicit TLS)

    int m_nSourceIndex = -1;      // not stored: index in the options this account was copied from
    std::int64_t m_lastCheck = 0; // not stored: seconds since 1970 of the last fetch, 0 never
};

// The list file of a server: the data folder, the server name with every byte but ASCII letters,
// digits, "-", "_" and a "." that does not lead written as %XX, then ".gps". So no server name
// reaches outside the data folder, and two names never share a file.
std::string GetNewsgroupsListPath(const std::string& server);
// The file name part of it.
std::string NewsgroupsListFileName(const std::string& server);
