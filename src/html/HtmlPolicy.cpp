#include "html/HtmlPolicy.h"

#include "foundation/UtilText.h"

bool ScriptsAllowed(const CBrowserPolicy& policy) { return !policy.received && policy.allowScripts; }

NavigationAnswer DecideNavigation(const CBrowserPolicy& policy, const std::string& address,
                                  const std::string& privateFolder)
{
    if (address.empty() || StartsWithNoCase(address, "about:blank"))
        return NavigationAnswer::Allow;
    if (StartsWithNoCase(address, "file://")) {
        const std::string path = address.substr(7);
        // Only pages of our private folder; "KV_HM" pages anywhere else are not ours.
        if (!privateFolder.empty() && path.rfind(privateFolder, 0) == 0 && path.find("..") == std::string::npos)
            return NavigationAnswer::Allow;
        return policy.browses ? NavigationAnswer::OpenOutside : NavigationAnswer::Refuse;
    }
    if (StartsWithNoCase(address, "javascript:") || StartsWithNoCase(address, "data:"))
        return NavigationAnswer::Refuse;
    if (policy.browses && (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")))
        return NavigationAnswer::Allow;
    return NavigationAnswer::OpenOutside;
}
