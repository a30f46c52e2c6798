#pragma once
// The "Synchronization" page of the Options dialog (page 61): the approval mode, ticklers brought
// in by synchronisation and the two start confirmations.

void RegisterSyncOptionsPages();
