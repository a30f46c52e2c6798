#pragma once
// The automatic acknowledgment a delivery or an e-mail filter sends for the mail filed into it.

#include <string>

class CCollectionData;
class CEMailData;
class CInternetMessage;

// The text of the acknowledgment; empty when there is no subject.
std::string BuildAcknowledgmentText(const std::string& subject, const std::string& time);

// When target acknowledges its mail: queues "Your message ... was received." to the sender of
// mail, unless the sender is one no automatic answer goes to. message may be null (the e-mail's
// raw header is read then). True when an acknowledgment was queued.
bool SendConfirmation(CCollectionData& target, CEMailData* mail, const CInternetMessage* message);
