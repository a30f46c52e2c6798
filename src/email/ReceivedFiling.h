#pragma once
// Filing a received message: the e-mail item made from it, its copy in the received-mail backup
// file, its place (the filters and deliveries, else the InBox, also one whose data file is not
// loaded) and the answer to its receipt request.

#include <atomic>
#include <cstdint>
#include <string>

#include "datafiles/FileSaving.h"
#include "elements/ElemData.h"

class CEMailData;
class CInternetMessagePart;
class IReceivedMailStore;


// The received-mail backup file ("_" + the root file's title + "_EMails.kvb" in the data
// folder), made as an empty data file when missing, under the open-file list's lock; empty when
// it cannot be had or that lock stays held by another thread for 1,000 ms.
std::string OpenReceivedMailBackup();

// The store the receive thread files through, installed by the folder's model entry.
IReceivedMailStore& GetReceivedMailStore();

// What a receipt request carries to the user-interface thread.
struct CReceiptRequest
{
    std::string receiptTo; // the address the confirmation goes to
    std::string sender;    // "From"
    std::string subject;
    std::string toField;   // the item's "To" text: it chooses the sending account
    // The message's own sender addresses (From, Reply-To) and whether it is list, bulk or
    // automatic mail, which never gets a confirmation.
    std::string fromAddress;
    std::string replyToAddress;
    bool automaticOrList = false;
    CElementRef item;
    CElementRef target; // the delivery or e-mail filter that took the item, or null
};

// The request of the message's "Return-Receipt-To" header; false when it asks for none.
bool ReadReceiptRequest(const CInternetMessagePart& message, CReceiptRequest& request);
// Answers the message's receipt request: at once on the user-interface thread, else posted to it.
void HandleReceiptRequest(const CInternetMessagePart& message, CEMailData* item, CElementData* target);
// Decides by the rule, asks when the rule says so, and queues the confirmation (user-interface
// thread). reading asks for a reading confirmation instead of a delivery confirmation. True when
// a confirmation was queued.
bool AskDeliveryConfirmation(const CReceiptRequest& request, bool reading);
