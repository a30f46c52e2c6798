#pragma once
// The "Compatibility" page of the Options dialog (page 1): the old ways of earlier versions.

void RegisterCompatibilityPage();
