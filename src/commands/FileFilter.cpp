#include "commands/FileFilter.h"

#include <initializer_list>

#include "foundation/AppUtil.h"

namespace {

const char* const kFilterTexts[] = {
    "General Text (*.txt)|*.txt|",
    "Database (*.dbf)|*.dbf|",
    "Comma Delimited (*.txt;*.csv)|*.txt;*.csv|",
    "Note Delimited Text (*.txt)|*.txt|",
    "Korvane Bases (*.kvb)|*.kvb|",
    "Korvane (*.zq)|*.zq|",
    "Pellmora Files (*.plm)|*.plm|",
    "Rich Text Format (*.rtf)|*.rtf|",
    "HTML Documents (*.htm;*.html)|*.htm;*.html|",
    "Image (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|",
    "Image (*.png)|*.png|",
    "Tabulation Delimited (*.txt)|*.txt|",
    "Delimited (*.txt;*.csv)|*.txt;*.csv|",
    "Image (*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf)|*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.wmf|",
    "MS Word Documents (*.doc)|*.doc|",
    "MS Excel Documents (*.xls)|*.xls|",
    "All files|*.*|",
};

void AddAll(CaFileFilter& list, std::initializer_list<int> codes)
{
    for (int code : codes)
        list.Add(code);
}

} // namespace

bool GetFileFilterText(int code, std::string& text)
{
    if (code < 0 || code >= int(std::size(kFilterTexts))) {
        TraceOut("GetFileFilterText: no file type %d\n", code);
        return false;
    }
    text = kFilterTexts[code];
    return true;
}

bool CaFileFilter::Add(int code)
{
    std::string text;
    if (!GetFileFilterText(code, text))
        return false;
    m_entries.push_back({code, std::move(text)});
    return true;
}

std::string CaFileFilter::GetFilterString() const
{
    std::string joined;
    for (const CFileFilter& entry : m_entries)
        joined += entry.text;
    return joined;
}

int CaFileFilter::GetFileType(int n) const
{
    if (n <= 0 || n > int(m_entries.size()))
        return FT_UNKNOWN;
    return m_entries[size_t(n - 1)].fileType;
}

void CaFileFilter::AddSaveFilters(int kind)
{
    if (kind == 0 || kind == 4)
        Add(FT_KVB);
    if (kind == 0 || kind == 1)
        AddAll(*this, {FT_TEXT, FT_RTF});
    if (kind == 0 || kind == 8)
        AddAll(*this, {FT_DBF, FT_CSV, FT_TAB_DELIMITED, FT_DELIMITED});
    if (kind == 0 || kind == 22)
        AddAll(*this, {FT_JPEG, FT_PNG});
}

void CaFileFilter::AddOpenFilters()
{
    AddAll(*this, {FT_KVB, FT_ZQ, FT_PLM, FT_TEXT, FT_RTF, FT_HTML, FT_DBF, FT_CSV, FT_TAB_DELIMITED, FT_DELIMITED,
                   FT_IMAGE, FT_ALL_FILES});
}

void CaFileFilter::AddImportFilters(int kind)
{
    if (kind == 0 || kind == 1)
        AddAll(*this, {FT_TEXT, FT_RTF, FT_WORD});
    if (kind == 0 || kind == 8)
        AddAll(*this, {FT_DBF, FT_CSV, FT_TAB_DELIMITED, FT_DELIMITED});
    if (kind == 0 || kind == 22)
        Add(FT_IMAGE);
    if (kind == 0)
        AddAll(*this, {FT_EXCEL, FT_NOTE_DELIMITED, FT_ALL_FILES});
}
