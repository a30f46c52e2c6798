#pragma once
// Labels of numbered and bulleted paragraphs.

#include <cstdint>
#include <string>

// Appends the label of number in style: 1 "1.", 2 "1)", 3 "I.", 4 "A.", 5 "a)", 6 "(a)",
// 7 "i.", 8 "(1)", 9 "(i)"; 17..23 the bullet character of the style; others nothing.
void FormatNumberLabel(std::string& text, int number, int style);
