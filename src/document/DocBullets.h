#pragma once
// The "Bullets and Numbering" sheet of notes without a window: what its three pages are preset
// with and answer, their sample lines and enabling, the remembered indentation width, and the
// style the toolbar's numbering buttons apply next.

#include <string>
#include <vector>

#include "document/DocCmd.h"
#include "foundation/CommandIds.h"

// The style (61544, 61546) or multi-level type (61545) after current.
int NextNumberingStyle(int current, int commandId);

// The last indentation width used in the sheet, inches (0.5 at start; not saved).
double& RememberedNumberingWidth();

// Pages in the sheet's order.
enum { NUMBERING_PAGE, MULTI_LEVEL_PAGE, BULLETING_PAGE };

struct CDocNumberingRequest
{
    int page = NUMBERING_PAGE; // shown first; on OK the page that was active
    double width = 0.5;        // indentation width, inches
    int style = 0;             // Numbering page: 0 none, 1-7
    int start = 1;             // the number the Numbering page continues with
    bool continued = false;    // Numbering and Multi-Level pages: "&Continue Numbering"
    int type = 0;              // Multi-Level page: 0 none, 1-3
    CNumberCmd command;        // Multi-Level page's copy of the command
    int bullet = 0;            // Bulleting page: 0 none, 1-7
};

// One line of a page's sample: its bytes, and the stretch of them drawn in face (a bullet
// font); the rest is drawn in the page's "Courier New".
struct CSampleLine
{
    std::string text;
    std::string face;
    size_t faceStart = 0, faceLength = 0;
};
// A Numbering page radio: the labels of value, value + 1 and value + 2 with the rule, the first
// two padded to the third's length.
std::vector<CSampleLine> NumberingSampleLines(int style, int value);
// A Multi-Level page radio: three lines, one level deeper and one blank further in each, from a
// copy of command set to type; beginNew starts from level 1 with counter 1.
std::vector<CSampleLine> MultiLevelSampleLines(const CNumberCmd& command, int type, bool beginNew);
// A Bulleting page radio (bullet 1-7): three lines of the glyph and the rule in its font.
std::vector<CSampleLine> BulletSampleLines(int bullet);

// Enabling of the pages' controls.
inline bool NumberingContinueEnabled(int style, int start) { return style > 0 && start > 1; }
inline bool MultiLevelContinueEnabled(int type, const CNumberCmd& command)
{
    return type > 0 && command.GetCounter(0) > 1;
}

