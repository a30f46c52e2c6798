#pragma once
// The HTML export's answers from the desktop: system colours, the colour set and the selector's
// icons as the program draws them, and Esc.

void InstallHtmlExportHost();
