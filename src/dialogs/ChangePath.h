#pragma once
// Rewriting the paths of file links after their files moved to another drive or folder.

#include <string>
#include <vector>

class CElementData;
class CFileLinkData;

// Every file link in the tree under root, topics searched in child order; the last one found
// comes first, as the wizard's list shows them.
std::vector<CFileLinkData*> CollectFileLinks(CElementData* root);

enum ChangePathMode { kChangeDrive = 0, kChangeFolder = 1 };

// The path with the drive letter replaced by drive's first character, or the file name moved
// into folder. A drive change applies only to a path that has a drive letter; false otherwise.
bool ChangedLinkPath(const std::string& path, int mode, const std::string& drive, const std::string& folder,
                     std::string& changed);

struct CChangePathResult
{
    int changed = 0;
    int unchanged = 0; // paths without a drive letter in a drive change
};

// Stores the new paths and marks the links changed, so that their data files save them.
CChangePathResult ChangeLinkPaths(const std::vector<CFileLinkData*>& links, int mode, const std::string& drive,
                                  const std::string& folder);

// The drive letters the drive change offers: links read from files of other systems may name any.
std::vector<std::string> ChangePathDriveLetters();
