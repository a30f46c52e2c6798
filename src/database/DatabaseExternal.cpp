// A database whose records live in a dBASE table or a delimited file (comma, tab or the user's
// delimiter).

#include <memory>

#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "platform/SafeFile.h"
#include "platform/UiBridge.h"
#include "topics/Undo.h"

namespace {

constexpr int kDbfTable = 1;
constexpr int kCommaDelimited = 2;
constexpr int kTabDelimited = 11;
constexpr int kUserDelimited = 12;

bool IsDelimitedType(int type) { return type == kCommaDelimited || type == kTabDelimited || type == kUserDelimited; }
bool IsTableType(int type) { return type == kDbfTable || IsDelimitedType(type); }

} // namespace

bool CDatabaseData::CreateExternalFile(const std::string&)
{
    const int type = GetExternalFileType();
    if (!IsTableType(type))
        return false;
    char delimiter = 0;
    if (type == kCommaDelimited)
        delimiter = ',';
    else if (type == kTabDelimited)
        delimiter = '\t';
    else if (type == kUserDelimited && !DatabaseHost().boundTables.Get().ChooseDelimiter(delimiter))
        return false;
    SetDelimiter(uint8_t(delimiter), 1);
    return true;
}

bool CDatabaseData::LoadExternalFile()
{
    m_strExternalLoadError.clear();
    const std::string& path = GetExternalFilePath();
    const int type = GetExternalFileType();
    if (path.empty() || !IsTableType(type) || (type == kUserDelimited && GetDelimiter() == 0)) {
        m_strExternalLoadError = "The file cannot be read.";
        return false;
    }
    std::string why;
    std::unique_ptr<CDatabaseData> read(
        type == kCommaDelimited || type == kTabDelimited
            ? DatabaseHost().delimitedFiles.Get().ReadDelimitedFile(path, why)
            : DatabaseHost().boundTables.Get().ReadBoundTable(path, type, char(GetDelimiter()),
                                                              GetHeaderLineFlag() != 0, why));
    if (!read) {
        m_strExternalLoadError = why.empty() ? std::string("The file cannot be read.") : why;
        return false;
    }
    // The content is replaced only once the file was read; the binding's bytes stay this item's.
    const uint8_t delimiter = GetDelimiter(), headerLine = GetHeaderLineFlag();
    CUndoSuspender quiet;
    TakeContentFrom(*read);
    SetDelimiter(delimiter, headerLine);
    return true;
}

bool CDatabaseData::SaveExternalFile()
{
    const std::string& path = GetExternalFilePath();
    const int type = GetExternalFileType();
    // Records that were never read from the file must not replace it.
    if (path.empty() || !IsTableType(type) || !HasState(State::ExternalOpen))
        return false;
    // A field's text typed into the current record goes into its cell first; a saving thread finds
    // it there already (the view it moves belongs to the user-interface thread).
    if (CElementData* current = CElementData::CurrentElement; current && current->GetParent() == this && IsUiThread())
        current->CommitPendingEdit();
    if (type == kDbfTable) {
        std::string why;
        return DatabaseHost().boundTables.Get().WriteBoundDbfTable(*this, path, why);
    }
    const char delimiter = GetDelimiter() != 0 ? char(GetDelimiter()) : type == kTabDelimited ? '\t' : ',';
    std::string text;
    // The file gets every record, also those the search filter hides.
    if (!ExportDelimited(text, delimiter, GetHeaderLineFlag() != 0, true))
        return false;
    return WriteWholeFile(path, text);
}

bool CDatabaseData::CloseForExternalFile()
{
    CElementData::CloseForExternalFile();
    CUndoSuspender quiet;
    DeleteAllRecords();
    ForgetFormulaCells();
    while (GetChildCount() > 0)
        CCollectionData::RemoveChildAt(GetChildCount() - 1, true, 0);
    m_pCurrentColumn = nullptr;
    return true;
}
