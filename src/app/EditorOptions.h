#pragma once
// What the Editor and Quick Text pages of the Options dialog show and store, without a window:
// the note delimiter in its escaped form, the tab width in the unit of its mode, and the checks
// on OK with their messages. The values live in the editor's settings (theDocEditSettings) and
// the application's (theAppSettings).

#include <string>

struct CEditorPageValues
{
    std::string delimiter;   // a tab shown as "\t", a carriage return as "\r"
    std::string fieldMarker; // the first character counts; empty stands for "["
    int tabType = 0;         // 0 a distance, 1 a count of blanks
    double tabInches = 0.5;
    int spacesPerTab = 4;
    bool lockEncryptedText = true;
    bool alwaysPasteAsNote = false;
    bool showRuler = true;
};

CEditorPageValues ReadEditorPageValues();
// Stores every value; answers whether the ruler option changed.
bool StoreEditorPageValues(const CEditorPageValues& values);

// The tab-width field of the current mode: a count of blanks, or the distance in inches or
// centimetres.
std::string TabWidthText(const CEditorPageValues& values, bool centimetres);
// Reads the field into the current mode's value; false with the message when out of range
// (blanks 1 to 10, inches 0.1 to 10, centimetres 0.25 to 26).
bool ReadTabWidthText(const std::string& text, bool centimetres, CEditorPageValues& values, std::string& message);

// The quick texts as the page's edit shows them (one a line, line feeds) and as stored.
std::string QuickTextForEdit(const std::string& stored);
std::string QuickTextFromEdit(const std::string& edited);
