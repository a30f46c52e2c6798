// Random bytes through the element readers of outside input: the portable element archive (paste,
// drop, append), the clipboard block of an older version and a bare element record. An item
// that is read must write as a portable archive that reads back, and from the second write on the
// bytes stay the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "elements/ElementsHost.h"
#include "platform/File.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Older versions the readers know, picked by the input's first byte.
constexpr int kVersions[] = {93, 92, 91, 90, 89, 88, 87, 84, 83, 82, 80, 75, 73, 71, 62, 60, 56, 52, 50, 49, 45, 40};

struct CElementFuzz : fuzz::CFuzzProcess
{
    CElementFuzz() : fuzz::CFuzzProcess("kv_element_fuzz") { fuzz::RegisterEveryKind(); }
};

void Forget(CElementData* element)
{
    CUndoSuspender suspend(true);
    delete element;
}

std::vector<BYTE> WritePortable(CElementData* element)
{
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        WritePortableElementArchive(ar, element);
        ar.Close();
    }
    return file.Detach();
}

CElementData* ReadPortable(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CKorvaneArchive ar(&file, CArchive::load);
    CElementData* element = ReadPortableElementArchive(ar);
    ar.Abort();
    return element;
}

CElementData* ReadRecord(const std::vector<BYTE>& bytes, int version)
{
    auto element = std::make_unique<CCollectionData>();
    SetReadVersion(version);
    CMemFile file(bytes.data(), bytes.size());
    bool ok = true;
    {
        CKorvaneArchive ar(&file, CArchive::load);
        try {
            element->CElementData::Serialize(ar);
        } catch (const CException&) {
            ok = false;
        }
        ar.Abort();
    }
    SetReadVersion(-1);
    if (!ok) {
        Forget(element.release());
        return nullptr;
    }
    return element.release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CElementFuzz process;
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const int version = kVersions[(data[0] / 3) % std::size(kVersions)];
    const std::vector<BYTE> bytes(data + 1, data + size);

    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    CElementData* element = nullptr;
    if (mode == 0)
        element = ReadPortable(bytes);
    else if (mode == 1)
        element = ReadElementFromGlobalMemory(bytes, version);
    else
        element = ReadRecord(bytes, version);
    fuzz::ResetReadGlobals();
    if (!element)
        return 0;
    fuzz::CheckNoteTexts(element);

    // Reading normalises some fields once (kept attribute bits, ids); from the second write on
    // the bytes must stay the same.
    // Each item is gone before its record is read back, as a paste that replaces it, so that
    // the ids it holds (selector files, attachments) are free again.
    const std::vector<BYTE> first = WritePortable(element);
    const bool written = TopicsHost().dataFiles.Get().GetArchiveErrorCode() == 0 && !first.empty();
    Forget(element);
    fuzz::ResetReadGlobals();
    if (written) {
        CElementData* back = ReadPortable(first);
        fuzz::Check(back != nullptr);
        fuzz::ResetReadGlobals();
        const std::vector<BYTE> second = WritePortable(back);
        fuzz::Check(!second.empty());
        const std::string backOutline = fuzz::Describe(back);
        Forget(back);
        fuzz::ResetReadGlobals();
        CElementData* again = ReadPortable(second);
        fuzz::Check(again != nullptr);
        fuzz::ResetReadGlobals();
        const std::vector<BYTE> third = WritePortable(again);
        if (third != second)
            fuzz::ExplainChange(again->GetTypeCode(), version, second, third, backOutline, fuzz::Describe(again));
        fuzz::Check(third == second);
        Forget(again);
        fuzz::ResetReadGlobals();
    }
    return 0;
}
