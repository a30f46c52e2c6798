#pragma once
// The "Synchronization" pages of the Options dialog: page 61 (the approval mode, ticklers brought
// in by synchronisation and the two start confirmations) and page 62 (the handheld's conversion,
// exit, start confirmation and missing-Syncbase warning).

void RegisterSyncOptionsPages();
