// Names of a data file's companion files that never stand for another data file, nor for a
// file the program did not write as that companion.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FileList.h"
#include "datafiles/Salvage.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

namespace {

// The name the file-name rules give.
std::string RuleName(const std::string& fullPath, CFileData::Companion kind)
{
    if (kind == CFileData::Companion::Backup)
        return GetBackupFileName(fullPath);
    std::string name = fullPath;
    GetTempSaveFileName(name);
    if (kind == CFileData::Companion::Journal && name.size() >= 4)
        name.replace(name.size() - 4, 4, ".wlg");
    return name;
}

// "title N.ext" for "title.ext".
std::string Numbered(const std::string& name, int n)
{
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::size_t at = hasExtension ? dot : name.size();
    return name.substr(0, at) + " " + std::to_string(n) + name.substr(at);
}

bool IsKvbFile(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".kvb") == 0;
}

// Which of two data files sharing a rule name keeps it.
bool ComesFirst(const std::string& a, const std::string& b)
{
    if (IsKvbFile(a) != IsKvbFile(b))
        return IsKvbFile(a);
    return a < b;
}

bool IsCompanionExtension(const std::string& extension)
{
    static const char* const kCompanions[] = {"plf", "qlf", "wlg", "bak", "cor"};
    for (const char* companion : kCompanions)
        if (strcasecmp(extension.c_str(), companion) == 0)
            return true;
    return false;
}

bool HasDataFileHeader(const std::string& path)
{
    CFile file;
    char tag[KvbHeaderTagSize];
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone))
        return false;
    try {
        return file.Read(tag, sizeof tag) == sizeof tag && std::memcmp(tag, KvbHeaderTag, sizeof tag) == 0;
    } catch (const CFileException&) {
        return false;
    }
}

// Data files on disk beside path with its title and another extension (companions aside), so
// that the names do not depend on which files happen to be open.
void AddDataFilesOfTitle(const std::string& path, std::vector<std::string>& sharers)
{
    const std::string folder = GetFolderPart(path);
    const std::string title = GetFileTitlePart(path);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= title.size() + 1 || name.compare(0, title.size(), title) != 0 || name[title.size()] != '.')
            continue;
        const std::string extension = name.substr(title.size() + 1);
        if (extension.find('.') != std::string::npos || IsCompanionExtension(extension))
            continue;
        const std::string sibling = folder + name;
        if (sibling != path && HasDataFileHeader(sibling))
            sharers.push_back(sibling);
    }
    closedir(dir);
}

// What a companion file is tagged with: its kind and the data file it belongs to.
std::string CompanionTag(const std::string& owner, CFileData::Companion kind)
{
    static const char kKinds[] = {'T', 'J', 'B'};
    return std::string(1, kKinds[int(kind)]) + ":" + owner;
}

// A journal without its tag (a file system that keeps no tags, a copy of the folder) that is
// this program's own or that a program which died left: a journal's header, and no other
// running program holds it.
bool IsOrphanedJournal(const std::string& name)
{
    if (!IsCompanionHeldHere(name) && IsCompanionInUse(name))
        return false;
    CFile file;
    uint8_t header[JournalHeader::Size];
    if (!file.Open(name.c_str(), CFile::modeRead | CFile::shareDenyNone))
        return false;
    try {
        if (file.Read(header, sizeof header) != sizeof header)
            return false;
    } catch (const CFileException&) {
        return false;
    }
    const uint8_t* v = header + JournalHeader::Version.offset;
    const int32_t version = int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24);
    return version >= 31 && version <= KvbCurrentVersion;
}

// A file at name that the program did not write as owner's companion of that kind. A save cut
// short before it tagged its file leaves an empty file, or a backup that is a second name of the
// data file itself: both are the program's own and hold nothing else. A journal without its tag
// that no running program holds is taken as the owner's when no other data file shares its name.
bool IsForeignFile(const std::string& name, const std::string& owner, CFileData::Companion kind, bool alone)
{
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0 || HasFileTag(name, CompanionTag(owner, kind)))
        return false;
    if (!S_ISREG(st.st_mode))
        return true;
    if (st.st_size == 0)
        return false;
    if (kind == CFileData::Companion::Journal && alone && IsOrphanedJournal(name))
        return false;
    struct stat own {};
    return !(kind == CFileData::Companion::Backup && stat(owner.c_str(), &own) == 0 && own.st_dev == st.st_dev &&
             own.st_ino == st.st_ino);
}

} // namespace

void CFileData::TagCompanion(Companion kind, const std::string& path, const std::string& owner) const
{
    if (!SetFileTag(path, CompanionTag(owner.empty() ? GetFullPath() : owner, kind)))
        TraceOut("could not tag companion %s\n", path.c_str());
}

std::string CFileData::GetCompanionPath(Companion kind) const { return GetCompanionPathOf(GetFullPath(), kind); }

std::string CFileData::GetCompanionPathOf(const std::string& own, Companion kind) const
{
    const std::string rule = RuleName(own, kind);
    std::set<std::string> dataFiles{own};
    std::vector<std::string> sharers{own};
    for (CFileData* item : theFileList.Snapshot()) {
        if (item == this || !theFileList.Contains(item) || item->GetPathString().empty())
            continue;
        const std::string path = item->GetFullPath();
        dataFiles.insert(path);
        if (RuleName(path, kind) == rule)
            sharers.push_back(path);
    }
    std::vector<std::string> onDisk;
    AddDataFilesOfTitle(own, onDisk);
    for (const std::string& path : onDisk) {
        dataFiles.insert(path);
        if (RuleName(path, kind) == rule)
            sharers.push_back(path);
    }
    std::sort(sharers.begin(), sharers.end(), ComesFirst);
    sharers.erase(std::unique(sharers.begin(), sharers.end()), sharers.end());
    // Each sharer in turn takes the first name that is neither a data file nor given out.
    std::set<std::string> given;
    for (const std::string& sharer : sharers) {
        std::string name = rule;
        for (int n = 2; dataFiles.count(name) != 0 || given.count(name) != 0 ||
                        IsForeignFile(name, sharer, kind, sharers.size() == 1);
             ++n)
            name = Numbered(rule, n);
        if (sharer == own)
            return name;
        given.insert(name);
    }
    return rule;
}

void CFileData::RemoveStaleTempSave() const
{
    const std::string own = ResolveFileLinks(GetFullPath());
    const std::string temp = GetCompanionPathOf(own, Companion::TempSave);
    // Only a file the program wrote as this file's temporary save, which no running save holds.
    if (!IsRegularFileNotLink(temp) || IsForeignFile(temp, own, Companion::TempSave, false) || IsCompanionInUse(temp) ||
        WasOfferedForRecovery(temp))
        return;
    if (!CFile::TryRemove(temp))
        TraceOut("could not remove the stale %s\n", temp.c_str());
}
