#pragma once
// The Deliveries' answers to the e-mail items' recipient questions.

// Installs them in the e-mail folder's host.
void InstallDeliveryRecipients();
