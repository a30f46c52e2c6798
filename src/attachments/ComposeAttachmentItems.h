#pragma once
// The files of Attachment items and of notes' attachments as composed messages take them.

// Installs the answer to the e-mail folder's slot for the attachments of composed messages.
void InstallComposeAttachmentItems();
