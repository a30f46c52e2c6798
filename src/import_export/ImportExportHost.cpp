/*
 * Keeps the one set of host slots for import and export, and the default favourites folder, empty
 * without a HOME.
 */
#include "import_export/ImportExportHost.h"

#include <cstdlib>
#include <filesystem>

namespace {

CImportExportHost g_importExportHost;

} // namespace

CImportExportHost& ImportExportHost() { return g_importExportHost; }

std::string IFavoritesHost::GetFavoritesFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? (std::filesystem::path(home) / "Favorites").string() : std::string();
}
