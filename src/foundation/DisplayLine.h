#pragma once
// Display lines: the byte strings that owner-drawn lists paint from. Runs of text (bytes 0x20 to
// 0xFF) alternate with one-byte draw commands 0x01 to 0x16, some followed by parameter bytes.
// Parameters may hold 0 bytes, so a line is a length-aware byte string; outside parameters a 0
// byte still ends the line. Readers check every parameter against the line's end, and cutting
// keeps each command together with its parameters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum DrawLineCmd : uint8_t {
    DLC_SYS_COLOR = 0x01,
    DLC_DEFAULT_COLOR = 0x02,
    DLC_WRAP_INDENT = 0x03,
    DLC_TAB_SETS_INDENT = 0x04,
    DLC_ICON = 0x05,
    DLC_VLINE = 0x06,
    DLC_BOTTOM_RULE = 0x07,
    DLC_RGB_COLOR = 0x08,
    DLC_TAB = 0x09,
    DLC_SOFT_BREAK = 0x0A,
    DLC_OVERLAY_ICON = 0x0B,
    DLC_FONT = 0x0C,
    DLC_HARD_BREAK = 0x0D,
    DLC_SPACE = 0x0E,
    DLC_COLUMN_ORIGIN = 0x0F,
    DLC_HIGHLIGHT_ON = 0x10,
    DLC_ITEM_ICON = 0x12,
    DLC_HIGHLIGHT_OFF = 0x13,
    DLC_FOCUS_START = 0x14,
    DLC_FOCUS_END = 0x15,
    DLC_COLOR_BOX = 0x16,
};

// Style bits of DLC_FONT.
enum : uint8_t {
    DLF_BOLD = 0x01,
    DLF_ITALIC = 0x02,
    DLF_UNDERLINE = 0x04,
    DLF_STRIKEOUT = 0x08,
    DLF_SYMBOL = 0x10,
    DLF_WINGDINGS = 0x20,
};

// A byte below 0x20 (other than 0) that is no draw command: 0x11 and 0x17 to 0x1F.
bool IsUnknownDrawByte(uint8_t byte);
// The parameter bytes that follow a command byte; 0 for text and for unknown bytes.
int DrawLineParamCount(uint8_t byte);

// One piece of a display line: a text run, a command with its parameters, an unknown control
// byte, or a command whose parameters run past the end of the line (which ends the walk).
struct CDisplayLinePiece {
    enum Kind { Text, Command, Unknown, Truncated };
    Kind kind = Text;
    uint8_t code = 0;      // the command or unknown byte
    std::string_view text; // Text: the run; Command: the parameter bytes
    size_t offset = 0;     // where the piece starts in the line

    int SignedParam(size_t i = 0) const { return int(int8_t(uint8_t(text[i]))); }
    int UnsignedParam(size_t i = 0) const { return int(uint8_t(text[i])); }
    int32_t Int32Param(size_t at) const;
};

// Walks a display line piece by piece; Next answers false at the end (the line's length or a
// 0 byte outside parameters) and after a truncated command.
class CDisplayLineReader
{
public:
    explicit CDisplayLineReader(std::string_view line) : m_line(line) {}
    bool Next(CDisplayLinePiece& piece);
    size_t Position() const { return m_pos; }
    // The line that remains after the current position.
    std::string_view Rest() const { return m_pos < m_line.size() ? m_line.substr(m_pos) : std::string_view(); }

private:
    std::string_view m_line;
    size_t m_pos = 0;
    bool m_done = false;
};

// Writers of display lines.
namespace DisplayLine {
void AppendCommand(std::string& line, DrawLineCmd command);
void AppendIcon(std::string& line, int icon);
void AppendOverlayIcon(std::string& line, int icon);
// A space of any width, written in steps of at most 255 pixels.
void AppendSpace(std::string& line, int pixels);
// A colour given as a Windows colour value 0x00BBGGRR.
void AppendRgbColor(std::string& line, uint32_t color);
void AppendSysColor(std::string& line, int index);
void AppendFont(std::string& line, uint8_t style);
void AppendWrapIndent(std::string& line, int count);
void AppendColorBox(std::string& line, uint32_t color, int32_t width, int32_t height);
// Text that may carry commands of its own: kept as it stands, except that a command whose
// parameters are missing at its end is dropped, and a 0 byte (which would end the line) ends it.
void AppendText(std::string& line, std::string_view text);
// The line cut to at most maxBytes: text runs may be cut anywhere, commands only as a whole.
void CutToLength(std::string& line, size_t maxBytes);
// The text runs of a line without its commands (tabs kept as tabs).
std::string PlainText(std::string_view line);
} // namespace DisplayLine
