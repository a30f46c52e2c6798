// Random bytes as the program's own text on the clipboard of another copy, pasted into a note:
// the first byte picks the place, whether tables are taken, and whether an attachment list comes
// after the text's zero byte. The note's text stays valid, and undo gives back the note.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "document/DocEditScript.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"

namespace {

struct CPasteProcess
{
    CPasteProcess()
    {
        AssertEnabled = false;
        SetThreadContext(&context);
        RegisterDocumentModel();
    }
    CGlobalData context;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CPasteProcess process;
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::vector<BYTE> bytes(data + 1, data + size);
    std::vector<BYTE> text = bytes, list;
    const auto zero = std::find(bytes.begin(), bytes.end(), BYTE(0));
    if ((mode & 1) && zero != bytes.end()) {
        text.assign(bytes.begin(), zero);
        list.assign(zero + 1, bytes.end());
    }
    text.push_back(0);
    COleDataSource source;
    source.CacheGlobalData(ClipFormats().formattedText, text);
    if (mode & 1)
        source.CacheGlobalData(ClipFormats().attachments, list);

    EditScript::Machine machine;
    machine.Load(D("Line one\rline {F---B:-}two{F---:-}$"), 0);
    // A place where text may go, as a drop's hit test finds one.
    const std::string& note = machine.doc.GetTextRef();
    const int32_t position = EditScript::OutsideCommand(note, int32_t((mode >> 2) % note.size()));
    machine.doc.InsertDataObject(&source, ClipFormats().formattedText, position, (mode & 2) != 0);
    if (!RepairKeeps(machine.doc.GetTextRef())) {
        std::fprintf(stderr, "the repair changes the pasted note %s\n", machine.doc.Text().c_str());
        fuzz::Check(false);
    }
    if (!machine.UndoAll()) {
        std::fprintf(stderr, "%s\n", machine.Failure().c_str());
        fuzz::Check(false);
    }
    return 0;
}
