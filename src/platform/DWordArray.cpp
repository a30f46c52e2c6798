/*
 * Stores a counted list of 32-bit words, with loading replacing the old contents.
 */
#include "platform/DWordArray.h"

KV_IMPLEMENT_SERIAL(CDWordArray, CObject, 0)

void CDWordArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_values.size()));
        for (DWORD value : m_values) ar << value;
        return;
    }
    const DWORD count = ar.ReadCount();
    // Runs before the array is sized from the count; the 64-bit product cannot wrap, as 0x40000000
    // * 4 would in 32 bits.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * sizeof(DWORD));
    m_values.assign(count, 0);
    for (DWORD& value : m_values) ar >> value;
}
