#include "foundation/ControlRules.h"

#include <algorithm>
#include <cstdio>

#include "foundation/UtilText.h"

const char kNoticeMoreSuffix[] = "...\n(click here)";

std::string FitNoticeText(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    // A line feed keeps the first line and one blank, and counts as not fitting.
    const size_t lineEnd = text.find('\n');
    size_t kept = text.size();
    if (lineEnd != std::string::npos)
        kept = lineEnd + 1;
    else if (fits(text))
        return text;
    const auto shown = [&](size_t length) { return text.substr(0, length) + kNoticeMoreSuffix; };
    // The longest prefix below the kept length whose shortened text fits; none fits: the suffix.
    size_t low = 0, high = kept == 0 ? 0 : kept - 1;
    if (high > 0 && fits(shown(high)))
        return shown(high);
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (fits(shown(middle)))
            low = middle;
        else
            high = middle;
    }
    return shown(low);
}


CCompletion CompleteFromList(const std::vector<std::string>& items, const std::string& typed, long selStart, long selEnd)
{
    CCompletion result;
    result.text = typed;
    result.selStart = selStart;
    result.selEnd = selEnd;
    if (typed.empty())
        return result;
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::string& item) { return StartsWithNoCase(item, typed); });
    if (found == items.end())
        return result;
    result.item = static_cast<int>(found - items.begin());
    result.text = *found;
    const long length = static_cast<long>(typed.size());
    if (selEnd >= 0 && selEnd < length)
        return result;  // an edit inside the text keeps its selection
    result.selStart = length;
    result.selEnd = static_cast<long>(found->size());
    return result;
}

RECT ShiftTipIntoScreen(RECT rect, int screenWidth)
{
    if (rect.right > screenWidth) {
        const LONG by = rect.right - screenWidth;
        rect.left -= by;
        rect.right -= by;
    }
    if (rect.left < 0) {
        rect.right -= rect.left;
        rect.left = 0;
    }
    return rect;
}

CImageButtonLayout ImageButtonLayout(unsigned flags, int W, int H, int w, int h)
{
    CImageButtonLayout out;
    RECT& p = out.picture;
    p = {6, 6, 6 + w, 6 + h};
    if (flags & IBS_IMAGE_RIGHT) {
        p.left = W - w - 6;
        p.right = W - 6;
    }
    if (flags & IBS_IMAGE_VCENTER) {
        if (const int d = H - h; d > 0) {
            p.top = std::max(d / 2, 4);
            p.bottom = p.top + h;
        }
    } else if (flags & IBS_IMAGE_BOTTOM) {
        p.top = std::max(H - h - 6, 6);
        p.bottom = p.top + h;
    }
    if (flags & IBS_IMAGE_HCENTER) {
        if (const int d = W - w; d > 0) {
            p.left = std::max(d / 2, 4);
            p.right = p.left + w;
        }
    }
    if (!(flags & IBS_TEXT))
        return out;
    RECT& c = out.caption;
    RECT& f = out.focus;
    if (flags & IBS_IMAGE_VCENTER) {
        c.top = 6, c.bottom = H - 6, f.top = 4, f.bottom = H - 4;
    } else if (flags & IBS_IMAGE_BOTTOM) {
        c.top = 6, c.bottom = p.top - 6, f.top = 4, f.bottom = p.top - 4;
    } else {
        c.top = p.bottom + 6, c.bottom = H - 6, f.top = p.bottom + 4, f.bottom = H - 4;
    }
    if ((flags & IBS_IMAGE_VCENTER) && (flags & IBS_IMAGE_RIGHT)) {
        c.left = 6, c.right = p.left - 6, f.left = 4, f.right = p.left - 4;
    } else if (flags & IBS_IMAGE_VCENTER) {
        c.left = p.right + 6, c.right = W - 6, f.left = p.right + 4, f.right = W - 4;
    } else {
        c.left = 6, c.right = W - 6, f.left = 4, f.right = W - 4;
    }
    return out;
}

namespace {

// The rule bit of a modifier combination.
unsigned CombinationBit(unsigned modifiers)
{
    static constexpr unsigned bits[8] = {HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_SC,
                                         HKCOMB_A,    HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
    return bits[modifiers & 7];
}

} // namespace

bool IsHotKeyKey(unsigned vk)
{
    switch (vk) {
    case 0: case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
        return false;
    default:
        return vk <= 0xFF;
    }
}

std::uint16_t MakeHotKey(unsigned vk, unsigned modifiers, const CHotKeyRules& rules)
{
    if (!IsHotKeyKey(vk))
        return 0;
    modifiers &= HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;
    if (rules.invalid & CombinationBit(modifiers))
        modifiers = rules.replacement & 7;
    return static_cast<std::uint16_t>((modifiers << 8) | vk);
}

namespace {

std::string KeyName(unsigned vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F24)
        return "F" + std::to_string(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return "Num " + std::to_string(vk - VK_NUMPAD0);
    static const struct { unsigned vk; const char* name; } names[] = {
        {VK_BACK, "Backspace"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_PAUSE, "Pause"},
        {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"}, {VK_PRIOR, "Page Up"}, {VK_NEXT, "Page Down"},
        {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"}, {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"}, {VK_SNAPSHOT, "Print Screen"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
        {VK_APPS, "Application"}, {VK_MULTIPLY, "Num *"}, {VK_ADD, "Num +"}, {VK_SUBTRACT, "Num -"},
        {VK_DECIMAL, "Num Del"}, {VK_DIVIDE, "Num /"}, {VK_OEM_1, ";"}, {VK_OEM_PLUS, "="},
        {VK_OEM_COMMA, ","}, {VK_OEM_MINUS, "-"}, {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"}, {VK_OEM_3, "`"},
        {VK_OEM_4, "["}, {VK_OEM_5, "\\"}, {VK_OEM_6, "]"}, {VK_OEM_7, "'"},
    };
    for (const auto& entry : names)
        if (entry.vk == vk)
            return entry.name;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", vk);
    return hex;
}

} // namespace

std::string HotKeyText(std::uint16_t value)
{
    const unsigned vk = value & 0xFF;
    const unsigned modifiers = value >> 8;
    if (vk == 0)
        return "None";
    std::string text;
    if (modifiers & HOTKEYF_CONTROL)
        text += "Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT)
        text += "Shift + ";
    if (modifiers & HOTKEYF_ALT)
        text += "Alt + ";
    return text + KeyName(vk);
}

POINT NoticeCorner(int taskbarEdge, const RECT& workArea, int width, int height)
{
    switch (taskbarEdge) {
    case 1: return {workArea.right - width, workArea.top};
    case 3: return {workArea.left, workArea.bottom - height};
    default: return {workArea.right - width, workArea.bottom - height};
    }
}

std::string CutTipText(const std::string& text) { return text.substr(0, std::min(text.size(), kTipTextLimit)); }
