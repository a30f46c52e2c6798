#pragma once
// The folder's install entries, run from the program's table in building order: the model entry
// answers the hosts of lower folders without a display; the window entry, after every model
// entry, answers them with windows.

void InstallImages();
void InstallImagesWindows();
