#include "ProgramFixtureFiles.h"

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"

namespace program_test {

namespace {

void PrepareModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        return true;
    }();
    (void)registered;
}

}  // namespace

bool AppendNoteToFile(const std::string& path, const std::string& caption, const std::string& text)
{
    PrepareModel();
    CDocData note;
    note.SetCaption(caption);
    note.InsertTextAt(0, text);
    return AppendElementToFile(path, &note) == 0;
}

std::string ReadNoteText(const std::string& path, const std::string& caption)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return std::string();
    std::string text;
    for (CElementData* child : file.GetChildArray())
        if (child && child->AsDocument() && child->GetCaption() == caption) {
            text = child->GetText();
            break;
        }
    file.Close(false);
    return text;
}

}  // namespace program_test
