#pragma once
// The browsers' favourites as topics of web-page items: Internet-shortcut files (".url") of a
// favourites folder, and bookmark files in the Netscape format that browsers export. Folders and
// bookmark headings become topics; each topic lists its items in the order they were found.

#include <string>
#include <vector>

#include "foundation/CommandIds.h"

class CCollectionData;
class CElementData;

// The web-page kind and the favourites' places come through ImportExportHost(): until the web-page
// kind is installed, nothing is imported and the command is off.

class CBookmarkParser
{
public:
    // False when the topic is missing, the folder cannot be listed or a subfolder failed.
    bool ImportFavoritesFolder(CCollectionData* topic, const std::string& folder);
    // Each file into the topic, its page title dropped; false when a file could not be read.
    bool ImportNetscapeBookmarks(CCollectionData* topic, const std::vector<std::string>& files);
    bool ImportBookmarkFile(CCollectionData* topic, const std::string& path);
    // The bookmark text of one file, as read.
    bool ImportBookmarkText(CCollectionData* topic, std::string text);
    bool m_skipNextTitle = false;

private:
    enum class Token { End, Link, Title, ListStart, ListEnd };
    bool ImportFolder(CCollectionData* topic, const std::string& folder, int depth);
    bool ParseList(CCollectionData* topic, int depth);
    Token NextToken();
    bool ParseLink(size_t tagStart);
    bool ParseTitle(size_t tagEnd);
    bool IsTextAfterTag(size_t tagEnd) const;
    bool AddWebPageItem(CCollectionData* topic, const std::string& address, const std::string& caption);

    std::string m_text;
    size_t m_pos = 0;
    std::string m_address;
    std::string m_title;
};

// The "URL" of section "InternetShortcut" of a shortcut file's text (at most 2048 characters);
// empty when there is none.
std::string ReadInternetShortcutUrl(const std::string& text);

// The whole command: the three topics below the current item, both parts, the closing message.
// True when at least one browser's favourites were reached.
bool ImportBrowserFavorites();
// The main window's command and its enabling (on while web-page items can be made).
void OnImportFavorites();
bool OnUpdateImportFavorites();
