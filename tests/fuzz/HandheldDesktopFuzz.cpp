// Random bytes as a handheld desktop file or as the handheld tables' map of a data file: the
// first byte picks an Address Book file, a Datebook file or the map's archive. What reads without
// an error writes a file (or archive) that reads back without one, and that one writes the same
// bytes again; a table never holds more records than the file could carry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "platform/Archive.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKSyncInfo.h"

namespace {

struct CDesktopFuzz {
    CDesktopFuzz()
    {
        AssertEnabled = false; // damaged input reaches the reporting branches on purpose
        RegisterHandheldTables();
        const std::string base = "/tmp/kv_desktop_fuzz_" + std::to_string(getpid());
        input = base + ".in";
        once = base + ".once";
    }
    ~CDesktopFuzz()
    {
        for (const std::string* path : {&input, &once}) std::remove(path->c_str());
    }
    std::string input, once;
};

CDesktopFuzz& Process()
{
    static CDesktopFuzz process;
    return process;
}

void Put(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    fuzz::Check(out != nullptr);
    if (size) fuzz::Check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
}

std::vector<uint8_t> Get(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(in);
    }
    return bytes;
}

std::unique_ptr<CCDKTable> NewTable(bool datebook)
{
    if (datebook) return std::make_unique<CCDKDateTable>();
    return std::make_unique<CCDKAddrTable>();
}

void DesktopFile(bool datebook, const uint8_t* data, size_t size)
{
    CDesktopFuzz& process = Process();
    Put(process.input, data, size);
    std::unique_ptr<CCDKTable> table = NewTable(datebook);
    const int read = table->ReadFromFile(process.input);
    fuzz::Check(!table->IsFileOpen());
    // Every record takes at least a typed field of eight bytes.
    fuzz::Check(size_t(table->GetRecordCount()) * 8 <= size);
    if (read != 0) return;
    // The first file written may differ (an unknown repeat kind is written as none, records
    // without start or end are left out); from then on a file reads back as it was written.
    const uint32_t version = table->GetFileTag();
    fuzz::Check(table->WriteToFile(process.once, version) == 0);
    std::unique_ptr<CCDKTable> again = NewTable(datebook);
    fuzz::Check(again->ReadFromFile(process.once) == 0);
    fuzz::Check(datebook || again->GetRecordCount() == table->GetRecordCount());
    fuzz::Check(again->WriteToFile(process.once, version) == 0);
    const std::vector<uint8_t> first = Get(process.once);
    std::unique_ptr<CCDKTable> third = NewTable(datebook);
    fuzz::Check(third->ReadFromFile(process.once) == 0);
    fuzz::Check(third->GetRecordCount() == again->GetRecordCount());
    for (int i = 0; i < third->GetRecordCount(); ++i) fuzz::Check(third->GetRecord(i)->IsSameAs(*again->GetRecord(i)));
    fuzz::Check(third->WriteToFile(process.once, version) == 0);
    fuzz::Check(Get(process.once) == first);
}

std::vector<uint8_t> StoreMap(const CCDKSyncInfo& map)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&map);
        ar.Close();
    }
    return file.Detach();
}

std::unique_ptr<CObject> LoadMap(const uint8_t* data, size_t size)
{
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
        return std::unique_ptr<CObject>(ar.ReadObject(KV_RUNTIME_CLASS(CCDKSyncInfo)));
    } catch (const CException&) {
        return nullptr;
    }
}

void Archive(const uint8_t* data, size_t size)
{
    std::unique_ptr<CObject> object = LoadMap(data, size);
    auto* map = dynamic_cast<CCDKSyncInfo*>(object.get());
    if (!map) return;
    const std::vector<uint8_t> once = StoreMap(*map);
    std::unique_ptr<CObject> again = LoadMap(once.data(), once.size());
    auto* back = dynamic_cast<CCDKSyncInfo*>(again.get());
    fuzz::Check(back != nullptr);
    fuzz::Check(back->GetCount() == map->GetCount());
    fuzz::Check(StoreMap(*back) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    Process();
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: DesktopFile(false, data + 1, size - 1); break;
    case 1: DesktopFile(true, data + 1, size - 1); break;
    default: Archive(data + 1, size - 1); break;
    }
    return 0;
}
