#pragma once
// The bold title at the head of a wizard page.

class wxStaticText;
class wxWindow;

// text in the system code page; the title's font is the parent's, bold and sizeStep points larger.
wxStaticText* NewWizardPageTitle(wxWindow* parent, const char* text, int sizeStep = 0);
