#pragma once
// What deliveries and e-mail filters share: the automatic-acknowledgment flag and the sound for
// new mail, each with its part of the record (from version 'X'), and the options their defaults
// come from.

#include <atomic>
#include <cstdint>
#include <string>

#include "deliveries_news/NewsThreadEvents.h"
#include "platform/HostSlot.h"

class CArchive;

class CAutoConfirmDelivery
{
public:
    int32_t m_nAutoConfirm = 0; // send automatic acknowledgments on incoming mail
    void SerializeAutoConfirm(CArchive& ar, int version);
};

// The wave file that plays when mail arrives for the item. A copy takes the path only.
class CSoundConfirmation
{
public:
    CSoundConfirmation() = default;
    CSoundConfirmation(const CSoundConfirmation& other) : m_strSoundFile(other.m_strSoundFile) {}
    CSoundConfirmation& operator=(const CSoundConfirmation& other)
    {
        m_strSoundFile = other.m_strSoundFile;
        m_playedBy = 0;
        return *this;
    }
    virtual ~CSoundConfirmation() = default;

    std::string m_strSoundFile; // played for new mail; empty for none

    // Starts the file playing, once a thread: a receiving run that files many messages into the
    // item plays it once. Nothing without a file.
    void Play();
    // The "Open" dialog for wave files from the current path; true when a file was chosen (it is
    // then the path).
    bool ChooseFile();
    int32_t GetSoundArchiveSize() const;
    int32_t GetSoundMemorySize(bool withObject) const;
    void SerializeSound(CArchive& ar, int version);
    // The next Play from any thread plays again.
    void ForgetPlayer() { m_playedBy = 0; }

private:
    std::atomic<std::uint64_t> m_playedBy{0}; // the thread that played it last; 0 for none
};

// The sound of new mail and its file dialog, answered by the windows.
class IMailSounds
{
public:
    virtual ~IMailSounds() = default;
    // MAY (any thread): starts playing the wave file. Default: it is played on the user-interface
    // thread through the calendar's sound player.
    virtual void PlayWaveFile(const std::string& path);
    // MAY (user-interface thread): the file-open dialog "Open" with the wave-file filter, starting
    // at current; true with chosen set after OK. Default: cancelled (false).
    virtual bool ChooseWaveFile(const std::string& /*current*/, std::string& /*chosen*/) { return false; }
};

// The mail options the defaults of deliveries and filters follow, answered by the options' folder.
class IMailSorterOptions
{
public:
    virtual ~IMailSorterOptions() = default;
    // MAY: "Show the New Mail icon in tray for new messages". Default: on.
    virtual bool ShowNewMailIcon() { return true; }
    // MAY: the receiving page's answer to confirmation requests (0 always, 1 ask, 2 never). Default: 1.
    virtual int ConfirmRequestsAnswer() { return 1; }
    // MAY: "Process HTML messages as attachments". Default: off.
    virtual bool ProcessHtmlAsAttachments() { return false; }
};

class CElementData;
class CNewsgroupData;

// The open windows of deliveries and filters, answered by the folder's windows.
class IDeliveryHeaderWindows
{
public:
    virtual ~IDeliveryHeaderWindows() = default;
    // MAY: the item's open header shows its data again after a change made elsewhere. Default:
    // no windows, nothing to show.
    virtual void RefreshHeader(CElementData& item) { (void)item; }
};

// The newsgroup items, answered by their kind.
class INewsgroupItems
{
public:
    virtual ~INewsgroupItems() = default;
    // MAY: whether a newsgroup item of the account (its name) and the newsgroup exists, both
    // compared exactly. Default: no newsgroup items, none.
    virtual bool HasNewsgroupItem(const std::string& /*account*/, const std::string& /*newsgroup*/) { return false; }
};

// The account entries of the News | Get menu, answered by the news commands.
class INewsAccountsMenu
{
public:
    virtual ~INewsAccountsMenu() = default;
    // MAY (user-interface thread): the accounts changed; the menu shows them again. Default: no
    // menu to change.
    virtual void BuildAccountsMenu() {}
};

// Subscribing to a newsgroup a news URL names, answered by the newsgroup chooser.
class INewsSubscriptions
{
public:
    virtual ~INewsSubscriptions() = default;
    // MAY (user-interface thread): the subscription dialog for the account (its name, empty for
    // any) with the group as its find text; the new newsgroup item of that account and group, null
    // when cancelled or none was made. Default: no chooser, nothing is made.
    virtual CNewsgroupData* SubscribeFromUrl(const std::string& /*account*/, const std::string& /*group*/)
    {
        return nullptr;
    }
};

// The chooser of the account and newsgroups an article is posted to.
class INewsPostTo
{
public:
    virtual ~INewsPostTo() = default;
    // MAY (user-interface thread): "Choose Newsgroup(s) To Post To..." preset to the account and
    // the newsgroups; true on OK, both texts then hold the choice. Default: no chooser, nothing is
    // chosen (false).
    virtual bool ChooseNewsgroupsToPostTo(std::string& /*account*/, std::string& /*newsgroups*/) { return false; }
};

struct CDeliveriesNewsHost {
    CHostSlot<IMailSorterOptions> options{"deliveries_news: mail options"};
    CHostSlot<IMailSounds> sounds{"deliveries_news: mail sounds"};
    CHostSlot<IDeliveryHeaderWindows> headers{"deliveries_news: header windows"};
    CHostSlot<INewsThreadEvents> newsThread{"deliveries_news: news thread"};
    CHostSlot<INewsgroupItems> newsgroups{"deliveries_news: newsgroup items"};
    CHostSlot<INewsAccountsMenu> newsMenu{"deliveries_news: news accounts menu"};
    CHostSlot<INewsSubscriptions> subscriptions{"deliveries_news: news subscriptions"};
    CHostSlot<INewsPostTo> postTo{"deliveries_news: newsgroups to post to"};
};

CDeliveriesNewsHost& DeliveriesNewsHost();

// The new-message action a new delivery or filter takes: 0 (show Todo) with the tray option on, else 2.
int DefaultNewMessageAction();

// Record helpers: 32-bit little-endian values.
int32_t ReadInt32(CArchive& ar);
void WriteInt32(CArchive& ar, int32_t value);

// The version letter a record is read in; a record read outside a data file is the current one.
int RecordReadVersion();
