#pragma once
// The "Font" page of the Options dialog: five buttons, each opening the font dialog on one of the
// program's default fonts and storing the choice at once (OK and Cancel of the dialog change
// nothing more).

#include <functional>

#include "foundation/LogFont.h"
#include "platform/Types.h"

class wxFont;

namespace FontPageId {
constexpr int Page = 225;
constexpr int Notes = 477;
constexpr int Fields = 481;
constexpr int Captions = 483;
constexpr int Selector = 486;
constexpr int Mapper = 488;
} // namespace FontPageId

// The selector's font: the "AppFont" setting, or the desktop's font while the setting is the
// built-in default.
wxFont SelectorFontFromSettings();

void RegisterFontOptionsPage();
