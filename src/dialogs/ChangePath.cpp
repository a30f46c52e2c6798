#include "dialogs/ChangePath.h"

#include <algorithm>
#include <cctype>

#include "foundation/UtilFiles.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

void AddFileLinks(CElementData* item, std::vector<CFileLinkData*>& found)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic)
        return;
    const int count = topic->GetChildCount(2);
    for (int i = 0; i < count; ++i) {
        CElementData* child = topic->GetChild(i, 2);
        if (auto* link = dynamic_cast<CFileLinkData*>(child))
            found.push_back(link);
        else
            AddFileLinks(child, found);
    }
}

bool HasDriveLetter(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

} // namespace

std::vector<CFileLinkData*> CollectFileLinks(CElementData* root)
{
    std::vector<CFileLinkData*> found;
    AddFileLinks(root, found);
    std::reverse(found.begin(), found.end());
    return found;
}

bool ChangedLinkPath(const std::string& path, int mode, const std::string& drive, const std::string& folder,
                     std::string& changed)
{
    if (mode == kChangeDrive) {
        // Replacing the first character of a path without a drive letter ("/home/...",
        // "\\server\share") would break it.
        if (drive.empty() || !HasDriveLetter(path))
            return false;
        changed = path;
        changed[0] = drive[0];
        return true;
    }
    std::string into = folder;
    if (into.empty() || (into.back() != '/' && into.back() != '\\'))
        into += into.find('\\') != std::string::npos && into.find('/') == std::string::npos ? '\\' : '/';
    changed = into + GetFileNamePart(path);
    return true;
}

CChangePathResult ChangeLinkPaths(const std::vector<CFileLinkData*>& links, int mode, const std::string& drive,
                                  const std::string& folder)
{
    CChangePathResult result;
    for (CFileLinkData* link : links) {
        std::string changed;
        if (!ChangedLinkPath(link->GetPath(), mode, drive, folder, changed)) {
            ++result.unchanged;
            continue;
        }
        link->SetPath(changed);
        link->SetChanged(true, true);
        ++result.changed;
    }
    return result;
}

std::vector<std::string> ChangePathDriveLetters()
{
    std::vector<std::string> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters.emplace_back(1, letter);
    return letters;
}
