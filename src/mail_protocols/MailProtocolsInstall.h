#pragma once
// The folder's install entry, run from the program's table in building order: it answers the
// hosts of lower folders.

void InstallMailProtocols();
