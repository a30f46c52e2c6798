// A picture of the whole test display, read back from the X server (a look while developing).
#include <string>

#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Opens its own connection to the display, copies the root window pixel by pixel into a wxImage
// and writes that as PNG. False means that the display did not open, the picture could not be
// fetched or the file was not saved.
bool SaveScreenPng(const std::string& path)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(root.width), unsigned(root.height),
                             AllPlanes, ZPixmap);
    bool saved = false;
    if (shot) {
        wxImage image(root.width, root.height);
        for (int y = 0; y < root.height; ++y)
            for (int x = 0; x < root.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                // Red is taken from bits 16 to 23, green from 8 to 15 and blue from the lowest
                // eight: 0x102030 gives 0x10, 0x20, 0x30.
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        XDestroyImage(shot);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        saved = image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    XCloseDisplay(display);
    return saved;
}
