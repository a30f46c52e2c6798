/*
 * Reads and writes a settings file made of "[section]" headers and "key=value" lines, with one set
 * of Exchange methods for both directions. A reading instance loads the file in its constructor
 * and cuts it into raw section texts; an exchange then looks its key up in the selected section
 * and parses the value. A writing instance collects lines per section in memory, for many types
 * only when the value differs from its default, and Save puts them on disk, at the latest from the
 * destructor. The selected section is shared state, so SelectSection comes before the exchanges.
 * The writer also notes which keys were exchanged, so that the other lines of an earlier file can
 * be carried over.
 */
#include "foundation/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/LogFont.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "platform/Guid.h"
#include "platform/SafeFile.h"
#include "platform/Time.h"
#include "platform/Types.h"
#include "platform/AsciiText.h"

namespace {

// A settings file larger than this is damaged; only its start is read.
constexpr std::size_t kMaxSettingsFileSize = 64u << 20;



// True when nothing but blanks follows position (exactly the expected numbers were found).
bool OnlyBlanksFrom(const std::string& text, int position)
{
    // Position is the count that sscanf stored for %n: for "10,20 " it is 5, so only the trailing
    // blank is looked at, while "10,20x" fails.
    for (std::size_t i = static_cast<std::size_t>(position); i < text.size(); ++i)
        if (!IsSpaceOrTab(text[i])) return false;
    return true;
}

long ToLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }
unsigned long ToULong(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }

// A number beyond the range of its setting reads as the nearest value the setting can hold.
template <class T>
T ToSigned(const std::string& text)
{
    // strtol stops at the limits of long by itself; the clamp then narrows to T, so where long has
    // 64 bits "3000000000" reads as 2147483647 for an int. Text without digits gives 0.
    long value = ToLong(text);
    return static_cast<T>(std::clamp<long>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
template <class T>
T ToUnsigned(const std::string& text)
{
    // Where unsigned long has 64 bits, "-5" wraps to 2^64 - 5. The mask below leaves 4294967291,
    // the 32-bit wrap; without it the final cap would turn every small negative number into
    // 4294967295.
    unsigned long value = ToULong(text);
    // strtoul takes "-1" as the largest number, as the unsigned settings were always read.
    if (value > std::numeric_limits<std::uint32_t>::max() && text.find('-') != std::string::npos)
        value &= std::numeric_limits<std::uint32_t>::max();
    // The cap comes before the cast, so "300" for a byte reads as 255 and not as 44.
    return static_cast<T>(std::min<unsigned long>(value, std::numeric_limits<T>::max()));
}

// from_chars reads a point as the decimal sign in every locale, but it takes neither leading
// blanks nor a plus sign, so both are stepped over by hand here. Text that is no number, or one
// out of range, gives 0; anything after the number is ignored.
double ToDouble(const std::string& text)
{
    const char* p = text.c_str();
    while (IsSpaceOrTab(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    double value = 0;
    auto result = std::from_chars(p, text.c_str() + text.size(), value);
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

// Compared field by field, and the face only up to its terminator, so leftover bytes behind a
// short name don't make two fonts differ.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// A file written by another tool may end its lines with LF or CR alone: every line end
// becomes CR LF, as this file writes them.
void NormaliseLineEnds(std::string& data)
{
    // The section cutting and line searches below look for CR LF, or for CR alone, and rely on
    // this pass having run first.
    if (data.find('\n') == std::string::npos && data.find('\r') == std::string::npos)
        return;
    std::string out;
    out.reserve(data.size() + data.size() / 16);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // CR, LF and CR LF each count as one line end, so blank lines survive: "a\n\nb" gets two
        // CR LF. The LF of a pair is skipped, or each pair would become two line ends.
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    data.swap(out);
}

} // namespace

// Without a path the settings file in the data folder is used. A writing instance doesn't look at
// the existing file: what Save writes replaces it whole, so old lines stay only if one of the Keep
// methods copied them in.
CSettingsIniFile::CSettingsIniFile(bool writeMode, const char* path) : m_writeMode(writeMode)
{
    m_path = path ? std::string(path) : GetDataFolder() + kSettingsFileName;
    if (!m_writeMode) Read();
}

CSettingsIniFile::~CSettingsIniFile()
{
    // m_done has to be tested before the call, because Save also returns false when nothing is
    // pending, and that would bring up the message. After a failed explicit Save the lines are
    // still pending, so this is a second try.
    if (m_writeMode && !m_done && !Save())
        SafeMessageBox("Can't save current settings.\nFile: " + m_path +
                                         " is read-only or shared by another application.",
                                     Msg::IconExclamation);
}

bool CSettingsIniFile::FileExists() const { return ::FileExists(m_path); }

// A file that is missing or can't be opened leaves no sections, so lookups find nothing. After a
// read error part way, the bytes read so far are still used.
void CSettingsIniFile::Read()
{
    bool exists = ::FileExists(m_path);
    std::string data;
    if (exists) {
        int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ReportFileError("An error has occured while reading the INI file ", m_path.c_str(),
                            errno == EACCES ? kFileAccessDenied : kFileGeneric);
            exists = false;
        } else {
            char buffer[65536];
            for (;;) {
                ssize_t got = ::read(fd, buffer, sizeof buffer);
                // A signal interrupted the read before any data came; it is simply repeated.
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    ReportFileError("An error has occured while reading the INI file ", m_path.c_str(), kFileHardIO);
                    break;
                }
                if (got == 0) break;
                data.append(buffer, static_cast<std::size_t>(got));
                // The last append can overshoot the limit by part of a buffer, so the text is cut
                // back to it.
                if (data.size() >= kMaxSettingsFileSize) {
                    data.resize(kMaxSettingsFileSize);
                    break;
                }
            }
            ::close(fd);
        }
    }
    // In a reading instance m_done tells that the file could be opened, even if reading it failed
    // later.
    m_done = exists;
    NormaliseLineEnds(data);

    // Cut into sections at every CR LF "[" (and at a "[" that starts the file).
    auto addSection = [this](std::string sectionName, std::string text) {
        // A section without text isn't stored, so to SelectSection and HasSection it looks the
        // same as a missing one.
        if (text.empty()) return;
        // The section is stored under the second spelling only, and meeting the first one marks
        // the whole file as legacy, which changes how FindValue treats values.
        if (sectionName == "Printing Environments") {
            sectionName = "Printer Environments";
            m_legacy = true;
        }
        m_sectionNames.push_back(std::move(sectionName));
        m_sectionTexts.push_back(std::move(text));
    };
    // The end can lie before the start. In "[A]\r\n[B]\r\n" the text of A starts at 5, but the
    // next section's CR LF is found at 3; the unsigned difference would wrap, so the result is
    // empty instead.
    auto textUpTo = [&data](std::size_t from, std::size_t to) {
        return to > from ? data.substr(from, to - from) : std::string();
    };
    std::size_t bracket;                           // position of the "[" of the next section
    // Save puts a CR LF before every header, so a file written by this class never starts with
    // "[". One that does is taken as legacy.
    if (!data.empty() && data[0] == '[') {
        m_legacy = true;
        bracket = 0;
    } else {
        std::size_t next = data.find("\r\n[");
        // Lines before the first header go under the empty name; with no header at all that is the
        // entire file. In a file from Save the first header's CR LF is at 0, so nothing is added
        // here.
        addSection(std::string(), textUpTo(0, next == std::string::npos ? data.size() : next));
        bracket = next == std::string::npos ? next : next + 2;
    }
    while (bracket != std::string::npos) {
        std::size_t nameStart = bracket + 1;
        std::size_t lineEnd = data.find("\r\n", nameStart);
        std::size_t close = data.find("]\r\n", nameStart);
        std::size_t anyClose = data.find(']', nameStart);
        std::string name;
        std::size_t textStart;
        // Checked first, so that a name may contain "]" itself: "[a]b]" on a line gives "a]b". A
        // match beyond lineEnd belongs to a later line and doesn't count. In the second case text
        // follows on the same line: "[a]x=1" gives the name "a" and a text starting with "x=1".
        if (close != std::string::npos && close <= lineEnd) {
            name = textUpTo(nameStart, close);
            textStart = close + 3;
        } else if (anyClose != std::string::npos && anyClose < lineEnd) {
            name = textUpTo(nameStart, anyClose);
            textStart = anyClose + 1;
        } else {
            // A damaged name line: the name is the rest of the line.
            name = textUpTo(nameStart, std::min(lineEnd, data.size()));
            textStart = lineEnd == std::string::npos ? data.size() : lineEnd + 2;
        }
        // The CR LF that ends the name line may itself start the next section.
        std::size_t next = data.find("\r\n[", textStart >= 2 ? textStart - 2 : 0);
        addSection(std::move(name), textUpTo(textStart, next == std::string::npos ? data.size() : next));
        bracket = next == std::string::npos ? next : next + 2;
    }

    // This has to follow the cutting, since it uses the normal lookup. A Version section lacking
    // its numbers counts as 4.0, and an opened file without the section as 3.0. The selection made
    // here stays, so callers select their own section.
    if (SelectSection("Version") >= 0) {
        ExchangeInt("High", m_versionHigh, 4);
        ExchangeInt("Low", m_versionLow, 0);
    } else if (exists) {
        m_versionHigh = 3;
        m_versionLow = 0;
    }
}

// The result tells whether the section was there already, not whether it can be used: a writer
// gets -1 for a section it has just created, yet m_section points to it. If a file repeats a name,
// the first section is taken. The cursor is reset, so lookups start again at the top of the
// section.
int CSettingsIniFile::SelectSection(const char* name)
{
    m_cursor = std::string::npos;
    if (!name) {
        ReportAssertFailure(__FILE__, __LINE__);
        m_section = -1;
        return -1;
    }
    for (std::size_t i = 0; i < m_sectionNames.size(); ++i) {
        if (m_sectionNames[i] == name) {
            m_section = static_cast<int>(i);
            return m_section;
        }
    }
    if (m_writeMode) {
        // Names and lines are parallel vectors and must grow together. A section that never gets a
        // line does no harm, as Save leaves it out.
        m_sectionNames.emplace_back(name);
        m_sectionLines.emplace_back();
        m_section = static_cast<int>(m_sectionNames.size()) - 1;
    } else {
        m_section = -1;
    }
    return -1;
}

void CSettingsIniFile::WriteVersion(int high, int low)
{
    if (!m_writeMode) return;
    SelectSection("Version");
    // AddLine is used directly, so both numbers are written whatever they are. Version stays
    // selected afterwards.
    AddLine("High", std::to_string(high));
    AddLine("Low", std::to_string(low));
}

void CSettingsIniFile::GetVersion(int& high, int& low) const
{
    high = m_versionHigh;
    low = m_versionLow;
}

// The limit covers the whole line, key and "=" included. Lines are appended without looking for an
// earlier one with the same key, so repeated keys are kept in order.
void CSettingsIniFile::AddLine(const char* key, const std::string& value, std::size_t maxLength)
{
    if (!m_writeMode || m_section < 0 || !key) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    NoteExchanged(key);
    std::string line = std::string(key) + '=' + value;
    if (line.size() > maxLength) line.resize(maxLength);
    m_sectionLines[static_cast<std::size_t>(m_section)].push_back(std::move(line));
    // Lines stay in memory after a Save, so clearing this makes the next Save write the complete
    // file again.
    m_done = false;
}

void CSettingsIniFile::KeepLinesOf(const CSettingsIniFile& source,
                                   const std::vector<std::pair<std::string, std::string>>& replaced)
{
    // Lines are kept unless their exact section and key pair is listed.
    KeepLines(source, [&](const std::string& section, const std::string& key) {
        return std::find(replaced.begin(), replaced.end(), std::pair{section, key}) == replaced.end();
    });
}

// Call this after the writer's own exchanges, since a key is known only once it was exchanged or
// marked. A value equal to its default writes no line but is noted all the same, so its old line
// is dropped and doesn't come back on the next read.
void CSettingsIniFile::KeepUnexchangedLinesOf(const CSettingsIniFile& source)
{
    auto exchanged = m_exchanged;
    auto stems = m_exchangedStems;
    auto sections = m_exchangedSections;
    KeepLines(source, [&](const std::string& section, const std::string& key) {
        if (sections.count(section) || exchanged.count({section, key})) return false;
        // A split string's parts: the stem and two digits.
        if (key.size() > 2 && std::isdigit(static_cast<unsigned char>(key[key.size() - 1])) &&
            std::isdigit(static_cast<unsigned char>(key[key.size() - 2])) &&
            stems.count({section, key.substr(0, key.size() - 2)}))
            return false;
        return true;
    });
}

void CSettingsIniFile::MarkExchanged(const char* section, const char* key)
{
    // Names the section itself, so it works without a selection and leaves the current one alone.
    if (m_writeMode && section && key) m_exchanged.insert({section, key});
}

void CSettingsIniFile::MarkSectionExchanged(const char* section)
{
    if (m_writeMode && section) m_exchangedSections.insert(section);
}

bool CSettingsIniFile::HasSection(const char* name) const
{
    // In a writer this is also true for a section that was only selected and has no lines yet.
    return name && std::find(m_sectionNames.begin(), m_sectionNames.end(), name) != m_sectionNames.end();
}

void CSettingsIniFile::NoteExchanged(const char* key)
{
    if (m_writeMode && key && m_section >= 0)
        m_exchanged.insert({m_sectionNames[static_cast<std::size_t>(m_section)], key});
}

template <class Keep>
void CSettingsIniFile::KeepLines(const CSettingsIniFile& source, Keep keep)
{
    // The source must be a reader, because only reading fills m_sectionTexts, and the target a
    // writer, because only it has m_sectionLines for its sections.
    if (!m_writeMode || source.m_writeMode) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    for (std::size_t i = 0; i < source.m_sectionNames.size(); ++i) {
        const std::string& name = source.m_sectionNames[i];
        // A damaged file can hold what this format cannot write back: a name with a zero byte, or
        // a line that would start a section. Those are left out.
        if (name.empty() || name.find('\0') != std::string::npos)
            continue;
        const std::string& text = source.m_sectionTexts[i];
        bool selected = false;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            std::size_t equals = text.find('=', at);
            std::size_t lineStart = at;
            at = end + 2;
            // The "=" is searched to the end of the section, so one found past this line's end
            // means the line itself has none.
            if (end == lineStart || text[lineStart] == '[' || equals == std::string::npos || equals > end) continue;
            if (!keep(name, text.substr(lineStart, equals - lineStart))) continue;
            // Selected only at the first line kept, so a section with nothing to keep isn't
            // created. If the writer has the section already, the kept lines follow its own.
            if (!selected) {
                SelectSection(name.c_str());
                selected = true;
            }
            // Pushed directly and not through AddLine: the line stays exactly as it was, uncut,
            // and its key isn't noted as exchanged.
            m_sectionLines[static_cast<std::size_t>(m_section)].push_back(text.substr(lineStart, end - lineStart));
            m_done = false;
        }
    }
    // Nothing stays selected, so an AddLine without a new SelectSection is reported and doesn't
    // land in the last section copied.
    m_section = -1;
}

// Maps each key to the starts of its lines, built at the first lookup in a section and then
// reused; this relies on section texts staying unchanged after Read. The starts are in ascending
// order, which FindValue's binary search needs.
const std::unordered_map<std::string, std::vector<std::size_t>>& CSettingsIniFile::SectionIndex(std::size_t section)
{
    if (m_sectionIndex.size() < m_sectionTexts.size()) m_sectionIndex.resize(m_sectionTexts.size());
    auto& index = m_sectionIndex[section];
    if (index) return *index;
    index.emplace();
    const std::string& text = m_sectionTexts[section];
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::size_t equals = text.find('=', at);
        // A line without "=", or with nothing before it, has no key and can't be found.
        if (equals != std::string::npos && equals < end && equals > at)
            (*index)[text.substr(at, equals - at)].push_back(at);
        at = end + 2;
    }
    return *index;
}

bool CSettingsIniFile::FindValue(const char* key, std::string& out, std::size_t maxLength)
{
    if (m_writeMode || m_section < 0 || !key || !*key) return false;
    const std::string& text = m_sectionTexts[static_cast<std::size_t>(m_section)];
    const std::size_t keyLength = std::strlen(key);
    const auto& index = SectionIndex(static_cast<std::size_t>(m_section));
    auto entry = index.find(std::string(key, keyLength));
    if (entry == index.end()) return false;
    // The next line with the key from the last one found on, else the first.
    const std::vector<std::size_t>& starts = entry->second;
    // The cursor stays on the line found, so repeated groups are read in turn. With A=1, B=2, A=3,
    // B=4 at 0, 5, 10 and 15, asking for A, B, A, B gives 1, 2, 3, 4, and a further A wraps round
    // to 1. Asking for A twice in a row gives the same line twice.
    std::size_t start = m_cursor == std::string::npos ? 0 : m_cursor;
    auto next = std::lower_bound(starts.begin(), starts.end(), start);
    std::size_t found = next != starts.end() ? *next : starts.front();
    m_cursor = found;
    std::size_t valueStart = found + keyLength + 1;
    std::size_t valueEnd = text.find('\r', valueStart);
    if (valueEnd == std::string::npos) valueEnd = text.size();
    out = text.substr(valueStart, std::min(valueEnd - valueStart, maxLength));
    // Values of a legacy file can stand in angle brackets whatever their type. Without this,
    // strtol would stop at the "<" of "<5>" and give 0.
    if (m_legacy) {
        if (!out.empty() && out.front() == '<') out.erase(0, 1);
        if (!out.empty() && out.back() == '>') out.pop_back();
    }
    return true;
}

// False means that nothing was written, either after a failure or because nothing was pending.
bool CSettingsIniFile::Save()
{
    if (!m_writeMode || m_done) return false;
    std::string body;
    for (std::size_t i = 0; i < m_sectionNames.size(); ++i) {
        if (m_sectionLines[i].empty()) continue;
        // The CR LF in front also opens the file with an empty line, by which Read tells it from a
        // legacy one.
        body += "\r\n[" + m_sectionNames[i] + "]\r\n";
        for (const std::string& line : m_sectionLines[i]) body += line + "\r\n";
    }
    // Written beside the file and renamed over it, so the old file stays whole until the new one
    // is; a link stays a link. A read-only settings file stays unsaved.
    CSafeFile out(m_path);
    // Tested explicitly because a rename needs write permission on the folder only, and so would
    // replace a read-only file.
    if (::access(out.GetResolvedTarget().c_str(), F_OK) == 0 && ::access(out.GetResolvedTarget().c_str(), W_OK) != 0)
        return false;
    try {
        if (!out.Create()) return false;
        out.File().Write(body.data(), static_cast<UINT>(body.size()));
        if (!out.Commit()) return false;
    } catch (const CFileException&) {
        return false;
    }
    // Set only after the commit, so after a failure the lines still count as unsaved.
    m_done = true;
    return true;
}

// True only when a reader found the key, with its value in text. A writer always gets false, so
// the callers test m_writeMode before they fall back to the default; otherwise writing would
// overwrite the caller's value. The key is noted even when the value doesn't differ.
bool CSettingsIniFile::Exchange(const char* key, std::string& text, bool differs)
{
    if (!key) {
        ReportAssertFailure(__FILE__, __LINE__);
        return false;
    }
    if (m_writeMode) {
        NoteExchanged(key);
        if (differs) AddLine(key, text);
        return false;
    }
    return FindValue(key, text);
}

void CSettingsIniFile::ExchangeString(const char* key, std::string& value, const char* def)
{
    if (!key || !def) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    if (m_writeMode) {
        NoteExchanged(key);
        // The brackets mark both ends of the value; ReadStringValue takes off one on each side, so
        // further ones belong to the value.
        if (value != def) AddLine(key, '<' + EscapeFormattedText(value, 1, kMaxSettingsLine) + '>');
        return;
    }
    if (!ReadStringValue(key, value)) value = def;
}

// Returns false with value untouched when the key is missing, so a caller can tell that from an
// empty string.
bool CSettingsIniFile::ReadStringValue(const char* key, std::string& value)
{
    std::string text;
    if (!FindValue(key, text)) return false;
    if (!text.empty() && text.front() == '<') text.erase(0, 1);
    if (!text.empty() && text.back() == '>') text.pop_back();
    value = UnescapeFormattedText(text, 1);
    return true;
}

// The other numeric exchanges follow this pattern: format the value, let Exchange write it or
// replace the text, then parse. When a reader doesn't find the key, the formatted text is ignored
// and the default is taken.
void CSettingsIniFile::ExchangeInt(const char* key, int& value, int def)
{
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToSigned<int>(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeLong(const char* key, long& value, long def)
{
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToLong(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeUInt(const char* key, unsigned& value, unsigned def)
{
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToUnsigned<unsigned>(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeByte(const char* key, std::uint8_t& value, std::uint8_t def)
{
    // to_string promotes the byte to int, so 65 is written as "65" and not as the letter A.
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToUnsigned<std::uint8_t>(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeWord(const char* key, std::uint16_t& value, std::uint16_t def)
{
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToUnsigned<std::uint16_t>(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeDWord(const char* key, std::uint32_t& value, std::uint32_t def)
{
    std::string text = std::to_string(value);
    if (Exchange(key, text, value != def))
        value = ToUnsigned<std::uint32_t>(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeBool(const char* key, bool& value, bool def)
{
    std::string text = value ? "1" : "0";
    if (Exchange(key, text, value != def))
        value = !text.empty() && text[0] == '1';
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeChar(const char* key, char& value, char def)
{
    std::string text(1, value);
    // An empty value stands for the zero character, not for the default.
    if (Exchange(key, text, value != def))
        value = text.empty() ? '\0' : text[0];
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeDouble(const char* key, double& value, double def)
{
    std::string text = FormatGeneral(value, 19);
    // The comparison is exact, so even the smallest difference from the default is written.
    if (Exchange(key, text, value != def))
        value = ToDouble(text);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeFloat(const char* key, float& value, float def)
{
    // Stored as ten-thousandths: 1.5 is written as 15000 and multiplied by 0.0001 on reading. Both
    // products are taken in double, and only the result is narrowed.
    std::string text = FormatGeneral(static_cast<double>(value) * 10000.0, 19);
    if (Exchange(key, text, value != def))
        value = static_cast<float>(ToDouble(text) * 0.0001);
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeTime(const char* key, CTime& value, const CTime& def)
{
    std::string text = std::to_string(value.GetTime());
    if (Exchange(key, text, value != def))
        value = CTime(static_cast<DWORD>(ToULong(text)));
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangeTimeSpan(const char* key, std::int64_t& seconds, std::int64_t def)
{
    std::string text = std::to_string(seconds);
    if (Exchange(key, text, seconds != def))
        seconds = std::strtoll(text.c_str(), nullptr, 10);
    else if (!m_writeMode && key)
        seconds = def;
}

void CSettingsIniFile::ExchangeDate(const char* key, CCalDate& value, const CCalDate& def)
{
    std::string text = std::to_string(value.Value());
    if (Exchange(key, text, value != def))
        value = CCalDate::FromValue(static_cast<std::uint32_t>(ToULong(text)));
    else if (!m_writeMode && key)
        value = def;
}

void CSettingsIniFile::ExchangePoint(const char* key, POINT& value, const POINT& def)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d", value.x, value.y);
    std::string text = buffer;
    if (Exchange(key, text, value.x != def.x || value.y != def.y)) {
        int x = 0, y = 0, used = 0;
        // sscanf doesn't count %n in its result, so 2 means both numbers. The blank check then
        // turns down "10,20,30", which gives the default and not its first two numbers.
        if (std::sscanf(text.c_str(), "%d,%d%n", &x, &y, &used) == 2 && OnlyBlanksFrom(text, used))
            value = POINT{x, y};
        else
            value = def;
    } else if (!m_writeMode && key) {
        value = def;
    }
}

void CSettingsIniFile::ExchangeRect(const char* key, RECT& value, const RECT& def)
{
    char buffer[96];
    // The file's order is left, right, top, bottom, unlike that of RECT: the rectangle {1, 2, 3,
    // 4} is written as "1,3,2,4". Reading has to swap the middle two back.
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", value.left, value.right, value.top, value.bottom);
    std::string text = buffer;
    bool differs = value.left != def.left || value.right != def.right || value.top != def.top ||
                   value.bottom != def.bottom;
    if (Exchange(key, text, differs)) {
        int left = 0, right = 0, top = 0, bottom = 0, used = 0;
        if (std::sscanf(text.c_str(), "%d,%d,%d,%d%n", &left, &right, &top, &bottom, &used) == 4 &&
            OnlyBlanksFrom(text, used))
            value = RECT{left, top, right, bottom};
        else
            value = def;
    } else if (!m_writeMode && key) {
        value = def;
    }
}

std::string CSettingsIniFile::FontToText(const LOGFONT& font)
{
    // One byte longer than the field and zeroed, so a face name that fills the whole array still
    // ends.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,%s@", font.lfHeight, font.lfWidth,
                  font.lfEscapement, font.lfOrientation, font.lfWeight, font.lfItalic, font.lfUnderline,
                  font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,
                  font.lfPitchAndFamily, face);
    return buffer;
}

// All or nothing: font is assigned only at the end, so it keeps its value when the text doesn't
// fit.
bool CSettingsIniFile::TextToFont(const std::string& text, LOGFONT& font)
{
    int numbers[5] = {};
    unsigned bytes[8] = {};
    int consumed = 0;
    int fields = std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,%n", &numbers[0], &numbers[1],
                             &numbers[2], &numbers[3], &numbers[4], &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                             &bytes[4], &bytes[5], &bytes[6], &bytes[7], &consumed);
    // consumed stays 0 when the comma after the thirteenth number is missing, because sscanf stops
    // before it reaches %n.
    if (fields != 13 || consumed == 0) return false;
    LOGFONT result{};
    result.lfHeight = numbers[0];
    result.lfWidth = numbers[1];
    result.lfEscapement = numbers[2];
    result.lfOrientation = numbers[3];
    result.lfWeight = numbers[4];
    BYTE* members[] = {&result.lfItalic,       &result.lfUnderline,     &result.lfStrikeOut, &result.lfCharSet,
                       &result.lfOutPrecision, &result.lfClipPrecision, &result.lfQuality,   &result.lfPitchAndFamily};
    for (int i = 0; i < 8; ++i) *members[i] = static_cast<BYTE>(bytes[i]);
    // The face ends at the writer's final "@"; files without one ended it with "-".
    std::string face = text.substr(static_cast<std::size_t>(consumed));
    // Searched from the end, so an "@" inside or in front of the face name stays: "@Arial@" gives
    // "@Arial".
    std::size_t end = face.rfind('@');
    if (end == std::string::npos) end = face.find('-');
    if (end != std::string::npos) face.erase(end);
    // Leaves room for the terminator, which comes from the zeroed result.
    if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
    std::memcpy(result.lfFaceName, face.data(), face.size());
    font = result;
    return true;
}

void CSettingsIniFile::ExchangeFont(const char* key, LOGFONT& value, const LOGFONT& def)
{
    std::string text = m_writeMode ? FontToText(value) : std::string();
    if (Exchange(key, text, !SameFont(value, def))) {
        if (!TextToFont(text, value)) value = def;
    } else if (!m_writeMode && key) {
        value = def;
    }
}

// A writer adds this line whether or not it equals the default. A reader that doesn't find the key
// takes the default, or leaves value alone when def is null.
void CSettingsIniFile::ExchangeDevMode(const char* key, DEVMODE& value, const DEVMODE* def)
{
    if (!key) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    std::string text;
    if (m_writeMode) {
        DevModeText(&value, &text, true);
        AddLine(key, text);
        return;
    }
    if (FindValue(key, text)) {
        // The default goes in before the text is applied to value, not after it.
        if (def) value = *def;
        DevModeText(&value, &text, false);
    } else if (def) {
        value = *def;
    }
}

void CSettingsIniFile::ExchangeGuid(const char* key, GUID& value)
{
    std::string text;
    if (m_writeMode) {
        text = GuidToString(value, false);
        for (char& c : text) c = LowerAscii(c);
    }
    // The null GUID acts as the default: it isn't written, and a missing or unreadable value reads
    // as null.
    if (Exchange(key, text, !IsNullGuid(value))) {
        if (!StringToGuid(text, value)) value = GUID_NULL;
    } else if (!m_writeMode && key) {
        value = GUID_NULL;
    }
}

// Each item is followed by "~", the last one too, so "a~b~" gives two items, and items can't
// contain "~" themselves. Reading appends to list without clearing it, and a missing key leaves it
// as it was.
void CSettingsIniFile::ExchangeStringList(const char* key, std::vector<std::string>& list)
{
    if (!key) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    if (m_writeMode) {
        std::string text;
        for (const std::string& item : list) text += item + '~';
        AddLine(key, text, kMaxSettingsListLine);
        return;
    }
    std::string text;
    if (!FindValue(key, text, kMaxSettingsListLine)) return;
    std::size_t start = 0;
    // Whatever follows the last "~" is dropped, so a line cut at the length limit doesn't yield
    // half an item.
    for (std::size_t tilde = text.find('~'); tilde != std::string::npos; tilde = text.find('~', start)) {
        list.push_back(text.substr(start, tilde - start));
        start = tilde + 1;
    }
}

// The string is cut at the separator into numbered parts: "a;b" under Key becomes Key00=<a> and
// Key01=<b>. Parts go through the same escaping and brackets as ExchangeString.
void CSettingsIniFile::ExchangeSplitString(const char* key, std::string& value, char separator, const char* def)
{
    if (!key || !def) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    char partKey[512];
    if (m_writeMode) {
        // Noted before the comparison with the default, so KeepUnexchangedLinesOf drops old parts
        // even when no new ones are written.
        if (m_section >= 0) m_exchangedStems.insert({m_sectionNames[static_cast<std::size_t>(m_section)], key});
        if (value == def) return;
        std::size_t start = 0;
        for (int part = 0; part < 100; ++part) {
            std::size_t end = value.find(separator, start);
            std::string piece = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::snprintf(partKey, sizeof partKey, "%s%02d", key, part);
            AddLine(partKey, '<' + EscapeFormattedText(piece, 1, kMaxSettingsLine) + '>');
            // No separator was left, so this was the last part. An empty string that differs from
            // the default still writes one empty part.
            if (end == std::string::npos) return;
            start = end + 1;
        }
        ReportAssertFailure(__FILE__, __LINE__); // more than 100 parts: the rest is lost
        return;
    }
    std::string joined;
    bool any = false;
    for (int part = 0; part < 100; ++part) {
        std::snprintf(partKey, sizeof partKey, "%s%02d", key, part);
        std::string piece;
        // The first missing number ends the string; parts after a gap aren't read.
        if (!ReadStringValue(partKey, piece)) break;
        // Every part after the first brings its separator, so empty leading parts stay.
        if (part > 0) joined += separator;
        // Tells a stored empty string, which has one empty part, from a key with no parts, which
        // takes the default.
        any = true;
        joined += piece;
    }
    value = any ? joined : std::string(def);
}
