// Random bytes as a sync record (with a root record's history) and as sync preferences, the two
// objects a Syncbase item carries in its element record. What is read writes back to the same
// bytes it was read from, and the size a record states is the size it writes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "elements/SyncItem.h"
#include "elements/SyncPrefs.h"
#include "platform/Archive.h"

namespace {

template <class T>
std::vector<BYTE> Write(T& object)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// Reads the object from the front of the bytes; the number of bytes it took, or -1.
template <class T>
long long Read(T& object, const uint8_t* data, size_t size)
{
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        object.Serialize(ar);
    } catch (CArchiveException&) {
        return -1;
    }
    return static_cast<long long>(size - ar.GetBytesLeft());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    CSyncItem record;
    if (const long long used = Read(record, data, size); used >= 0) {
        const std::vector<BYTE> bytes = Write(record);
        fuzz::Check(static_cast<long long>(bytes.size()) == record.GetArchiveSize());
        // A count of 65535 and more always takes the long form; a shorter one may too.
        if (record.history.size() < 0xFFFF && used == record.GetArchiveSize())
            fuzz::Check(std::vector<BYTE>(data, data + used) == bytes);
    }
    CSyncPrefs prefs;
    if (const long long used = Read(prefs, data, size); used >= 0) {
        fuzz::Check(used == CSyncPrefs::GetArchiveSize());
        const std::vector<BYTE> bytes = Write(prefs);
        fuzz::Check(bytes.size() == 36u);
        // The flag word keeps bits 0 and 1 only.
        std::vector<BYTE> expected(data, data + 36);
        expected[0] &= 3;
        expected[1] = expected[2] = expected[3] = 0;
        fuzz::Check(bytes == expected);
    }
    return 0;
}
