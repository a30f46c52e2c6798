#pragma once
// The Selector options as the View pages edit them, applied to the settings while the user
// clicks; what the selector must do after a change.

struct CAppSettings;

struct CSelectorOptions
{
    int literalCaptions = 1;
    int skipNonAlpha = 1;
    int animatedSelector = 1;
    int showIconsTips = 1;
    int showSelectorSizeBar = 0;
    int selectorSizeBarRecurse = 0;
    int showFilePathInSelector = 1;

    static CSelectorOptions FromSettings(const CAppSettings& settings);
    bool operator==(const CSelectorOptions&) const = default;
};

// "ShowFilePathInSelector" [File Topics]: file paths follow the captions of selector lines. The
// settings file keeps it here; the element model draws by its copy (ApplyAppSettings hands it on).
int& ShowFilePathInSelector();

struct CSelectorChange
{
    bool changed = false;        // the selector is repainted
    bool rebuild = false;        // the captions are made again
    bool recomputeSizes = false; // the size bar's sizes are counted again
};

// Stores the options that differ from the settings and hands the element model the ones it
// draws by (file paths, sizes with child files). Switching automatic width on makes
// SelectorWidth the selector's current type; switching it off puts back widthAtStart, the
// width choice in force when the page was made.
CSelectorChange ApplySelectorOptions(const CSelectorOptions& options, CAppSettings& settings, int currentType,
                                     int widthAtStart);
// Cancel: the snapshot goes back, and with it the width choice in force when the page was made.
CSelectorChange RestoreSelectorOptions(const CSelectorOptions& snapshot, CAppSettings& settings, int currentType,
                                       int widthAtStart);
