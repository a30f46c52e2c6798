/*
 * Moves the Selector options between the settings and a plain value that pages can edit.
 * FromSettings takes a snapshot, ApplySelectorOptions writes back the values that differ and
 * reports the follow-up work, and RestoreSelectorOptions sends an older snapshot through the same
 * path. The file path switch is held in a function static here, outside CAppSettings, and both
 * directions include it.
 */
#include "app/ViewOptions.h"

#include "app/AppSettings.h"
#include "elements/ElemOptions.h"

int& ShowFilePathInSelector()
{
    static int shown = 1;
    return shown;
}

CSelectorOptions CSelectorOptions::FromSettings(const CAppSettings& s)
{
    CSelectorOptions options;
    options.literalCaptions = s.literalCaptions;
    options.skipNonAlpha = s.skipNonAlpha;
    options.animatedSelector = s.animatedSelector;
    options.showIconsTips = s.showIconsTips;
    options.showSelectorSizeBar = s.showSelectorSizeBar;
    options.selectorSizeBarRecurse = s.selectorSizeBarRecurse;
    options.showFilePathInSelector = ShowFilePathInSelector();
    return options;
}

CSelectorChange ApplySelectorOptions(const CSelectorOptions& options, CAppSettings& s, int currentType, int widthAtStart)
{
    CSelectorChange change;
    // Returns whether the value differed, so a caller can raise a narrower flag than changed from
    // the same call.
    const auto store = [&change](int& setting, int value) {
        if (setting == value)
            return false;
        setting = value;
        change.changed = true;
        return true;
    };
    store(s.literalCaptions, options.literalCaptions);
    store(s.showSelectorSizeBar, options.showSelectorSizeBar);
    change.recomputeSizes = store(s.selectorSizeBarRecurse, options.selectorSizeBarRecurse);
    store(s.showIconsTips, options.showIconsTips);
    // Must run before animatedSelector is stored, because it compares the old value with the new.
    // Both are compared as on or off, so going from 1 to 2 leaves the width alone.
    if ((s.animatedSelector != 0) != (options.animatedSelector != 0))
        s.selectorWidth = options.animatedSelector ? currentType : widthAtStart;
    store(s.animatedSelector, options.animatedSelector);
    change.rebuild = store(s.skipNonAlpha, options.skipNonAlpha);
    store(ShowFilePathInSelector(), options.showFilePathInSelector);
    // Starts from the model's present options, so fields not set below keep their values.
    ElementOptions drawn = GetElementOptions();
    drawn.showExternalPaths = ShowFilePathInSelector() != 0;
    drawn.sizeWithChildFiles = s.selectorSizeBarRecurse != 0;
    drawn.fillCaptionsFromContent = s.literalCaptions != 0;
    drawn.skipNonAlpha = s.skipNonAlpha != 0;
    SetElementOptions(drawn);
    return change;
}

CSelectorChange RestoreSelectorOptions(const CSelectorOptions& snapshot, CAppSettings& s, int currentType, int widthAtStart)
{
    CSelectorChange change = ApplySelectorOptions(snapshot, s, currentType, widthAtStart);
    // Apply touches the width only when automatic width flips, and flipping it on would put in
    // currentType; this assignment overrides both outcomes.
    s.selectorWidth = widthAtStart;
    return change;
}
