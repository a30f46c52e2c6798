#pragma once
// The windows' part of the Print command (hiding the printed items' topic, the view-sync lock).

class ICommandPrinting;

// The item windows around a print run, for the program to answer the rest of the slot with.
ICommandPrinting& CommandsUiPrinting();
void InstallPrintCommandUi();
