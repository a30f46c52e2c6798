#pragma once
// The program's current help topic, which every window sets when it wants context help, and the
// opening of help at it through FoundationHost().help, which the application installs at start-up.

// Stores the topic (a number of the help table); 0 is reported as an assertion and stored all the same.
void SetHelpTopic(int topic);
int GetHelpTopic();

// Opens help at the current topic.
void ShowHelpTopic();
