#pragma once
// The attachment items that the files of a received message become.

// Installs the answer to the e-mail folder's slot for attachment items of received mail.
void InstallReceivedAttachmentItems();
