#pragma once
// The new-mail indicator: the messages that arrived and are not read yet, and the signs that
// show them (the notification-area icon "New Mail", the mail pane's image, the red envelope of
// the toolbar's Get Mail button), with the new-mail sound. Reading any one of them clears the
// signs for all.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "elements/ElemData.h"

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
    // Shows the signs when a listed message is still unread and the setting
    // ShowNewMailIconForIncomingMail is on; then, with PlayEMailSound on, plays EMailSound once
    // for the messages that arrived since the last check (also for mail filed as read).
    void CheckNewMailAlert();
    // The click on a sign: the newest listed message becomes current.
    void OpenNewMail();

    bool IsShown() const { return m_shown; }
    std::vector<CElementData*> GetNewMessages() const;

private:
    bool IsListed(CElementData* item) const;

    mutable std::mutex m_lock;
    std::vector<CElementRef> m_messages;
    // The addresses of the items listed, as they were listed.
    std::unordered_set<const CElementData*> m_addresses;
    // Messages reported as arrived and not yet sounded.
    int m_arrivals = 0;
    bool m_shown = false;
};
