// Random bytes as a news server's ".gps" newsgroup list: the records read until the end or the
// first damaged one; the list written again reads back the same, and every entry is found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

// The records of bytes; complete is false when a record was cut or damaged.
void ReadList(const BYTE* data, size_t size, CNewsgroupsArray& list, bool& complete)
{
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load, 4096);
    try {
        complete = list.ReadRecords(ar);
        ar.Close();
    } catch (const CArchiveException&) {
        complete = false;
        ar.Abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    CNewsgroupsArray list;
    bool complete = false;
    ReadList(data, size, list, complete);
    fuzz::Check(list.GetSize() <= static_cast<int>(size / 3));

    CMemFile out;
    {
        CArchive ar(&out, CArchive::store, 4096);
        list.WriteRecords(ar);
        ar.Close();
    }
    const ULONGLONG length = out.GetLength();
    std::vector<BYTE> written(static_cast<size_t>(length));
    out.SeekToBegin();
    if (length) fuzz::Check(out.Read(written.data(), static_cast<UINT>(length)) == length);

    CNewsgroupsArray again;
    bool againComplete = false;
    ReadList(written.data(), written.size(), again, againComplete);
    fuzz::Check(againComplete);
    fuzz::Check(again.GetSize() == list.GetSize());
    for (int i = 0; i < list.GetSize() && i < again.GetSize(); ++i) {
        fuzz::Check(again[i]->m_name == list[i]->m_name);
        fuzz::Check(again[i]->m_description == list[i]->m_description);
        fuzz::Check(again[i]->m_posting == list[i]->m_posting);
    }

    // The same entries inserted by name: sorted, and each one found by its own name.
    CNewsgroupsArray sorted;
    for (int i = 0; i < list.GetSize() && i < 2000; ++i)
        sorted.Add(list[i]->m_name, list[i]->m_description, list[i]->m_posting != 0);
    for (int i = 0; i < sorted.GetSize(); ++i) {
        CNewsgroupsListFileData* found = sorted.Find(sorted[i]->m_name);
        fuzz::Check(found && found->m_name == sorted[i]->m_name);
    }
    return 0;
}
