#pragma once
// Pixels of the screen read back from the X server with XGetImage (a GTK 3 screen device
// context can hand back an older picture).

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// A rectangle of the screen as an image; not ok when it could not be read.
inline wxImage CaptureScreen(const wxRect& rect)
{
    wxImage picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display || rect.width <= 0 || rect.height <= 0) {
        if (display)
            XCloseDisplay(display);
        return picture;
    }
    XSync(display, 0);
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                              unsigned(rect.height), AllPlanes, ZPixmap);
    if (image) {
        picture.Create(rect.width, rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

// Pixels of the image within tolerance of the colour in each component.
inline int CountColour(const wxImage& image, const wxColour& colour, int tolerance = 0)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
                std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
                std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance)
                ++count;
    return count;
}

// Saves the image as a PNG at the path an environment variable names, for looking at.
inline void SaveCaptureIfAsked(const wxImage& image, const char* variable)
{
    const char* path = std::getenv(variable);
    if (!path || !image.IsOk())
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// Saves the window's screen rectangle (a dialog up at the time) at the path an environment
// variable names.
inline void SaveWindowIfAsked(wxWindow* window, const char* variable)
{
    if (window && std::getenv(variable))
        SaveCaptureIfAsked(CaptureScreen(window->GetScreenRect()), variable);
}

// Xlib's short macro names would clash with names of the program included after this header.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Always
#undef Success
