#pragma once
// The installation of every host of the program, in one place.

// Every host, the windows' included: the program calls it once at start, before the application
// object exists. Defined in ui/ (it needs the display).
void InstallProgramHosts();

// The part of InstallProgramHosts that needs no display: the models' hosts and the ciphers. The
// first thing InstallProgramHosts does; the tests without a display install through it.
void InstallProgramModelHosts();

class ITopicNoteMaking;
// The topics' note making: the commands' notes, and web pages of pasted addresses.
ITopicNoteMaking& ProgramNoteMaking();
