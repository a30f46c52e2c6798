// A database whose records live in a comma- or tab-delimited file.

#include <memory>

#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "platform/SafeFile.h"
#include "topics/Undo.h"

namespace {

constexpr int kCommaDelimited = 2;
constexpr int kTabDelimited = 11;

} // namespace

bool CDatabaseData::CreateExternalFile(const std::string&)
{
    const int type = GetExternalFileType();
    if (type != kCommaDelimited && type != kTabDelimited)
        return false;
    SetDelimiter(type == kCommaDelimited ? ',' : '\t', 1);
    return true;
}

bool CDatabaseData::LoadExternalFile()
{
    const std::string& path = GetExternalFilePath();
    const int type = GetExternalFileType();
    if (path.empty() || (type != kCommaDelimited && type != kTabDelimited))
        return false;
    std::string why;
    std::unique_ptr<CDatabaseData> read(DatabaseHost().delimitedFiles.Get().ReadDelimitedFile(path, why));
    if (!read)
        return false;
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
    if (path.empty() || (type != kCommaDelimited && type != kTabDelimited) || !HasState(State::ExternalOpen))
        return false;
    // A field's text typed into the current record goes into its cell first.
    if (CElementData* current = CElementData::CurrentElement; current && current->GetParent() == this)
        current->CommitPendingEdit();
    const char delimiter = GetDelimiter() != 0 ? char(GetDelimiter()) : type == kCommaDelimited ? ',' : '\t';
    std::string text;
    if (!ExportDelimited(text, delimiter, GetHeaderLineFlag() != 0))
        return false;
    try {
        CSafeFile file(path);
        if (!file.Create())
            return false;
        file.File().Write(text.data(), static_cast<UINT>(text.size()));
        return file.Commit();
    } catch (const CException&) {
        return false;
    }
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
