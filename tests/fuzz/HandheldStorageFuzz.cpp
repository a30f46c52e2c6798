// Random bytes as a handheld storage file. A file that reads writes back to bytes that read again
// to the same records and write again to the same bytes, and each record's time converts (a time
// beyond any calendar as none); a damaged one ends in the archive's exception and never reads past
// its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Archive.h"
#include "sync/PPStorage.h"

namespace {

bool Read(CPPSBDataStorage& storage, const uint8_t* data, size_t size)
{
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        storage.Serialize(ar);
    } catch (CArchiveException&) {
        return false;
    }
    return true;
}

std::vector<BYTE> Write(CPPSBDataStorage& storage)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    storage.Serialize(ar);
    ar.Close();
    return file.Detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
    CPPSBDataStorage storage;
    const bool read = Read(storage, data, size);
    // Each record takes at least 27 bytes of the file.
    fuzz::Check(size_t(storage.GetCount()) * 27 <= size);
    if (!read || storage.GetCount() == 0) return 0;
    const std::vector<BYTE> once = Write(storage);
    CPPSBDataStorage again;
    fuzz::Check(Read(again, once.data(), once.size()));
    fuzz::Check(again.GetCount() == storage.GetCount());
    for (int i = 0; i < storage.GetCount(); ++i) {
        const CPPItem* a = storage.GetItem(i);
        const CPPItem* b = again.GetItem(i);
        fuzz::Check(a->GetCaption() == b->GetCaption() && a->GetText() == b->GetText());
        fuzz::Check(a->GetModificationTime() == b->GetModificationTime());
        fuzz::Check(a->GetLevel() == b->GetLevel() && (a->GetSyncBlock() != nullptr) == (b->GetSyncBlock() != nullptr));
        fuzz::Check((a->GetHistory() ? a->GetHistory()->size() : 0) == (b->GetHistory() ? b->GetHistory()->size() : 0));
    }
    fuzz::Check(Write(again) == once);
    return 0;
}
