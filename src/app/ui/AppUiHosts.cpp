/*
 * Runs a Sort dialog on the settings' last choice and stores the new choice when the dialog is
 * accepted.
 */
#include "app/ui/AppUiHosts.h"

#include "app/AppSettings.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"

bool AskSortSettingsOfProgram(CSortDialogRequest& request, SortDialog dialog)
{
    CAppSettings& settings = theAppSettings;
    int key = int(settings.sortType);
    // An unknown key, or the marker key where markers are not allowed, falls back to sorting by
    // caption.
    if (settings.sortType > SK_DUE_DATE || (key == SK_MARKER && !request.markerAllowed))
        key = SK_CAPTION;
    request.values.key = key;
    request.values.ascending = settings.ascending != 0;
    if (request.markerAllowed)
        request.values.marker = settings.dataMarkerString;
    // Cancelling leaves the settings untouched, including a fallback key.
    if (!dialog(request))
        return false;
    settings.sortType = unsigned(request.values.key);
    settings.ascending = request.values.ascending ? 1 : 0;
    if (request.markerAllowed)
        settings.dataMarkerString = request.values.marker;
    return true;
}
