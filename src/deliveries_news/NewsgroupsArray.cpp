#include "deliveries_news/NewsgroupsArray.h"

#include "platform/Archive.h"
#include "platform/CodePage.h"

void CNewsgroupsListFileData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_posting;
        ar.WriteString(m_name);
        ar.WriteString(m_description);
    } else {
        ar >> m_posting;
        ar.ReadString(m_name);
        ar.ReadString(m_description);
    }
}

int CNewsgroupsArray::InsertPlace(std::string_view name) const
{
    if (m_entries.empty() || CompareNoCase(name, m_entries.front()->m_name) <= 0) return 0;
    const int last = GetSize() - 1;
    if (CompareNoCase(name, m_entries.back()->m_name) >= 0) return last + 1;
    int low = 0;
    int high = last;
    while (high - low >= 2) {
        const int middle = low + (high - low) / 2;
        const int order = CompareNoCase(name, GetAt(middle)->m_name);
        if (order == 0) return middle;
        if (order < 0)
            high = middle;
        else
            low = middle;
    }
    return low + 1;
}

int CNewsgroupsArray::Insert(std::unique_ptr<CNewsgroupsListFileData> entry)
{
    const int place = InsertPlace(entry->m_name);
    m_entries.insert(m_entries.begin() + place, std::move(entry));
    return place;
}

int CNewsgroupsArray::Add(std::string name, std::string description, bool posting)
{
    return Insert(std::make_unique<CNewsgroupsListFileData>(std::move(name), std::move(description), posting));
}

bool CNewsgroupsArray::SetDescription(std::string_view name, std::string description)
{
    CNewsgroupsListFileData* entry = Find(name);
    if (!entry) return false;
    entry->m_description = std::move(description);
    return true;
}

CNewsgroupsListFileData* CNewsgroupsArray::Find(std::string_view name) const
{
    if (m_entries.empty()) return nullptr;
    const int last = GetSize() - 1;
    int start = -1;
    const int first = CompareNoCase(m_entries.front()->m_name, name);
    if (first > 0) return nullptr;
    if (first == 0) {
        start = 0;
    } else {
        if (last == 0) return nullptr;
        const int end = CompareNoCase(m_entries.back()->m_name, name);
        if (end < 0) return nullptr;
        if (end == 0) {
            start = last;
        } else {
            int low = 0;
            int high = last;
            while (high - low >= 2) {
                const int middle = low + (high - low) / 2;
                const int order = CompareNoCase(name, GetAt(middle)->m_name);
                if (order == 0) {
                    start = middle;
                    break;
                }
                if (order < 0)
                    high = middle;
                else
                    low = middle;
            }
            if (start < 0) return nullptr;
        }
    }
    // Names that differ only in case sit side by side: the one of the same case.
    for (int i = start; i <= last && CompareNoCase(GetAt(i)->m_name, name) == 0; ++i)
        if (GetAt(i)->m_name == name) return GetAt(i);
    for (int i = start - 1; i >= 0 && CompareNoCase(GetAt(i)->m_name, name) == 0; --i)
        if (GetAt(i)->m_name == name) return GetAt(i);
    return nullptr;
}

void CNewsgroupsArray::DeleteAll() { m_entries.clear(); }

void CNewsgroupsArray::Append(std::unique_ptr<CNewsgroupsListFileData> entry) { m_entries.push_back(std::move(entry)); }

bool CNewsgroupsArray::ReadRecords(CArchive& ar)
{
    for (;;) {
        auto entry = std::make_unique<CNewsgroupsListFileData>();
        if (ar.Read(&entry->m_posting, 1) == 0) return true;
        try {
            ar.ReadString(entry->m_name);
            ar.ReadString(entry->m_description);
        } catch (const CArchiveException& e) {
            // A record cut by the end of the file ends the list; the records before it stay.
            if (e.m_cause == CArchiveException::endOfFile) return false;
            throw;
        }
        Append(std::move(entry));
    }
}

void CNewsgroupsArray::WriteRecords(CArchive& ar) const
{
    for (const auto& entry : m_entries) entry->Serialize(ar);
}
