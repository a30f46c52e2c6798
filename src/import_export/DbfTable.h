#pragma once
// dBASE tables (".dbf") as bytes: the header, the field descriptors and the records, with the
// memo texts of a dBASE III+ memo file (".DBT", 512-byte blocks, each memo ended by byte 26).
// Texts are in an OEM code page: the table's language-driver byte names it, else the OEM page
// paired with the program's code page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CalDate.h"

// How a version byte keeps its memos.
enum class DbfMemos { None, DbtFile, OtherFormat, UnknownVersion };
DbfMemos DbfMemoKindOfVersion(std::uint8_t version);

// The OEM code page paired with an ANSI code page (437 for U.S. English, 850 for the other
// Western locales); locale is a POSIX locale name such as "en_US.UTF-8".
unsigned OemCodePageFor(unsigned ansiCodePage, std::string_view locale);
// The OEM code page of this program's locale.
unsigned GetOemCodePage();
// The code page a language-driver byte names; 0 for none.
unsigned DbfLanguageDriverCodePage(std::uint8_t driver);

struct CDbfField {
    std::string name; // in the program's code page
    char type = 'C';
    std::uint8_t length = 0;
};

struct CDbfCell {
    enum Kind : std::uint8_t { Empty, Text, Number, Date };
    Kind kind = Empty;
    std::string text;
    double number = 0;
    CCalDate date;
};

struct CDbfTable {
    std::uint8_t version = 0;
    std::uint32_t recordCount = 0; // as the header gives it, deleted records included
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    unsigned oemCodePage = 0;
    bool memosRead = false; // false: the memo fields are left out
    std::vector<CDbfField> fields;
    // One a record not deleted, in table order; blockStarts[k] is the index in records of the
    // first record of block k (7999 table records a block once the table holds 8000 or more).
    std::vector<std::vector<CDbfCell>> records;
    std::vector<std::size_t> blockStarts;
};

// Records per database once a table holds kDbfSplitAt or more.
constexpr std::uint32_t kDbfBlockRecords = 7999;
constexpr std::uint32_t kDbfSplitAt = 8000;

// Reads the table's header and descriptors; false with a message in error for a table that is
// not whole. The version byte is not judged here.
bool ParseDbfHeader(std::string_view bytes, CDbfTable& table, std::string& error);
// Reads header, descriptors and records; memo is the memo file's bytes or null (memo fields are
// then left out). oemCodePage 0 takes the language-driver byte's, else GetOemCodePage(). False,
// with a message in error and nothing in table.records, for a broken table or memo reference.
bool ParseDbfTable(std::string_view bytes, const std::string_view* memo, unsigned oemCodePage, CDbfTable& table,
                   std::string& error);
// Where the memo file of a table may be, in the order it is looked for: the path up to its last
// "." (the whole path without one) with ".DBT", ".dbt" and ".Dbt".
std::vector<std::string> DbtPathCandidates(const std::string& tablePath);
// Turns OEM text into the program's code page: CR LF and lone LF made CR, the bytes 0 to 3 and 23 blanks.
std::string DbfTextToModel(std::string_view oem, unsigned oemCodePage);

// ---- writing ----

// The language-driver byte of an OEM code page; 0 for one without.
std::uint8_t DbfLanguageDriverOf(unsigned oemCodePage);
// Model text in the OEM code page: embedded commands dropped; CR made CR LF for a memo, else a blank.
// lossy, when given, tells whether a character had no byte there (it became '?').
std::string ModelTextToDbf(std::string_view text, unsigned oemCodePage, bool memo, bool* lossy = nullptr);

struct CDbfOutField {
    std::string name; // at most 10 bytes, OEM
    char type = 'C';  // 'C', 'N', 'D' or 'M'
    std::uint8_t length = 1;
    std::uint8_t decimals = 0;
};

// A dBASE III table, with its memo file when a field is 'M': the header (version 3, or 131 with
// memos; the year as years since 1900), the descriptors, byte 13 and the records added, no
// end-of-file byte. The memo file holds its next free block (u32 LE) in block 0, each memo from a
// block boundary, ended by byte 26. Cells: "C" and "N" texts already in the OEM page, cut or
// padded with blanks; "D" the eight digits; "M" the OEM memo text (empty: blanks).
class CDbfWriter
{
public:
    CDbfWriter(std::vector<CDbfOutField> fields, std::uint32_t recordCount, const CCalDate& today,
               std::uint8_t languageDriver);
    void AddRecord(const std::vector<std::string>& cells);
    bool HasMemo() const { return m_memo; }
    const std::string& Table() const { return m_table; }
    // The memo file with its next free block set.
    std::string Memo() const;
    std::uint32_t NextMemoBlock() const { return m_nextBlock; }

private:
    std::vector<CDbfOutField> m_fields;
    std::string m_table;
    std::string m_memoBytes;
    std::uint32_t m_nextBlock = 1;
    bool m_memo = false;
};

// The eight digits of a date field; "00000000" for the empty date.
std::string DbfDateText(const CCalDate& date);
