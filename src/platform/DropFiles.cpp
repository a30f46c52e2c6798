/*
 * Translates lists of files between the forms that drops and the clipboard use: the DROPFILES
 * block, URI lists, the GNOME copied-files text, and virtual files that carry their contents
 * along. The block and descriptor readers take their input from other programs, so they check each
 * offset and count against the bytes present before using it. When such a reader fails it sets
 * cause and leaves the output list empty. ReadGnomeCopiedFiles checks the first line itself and
 * leaves the rest to SplitUriList, and the virtual file functions meet in a COleDataSource, where
 * a descriptor's position is the index of its contents.
 */
#include "platform/DropFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/DataSource.h"

namespace {

constexpr size_t kHeaderSize = 20;
// Names longer than a path can be here, or more of them than any drop holds, are refused.
constexpr size_t kMaxPathBytes = PATH_MAX;
constexpr size_t kMaxFiles = 100000;

// Assembles a little-endian word from its top byte down: 14 00 00 00 gives 20. The caller must
// have checked that four bytes exist at this position.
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

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("-._~/", c);
}

} // namespace

// The header words after the offset stay zero, which marks the names as narrow. The paths "/a" and
// "/b" give 20 + 3 + 3 + 1 = 27 bytes. A path must not be empty, since its lone zero would read as
// the end of the list.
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
    // The names may start beyond the header but not inside it, and at least one byte must follow
    // the offset.
    if (offset < kHeaderSize || offset >= block.size()) {
        cause = "the file drop names lie outside the block";
        return false;
    }
    const size_t unit = wide ? 2 : 1;
    size_t at = offset;
    for (;;) {
        // Reached when the last name was ended but the empty name that closes the list is absent.
        if (at + unit > block.size()) {
            cause = "the file drop list has no end";
            paths.clear();
            return false;
        }
        std::string narrow;
        std::u16string name;
        size_t end = at;
        // Testing for a whole unit keeps a wide name from reading past an odd last byte.
        for (; end + unit <= block.size(); end += unit) {
            const char16_t c = wide ? char16_t(block[end] | (block[end + 1] << 8)) : char16_t(block[end]);
            if (c == 0)
                break;
            if (wide)
                name += c;
            else
                narrow += char(block[end]);
        }
        // The loop stops either at a zero or for want of bytes; only in the second case does the
        // unit at end not fit.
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
        // The length is measured after conversion, in UTF-8 bytes for wide names. The count is
        // tested before the name is added, so the list never exceeds kMaxFiles.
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

// Appends to both lists without clearing them, so a caller that wants only this list's entries
// must pass empty ones.
void SplitUriList(const std::string& list, std::vector<std::string>& paths, std::vector<std::string>& urls)
{
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = list.size();
        const std::string line = list.substr(at, end - at);
        // Steps over one line-end character. With CR LF the LF then forms an empty line, which is
        // skipped below.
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
        // The checks come after decoding because an escape can produce what they look for: "%00"
        // becomes a zero byte, which would cut the path short in system calls.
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
        // The unsigned type keeps bytes above 127 positive, so both digit indexes stay within 0 to
        // 15. A space becomes "%20" and the byte 0xC3 becomes "%C3".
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

bool ReadGnomeCopiedFiles(const std::string& text, std::vector<std::string>& paths, bool& cut, std::string& cause)
{
    paths.clear();
    cut = false;
    // Some file managers close the text with zero bytes.
    const std::string body = text.substr(0, text.find('\0'));
    const size_t end = body.find_first_of("\r\n");
    const std::string action = body.substr(0, end);
    if (action != "copy" && action != "cut") {
        cause = "the copied files begin with neither copy nor cut";
        return false;
    }
    std::vector<std::string> urls;
    // With no line end there is only the action word, and paths stays empty. Other URIs land in
    // urls and are dropped.
    if (end != std::string::npos)
        SplitUriList(body.substr(end + 1), paths, urls);
    if (paths.empty()) {
        cause = "the copied files name no local file";
        return false;
    }
    // Set last, so cut stays false on every failure.
    cut = action == "cut";
    return true;
}

namespace {

constexpr size_t kDescriptorSizeHigh = 64;
constexpr size_t kDescriptorSizeLow = 68;
constexpr size_t kDescriptorName = 72;
// The name field runs to the end of the entry: 72 + 260 = 332 bytes.
constexpr size_t kDescriptorNameBytes = 260;

void PutWordAt(BYTE* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (8 * i));
}

uint32_t WordAt(const BYTE* at)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The last component of a name another program gave; empty for one that leads nowhere.
std::string LastNameComponent(const std::string& name)
{
    // Both separators count, so "dir\a.txt" and "dir/a.txt" give "a.txt". A name ending in a
    // separator gives an empty result, which ReadVirtualFiles refuses.
    const size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last == "." || last == "..")
        last.clear();
    return last;
}

} // namespace

// The entry must have kFileDescriptorSize writable bytes. A size of 0x100000005 is stored as high
// word 1 and low word 5.
void FillFileDescriptor(BYTE* entry, const std::string& name, uint64_t size)
{
    PutWordAt(entry, FD_FILESIZE);
    PutWordAt(entry + kDescriptorSizeHigh, uint32_t(size >> 32));
    PutWordAt(entry + kDescriptorSizeLow, uint32_t(size));
    // One byte is kept back so that the terminating zero fits inside the field.
    const size_t length = std::min(name.size(), kDescriptorNameBytes - 1);
    std::memcpy(entry + kDescriptorName, name.data(), length);
    entry[kDescriptorName + length] = 0;
}

std::vector<BYTE> MakeFileGroupDescriptor(const std::vector<CVirtualFile>& files)
{
    // Starts out zeroed because FillFileDescriptor leaves the unused fields as they are. Two files
    // take 4 + 2 * 332 = 668 bytes.
    std::vector<BYTE> block(4 + kFileDescriptorSize * files.size(), 0);
    PutWordAt(block.data(), uint32_t(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        FillFileDescriptor(block.data() + 4 + i * kFileDescriptorSize, files[i].name, files[i].bytes.size());
    return block;
}

void OfferVirtualFiles(COleDataSource& data, const std::vector<CVirtualFile>& files)
{
    if (files.empty())
        return;
    const UINT contents = RegisterClipboardFormat("FileContents");
    // The loop index ties contents to descriptor, so both must follow the order of files.
    for (size_t i = 0; i < files.size(); ++i)
        data.CacheGlobalData(contents, std::vector<BYTE>(files[i].bytes.begin(), files[i].bytes.end()), int(i));
    data.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), MakeFileGroupDescriptor(files));
}

bool ReadVirtualFiles(const COleDataSource& data, std::vector<CVirtualFile>& files, std::string& cause)
{
    files.clear();
    const std::vector<BYTE>* block = data.GetData(RegisterClipboardFormat("FileGroupDescriptor"));
    if (!block || block->size() < 4) {
        cause = "no file group descriptor";
        return false;
    }
    const uint32_t count = WordAt(block->data());
    // Dividing the space instead of multiplying the count avoids overflow: a block of 1,000 bytes
    // holds 996 / 332 = 3 entries, so a count of 4 is refused.
    if (count == 0 || count > kMaxFiles || (block->size() - 4) / kFileDescriptorSize < count) {
        cause = "a file count the descriptor does not hold";
        return false;
    }
    const UINT contentsFormat = RegisterClipboardFormat("FileContents");
    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* entry = block->data() + 4 + size_t(i) * kFileDescriptorSize;
        const char* name = reinterpret_cast<const char*>(entry + kDescriptorName);
        CVirtualFile file;
        // The length is bounded by the field, since a name that fills all 260 bytes has no zero to
        // stop at.
        file.name = LastNameComponent(std::string(name, strnlen(name, kDescriptorNameBytes)));
        if (file.name.empty()) {
            cause = "a file without a name";
            files.clear();
            return false;
        }
        // Asks for this exact index; contents cached under -1 do not match.
        const std::vector<BYTE>* contents = data.GetData(contentsFormat, int(i));
        if (!contents) {
            cause = "the contents of " + file.name + " are missing";
            files.clear();
            return false;
        }
        size_t size = contents->size();
        if (WordAt(entry) & FD_FILESIZE) {
            const uint64_t declared = uint64_t(WordAt(entry + kDescriptorSizeHigh)) << 32 | WordAt(entry + kDescriptorSizeLow);
            // The smaller size wins: 10 declared with 16 present gives 10 bytes, and 20 declared
            // gives the 16 present. Without the flag all the contents are taken.
            size = size_t(std::min<uint64_t>(declared, size));
        }
        file.bytes.assign(contents->begin(), contents->begin() + std::ptrdiff_t(size));
        files.push_back(std::move(file));
    }
    return true;
}
