#pragma once
// The policy every browser the program hosts follows: whether a page may run scripts, and what
// happens to a navigation (allowed, shown from an offline copy, handed outside, refused).

#include <string>

enum class NavigationAnswer { Allow, Refuse, OpenOutside };

struct CBrowserPolicy {
    // Received HTML (fields, offline copies) never runs scripts whatever the setting.
    bool received = false;
    // The user's AllowJScript; a missing setting is off.
    bool allowScripts = false;
    // Whether the browser follows links itself (the web page view) or hands them out (read-only
    // HTML views).
    bool browses = true;
    // "Show Externally Referenced Images": received HTML loads pictures from the web only with it.
    bool showExternalImages = false;
};

bool ScriptsAllowed(const CBrowserPolicy& policy);
// A navigation to address from a page: our own temporary pages and, while browsing, web pages
// and local files load; "KV_HM" pages only when they are ours; other schemes go outside through
// the one link rule (asked unless plain web and mail addresses).
NavigationAnswer DecideNavigation(const CBrowserPolicy& policy, const std::string& address,
                                  const std::string& privateFolder);

// What a browser loads for an item's address: an address with a scheme as it is, a local path
// as a "file://" address, a web host without its scheme ("www.example.com") over http; empty
// for a text that is none of them (a caption such as "Web Page").
std::string BrowserAddressOf(const std::string& address);

// Whether a picture at address may load in a page under policy: local pictures (relative, file:,
// data:, cid:) always; web pictures of received HTML only with showExternalImages.
bool PictureMayLoad(const CBrowserPolicy& policy, const std::string& address);
// The page with the browser's picture rule of policy in its head: web pictures of received HTML
// are blocked unless shown; other pages are returned as they are.
std::string WithPicturePolicy(const std::string& html, const CBrowserPolicy& policy);
// The page without the rule WithPicturePolicy put in (for pages read back from the browser).
std::string WithoutPicturePolicy(const std::string& html);
