// Random bytes as the RTF file the office converter makes of a Word document, read as the Word
// import reads it (ReadRtfFileAsNotes): the file is left as it was; what is read is one note or a
// topic of notes, each a valid note text (one the note's repair leaves as it is) within a note's
// size; a refused file gives nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "document/DocText.h"
#include "import_export/FileImport.h"
#include "import_export/ImportExportInstall.h"

namespace {

struct CWordRtfFuzz : fuzz::CFuzzProcess
{
    CWordRtfFuzz() : fuzz::CFuzzProcess("kv_wordrtf_fuzz")
    {
        fuzz::RegisterEveryKind();
        InstallImportExport();
    }
};

CWordRtfFuzz& Process()
{
    static CWordRtfFuzz process;
    return process;
}

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    return {{"seed-word",
             Bytes("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                   "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\plain\\f1\\fs24 Title\\par"
                   "\\pard\\qc{\\b bold}{\\i italic}\\cf1 red\\tab x\\'e9\\u8364?\\par"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt link}}\\page next\\par}")}};
}

void CheckNote(CElementData* item)
{
    CDocData* note = item->AsDocument();
    fuzz::Check(note != nullptr);
    if (!note)
        return;
    std::string text = note->GetTextRef();
    fuzz::Check(!text.empty() && text.size() <= kMaxDocumentLength + 1);
    const std::string read = text;
    int32_t caret = 0, anchor = 0;
    DocText::RepairDocumentText(text, note->GetAttachments(), caret, anchor, true);
    fuzz::Check(text == read);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const fuzz::fs::path path = Process().folder / "kv_import.rtf";
    fuzz::WriteBytes(path, data, size);
    std::unique_ptr<CElementData> item(ReadRtfFileAsNotes(path.string(), false));
    fuzz::Check(fuzz::ReadBytes(path) == std::vector<char>(data, data + size));
    if (!item)
        return 0;
    if (item->AsDocument()) {
        CheckNote(item.get());
        return 0;
    }
    fuzz::Check(item->GetChildCount() > 1);
    for (int i = 0; i < item->GetChildCount(); ++i)
        if (CElementData* child = item->GetChildAt(i))
            CheckNote(child);
    return 0;
}
