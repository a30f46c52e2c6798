#pragma once
// Text forms read as forms: a note whose lines hold captions followed by marked values ("Name
// [Smith]") becomes a form of text fields.

#include <string>
#include <vector>

class CDocData;
class CFormData;

// One field of a text form: a label (the lines between values, no caption) or a value after its
// caption.
struct CTextFormField {
    bool label = false;
    std::string caption;
    std::string text;

    bool operator==(const CTextFormField&) const = default;
};

// The fields of a text form in reading order. The marker is locating when the text holds it (a
// line end, blank or command byte never marks), else '[', else '<'; commands in the text are never
// taken for markers or line ends.
std::vector<CTextFormField> SplitTextForm(const std::string& text, char locating);

// A new form (the caller owns it) with the note's attributes and caption and a text field for each
// field of its text form; null unless the note supports text forms.
CFormData* ConvertTextFormToForm(CDocData& note);
