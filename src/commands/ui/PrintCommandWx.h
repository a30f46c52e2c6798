#pragma once
// The windows' part of the Print command (hiding the printed items' topic, the view-sync lock).

void InstallPrintCommandUi();
