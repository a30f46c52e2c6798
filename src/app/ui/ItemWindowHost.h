#pragma once
// The element host's answers about item windows: the keyboard focus goes to the active pane
// (the selector or the current item's window), the workspace follows a new current item at the
// next idle update, and caption texts are measured in the caption font.

#include "app/AppHosts.h"

class CWxItemWindowHost : public CAppElementHost
{
public:
    void FocusActivePane() override;
    void OnCurrentElementChanged(CElementData* element, int value) override;
    int MeasureCaptionText(const std::string& text, bool formFont) override;
    // An item's label goes to the status bar's first pane; the program's status text redraws at once.
    void SetStatusText(const std::string& text, bool programStatus) override;
};

// Item captions take the "lfWindowCaptions" font (the desktop's while the setting is its built-in
// default) and, for the automatic caption colour, "crWindowCaptions" (unless it is its built-in
// default); open item windows are laid out again in the new caption height and repainted.
void ApplyWindowCaptionSettings();
