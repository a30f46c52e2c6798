/*
 * Copies the page's values out of the settings and back. Limits apply only on the way back, so
 * Read can give values outside the ranges.
 */
#include "images/ImagesOptions.h"

#include <algorithm>
#include <cmath>

#include "app/AppSettings.h"

CImagesPageValues CImagesPageValues::Read(const CAppSettings& settings)
{
    CImagesPageValues values;
    values.scanningEnabled = settings.scannerEnable;
    values.showUiAfterScan = settings.showUiAfterScan;
    values.compression = settings.imageCompression;
    values.useThumbnail = settings.insertImageAsThumbnail;
    values.thumbnailSize = settings.thumbnailSize;
    return values;
}

void CImagesPageValues::RestoreDefaults()
{
    thumbnailSize = 2.0;
    compression = 75;
    showUiAfterScan = false;
    useThumbnail = true;
}

void CImagesPageValues::Store(CAppSettings& settings) const
{
    settings.scannerEnable = scanningEnabled;
    settings.showUiAfterScan = showUiAfterScan;
    settings.imageCompression = std::clamp(compression, 10, 100);
    settings.insertImageAsThumbnail = useThumbnail;
    // NaN and infinity become 2.0 before the lower limit is applied; 0 or -3 is stored as 0.01.
    settings.thumbnailSize = std::isfinite(thumbnailSize) ? std::max(thumbnailSize, 0.01) : 2.0;
}
