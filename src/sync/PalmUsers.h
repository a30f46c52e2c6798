#pragma once
// The HotSync users of this computer and the paths of their conduits' desktop files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPalmUser {
public:
    CPalmUser() = default;
    CPalmUser(std::uint32_t id, std::string name, std::string folder)
        : m_id(id), m_name(std::move(name)), m_folder(std::move(folder))
    {
    }
    std::uint32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    // The user's folder name below the HotSync root.
    const std::string& GetFolder() const { return m_folder; }

private:
    std::uint32_t m_id = 0;
    std::string m_name;
    std::string m_folder;
};

class CPalmUserList {
public:
    // 0 with the users from the last index down to the first (a user whose calls fail is left
    // out); -1 when there is no HotSync root.
    int Load();
    // The first user of that name, letter case ignored; none when absent.
    const CPalmUser* FindByName(const std::string& name) const;
    int GetCount() const { return int(m_users.size()); }
    const CPalmUser& GetAt(int index) const { return *m_users[std::size_t(index)]; }

private:
    std::vector<std::unique_ptr<CPalmUser>> m_users;
};

// Each answers an empty path when the store or a lookup fails. Folders end in a "/".
std::string GetUserFolder(const CPalmUser& user);
std::string GetConduitFolder(const CPalmUser& user, const std::string& creator);
std::string GetConduitFilePath(const CPalmUser& user, const std::string& creator);
