#include "commands/ExternalFileItems.h"

#include <memory>

#include "commands/FileCommands.h"
#include "app/ExternalRequests.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/UtilFiles.h"
#include "topics/ElementFactory.h"

namespace {

// The item kind that shows a file type, 0 when none does yet.
int KindOfFileType(int type)
{
    switch (type) {
    case FT_TEXT: case FT_RTF: return ET_NOTE;
    case FT_DBF: case FT_CSV: case FT_TAB_DELIMITED: case FT_DELIMITED: return ET_DATABASE;
    case FT_HTML: return ET_HTML_FIELD;
    case FT_JPEG: case FT_PNG: case FT_IMAGE: return ET_IMAGE;
    default: return 0;
    }
}

bool IsFileOfBindableType(int type) { return (type >= FT_TEXT && type <= FT_CSV) || (type >= FT_RTF && type <= FT_IMAGE); }

} // namespace

CElementData* MakeItemForExternalFile(const std::string& path, int fileType, bool loadNow, std::string* reason)
{
    auto refuse = [&](const std::string& why) -> CElementData* {
        if (reason)
            *reason = why;
        return nullptr;
    };
    const int ownType = GetFileTypeFromExtension(path);
    if (!IsFileOfBindableType(ownType))
        return refuse("No item kind shows files of this type.");
    // A type no kind shows (the data-file filter line the file was chosen with) gives way to the path's.
    const int type = fileType == FT_UNKNOWN || KindOfFileType(fileType) == 0 ? ownType : fileType;
    const int kind = KindOfFileType(type);
    if (kind == 0)
        return refuse("No item kind shows files of this type.");
    std::unique_ptr<CElementData> item(CreateElementOfType(kind));
    if (!item)
        return refuse("No item kind shows files of this type.");
    // Named before it is bound: a later caption change would mark the file's body changed.
    item->SetCaption(GetFileNamePart(path));
    // Bound without writing: the new item's empty body must not replace the file's content.
    if (!item->BindExternalFile(path, type, false))
        return refuse("This kind of item cannot show the file.");
    if (loadNow && !item->LoadExternalBody(false)) {
        const std::string why = item->GetExternalLoadError();
        return refuse(why.empty() ? std::string("The file cannot be read.") : why);
    }
    if (reason)
        reason->clear();
    return item.release();
}
