/*
 * Moves option values between the two global settings objects and a plain struct of page values,
 * and converts the fields that are shown as text. Read and Store mirror each other, and
 * ReadTabWidthText is where a typed width is checked before it enters the struct. The quick-text
 * pair converts line ends in both directions.
 */
#include "app/EditorOptions.h"

#include <cstdio>
#include <cstdlib>

#include "app/AppSettings.h"
#include "document/DocViewIface.h"
#include "foundation/UtilText.h"
#include "views/DocDialogValues.h"

namespace {

constexpr double kCmPerInch = 2.54;

} // namespace

CEditorPageValues ReadEditorPageValues()
{
    const CAppSettings& s = theAppSettings;
    const CDocEditSettings& editor = theDocEditSettings;
    CEditorPageValues values;
    values.delimiter = s.fileDelimiter;
    EscapeTabsAndReturns(values.delimiter, true);
    values.fieldMarker = std::string(1, s.fieldMarker);
    values.tabType = editor.tabType != 0 ? 1 : 0;
    values.tabInches = editor.basicTabInches;
    values.spacesPerTab = editor.spacesPerTab;
    values.lockEncryptedText = editor.lockEncryptedText;
    values.alwaysPasteAsNote = s.alwaysPasteAsNote != 0;
    values.showRuler = editor.showRuler;
    return values;
}

// Stores the values as they come; range checks belong to ReadTabWidthText, which has to run first.
bool StoreEditorPageValues(const CEditorPageValues& values)
{
    CAppSettings& s = theAppSettings;
    CDocEditSettings& editor = theDocEditSettings;
    editor.tabType = values.tabType;
    editor.basicTabInches = values.tabInches;
    editor.spacesPerTab = values.spacesPerTab;
    editor.lockEncryptedText = values.lockEncryptedText;
    std::string delimiter = values.delimiter;
    EscapeTabsAndReturns(delimiter, false);
    s.fileDelimiter = delimiter;
    s.fieldMarker = values.fieldMarker.empty() ? '[' : values.fieldMarker[0];
    s.alwaysPasteAsNote = values.alwaysPasteAsNote ? 1 : 0;
    // Compared before the next line overwrites the old value, or no change would ever be seen.
    const bool rulerChanged = editor.showRuler != values.showRuler;
    editor.showRuler = values.showRuler;
    return rulerChanged;
}

std::string TabWidthText(const CEditorPageValues& values, bool centimetres)
{
    if (values.tabType != 0)
        return std::to_string(values.spacesPerTab);
    // The stored width is in inches: 0.5 shows as "1.27" in centimetres, and %g drops trailing
    // zeros.
    char text[64];
    std::snprintf(text, sizeof text, "%g", centimetres ? values.tabInches * kCmPerInch : values.tabInches);
    return text;
}

bool ReadTabWidthText(const std::string& text, bool centimetres, CEditorPageValues& values, std::string& message)
{
    // The mode decides how the text is read, so values.tabType must be set before the call.
    if (values.tabType == 0) {
        CDialogRefusal refusal;
        if (!ReadDefaultTabWidth(text, centimetres, values.tabInches, refusal)) {
            message = refusal.message;
            return false;
        }
        return true;
    }
    const char* start = text.c_str();
    char* end = nullptr;
    const long count = std::strtol(start, &end, 10);
    // Blanks behind the number are allowed: "4 " is read as 4, while "4x" stops at the x and is
    // refused.
    while (end != start && *end == ' ')
        ++end;
    // An empty field leaves end at start. A number too big for long comes back as its limit and
    // fails the range test. The old count stays on refusal.
    if (end == start || *end != '\0' || count < kFewestSpacesPerTab || count > kMostSpacesPerTab) {
        char refusal[64];
        std::snprintf(refusal, sizeof refusal, "Please enter an integer between %d and %d.", kFewestSpacesPerTab, kMostSpacesPerTab);
        message = refusal;
        return false;
    }
    values.spacesPerTab = static_cast<int>(count);
    return true;
}

std::string QuickTextForEdit(const std::string& stored)
{
    std::string text;
    text.reserve(stored.size());
    for (char c : stored)
        if (c != '\r')
            text += c;
    return text;
}

std::string QuickTextFromEdit(const std::string& edited)
{
    std::string text;
    text.reserve(edited.size());
    // Existing carriage returns are dropped first, so "a\r\nb" stays "a\r\nb" and doesn't gain a
    // second one.
    for (char c : QuickTextForEdit(edited)) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}
