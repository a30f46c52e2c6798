#include "foundation/FileChooserRules.h"

#include <mutex>

#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"

namespace {

std::mutex g_mutex;
std::string g_folders[8];
int g_filters[8] = {};

std::string WithoutFinalSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// The remembered slot of a kind: 8 shares 7's folder.
int FolderSlot(int kind) { return kind == 8 ? 7 : kind; }

} // namespace

CFileChooserStart GetFileChooserStart(int kind, const std::string& path)
{
    std::lock_guard lock(g_mutex);
    CFileChooserStart start;
    const std::string folder = GetFolderPart(path);
    if (!folder.empty())
        start.folder = WithoutFinalSeparator(folder);
    else if (kind == 0)
        start.folder = WithoutFinalSeparator(GetDataFolder());
    else if (kind >= 1 && kind <= 8)
        start.folder = g_folders[FolderSlot(kind)];
    if (kind >= 2 && kind <= 7)
        start.filterIndex = g_filters[kind] > 0 ? g_filters[kind] : 1;
    else if (kind == 8)
        start.filterIndex = 2;
    return start;
}

void RememberFileChooserChoice(int kind, const std::string& chosenPath, int filterIndex)
{
    if (kind < 1 || kind > 8)
        return;
    std::lock_guard lock(g_mutex);
    g_folders[FolderSlot(kind)] = WithoutFinalSeparator(GetFolderPart(chosenPath));
    if (kind <= 7 && kind >= 2)
        g_filters[kind] = filterIndex;
}

void ForgetFileChooserChoices()
{
    std::lock_guard lock(g_mutex);
    for (int i = 0; i < 8; ++i) {
        g_folders[i].clear();
        g_filters[i] = 0;
    }
}

std::string ExtensionOfPattern(const std::string& pattern)
{
    const size_t dot = pattern.find('.');
    if (dot == std::string::npos)
        return {};
    const size_t end = pattern.find_first_of(";*", dot + 1);
    return pattern.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
}

std::string SettleChosenExtension(const std::string& path, const std::string& pattern, bool mustExist,
                                  std::string& defaultExtension)
{
    const std::string name = GetFileNamePart(path);
    if (!name.empty() && name.back() == '.') {
        defaultExtension.clear();
        return path;
    }
    const size_t dot = name.rfind('.');
    const std::string typed = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (!pattern.empty() && defaultExtension.empty() && typed.empty() && !mustExist)
        return path + "." + ExtensionOfPattern(pattern);
    defaultExtension = typed;
    return path;
}

bool CheckPlainFileName(const std::string& name, std::string& message)
{
    // A separator or a name of dots would leave the folder the name is meant for.
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..")
        return true;
    message = "The name \"" + name + "\" cannot be used.\nA file name may not contain \"/\" or \"\\\", nor be \".\" or \"..\".";
    return false;
}

std::string HidePasswordInAddress(const std::string& address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    const size_t hostStart = scheme + 3;
    const size_t pathStart = address.find('/', hostStart);
    const size_t at = address.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at == std::string::npos || at < hostStart)
        return address;
    const size_t colon = address.find(':', hostStart);
    if (colon == std::string::npos || colon > at)
        return address;
    return address.substr(0, colon) + address.substr(at);
}
