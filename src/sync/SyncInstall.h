#pragma once
// The folder's install entry, run from the program's table in building order.

void InstallSync();
