#pragma once
// Prompts for one string, two strings or a string with a history, over the one-line input.
// Each answers true on OK and changes no value when the user cancels.

#include <string>

class wxWindow;

// helpTopic 0: none; title null: the input's own.
bool AskForString(const std::string& prompt, std::string& value, int helpTopic = 0, const char* title = nullptr,
                  bool hideInput = false);
bool AskForTwoStrings(const std::string& prompt, const std::string& firstLabel, std::string& firstValue,
                      const std::string& secondLabel, std::string& secondValue, int helpTopic = 0,
                      bool hideSecond = false);
// The history holds the drop-down entries joined by separator; it is not handed back.
bool AskForStringWithHistory(const std::string& prompt, std::string& value, const std::string& history,
                             char separator, int helpTopic = 0, const char* title = nullptr);
// The password question of a search: the button pressed (CdString::IDC_OK, IDC_SKIP,
// IDC_SKIP_ALL or IDC_CANCEL; Escape and the close box are Cancel); the password only on OK.
int AskForSearchPassword(const std::string& prompt, std::string& password);
