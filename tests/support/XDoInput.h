#pragma once
// After a window stack (search, windowfocus), xdotool's key, keydown, keyup and type address the
// stack's first window, and send each event through the X server's test extension only while that
// window holds the focus. A key that opens or closes a dialog then has its release sent to the old
// window as an event of its own: the server still holds the key down and swallows its next press.
// With "--window 0" they always go through the extension to the focused window, as a keyboard's.

#include <cctype>
#include <string>

// The xdotool arguments (or a shell command running xdotool) with "--window 0" after each such
// command that follows a windowfocus; quoted text is left as it is.
inline std::string KeysThroughTheServer(const std::string& arguments)
{
    const std::size_t focus = arguments.find("windowfocus");
    if (focus == std::string::npos)
        return arguments;
    std::string out = arguments.substr(0, focus);
    char quote = 0;
    for (std::size_t i = focus; i < arguments.size();) {
        const char c = arguments[i];
        if (quote) {
            out += c;
            quote = c == quote ? 0 : quote;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < arguments.size() && !std::isspace(static_cast<unsigned char>(arguments[end])) &&
               arguments[end] != '\'' && arguments[end] != '"')
            ++end;
        const std::string word = arguments.substr(i, end - i);
        out += word;
        i = end;
        const bool input = word == "key" || word == "keydown" || word == "keyup" || word == "type";
        if (input && arguments.compare(i, 10, " --window ") != 0)
            out += " --window 0";
    }
    return out;
}
