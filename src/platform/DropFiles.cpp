#include "platform/DropFiles.h"

#include <climits>
#include <cstring>

#include "platform/CodePage.h"

namespace {

constexpr size_t kHeaderSize = 20;
// Names longer than a path can be here, or more of them than any drop holds, are refused.
constexpr size_t kMaxPathBytes = PATH_MAX;
constexpr size_t kMaxFiles = 100000;

uint32_t ReadWord(const std::vector<BYTE>& block, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | block[at + size_t(i)];
    return value;
}

void PutWord(std::vector<BYTE>& block, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block[at + size_t(i)] = BYTE(value >> (8 * i));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("-._~/", c);
}

} // namespace

std::vector<BYTE> MakeDropFilesBlock(const std::vector<std::string>& paths)
{
    std::vector<BYTE> block(kHeaderSize, 0);
    PutWord(block, 0, uint32_t(kHeaderSize));
    for (const std::string& path : paths) {
        block.insert(block.end(), path.begin(), path.end());
        block.push_back(0);
    }
    block.push_back(0);
    return block;
}

bool ReadDropFilesBlock(const std::vector<BYTE>& block, std::vector<std::string>& paths, std::string& cause)
{
    paths.clear();
    if (block.size() < kHeaderSize) {
        cause = "the file drop header is cut short";
        return false;
    }
    const uint32_t offset = ReadWord(block, 0);
    const bool wide = ReadWord(block, 16) != 0;
    if (offset < kHeaderSize || offset >= block.size()) {
        cause = "the file drop names lie outside the block";
        return false;
    }
    const size_t unit = wide ? 2 : 1;
    size_t at = offset;
    for (;;) {
        if (at + unit > block.size()) {
            cause = "the file drop list has no end";
            paths.clear();
            return false;
        }
        std::string narrow;
        std::u16string name;
        size_t end = at;
        for (; end + unit <= block.size(); end += unit) {
            const char16_t c = wide ? char16_t(block[end] | (block[end + 1] << 8)) : char16_t(block[end]);
            if (c == 0)
                break;
            if (wide)
                name += c;
            else
                narrow += char(block[end]);
        }
        if (end + unit > block.size()) {
            cause = "a file drop name has no end";
            paths.clear();
            return false;
        }
        if (end == at)
            break; // the empty name closes the list
        std::string path = wide ? Utf16ToCodePage(name, CP_UTF8) : narrow;
        if (path.empty()) {
            cause = "a wide file drop name cannot be read";
            paths.clear();
            return false;
        }
        if (path.size() > kMaxPathBytes || paths.size() >= kMaxFiles) {
            cause = "a file drop name or the number of files is too large";
            paths.clear();
            return false;
        }
        paths.push_back(std::move(path));
        at = end + unit;
    }
    if (paths.empty()) {
        cause = "the file drop names no file";
        return false;
    }
    return true;
}

void SplitUriList(const std::string& list, std::vector<std::string>& paths, std::vector<std::string>& urls)
{
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.compare(0, 5, "file:") != 0) {
            urls.push_back(line);
            continue;
        }
        std::string rest = line.substr(5);
        if (rest.compare(0, 2, "//") == 0) {
            const size_t slash = rest.find('/', 2);
            const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (!host.empty() && host != "localhost")
                continue;
            rest = slash == std::string::npos ? std::string() : rest.substr(slash);
        }
        std::string path = PercentDecoded(rest);
        if (!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos && path.size() <= kMaxPathBytes)
            paths.push_back(std::move(path));
    }
}

std::string MakeUriList(const std::vector<std::string>& paths)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string& path : paths) {
        list += "file://";
        for (unsigned char c : path) {
            if (IsUnreserved(c)) {
                list += char(c);
            } else {
                list += '%';
                list += digits[c >> 4];
                list += digits[c & 15];
            }
        }
        list += "\r\n";
    }
    return list;
}
