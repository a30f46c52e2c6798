#pragma once
// The window code's pictures of file attachments: pictures decoded by wx's image handlers
// (PNG, JPEG and BMP, and whatever else they read), icons of file types by their MIME type from
// the Tango icon theme, and the program's own attachment icon where the theme has none.

#include <memory>
#include <string>

#include <wx/bitmap.h>

#include "attachments/AttachmentShow.h"

class CWxAttachmentPicture final : public CAttachmentPicture
{
public:
    explicit CWxAttachmentPicture(const wxBitmap& picture);
    wxBitmap bitmap;
    mutable wxBitmap scaled; // the last size it was drawn at
};

class CWxAttachmentPictureHost final : public IAttachmentPictureHost
{
public:
    std::shared_ptr<CAttachmentPicture> DecodePicture(const std::string& bytes, const std::string& kind) override;
    std::shared_ptr<CAttachmentPicture> GetFileIcon(const std::string& fileName) override;
};

// The icon names the desktop gives the MIME type of fileName, most specific first.
std::vector<std::string> FileTypeIconNames(const std::string& fileName);
// The program's attachment icon: a sheet with a folded corner, 32 x 32.
wxBitmap ProgramAttachmentIcon();
