#pragma once
// The program's current help topic, which every window sets when it wants context help, and the
// opening of help at it. The application installs the opener at start-up; without one a request
// for help is only logged.

#include <functional>

// Stores the topic (a number of the help table); 0 is reported as an assertion and stored all the same.
void SetHelpTopic(int topic);
int GetHelpTopic();

// Opens help at the current topic.
void ShowHelpTopic();

// The opener of help at a topic; an empty function restores the logging default.
void SetHelpOpener(std::function<void(int topic)> opener);
