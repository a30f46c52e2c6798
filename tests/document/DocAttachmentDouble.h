/*
 * Keeps attachments in memory in a map from number to file, and supplies the host that hands such
 * lists out. Files come in from disk, from another list or directly from a test, and each route
 * ends in AddNamed, which picks the number. A CNamedFilesHost puts back the host it replaced when
 * destroyed, so nested hosts have to go in reverse order of creation.
 */
#pragma once
// A note's attachment list as the document model sees it: files with their names and bytes, each
// with the two entries of a file's right-click menu. Installed as the notes' attachments while
// its host lives.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocAttachments.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"

class CNamedFilesList : public IDocAttachmentList
{
public:
    struct CFile
    {
        std::string name, bytes;
    };

    int GetCount() const override { return static_cast<int>(m_names.size()); }
    bool Contains(int number) const override { return m_names.count(number) != 0; }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int number) override { m_names.erase(number); }
    // Writes name only on success; an unknown number leaves it as it was.
    bool GetFileName(int number, std::string& name) const override
    {
        auto it = m_names.find(number);
        if (it == m_names.end())
            return false;
        name = it->second.name;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    // The new list has its own copy of the map, so later changes to one do not show in the other.
    IDocAttachmentList* Clone() const override { return new CNamedFilesList(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    std::vector<int> GetIds() const override
    {
        std::vector<int> ids;
        for (const auto& [number, name] : m_names)
            ids.push_back(number);
        return ids;
    }
    bool BuildContextMenu(int number, CKorvaneMenu& menu, size_t position) const override
    {
        if (!Contains(number))
            return false;
        menu.InsertItem(position, "Save &As...", ID_FILE_SAVE_AS);
        menu.InsertItem(position, "&Open...", ID_OPEN_ATTACHMENT);
        return true;
    }

    int AddFile(const std::string& path, bool, bool) override
    {
        std::ifstream in(path, std::ios::binary);
        // Numbers given out start at 1, which leaves 0 free to report a failure.
        if (!in)
            return 0;
        std::stringstream bytes;
        // An empty file inserts no characters and sets the stream's failbit, but str() still
        // returns an empty string, so the file is added without bytes.
        bytes << in.rdbuf();
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
        // becomes the name; "/tmp/a.txt" gives "a.txt".
        return AddNamed(path.substr(path.find_last_of('/') + 1), bytes.str());
    }
    bool SaveToFile(int number, const std::string& path) const override
    {
        auto it = m_names.find(number);
        std::ofstream out(path, std::ios::binary);
        if (it == m_names.end() || !out)
            return false;
        out << it->second.bytes;
        // Flushing first lets a failed write of buffered bytes show in the result.
        return static_cast<bool>(out.flush());
    }
    int CopyAttachmentFrom(const IDocAttachmentList& source, int number) override
    {
        auto* other = dynamic_cast<const CNamedFilesList*>(&source);
        // When source is another kind of list, end() merely gives the iterator a value; testing
        // other first below keeps it from being dereferenced.
        auto it = other ? other->m_names.find(number) : m_names.end();
        return other && it != other->m_names.end() ? AddNamed(it->second.name, it->second.bytes) : 0;
    }

    int AddNamed(const std::string& name, const std::string& bytes = {})
    {
        // One past the highest number in use: after 1 and 3 comes 4, but if 3 is deleted first,
        // the next is 2.
        const int number = m_names.empty() ? 1 : m_names.rbegin()->first + 1;
        m_names[number] = {name, bytes};
        return number;
    }
    // The bytes of the attachment, or "<none>".
    std::string Bytes(int number) const
    {
        auto it = m_names.find(number);
        return it == m_names.end() ? std::string("<none>") : it->second.bytes;
    }

private:
    std::map<int, CFile> m_names;
};

class CNamedFilesHost : public IDocAttachmentHost
{
public:
    CNamedFilesHost() : m_previous(DocumentHost().attachments.Install(this)) {}
    ~CNamedFilesHost() override { DocumentHost().attachments.Install(m_previous); }
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CNamedFilesList; }

private:
    IDocAttachmentHost* m_previous;
};
