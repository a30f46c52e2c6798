// The database as a plain-text table: padded captions, a rule, one line per record.

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"

namespace {

// The text, blanks up to the column's width in characters, and one separating blank.
void AppendPadded(std::string& out, const std::string& text, int widthChars)
{
    out += text;
    const int padding = widthChars - int(text.size());
    if (padding > 0)
        out.append(size_t(padding), ' ');
    out += ' ';
}

} // namespace

std::string CDatabaseData::FormatAsTextTable(int characterWidth)
{
    if (characterWidth < 1) {
        ASSERT_FAILED();
        return {};
    }
    const int columns = GetColumnCount();
    std::string out;
    for (int c = 0; c < columns; ++c) {
        CColumnData* column = GetColumn(c);
        AppendPadded(out, column->GetCaption(), column->GetWidth() / characterWidth);
    }
    const size_t headerLength = out.size();
    out += '\r';
    out.append(headerLength, '-');
    out += '\r';
    // The cells are read directly: the current record and column stay as they are.
    std::string text;
    for (int r = m_nRecordCount - 1; r >= 0; --r) {
        const int cell = GetRecordCellIndex(r);
        for (int c = 0; c < columns; ++c) {
            CColumnData* column = GetColumn(c);
            column->GetCellDisplayText(cell, text, 8);
            for (char& ch : text)
                if (ch == '\r')
                    ch = ' ';
            AppendPadded(out, text, column->GetWidth() / characterWidth);
        }
        out += '\r';
    }
    return out;
}
