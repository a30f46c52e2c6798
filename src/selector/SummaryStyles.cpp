/*
 * Gives style 1 its own font command, other styles the default.
 */
#include "selector/SummaryStyles.h"

#include "foundation/RtfString.h"

std::string SummaryStyleFontCommand(int style)
{
    if (style == 1)
        return "\x01" "F---B:-\x02";
    return kDefaultFontCommand;
}
