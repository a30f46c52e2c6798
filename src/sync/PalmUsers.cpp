#include "sync/PalmUsers.h"

#include "foundation/UtilText.h"
#include "sync/HotSyncAPI.h"

namespace {

void AddSlash(std::string& path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

} // namespace

int CPalmUserList::Load()
{
    m_users.clear();
    const int count = UmGetUserCount();
    if (count < 0)
        return -1;
    for (int index = count - 1; index >= 0; --index) {
        std::uint32_t id = 0;
        std::string name, folder;
        if (UmGetUserID(index, id) == 0 && UmGetUserName(id, name) > 0 && UmGetUserDirectory(id, folder) > 0)
            m_users.push_back(std::make_unique<CPalmUser>(id, name, folder));
    }
    return 0;
}

const CPalmUser* CPalmUserList::FindByName(const std::string& name) const
{
    for (const auto& user : m_users)
        if (EqualsByUpperChar(user->GetName(), name))
            return user.get();
    return nullptr;
}

std::string GetUserFolder(const CPalmUser& user)
{
    std::string root;
    if (UmGetRootDirectory(root) <= 0 || user.GetFolder().empty())
        return {};
    AddSlash(root);
    std::string path = root + user.GetFolder();
    AddSlash(path);
    return path;
}

std::string GetConduitFolder(const CPalmUser& user, const std::string& creator)
{
    std::string path = GetUserFolder(user);
    std::string folder;
    if (path.empty() || CmGetCreatorDirectory(creator, folder) != 0)
        return {};
    path += folder;
    AddSlash(path);
    return path;
}

std::string GetConduitFilePath(const CPalmUser& user, const std::string& creator)
{
    const std::string folder = GetConduitFolder(user, creator);
    std::string file;
    if (folder.empty() || CmGetCreatorFile(creator, file) != 0 || file.empty())
        return {};
    return folder + file;
}
