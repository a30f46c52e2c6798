#pragma once
// A newly received message appended to the previous unread message of the same correspondent,
// and the answer the filing asks for it.

class CCollectionData;
class CElementData;
class CEMailData;

// Appends the new e-mail's body, under a rule and its From, Subject and Time lines, to the
// Delivery's last e-mail when that one is unread, plain text and has the same To, Cc and Bcc;
// the new e-mail's extra items move with it. False when the last e-mail does not qualify.
bool JoinIntoPreviousEMail(CEMailData& email, CCollectionData& delivery);

// Moves (or, with copy, copies) the children of the topic that are not header fields to the end of
// the e-mail, the last one first.
void CopyDataTopic(CEMailData& email, CElementData* dataTopic, bool copy);

// Installs the join as the filing's answer.
void InstallEMailJoin();
