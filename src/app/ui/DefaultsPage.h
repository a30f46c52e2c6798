#pragma once
// The "Defaults" page of the Options dialog (page 2): the settings file restored from its
// backup or reset to the defaults, every "Don't show me again" question asked again, and the
// printer settings put back, each at once.

void RegisterDefaultsPage();

// Every question answered for good is asked again.
void RestoreDefaultDialogStates();
