#pragma once
// The installation of every host of the program, through the folders' table (InstallTable.h).

// Every host, the windows' included: the program calls it once at start, before the application
// object exists. Defined in ui/ (it needs the display).
void InstallProgramHosts();

// The part of InstallProgramHosts that needs no display: the folders' model entries.
void InstallProgramModelHosts();
