#pragma once
// Settings and program-wide switches that the element model reads: read-only rules, deleting,
// caption display and stamp markers. The application loads them at start-up.

#include <cstdint>
#include <string>

class CSettingsIniFile;

struct ElementOptions {
    // Section "Misc".
    bool recycleBinIsReadOnly = false; // "RecycleBinIsReadOnly": items of other Recycle Bins are read-only
    bool sendToRecycleBin = false;     // "SendToRecycleBin": the delete dialog's remembered box
    // View options of the application.
    bool fillCaptionsFromContent = false; // empty or bracketed captions show the content
    bool skipNonAlpha = true;             // content shown so starts at its first letter
    bool showExternalPaths = false;       // external and Selector-file paths follow the caption
    int pathColor = 1;                    // palette index 0-15, a system colour above
    bool nestWindows = false;             // "Allow me to nest windows in the Workspace."
    // "SelectorSizeBarRecurse": an item's size share counts the contents of data files inside it.
    bool sizeWithChildFiles = false;
    // Stamp markers of the note settings; an empty marker is never replaced.
    std::string stampDateMarker;
    std::string stampTimeMarker;
    std::string stampCountMarker;
    // What the reset-appearance command resets: bit 1 background colour, bits 3-6 bold, italic,
    // underline, strikeout, bits 7-8 subscript and superscript.
    uint32_t appearanceReset = 0x1FA;
};

// Whether a caption is filled from the content: empty, or bracketed (at least two characters,
// "[" first or second, "]" last).
bool IsFillableCaption(const std::string& caption);

// The process-wide options, kept under a lock of their own: the user-interface thread sets them,
// any thread reads a copy.
ElementOptions GetElementOptions();
void SetElementOptions(const ElementOptions& options);
// The path colour of the options as the colour command of a display line.
std::string PathColorCommand();
// Reads or writes the options kept in section "Misc" of the settings file.
void ExchangeElementOptions(CSettingsIniFile& ini);

// Off while a multi-item delete runs: a linked item is then not offered "&Link Only".
extern bool OfferLinkOnly;
// The count that the stamp count marker writes; goes up each time it is written.
extern int StampCount;
