#include "foundation/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/TempFolder.h"

CTemp::~CTemp()
{
    if (m_list)
        m_list->Remove(this);
}

CTempFile::~CTempFile()
{
    // unlink removes a link itself, never what it points to.
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

bool CTempFile::Check()
{
    struct stat st {};
    if (m_path.empty() || ::lstat(m_path.c_str(), &st) != 0) {
        m_modified = 0;
        return false;
    }
    m_modified = st.st_mtime;
    return true;
}

CTempList::~CTempList()
{
    while (!m_objects.empty())
        delete m_objects.front(); // its destructor takes it off the list
}

void CTempList::Add(CTemp* object)
{
    if (!object || object->m_list) {
        ASSERT_FAILED();
        return;
    }
    m_objects.push_back(object);
    object->m_list = this;
    object->m_entry = std::prev(m_objects.end());
}

int CTempList::Remove(CTemp* object)
{
    if (!object || object->m_list != this) {
        ASSERT_FAILED();
        return GetCount();
    }
    m_objects.erase(object->m_entry);
    object->m_list = nullptr;
    return GetCount();
}

void CTempList::CheckAll()
{
    // A check may delete its own object: step on before calling it.
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        CTemp* object = *it++;
        object->Check();
    }
}

CTempList& GetTempList()
{
    static CTempList list;
    return list;
}

std::string MakeTempPathFor(const std::string& path)
{
    return CreateExclusiveFile(GetPrivateTempFolder(), GetFileNamePart(path));
}
