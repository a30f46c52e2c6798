#pragma once
// The attachment items that the files of a received message become, and saving them all.

#include <string>

class CCollectionData;

// Installs the answer to the e-mail folder's slot for attachment items of received mail.
void InstallReceivedAttachmentItems();

// Writes the file of every attachment item among the children of mail into folder, under the
// file's own name (its last part only). A file that is already there is overwritten only when
// the user says Yes; No skips it, Cancel ends. False when cancelled.
bool SaveAllAttachmentItems(CCollectionData& mail, const std::string& folder);
