#include "foundation/DisplayLine.h"

#include <algorithm>

bool IsUnknownDrawByte(uint8_t byte)
{
    return byte == 0x11 || (byte >= 0x17 && byte <= 0x1F);
}

int DrawLineParamCount(uint8_t byte)
{
    switch (byte) {
    case DLC_SYS_COLOR:
    case DLC_WRAP_INDENT:
    case DLC_ICON:
    case DLC_OVERLAY_ICON:
    case DLC_FONT:
    case DLC_SPACE:
        return 1;
    case DLC_RGB_COLOR:
        return 3;
    case DLC_COLOR_BOX:
        return 12;
    default:
        return 0;
    }
}

int32_t CDisplayLinePiece::Int32Param(size_t at) const
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(text[at + i])) << (8 * i);
    return int32_t(value);
}

bool CDisplayLineReader::Next(CDisplayLinePiece& piece)
{
    if (m_done || m_pos >= m_line.size() || m_line[m_pos] == '\0') {
        m_done = true;
        return false;
    }
    const uint8_t byte = uint8_t(m_line[m_pos]);
    piece.offset = m_pos;
    piece.code = 0;
    if (byte >= 0x20) {
        size_t end = m_pos;
        while (end < m_line.size() && uint8_t(m_line[end]) >= 0x20)
            ++end;
        piece.kind = CDisplayLinePiece::Text;
        piece.text = m_line.substr(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }
    piece.code = byte;
    if (IsUnknownDrawByte(byte)) {
        piece.kind = CDisplayLinePiece::Unknown;
        piece.text = {};
        ++m_pos;
        return true;
    }
    const size_t params = size_t(DrawLineParamCount(byte));
    if (m_line.size() - m_pos - 1 < params) {
        piece.kind = CDisplayLinePiece::Truncated;
        piece.text = m_line.substr(m_pos + 1);
        m_pos = m_line.size();
        m_done = true;
        return true;
    }
    piece.kind = CDisplayLinePiece::Command;
    piece.text = m_line.substr(m_pos + 1, params);
    m_pos += 1 + params;
    return true;
}

namespace DisplayLine {

void AppendCommand(std::string& line, DrawLineCmd command) { line.push_back(char(command)); }

void AppendIcon(std::string& line, int icon)
{
    line.push_back(char(DLC_ICON));
    line.push_back(char(uint8_t(icon)));
}

void AppendOverlayIcon(std::string& line, int icon)
{
    line.push_back(char(DLC_OVERLAY_ICON));
    line.push_back(char(uint8_t(icon)));
}

void AppendSpace(std::string& line, int pixels)
{
    while (pixels > 0) {
        const int step = std::min(pixels, 255);
        line.push_back(char(DLC_SPACE));
        line.push_back(char(uint8_t(step)));
        pixels -= step;
    }
}

void AppendRgbColor(std::string& line, uint32_t color)
{
    line.push_back(char(DLC_RGB_COLOR));
    line.push_back(char(uint8_t(color & 0xFF)));
    line.push_back(char(uint8_t((color >> 8) & 0xFF)));
    line.push_back(char(uint8_t((color >> 16) & 0xFF)));
}

void AppendSysColor(std::string& line, int index)
{
    line.push_back(char(DLC_SYS_COLOR));
    line.push_back(char(int8_t(index)));
}

void AppendFont(std::string& line, uint8_t style)
{
    line.push_back(char(DLC_FONT));
    line.push_back(char(style));
}

void AppendWrapIndent(std::string& line, int count)
{
    line.push_back(char(DLC_WRAP_INDENT));
    line.push_back(char(int8_t(count)));
}

void AppendColorBox(std::string& line, uint32_t color, int32_t width, int32_t height)
{
    line.push_back(char(DLC_COLOR_BOX));
    for (uint32_t value : {color, uint32_t(width), uint32_t(height)})
        for (int i = 0; i < 4; ++i)
            line.push_back(char(uint8_t(value >> (8 * i))));
}

void AppendText(std::string& line, std::string_view text)
{
    CDisplayLineReader reader(text);
    CDisplayLinePiece piece;
    size_t end = 0;
    while (reader.Next(piece)) {
        if (piece.kind == CDisplayLinePiece::Truncated)
            break;
        end = reader.Position();
    }
    line.append(text.substr(0, end));
}

void CutToLength(std::string& line, size_t maxBytes)
{
    if (line.size() <= maxBytes)
        return;
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    size_t keep = 0;
    while (reader.Next(piece)) {
        const size_t end = reader.Position();
        if (end <= maxBytes) {
            keep = end;
            continue;
        }
        if (piece.kind == CDisplayLinePiece::Text)
            keep = maxBytes;
        break;
    }
    line.resize(keep);
}

std::string PlainText(std::string_view line)
{
    std::string out;
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    while (reader.Next(piece)) {
        if (piece.kind == CDisplayLinePiece::Text)
            out.append(piece.text);
        else if (piece.kind == CDisplayLinePiece::Command && piece.code == DLC_TAB)
            out.push_back('\t');
    }
    return out;
}

} // namespace DisplayLine
