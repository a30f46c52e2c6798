#pragma once
// The arithmetic of the program's own controls, kept apart from the windows so that it can be
// tried without a display: the notice's text fitting, the flat combo box's typed completion, the
// title tip kept on the screen, the image button's layout and the hot-key box's key word.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

// The notice text shortened until fits answers true: a message with a line feed keeps its first
// line, one that does not fit loses characters at its end; either then ends in "...\n(click
// here)". The longest prefix that fits is found by halving, so a long text costs a few measures.
extern const char kNoticeMoreSuffix[];
std::string FitNoticeText(const std::string& text, const std::function<bool(const std::string&)>& fits);

// Typed completion of a combo box's edit field from its list.
struct CCompletion
{
    int item = -1;            // the list item chosen; -1 when none begins with the text
    std::string text;         // the edit field's text afterwards
    long selStart = 0, selEnd = 0;
};
// The first item that begins with typed (case-insensitive, as a combo box looks up a string),
// with the part after the typed text selected; an edit inside the text keeps its selection, and
// without a match the text and the caret stay as they were.
CCompletion CompleteFromList(const std::vector<std::string>& items, const std::string& typed, long selStart, long selEnd);

// A title tip's screen rectangle moved left when it passes the screen's width, then right when
// it starts left of 0.
RECT ShiftTipIntoScreen(RECT rect, int screenWidth);

// Layout flags of the image button.
enum ImageButtonStyle : unsigned {
    IBS_TEXT = 0x01,
    IBS_IMAGE_RIGHT = 0x02,
    IBS_IMAGE_VCENTER = 0x04,
    IBS_IMAGE_BOTTOM = 0x08,
    IBS_IMAGE_HCENTER = 0x10,
    IBS_FOCUS_ON_TEXT = 0x20,
    IBS_DEFAULT = 0x25,
};
struct CImageButtonLayout
{
    RECT picture{};
    RECT caption{};
    RECT focus{};
};
// The picture, caption and focus rectangles of a W by H button with a w by h bitmap.
CImageButtonLayout ImageButtonLayout(unsigned flags, int width, int height, int bitmapWidth, int bitmapHeight);

// The hot-key box's word: low byte the virtual key, high byte Shift 1, Ctrl 2, Alt 4.
enum HotKeyModifier : unsigned { HOTKEYF_SHIFT = 0x01, HOTKEYF_CONTROL = 0x02, HOTKEYF_ALT = 0x04 };
// Combinations the box refuses, and the modifiers put in their place.
enum HotKeyRule : unsigned { HKCOMB_NONE = 0x01, HKCOMB_S = 0x02, HKCOMB_C = 0x04, HKCOMB_A = 0x08,
                             HKCOMB_SC = 0x10, HKCOMB_SA = 0x20, HKCOMB_CA = 0x40, HKCOMB_SCA = 0x80 };
struct CHotKeyRules
{
    unsigned invalid = 0;
    unsigned replacement = 0;
};
// The rule of the Misc and Transporter pages: a key alone or with Shift alone gains Ctrl+Shift.
constexpr CHotKeyRules kCtrlShiftHotKeyRules{HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_SHIFT};
std::uint16_t MakeHotKey(unsigned virtualKey, unsigned modifiers, const CHotKeyRules& rules = {});
// Whether a virtual key can be a hot key's key (not a modifier key alone).
bool IsHotKeyKey(unsigned virtualKey);
// "Ctrl + Shift + I"; "None" for 0.
std::string HotKeyText(std::uint16_t value);

// The top-left corner of a notice at the work area's corner away from the task bar's edge
// (0 bottom or unknown, 1 top, 2 right, 3 left).
POINT NoticeCorner(int taskbarEdge, const RECT& workArea, int width, int height);

// A tool tip of a list entry's text: at most its first 80 characters.
constexpr size_t kTipTextLimit = 80;
std::string CutTipText(const std::string& text);
