#pragma once
// The received-mail journal: every received e-mail is appended to it before it is filed, and a
// start after a crash puts what it holds back into the tree.

#include <string>

class CCollectionData;

// "_" + the root file's title + "_EMails.kvb" in the data folder; empty without a root file.
std::string GetMailJournalPath();

// Deletes the journal when no received e-mail waits for a save.
void DeleteMailJournal();

// Once at start-up, when the journal exists: the e-mails no item of the tree holds are filed again
// (else put under "Mail recovered from failure." in the InBox). Answers how many were restored;
// -1 when the journal could not be loaded (it stays on disk).
int RecoverMailJournal();

// The InBox with "Business" and "Personal", appended to the root file; null when refused.
CCollectionData* CreateInBox();
