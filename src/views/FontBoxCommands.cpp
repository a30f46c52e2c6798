/*
 * Turns the text of a font box into a font change on the note. The size is the leading number, so
 * "12pt" gives 12, "2" is raised to 3, "150" is lowered to 99, and "abc" reads as 0 and is
 * refused.
 */
#include "views/FontBoxCommands.h"

#include <algorithm>
#include <cstdlib>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"

bool ApplyFontBoxText(CDocData* doc, int command, const std::string& text)
{
    if (!doc)
        return false;
    if (command == ID_FONT_SIZE_BOX) {
        const int size = std::atoi(text.c_str());
        if (size <= 0)
            return false;
        LogUserAction("Set font size");
        // Sizes of 1 and 2 would read as steps: the smallest size is 3.
        doc->ApplyFontChange(FC_SIZE, std::clamp(size, 3, 99), std::string(), true);
        return true;
    }
    if (command == ID_FONT_NAME_BOX && !text.empty()) {
        LogUserAction("Select Font");
        doc->ApplyFontChange(FC_FACE, 0, text, true);
        return true;
    }
    return false;
}
