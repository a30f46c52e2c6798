#pragma once
// What deliveries and e-mail filters share: the automatic-acknowledgment flag and the sound for
// new mail, each with its part of the record (from version 'X'), and the options their defaults
// come from.

#include <cstdint>
#include <string>

#include "platform/HostSlot.h"

class CArchive;

class CAutoConfirmDelivery
{
public:
    int32_t m_nAutoConfirm = 0; // send automatic acknowledgments on incoming mail
    void SerializeAutoConfirm(CArchive& ar, int version);
};

class CSoundConfirmation
{
public:
    std::string m_strSoundFile; // played for new mail
    int32_t m_nPlayed = 0;      // run time only
    void SerializeSound(CArchive& ar, int version);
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

// The open windows of deliveries and filters, answered by the folder's windows.
class IDeliveryHeaderWindows
{
public:
    virtual ~IDeliveryHeaderWindows() = default;
    // MAY: the item's open header shows its data again after a change made elsewhere. Default:
    // no windows, nothing to show.
    virtual void RefreshHeader(CElementData& item) { (void)item; }
};

struct CDeliveriesNewsHost {
    CHostSlot<IMailSorterOptions> options{"deliveries_news: mail options"};
    CHostSlot<IDeliveryHeaderWindows> headers{"deliveries_news: header windows"};
};

CDeliveriesNewsHost& DeliveriesNewsHost();

// The new-message action a new delivery or filter takes: 0 (show Todo) with the tray option on, else 2.
int DefaultNewMessageAction();

// Record helpers: 32-bit little-endian values.
int32_t ReadInt32(CArchive& ar);
void WriteInt32(CArchive& ar, int32_t value);

// The version letter a record is read in; a record read outside a data file is the current one.
int RecordReadVersion();
