#pragma once
// The "Import Image" chooser: picture files chosen by the user become pictures for the image
// view, database cells and column dialogs.

#include <vector>

class CCompressedImage;
class CImageData;

// The chooser and the loading of every chosen file into a new image item (the caller owns them);
// false when the user cancelled.
bool ChooseAndLoadImages(std::vector<CImageData*>& images);
// The same, the pictures as new compressed images (the caller owns them).
bool ImportImageFiles(std::vector<CCompressedImage*>& images);

// The Insert menu's image files made into image items (the commands' images host).
void InstallImageCommandsUi();
