#pragma once
// The input rules of the field kinds as plain text operations: texts here have no end marker.

#include <string>

// Whether more than decimals characters follow the last "." (or, without one, the last
// separator).
bool ExceedsDecimals(const std::string& text, char separator, int decimals);

enum class TimeKey {
    TypeNormally, // the document types the character (after a changed text is stored back)
    Written,      // the text was changed in place; the caret moved on
    Ignored,
    Backspace,    // the document deletes the character before the caret
    MoveLeft,     // only the caret moves one place left
    PassOn,       // a non-printable character for the document
};

// One character typed into a masked time text at the caret ("#" a digit, anything else a
// literal). changed tells whether text was modified (also before TypeNormally).
TimeKey ApplyTimeChar(std::string& text, int& caret, int character, const std::string& mask, bool& changed);

// Delete is allowed only on the last character or at the end.
bool TimeDeleteAllowed(int caret, int length);
