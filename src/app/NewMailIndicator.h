#pragma once
// The new-mail indicator: the messages that arrived and are not read yet, and the signs that
// show them (the notification-area icon "New Mail", the mail pane's image, the red envelope of
// the toolbar's Get Mail button), with the new-mail sound. Reading any one of them clears the
// signs for all.

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "elements/ElemData.h"

class CCollectionData;

// What shows the signs, answered by the main window.
class INewMailSigns
{
public:
    virtual ~INewMailSigns() = default;
    // MAY: shows (on) or clears the notification-area icon, the mail pane's image and its tip.
    // Default: nothing is shown.
    virtual void ShowNewMailSigns(bool /*on*/) {}
    // MAY: makes the item current in the main window. Default: nothing.
    virtual void MakeCurrent(CElementData& /*item*/) {}
};

// The new-mail sound, answered by the alarms' sound player.
class INewMailSound
{
public:
    virtual ~INewMailSound() = default;
    // MAY (user-interface thread): starts playing the sound, first as a desktop sound name, else
    // as a sound file; never a default sound in its place. Default: nothing plays.
    virtual void PlayEMailSound(const std::string& /*sound*/) {}
};

// What a topic that holds new mail is as a mail rule, answered by the Deliveries and filters.
class INewMailRules
{
public:
    enum class ERule { None, Filter, Delivery, MailingList };
    struct CRule {
        ERule rule = ERule::None;
        // The rule's option for new messages gives no alert.
        bool noAlert = false;
    };
    virtual ~INewMailRules() = default;
    // MAY: the topic as a rule. A mailing list is a Delivery the program made for a sender, whose
    // new messages follow "When all e-mail is received into new Deliveries". Default: no rule.
    virtual CRule GetNewMailRule(CCollectionData& /*topic*/) { return {}; }
};

// How a new message asks for the signs: at once, after the red-icon time-out, or not at all.
enum class ENewMailAlert { Now = 0, Delayed = 1, None = 2 };

// The class from the first Delivery or filter that holds the message, innermost first; mail in
// none of them follows ShowNewMailIconForOutgoingMail, as a new message outside them does.
ENewMailAlert GetNewMailAlertClass(CElementData& message);
// A topic whose mail brings neither signs nor sound: a Recycle Bin and what lies in one.
bool IsNewMailExcludedTopic(CCollectionData& topic);

// The Get Mail button and its two pictures in the toolbar strip.
constexpr std::uint32_t kGetMailCommand = 798;
constexpr int kGetMailPicture = 16;
constexpr int kNewMailPicture = 27;

class CNewMailIndicator
{
public:
    // Any thread: an arrived e-mail, listed once.
    void AddNewMail(CElementData* item);
    // Removes the item from the list (true when it was there); null empties the list.
    bool RemoveNewMail(CElementData* item);
    // An e-mail of the list was read (a topic: each of its children, deeply): the signs go.
    void MarkNewMailRead(CElementData* item);
    // Shows or clears the signs; clearing forgets the list.
    void ShowNewMailIndicator(bool on);
    // With ShowNewMailIconForIncomingMail on, shows the signs when a listed message asks for them
    // at once; a message that asks for them after the red-icon time-out starts the deadline.
    // Then, unless the deadline runs or PlayEMailSound is off, plays EMailSound once for the
    // messages that arrived since the last sound (also for mail that gives no signs), unless every
    // listed message lies in an excluded topic or a mailing list whose alert is off.
    void CheckNewMailAlert(std::time_t now = std::time(nullptr));
    // The idle check: CheckNewMailAlert, then, once the deadline has passed, the signs with the
    // sound.
    void CheckNewMailIdle(std::time_t now = std::time(nullptr));
    // The click on a sign: the newest listed message becomes current.
    void OpenNewMail();

    bool IsShown() const { return m_shown; }
    // 0, or when the signs are due for mail that waits for the red-icon time-out.
    std::time_t GetRedIconDeadline() const { return m_deadline; }
    std::vector<CElementData*> GetNewMessages() const;

private:
    bool IsListed(CElementData* item) const;
    void PlaySoundForArrivals();

    mutable std::mutex m_lock;
    std::vector<CElementRef> m_messages;
    // The addresses of the items listed, as they were listed.
    std::unordered_set<const CElementData*> m_addresses;
    // Messages reported as arrived and not yet sounded.
    int m_arrivals = 0;
    bool m_shown = false;
    std::time_t m_deadline = 0;
};
