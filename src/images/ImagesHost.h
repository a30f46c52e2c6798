#pragma once
// What the images folder asks of the program around it: the picture loader's helper program,
// the window colour transparent pictures are blended onto, and whether image messages are
// quiet. Every method is MAY.

#include <string>

#include "images/ScanWindows.h"
#include "platform/HostSlot.h"
#include "platform/Types.h"

class CDIBitmap;
class CPrintContext;

class IImagesEnvironment
{
public:
    virtual ~IImagesEnvironment() = default;
    // MAY: the path of the picture loader's helper program; by default
    // "korvane-picture-loader" in the folder of the running program.
    virtual std::string GetPictureLoaderPath();
    // MAY: the system's window colour (COLOR_WINDOW) as a COLORREF; white by default.
    virtual COLORREF GetWindowColor() { return 0xFFFFFF; }
    // MAY: whether "Memory error" and "Incompatible image format. Operation canceled." stay
    // unshown (the import's quiet switch); by default they are shown.
    virtual bool IsQuietImageErrors() { return false; }
    // MAY: draws the source rectangle of a printed picture into the destination (device pixels)
    // on the job's page; by default nothing is drawn (there is no window code to draw with).
    virtual void DrawPrintedTile(CPrintContext& context, const CDIBitmap& bitmap, const RECT& destination,
                                 const RECT& source);
};

struct CImagesHost {
    CHostSlot<IImagesEnvironment> environment{"images: environment"};
    CHostSlot<IScanWindows> scanning{"images: scanning"};
};

CImagesHost& ImagesHost();

// The process-wide switch that keeps the image-format messages unshown (on while a bound file
// loads into its image); answers the state before. Not per thread, not locked.
bool SetQuietImageErrors(bool on);
bool IsQuietImageErrors();

// The two image-format messages, stop icon, unless image messages are quiet.
void ShowImageMemoryError();
void ShowIncompatibleImageFormat();
