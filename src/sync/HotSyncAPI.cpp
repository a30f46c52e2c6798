/*
 * Answers every user and conduit question from the directory tree and a small fixed table. The
 * first handheld folder is the root, its subfolders are the users, and the table turns a creator
 * into a folder and a file name. Nothing is cached: each user call lists the root again, so an ID
 * stays with the same user only while the set of folders is unchanged.
 */
#include "sync/HotSyncAPI.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

#include "sync/ConduitCommands.h"

namespace {

namespace fs = std::filesystem;

// The user folders in name order; a user's ID is its place in that order plus one.
std::vector<std::string> UserFolders(const std::string& root)
{
    std::vector<std::string> folders;
    std::error_code error;
    // With the error code passed, a root that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(root, error)) {
        std::error_code kind;
        if (entry.is_directory(kind))
            folders.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so this sort is what makes the IDs repeatable: folders "Bo"
    // and "Al" give Al ID 1 and Bo ID 2.
    std::sort(folders.begin(), folders.end());
    return folders;
}

bool UserFolderOf(std::uint32_t id, std::string& folder)
{
    std::string root;
    if (UmGetRootDirectory(root) <= 0)
        return false;
    const std::vector<std::string> folders = UserFolders(root);
    // ID 0 must be refused here, because id - 1 below would wrap round.
    if (id == 0 || id > folders.size())
        return false;
    folder = folders[id - 1];
    return true;
}

struct CConduitNames {
    const char* creator;
    const char* folder;
    const char* file;
};
constexpr CConduitNames kConduits[] = {
    {"addr", "addr", "addr.dat"},
    {"date", "date", "date.dat"},
};

const CConduitNames* FindConduit(const std::string& creator)
{
    for (const CConduitNames& names : kConduits)
        if (creator == names.creator)
            return &names;
    return nullptr;
}

} // namespace

int UmGetRootDirectory(std::string& root)
{
    const std::vector<std::string> folders = GetHandheldFolders();
    if (folders.empty())
        return 0;
    root = folders.front();
    return int(root.size());
}

std::int16_t UmGetUserCount()
{
    std::string root;
    if (UmGetRootDirectory(root) <= 0)
        return -1;
    const std::size_t count = UserFolders(root).size();
    // Capped at 32767, so that a larger count cannot turn negative and read as a missing root.
    return std::int16_t(std::min<std::size_t>(count, std::numeric_limits<std::int16_t>::max()));
}

int UmGetUserID(int index, std::uint32_t& id)
{
    const int count = UmGetUserCount();
    // Without a root the count is -1, so every index is refused here too.
    if (index < 0 || index >= count)
        return -1;
    id = std::uint32_t(index) + 1;
    return 0;
}

int UmGetUserName(std::uint32_t id, std::string& name)
{
    return UserFolderOf(id, name) ? int(name.size()) : 0;
}

int UmGetUserDirectory(std::uint32_t id, std::string& folder)
{
    return UserFolderOf(id, folder) ? int(folder.size()) : 0;
}

int CmGetCreatorDirectory(const std::string& creator, std::string& folder)
{
    const CConduitNames* names = FindConduit(creator);
    if (!names)
        return -1;
    folder = names->folder;
    return 0;
}

int CmGetCreatorFile(const std::string& creator, std::string& file)
{
    const CConduitNames* names = FindConduit(creator);
    if (!names)
        return -1;
    file = names->file;
    return 0;
}
