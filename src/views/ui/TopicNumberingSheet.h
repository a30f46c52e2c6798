#pragma once
// A topic's "Bullets and Numbering" sheet (Numbering and Bulleting pages, the outline and
// "apply to all subtopics" boxes) and the "Confirm changing numbering type" question.

#include <string>

class wxWindow;
struct CNumberingRequest;

// True on OK with the active page's choice in request.
bool RunTopicNumberingSheet(wxWindow* parent, CNumberingRequest& request);
// Answers the button pressed: NumberingAnswer Yes, YesToAll, No, NoToAll or Cancel.
int AskNumberingTypeChange(wxWindow* parent, const std::string& text);

enum {
    IDC_OUTLINE_NUMBERING = 1039,
    IDC_APPLY_TO_SUBTOPICS = 1040,
};
