#pragma once
// The layout shared by the questions that may be told not to ask again: the question icon beside
// the texts, "Don't ask me again" under them and Yes, No and Help at the foot. Yes is the default
// button; No, Escape and the close box answer wxID_NO; Help shows the help topic.

class wxCheckBox;
class wxDialog;
class wxSizer;

// Fills dialog around texts (added with textFlags and a border of 10); answers the check box.
wxCheckBox* BuildDontAskQuestion(wxDialog* dialog, wxSizer* texts, int textFlags, int iconId, int dontAskId,
                                 int helpTopic);
