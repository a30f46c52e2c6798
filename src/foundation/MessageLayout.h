#pragma once
// Arithmetic of the program's message box: measuring the message and placing the icon, the
// text, the extra controls of a derived box and up to five buttons, in pixels of the box's
// client area. bx and by are the dialog base units.

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

// Pixel width of a piece of text in the box's font.
using TextExtentFunc = std::function<int(const std::string&)>;

struct CMessageTextSize {
    int width = 0;
    int height = 0;
    std::string wrapped; // the text broken into its lines, one "\n" after each but the last
};

// The widest line (runs of CR and LF only separate lines) capped at five sixths of the reference
// width, and the text word-wrapped to that width with its height.
CMessageTextSize MeasureMessageText(const std::string& text, int referenceWidth, int lineHeight,
                                    const TextExtentFunc& extent);

struct CMessageBoxInput {
    CMessageTextSize text;
    int bx = 8;
    int by = 16;
    int buttonCount = 0;
    // The largest best size of the buttons: buttons are at least 50 x 14 dialog units.
    int buttonWidth = 0;
    int buttonHeight = 0;
    int extraWidth = 0;
    int extraHeight = 0;
    bool extraSpansWidth = false;
    bool rightAligned = false;
    int frameWidth = 0; // each side
    int frameHeight = 0;
    int captionHeight = 0;
};

struct CMessageBoxLayout {
    CPoint icon;
    CRect message;
    CRect extra;
    std::vector<CRect> buttons; // in the order added
    int clientWidth = 0;
    int clientHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
};

CMessageBoxLayout LayoutMessageBox(const CMessageBoxInput& in);

// The notice with a "&Don't show me again." box: places in the button row for a style's button
// set (with the hidden Help place; 0 for a set it does not know), and the layout with the
// buttons' own size bw x bh and the check box's height (0 when hidden).
int GenericDialogPlaces(unsigned buttonSet);
struct CGenericDialogInput {
    CMessageTextSize text;
    int bx = 8;
    int by = 16;
    int places = 2;
    int buttonWidth = 75;
    int buttonHeight = 23;
    int checkHeight = 0;
};
struct CGenericDialogLayout {
    CPoint icon;
    CRect message;
    int checkTop = 0;
    std::vector<CRect> places; // left to right
    int clientWidth = 0;
    int clientHeight = 0;
};
CGenericDialogLayout LayoutGenericDialog(const CGenericDialogInput& in);
