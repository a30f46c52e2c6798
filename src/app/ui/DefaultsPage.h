#pragma once
// The "Defaults" page of the Options dialog (page 2): the settings file restored from its
// backup or reset to the defaults, at once.

void RegisterDefaultsPage();
