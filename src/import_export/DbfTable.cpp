/*
 * Turns the bytes of a dBASE table into typed cells and builds such bytes from texts, working on
 * memory and not on files. Reading starts with ParseDbfHeader, which proves that descriptors and
 * records fit the buffer, so that ParseDbfTable can slice records without checking again; small
 * helpers then decode a field by its type. Writing goes through CDbfWriter: the constructor lays
 * out the header, AddRecord follows once for each record, and Memo is taken at the end.
 * DbfTextToModel and ModelTextToDbf convert line breaks and code page in the two directions.
 */
#include "import_export/DbfTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
// Memo references count in these blocks: block 3 begins at byte 1536 of the memo file.
constexpr std::uint64_t kMemoBlock = 512;

// Put together byte by byte, so neither alignment nor the machine's byte order matters. The casts
// to uint8_t keep a byte of 0x80 or more from spreading its sign into the higher ones. The caller
// makes sure that at + 3 lies inside bytes.
std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

// Byte 0 is stripped like a blank because padding can be either: AddRecord fills a memo reference
// wider than ten places with zero bytes.
std::string_view Trimmed(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\0'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0'))
        --end;
    return text.substr(begin, end - begin);
}

// Leading blanks stay, as they are part of the text; only padding at the end goes.
std::string_view TrailingBlanksRemoved(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0'))
        --end;
    return text.substr(0, end);
}

// A run of decimal digits, the whole text; false for anything else.
bool ReadDigits(std::string_view text, std::uint64_t& value)
{
    if (text.empty())
        return false;
    // from_chars takes no blank and no sign for an unsigned value, and reports an overflow in ec.
    // The pointer check refuses a partial read such as "12a".
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The cell is of kind Date even when the field is blank, not all digits or no valid date; its date
// then stays the default one.
CDbfCell DateCell(std::string_view field)
{
    CDbfCell cell;
    cell.kind = CDbfCell::Date;
    std::uint64_t year = 0, month = 0, day = 0;
    if (field.size() >= 8 && ReadDigits(field.substr(0, 4), year) && ReadDigits(field.substr(4, 2), month) &&
        ReadDigits(field.substr(6, 2), day)) {
        const CCalDate date{int(day), int(month), int(year)};
        if (date.IsValid())
            cell.date = date;
    }
    return cell;
}

CDbfCell IntegerCell(std::string_view field)
{
    // Little-endian, the sign of the last byte repeated up to 4 bytes.
    std::uint32_t value = 0;
    // A two-byte field FE FF is widened to 0xFFFFFFFE, which is -2, while 05 00 gives 5.
    // ParseDbfHeader has refused integer fields wider than 4 bytes, so no byte of the field is
    // left out.
    for (std::size_t k = 0; k < 4; ++k) {
        std::uint8_t byte = 0;
        if (k < field.size())
            byte = std::uint8_t(field[k]);
        else if (!field.empty() && (std::uint8_t(field.back()) & 0x80))
            byte = 0xFF;
        value |= std::uint32_t(byte) << (8 * k);
    }
    CDbfCell cell;
    cell.kind = CDbfCell::Number;
    cell.number = double(std::int32_t(value));
    return cell;
}

CDbfCell NumberCell(std::string_view field, unsigned oemCodePage)
{
    CDbfCell cell;
    const std::string_view text = Trimmed(field);
    // A blank field stays Empty, which keeps a missing value apart from a stored 0.
    if (text.empty())
        return cell;
    double number = 0;
    const char* begin = text.data();
    // from_chars accepts a minus sign but no plus, so "+5" would otherwise be kept as text.
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, text.data() + text.size(), number);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
        cell.kind = CDbfCell::Number;
        cell.number = number;
    } else {
        // Not a number ("***" of an overflow): kept as a text field's text.
        cell.kind = CDbfCell::Text;
        cell.text = DbfTextToModel(text, oemCodePage);
    }
    return cell;
}

} // namespace

// CDbfWriter puts 131 in byte 0 of a table with memo fields and 3 in one without, so these two
// cases must go on matching it.
DbfMemos DbfMemoKindOfVersion(std::uint8_t version)
{
    switch (version) {
    case 3: case 48: return DbfMemos::None;
    case 131: return DbfMemos::DbtFile;
    case 139: case 245: return DbfMemos::OtherFormat;
    default: return DbfMemos::UnknownVersion;
    }
}

unsigned OemCodePageFor(unsigned ansiCodePage, std::string_view locale)
{
    switch (ansiCodePage) {
    case 1250: return 852;
    case 1251: return 866;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    // The locale counts only when the ANSI page is none of the above: "en_US.UTF-8" gives 437,
    // "en_GB.UTF-8" gives 850.
    default: return locale.substr(0, 5) == "en_US" ? 437 : 850;
    }
}

unsigned GetOemCodePage()
{
    const char* locale = nullptr;
    // The POSIX order of precedence: the first variable that is set and not empty wins, so LC_ALL
    // hides the other two.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    return OemCodePageFor(GetSystemCodePage(), locale ? locale : "");
}

// The inverse of DbfLanguageDriverOf; a pair added to one belongs in the other too. The 0 sends
// ParseDbfTable on to its next source for the code page.
unsigned DbfLanguageDriverCodePage(std::uint8_t driver)
{
    switch (driver) {
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x64: return 852;
    case 0x65: return 866;
    default: return 0;
    }
}

std::vector<std::string> DbtPathCandidates(const std::string& tablePath)
{
    const std::size_t slash = tablePath.find_last_of('/');
    const std::size_t dot = tablePath.find_last_of('.');
    // A dot starts an extension only when it comes after the last slash: "/a.b/table" keeps its
    // whole path, "/a.b/table.dbf" loses ".dbf".
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? tablePath
                                 : tablePath.substr(0, dot);
    return {stem + ".DBT", stem + ".dbt", stem + ".Dbt"};
}

std::string DbfTextToModel(std::string_view oem, unsigned oemCodePage)
{
    std::string text;
    text.reserve(oem.size());
    for (std::size_t i = 0; i < oem.size(); ++i) {
        const char c = oem[i];
        if (c == '\r' && i + 1 < oem.size() && oem[i + 1] == '\n') {
            text += '\r';
            ++i;
        } else if (c == '\n') {
            // As programs on this system write a line break.
            text += '\r';
        } else if ((c >= 0 && c <= 3) || c == 23) {
            // These bytes would carry a meaning in model text: ModelTextToDbf takes byte 1 as the
            // start of a command that runs up to byte 2, and a closing 23 as an end mark. The test
            // for c >= 0 keeps out bytes of 0x80 and more, which are negative where char is
            // signed.
            text += ' ';
        } else {
            text += c;
        }
    }
    bool ascii = true;
    for (char c : text)
        ascii = ascii && std::uint8_t(c) < 0x80;
    // ASCII text needs no conversion, and with a code page that is not supported the bytes are
    // passed on unchanged.
    if (ascii || !IsCodePageSupported(oemCodePage))
        return text;
    return ConvertCodePage(text, oemCodePage, CP_ACP);
}

bool ParseDbfHeader(std::string_view bytes, CDbfTable& table, std::string& error)
{
    table = CDbfTable();
    // The extra byte is room for the end mark of the field list. The check also covers the fixed
    // header offsets read here and byte 29, which ParseDbfTable reads later.
    if (bytes.size() < kHeaderSize + 1) {
        error = "The table's header is cut short.";
        return false;
    }
    table.version = std::uint8_t(bytes[0]);
    table.recordCount = Le32(bytes, 4);
    table.headerLength = Le16(bytes, 8);
    table.recordLength = Le16(bytes, 10);
    if (table.headerLength > bytes.size()) {
        error = "The table's header length (" + std::to_string(table.headerLength) + " bytes) runs past the file.";
        return false;
    }
    std::size_t at = kHeaderSize;
    for (;;) {
        if (at >= bytes.size() || at >= table.headerLength) {
            error = "The table's field list has no end mark (byte 13).";
            return false;
        }
        if (bytes[at] == '\r')
            break;
        // The whole descriptor has to lie inside the header, not just inside the file, or record
        // bytes would be taken for a field.
        if (at + kDescriptorSize > table.headerLength) {
            error = "The table's field list has no end mark (byte 13).";
            return false;
        }
        const std::string_view descriptor = bytes.substr(at, kDescriptorSize);
        // Eleven bytes, ended early by a byte 0.
        const std::string_view raw = descriptor.substr(0, 11);
        const std::size_t zero = raw.find('\0');
        CDbfField field;
        field.name = std::string(raw.substr(0, zero == std::string_view::npos ? raw.size() : zero));
        field.type = UpperAscii(descriptor[11]);
        field.length = std::uint8_t(descriptor[16]);
        if (field.type == 'I' && field.length > 4) {
            error = "The integer field " + field.name + " is " + std::to_string(field.length) +
                    " bytes wide; integer fields hold at most 4.";
            return false;
        }
        table.fields.push_back(std::move(field));
        at += kDescriptorSize;
    }
    if (table.fields.empty()) {
        error = "The table has no fields.";
        return false;
    }
    // The 1 is the deletion mark in front of the fields. Fields of 10 and 8 bytes need a record
    // length of 19. ParseDbfTable relies on this match: it keeps the field offsets it adds up
    // inside the record.
    std::size_t length = 1;
    for (const CDbfField& field : table.fields)
        length += field.length;
    if (length != table.recordLength) {
        error = "The table's record length (" + std::to_string(table.recordLength) +
                " bytes) is not that of its fields (" + std::to_string(length) + " bytes).";
        return false;
    }
    // Multiplied in 64 bits, as a 32-bit count times a 16-bit length can pass 32 bits. The
    // subtraction below cannot wrap because headerLength was checked against the size above.
    const std::uint64_t records = std::uint64_t(table.recordCount) * table.recordLength;
    if (records > bytes.size() - table.headerLength) {
        error = "The table's " + std::to_string(table.recordCount) + " records run past the end of the file.";
        return false;
    }
    return true;
}

bool ParseDbfTable(std::string_view bytes, const std::string_view* memo, unsigned oemCodePage, CDbfTable& table,
                   std::string& error)
{
    if (!ParseDbfHeader(bytes, table, error))
        return false;
    if (oemCodePage == 0)
        oemCodePage = DbfLanguageDriverCodePage(std::uint8_t(bytes[29]));
    if (oemCodePage == 0)
        oemCodePage = GetOemCodePage();
    table.oemCodePage = oemCodePage;
    table.memosRead = memo != nullptr;
    // ParseDbfHeader leaves the names as raw bytes; they can be converted only now that the code
    // page is settled.
    for (CDbfField& field : table.fields)
        field.name = DbfTextToModel(field.name, oemCodePage);

    std::vector<std::size_t> offsets;
    // Offset 0 is the deletion mark, so fields of 10, 5 and 8 bytes start at 1, 11 and 16.
    std::size_t offset = 1;
    for (const CDbfField& field : table.fields) {
        offsets.push_back(offset);
        offset += field.length;
    }
    const bool split = table.recordCount >= kDbfSplitAt;
    table.records.reserve(table.recordCount);
    for (std::uint32_t r = 0; r < table.recordCount; ++r) {
        // Blocks are counted in table records, deleted ones included, while the start noted is an
        // index into the records kept. With 10000 records, 5 of the first 7999 deleted, the starts
        // are 0 and 7994. This stands before the deletion test so that a deleted record can still
        // open a block.
        if (r == 0 || (split && r % kDbfBlockRecords == 0))
            table.blockStarts.push_back(table.records.size());
        const std::string_view record =
            bytes.substr(table.headerLength + std::size_t(r) * table.recordLength, table.recordLength);
        if (record[0] == '*')
            continue;
        std::vector<CDbfCell> cells;
        cells.reserve(table.fields.size());
        for (std::size_t f = 0; f < table.fields.size(); ++f) {
            const CDbfField& field = table.fields[f];
            const std::string_view data = record.substr(offsets[f], field.length);
            switch (field.type) {
            case 'D': cells.push_back(DateCell(data)); break;
            case 'I': cells.push_back(IntegerCell(data)); break;
            case 'N': cells.push_back(NumberCell(data, oemCodePage)); break;
            case 'M': {
                CDbfCell cell;
                const std::string_view number = Trimmed(data);
                std::uint64_t block = 0;
                if (memo && !number.empty()) {
                    // Dividing first keeps block * kMemoBlock from overflowing on a huge
                    // reference; the product then refuses a block that starts right at the end of
                    // the file. With a memo file of 1024 bytes block 1 is accepted, while block 2
                    // passes the division and fails the second test.
                    if (!ReadDigits(number, block) || block > memo->size() / kMemoBlock ||
                        block * kMemoBlock >= memo->size()) {
                        error = "The memo of field " + field.name + " in record " + std::to_string(r + 1) +
                                " lies past the end of the memo file.";
                        table.records.clear();
                        return false;
                    }
                    std::string_view text = memo->substr(std::size_t(block * kMemoBlock));
                    // A memo without its end byte runs to the end of the file.
                    if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos)
                        text = text.substr(0, end);
                    cell.kind = CDbfCell::Text;
                    cell.text = DbfTextToModel(text, oemCodePage);
                }
                cells.push_back(std::move(cell));
                break;
            }
            // A type without a case of its own is read as text, and a field of nothing but padding
            // stays Empty.
            default: {
                CDbfCell cell;
                const std::string_view text = TrailingBlanksRemoved(data);
                if (!text.empty()) {
                    cell.kind = CDbfCell::Text;
                    cell.text = DbfTextToModel(text, oemCodePage);
                }
                cells.push_back(std::move(cell));
                break;
            }
            }
        }
        table.records.push_back(std::move(cells));
    }
    // A table with no records still gets one block, so blockStarts is never empty after a
    // successful read.
    if (table.blockStarts.empty())
        table.blockStarts.push_back(0);
    return true;
}

namespace {

// Overwrites two bytes in place, so the string must already be long enough.
void PutLe16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    PutLe16(bytes, at, value & 0xFFFF);
    PutLe16(bytes, at + 2, value >> 16);
}

} // namespace

std::uint8_t DbfLanguageDriverOf(unsigned oemCodePage)
{
    switch (oemCodePage) {
    case 437: return 0x01;
    case 850: return 0x02;
    case 852: return 0x64;
    case 866: return 0x65;
    default: return 0;
    }
}

std::string ModelTextToDbf(std::string_view text, unsigned oemCodePage, bool memo, bool* lossy)
{
    // Set before the early return below, so that the caller's flag has a defined value even when
    // no conversion runs.
    if (lossy)
        *lossy = false;
    std::string plain;
    plain.reserve(text.size());
    bool ascii = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 1) {
            // An embedded command runs up to byte 2.
            const std::size_t end = text.find('\2', i);
            // A command without its end byte takes the rest of the text with it.
            if (end == std::string_view::npos)
                break;
            // Leaves i on byte 2 itself; the loop's own step moves past it.
            i = end;
            continue;
        }
        // Byte 23 is dropped only as the last character; further forward it is copied like any
        // other.
        if (c == 23 && i + 1 == text.size())
            break;
        if (c == '\r') {
            plain += memo ? "\r\n" : " ";
            continue;
        }
        ascii = ascii && std::uint8_t(c) < 0x80;
        plain += c;
    }
    if (ascii || !IsCodePageSupported(oemCodePage))
        return plain;
    return ConvertCodePage(plain, CP_ACP, oemCodePage, lossy);
}

std::string DbfDateText(const CCalDate& date)
{
    if (!date.IsValid())
        return std::string(8, ' '); // as dBASE writes an empty date
    char digits[16];
    // Padding with zeros and cutting the year to four digits gives the eight characters taken
    // below: 5 March 2024 becomes 20240305.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.Year() % 10000, date.Month(), date.Day());
    return std::string(digits, 8);
}

// The record count goes into the header here and is not corrected later, so AddRecord must be
// called exactly recordCount times.
CDbfWriter::CDbfWriter(std::vector<CDbfOutField> fields, std::uint32_t recordCount, const CCalDate& today,
                       std::uint8_t languageDriver)
    : m_fields(std::move(fields))
{
    std::uint32_t recordLength = 1;
    for (const CDbfOutField& field : m_fields) {
        recordLength += field.length;
        m_memo = m_memo || field.type == 'M';
    }
    // The last byte is for the end mark: two fields give 32 + 64 + 1 = 97, the same number that is
    // stored at offset 8 as the header length.
    m_table.assign(kHeaderSize + kDescriptorSize * m_fields.size() + 1, '\0');
    m_table[0] = char(m_memo ? 131 : 3);
    // A year before 1900 is stored as 0; 2024 is stored as 124.
    m_table[1] = char(std::max(0, today.Year() - 1900) & 0xFF);
    m_table[2] = char(today.Month());
    m_table[3] = char(today.Day());
    PutLe32(m_table, 4, recordCount);
    PutLe16(m_table, 8, std::uint32_t(kHeaderSize * (m_fields.size() + 1) + 1));
    PutLe16(m_table, 10, recordLength);
    m_table[29] = char(languageDriver);
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        const CDbfOutField& field = m_fields[f];
        const std::size_t at = kHeaderSize + kDescriptorSize * f;
        // Replaces as many bytes as it copies, at most ten, so the string keeps its size and the
        // eleventh byte of the name stays 0, the end that ParseDbfHeader looks for.
        m_table.replace(at, std::min<std::size_t>(field.name.size(), 10), field.name, 0, 10);
        m_table[at + 11] = field.type;
        m_table[at + 16] = char(field.length);
        m_table[at + 17] = char(field.decimals);
    }
    m_table.back() = '\r';
    m_table.reserve(m_table.size() + std::size_t(recordCount) * recordLength);
    // Block 0 is set aside for the number of the next free block, which is why m_nextBlock starts
    // at 1.
    if (m_memo)
        m_memoBytes.assign(kMemoBlock, '\0');
}

// Cells are matched to fields by position: missing ones are written as blanks, surplus ones
// ignored. Nothing is converted here, so texts must have been through ModelTextToDbf and dates
// through DbfDateText.
void CDbfWriter::AddRecord(const std::vector<std::string>& cells)
{
    // The deletion mark; a blank means the record is live, where ParseDbfTable would skip one
    // marked '*'.
    m_table += ' ';
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        const CDbfOutField& field = m_fields[f];
        const std::string_view text = f < cells.size() ? std::string_view(cells[f]) : std::string_view();
        if (field.type == 'M') {
            if (text.empty()) {
                m_table.append(field.length, ' ');
                continue;
            }
            char number[16];
            // Right-aligned in ten places: block 7 becomes nine blanks and a 7, which Trimmed and
            // ReadDigits turn back into 7.
            std::snprintf(number, sizeof number, "%10u", unsigned(m_nextBlock));
            std::string reference(number);
            reference.resize(field.length, '\0');
            m_table += reference;
            // Leaves room for the end byte: a text of 511 bytes fills one block with it, one of
            // 512 needs two.
            const std::uint32_t blocks = std::uint32_t(text.size() / kMemoBlock + 1);
            // Between calls m_memoBytes is exactly m_nextBlock blocks long, so the memo starts at
            // the block its reference names. The resize after the end byte restores that for the
            // next memo.
            m_memoBytes.resize(std::size_t(m_nextBlock) * kMemoBlock, '\0');
            m_memoBytes += text;
            m_memoBytes += '\x1A';
            m_memoBytes.resize(std::size_t(m_nextBlock + blocks) * kMemoBlock, '\0');
            m_nextBlock += blocks;
            continue;
        }
        // The field takes up exactly its length whatever the text, or the fields after it would
        // shift.
        const std::size_t kept = std::min<std::size_t>(text.size(), field.length);
        m_table.append(text.substr(0, kept));
        m_table.append(field.length - kept, ' ');
    }
}

// The block number goes into a copy, so records can still be added afterwards. A writer without
// memo fields returns an empty string.
std::string CDbfWriter::Memo() const
{
    std::string memo = m_memoBytes;
    if (memo.size() >= 4)
        PutLe32(memo, 0, m_nextBlock);
    return memo;
}
