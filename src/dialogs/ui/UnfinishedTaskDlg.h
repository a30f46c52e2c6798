#pragma once
// "Unfinished tasks": the modeless window over the program's unfinished-task list, its rows kept
// in step as entries come and go; it closes itself when the last one goes.

// After start-up: every open calendar records its unfinished tasks; when any has one and no
// window is open, the window opens.
void ShowUnfinishedTasks();
bool IsUnfinishedTaskWindowOpen();
