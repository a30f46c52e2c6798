#pragma once
// The folder's install entries, run from the program's table in building order: the model entry
// answers the hosts of lower folders without a display; the window entry, after every model
// entry, answers them with windows.

void InstallGrid();
void InstallGridWindows();

class INoteConversions;
// A note's change into a report, before the conversions installed earlier.
INoteConversions& GetReportNoteConversions();
// A note's change into a database or a grid, before the conversions installed earlier.
INoteConversions& GetTableNoteConversions();
void InstallTableNoteConversions();
