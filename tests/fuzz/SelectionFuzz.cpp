// Random bytes through the readers of the selector's clipboard blocks from other programs: the
// item list ("Multi Selection Format"), the column and cell texts and the file drop. What is read
// must write again and read back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "platform/DropFiles.h"
#include "topics/ElementFactory.h"
#include "topics/SelectionArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Indexed by the first input byte halved, modulo the twelve entries, so a changed order or count
// alters which version a stored input is read in. Only the item list uses it.
constexpr int kVersions[] = {93, 92, 91, 90, 89, 84, 80, 73, 62, 50, 40, 31};

struct CSelectionFuzz : fuzz::CFuzzProcess
{
    CSelectionFuzz() : fuzz::CFuzzProcess("kv_selection_fuzz") { fuzz::RegisterEveryKind(); }
};

// Takes ownership of the listed items: each is deleted while the suspender is in scope, then the
// list is emptied so that no dangling pointer stays in it and a second call does nothing.
void Forget(std::vector<CElementData*>& items)
{
    CUndoSuspender suspend(true);
    for (CElementData* item : items)
        delete item;
    items.clear();
}

// Puts the selector byte in front of a block, the layout that LLVMFuzzerTestOneInput takes apart
// again.
std::vector<char> Seed(char first, const std::vector<BYTE>& block)
{
    std::vector<char> seed{first};
    seed.insert(seed.end(), block.begin(), block.end());
    return seed;
}

// Blocks the program's own writers make: an item list (a note, a topic with a note, a form with
// a field), the texts of a column and a file drop.
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    std::vector<std::pair<std::string, std::vector<char>>> seeds;
    std::vector<CElementData*> items;
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption("Note");
    note->AsDocument()->SetText("Some \x01" "F12-B:Arial\x02" "text\x17", false);
    items.push_back(note);
    CElementData* topic = CreateElementOfType(ET_TOPIC);
    topic->SetCaption("Topic");
    CElementData* child = CreateElementOfType(ET_NOTE);
    child->SetCaption("Child");
    // The child goes to the topic and not into the list, which holds top-level items only; Forget
    // would otherwise delete it directly as well.
    topic->AsCollection()->AppendChild(child);
    items.push_back(topic);
    if (CElementData* form = CreateElementOfType(ET_FORM)) {
        form->SetCaption("Form");
        if (CElementData* field = form->AsCollection()->NewStringField(false, "Name"))
            field->AsDocument()->SetText("Ann\x17", false);
        items.push_back(form);
    }
    std::vector<BYTE> block;
    std::string cause;
    // Selector 0 is even, so the block is read as items, and 0 / 2 picks version 93, the one the
    // round trip below reads written blocks in.
    if (SelectionArchive::WriteItems(items, block, cause))
        seeds.emplace_back("seed-items", Seed(0, block));
    // An odd selector means texts. The list includes a tab inside a text and an empty last text.
    if (SelectionArchive::WriteTexts({"first", "second\tcell", ""}, block, cause))
        seeds.emplace_back("seed-texts", Seed(1, block));
    seeds.emplace_back("seed-drop-files", Seed(char(0xFF), MakeDropFilesBlock({"/tmp/a.txt", "/home/u/b c"})));
    Forget(items);
    fuzz::ResetReadGlobals();
    return seeds;
}

// The first call builds the process and registers the kinds, so it has to come before any
// CreateElementOfType; later calls only return it.
CSelectionFuzz& Process()
{
    static CSelectionFuzz process;
    return process;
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
    Process();
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const bool texts = data[0] & 1;
    // Example: a first byte of 6 has its low bit clear, so items are read, and 6 / 2 = 3 picks
    // version 90.
    const int version = kVersions[(data[0] / 2) % std::size(kVersions)];
    const std::vector<BYTE> bytes(data + 1, data + size);
    std::string cause;

    // Tested before the low bit is used: 0xFF is odd and would otherwise be read as texts.
    if (data[0] == 0xFF) {
        std::vector<std::string> paths;
        if (!ReadDropFilesBlock(bytes, paths, cause)) {
            fuzz::Check(paths.empty() && !cause.empty());
            return 0;
        }
        std::vector<std::string> back;
        fuzz::Check(std::find(paths.begin(), paths.end(), std::string()) == paths.end());
        // The paths are compared, not the blocks, so a block laid out differently from
        // MakeDropFilesBlock's passes if its paths survive.
        fuzz::Check(ReadDropFilesBlock(MakeDropFilesBlock(paths), back, cause) && back == paths);
        return 0;
    }

    if (texts) {
        std::vector<std::string> read;
        if (!SelectionArchive::ReadTexts(bytes, read, cause))
            return 0;
        std::vector<BYTE> block;
        fuzz::Check(SelectionArchive::WriteTexts(read, block, cause));
        std::vector<std::string> back;
        fuzz::Check(SelectionArchive::ReadTexts(block, back, cause) && back == read);
        return 0;
    }

    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    std::vector<CElementData*> items;
    const bool ok = SelectionArchive::ReadItems(bytes, version, items, cause);
    fuzz::ResetReadGlobals();
    // A refused block must leave no items behind, which is why the return below needs no Forget.
    fuzz::Check(ok || items.empty());
    if (!ok)
        return 0;
    for (CElementData* item : items)
        fuzz::CheckNoteTexts(item);
    // Each list is gone before its block is read back, so that the ids its items hold
    // (selector files, attachments) are free again.
    std::vector<BYTE> first;
    const bool written = SelectionArchive::WriteItems(items, first, cause);
    // Taken before Forget empties the list.
    const size_t count = items.size();
    Forget(items);
    fuzz::ResetReadGlobals();
    // Items that read but cannot be written are no failure; the round trip is just skipped.
    if (written) {
        std::vector<CElementData*> back;
        fuzz::Check(SelectionArchive::ReadItems(first, 93, back, cause));
        fuzz::ResetReadGlobals();
        fuzz::Check(back.size() == count);
        std::vector<BYTE> second;
        fuzz::Check(SelectionArchive::WriteItems(back, second, cause));
        Forget(back);
        fuzz::ResetReadGlobals();
        std::vector<CElementData*> again;
        fuzz::Check(SelectionArchive::ReadItems(second, 93, again, cause));
        fuzz::ResetReadGlobals();
        std::vector<BYTE> third;
        // The first block is held only to its item count, since reading an older version may
        // normalise fields; from the second write on the bytes must match.
        fuzz::Check(SelectionArchive::WriteItems(again, third, cause) && third == second);
        Forget(again);
        fuzz::ResetReadGlobals();
    }
    return 0;
}
