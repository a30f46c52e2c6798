#pragma once
// The runs of the convert command: a conversion that asks the user once a run keeps the run it
// asked in.

// Starts a run (the convert command, before it converts any item).
void StartConversionRun();
int GetConversionRun();
