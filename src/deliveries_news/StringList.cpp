/*
 * Saves a list of strings to an archive, the count ahead of the strings, loads it back the same
 * way, and registers the class during static initialisation so that it can be found under its
 * stored name.
 */
#include "deliveries_news/StringList.h"

// Stored under the framework's class name.
CObject* CSerialStringList::CreateObject() { return new CSerialStringList; }
const CRuntimeClass CSerialStringList::classCSerialStringList = {
    "CStringList", static_cast<int>(sizeof(CSerialStringList)), 0, &CSerialStringList::CreateObject, KV_RUNTIME_CLASS(CObject)};
const CRuntimeClass* CSerialStringList::GetRuntimeClass() const { return KV_RUNTIME_CLASS(CSerialStringList); }
static const bool kv_registered_string_list = (CRuntimeClass::Register(KV_RUNTIME_CLASS(CSerialStringList)), true);

void CSerialStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_strings.size()));
        for (const std::string& text : m_strings)
            ar << text;
        return;
    }
    const DWORD count = ar.ReadCount();
    ar.EnsureAvailable(count); // a string takes at least its length byte
    // Loading replaces whatever the list held before; a count of 0 leaves it empty.
    m_strings.assign(count, std::string());
    for (std::string& text : m_strings)
        ar >> text;
}
