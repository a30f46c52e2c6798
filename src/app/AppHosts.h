#pragma once
// The one place where the program installs what each folder asks of the folders above it.
// A host whose subsystem is not built yet is installed as its default (the least behaviour).

void InstallProgramHosts();
