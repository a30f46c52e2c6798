// A database made from a table of pasted rich text.

#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "document/RtfReader.h"
#include "topics/Undo.h"

bool CDatabaseData::BuildFromRichText(const std::string& rtf)
{
    // The rich text read into a scratch note with its table rows and cells as marks.
    const size_t start = rtf.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || rtf.compare(start, 5, "{\\rtf") != 0)
        return false;
    CRTFPtrImport reader(std::string_view(rtf).substr(start));
    reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
    reader.SetTablesAsMarks(true);
    bool truncated = false;
    const std::string text = ReadAllRtf(reader, kMaxNoteText, truncated);
    if (truncated || text.empty())
        return false;
    CUndoSuspender quiet;
    CDocData scratch;
    scratch.SetText(text, false);
    scratch.CompactCommands();
    std::string plain;
    return BuildFromRichTextTable(scratch.GetTextRef(), plain);
}
