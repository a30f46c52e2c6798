#pragma once
// The values of the Images options page: the scanning switch, the dialog after each scan, the
// JPEG quality of scanned pictures and the thumbnails of pasted pictures.

struct CAppSettings;

struct CImagesPageValues {
    bool scanningEnabled = true;
    bool showUiAfterScan = false;
    int compression = 75; // 10..100
    bool useThumbnail = true;
    double thumbnailSize = 2.0; // inches, at least 0.01

    static CImagesPageValues Read(const CAppSettings& settings);
    // "Restore default settings": all but the scanning switch.
    void RestoreDefaults();
    // The compression limited to 10..100 and the thumbnail size to at least 0.01 inches.
    void Store(CAppSettings& settings) const;
};
