#pragma once
// The "Add word to dictionary" dialog of Add to Dictionary: the user dictionaries by their file
// titles, the default one marked; OK adds the word to the chosen one, "&Set Default" makes it
// the default.

class CSpeller;
class wxWindow;

#include <string>

// The user dictionaries must be open. True when the word went into a dictionary.
bool RunAddWordDialog(wxWindow* parent, CSpeller& speller, const std::string& word);
