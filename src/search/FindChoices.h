#pragma once
// What the Find dialog edits: the key, the styles to look for and where to look. Read from the
// Find key and the program-wide options when it opens, written back by its OK.

#include <string>

struct CFindChoices
{
    std::string key;
    std::string font; // empty: "None"
    bool text = true;
    bool caption = true;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool bold = false;
    bool italics = false;
    bool strikeout = false;
    bool underline = false;
    bool color = false;
    int colorIndex = 17;
    bool includeWebPages = false;
};

CFindChoices InitialFindChoices(const std::string& initialText);
// Find needs Text or Caption and one criterion: a key, a font, Color or a style.
bool CanFind(const CFindChoices& choices);
// A face name is a criterion on the text only: Caption and a font never stay chosen together.
void OnFindCaptionChecked(CFindChoices& choices);
void OnFindFontChosen(CFindChoices& choices);
// Default: Text and Caption on, the rest off, font "None".
void ResetFindChoices(CFindChoices& choices);
// OK: the look-in options, the case and whole-word options, the styles, the Find key and the
// "From" history take the choices.
void ApplyFindChoices(const CFindChoices& choices);
