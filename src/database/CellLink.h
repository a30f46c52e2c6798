#pragma once
// CCellLink: rewrites the cell references of a formula text (R1C1, A1 and column names) when
// rows or columns move, go or are renamed, or when a formula is shown in another syntax. Also the
// conversion between a block of cell texts and the grid's tab-separated clipboard text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A reference once read: 1-based grid row and column, each with its relative flag.
struct CLinkAddr {
    int32_t row = 0;
    uint8_t rowRelative = 0;
    int32_t column = 0;
    uint8_t columnRelative = 0;
    bool operator==(const CLinkAddr&) const = default;
};

class CCellLink
{
public:
    enum Syntax : uint32_t { SYNTAX_R1C1 = 1, SYNTAX_A1 = 2, SYNTAX_NAMES = 4 };
    struct CRange {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool IsSet() const { return left != 0 || top != 0 || right != 0 || bottom != 0; }
    };

    // Entry c-1 belongs to grid column c (row r-1 to grid row r); a map entry of 0 or less is
    // a column or row that is gone; an empty map leaves that coordinate as it is.
    std::vector<std::string> m_OldCaptions;
    std::vector<int32_t> m_ColumnMap;
    std::vector<std::string> m_NewCaptions;
    std::vector<int32_t> m_RowMap;
    // A row map given by its rule, taken while m_RowMap is empty and count is above 0: rows
    // 1 .. count, each from `first` on moved by `by`, the row `gone` mapped to 0.
    struct CShift {
        int32_t count = 0, first = 0, by = 0, gone = 0;
    };
    CShift m_RowShift;
    CRange m_Range;
    uint32_t m_nRecognised = 0;
    uint32_t m_nOutput = 0;
    int32_t m_nCurrentRow = -1;
    int32_t m_nCurrentColumn = -1;

    // One reference starting at pos (whose preceding character is no letter or digit); end is
    // the position after it, row and column are grid positions.
    bool ParseReference(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const;
    bool Renumber(int32_t row, int32_t column, int32_t& newRow, int32_t& newColumn) const;
    // Every reference of the formula rewritten into the output syntax; one that cannot be
    // renumbered or written becomes "ErrorLink" in double quotes. Quoted text is kept.
    bool Translate(const std::string& text, std::string& result) const;
    // Writes each reference found (the scan of Translate) through the writer; one the writer
    // refuses becomes "ErrorLink" in double quotes.
    using CReferenceWriter = std::function<bool(const CLinkAddr& address, std::string& written)>;
    void Rewrite(const std::string& text, std::string& result, const CReferenceWriter& writer) const;

private:
    bool ParseColumnName(const std::string& text, size_t pos, size_t& end, CLinkAddr& address, bool& refused) const;
    bool ParseR1C1(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const;
    bool ParseA1(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const;
    bool WriteReference(const CLinkAddr& address, std::string& out) const;
    template <typename Writer>
    void RewriteWith(const std::string& text, std::string& result, Writer&& writer) const;
};

// The formula as the grid shows it: R1C1 and A1 references written as A1.
void ConvertReferencesToA1(int32_t currentRow, int32_t currentColumn, const std::string& text, std::string& result);

// Rows of cells as clipboard text: cells joined by tabs (a tab inside a cell becomes a blank,
// lineBreak a line feed), each row ended by a carriage return. True when the text is not empty.
bool CellTableToText(const std::vector<std::vector<std::string>>& rows, std::string& text,
                     const std::string& lineBreak);
// Clipboard text as rows of cells: rows split at CR LF, cells at tabs, a line feed inside a cell
// becomes replacement. True when at least one row was read.
bool TextToCellTable(const std::string& text, std::vector<std::vector<std::string>>& rows,
                     const std::string& replacement);
