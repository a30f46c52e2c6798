// The desktop's clipboard behind the clipboard host: plain text as the desktop's text (UTF-8,
// LF line ends), rich text as "text/rtf", other registered formats under their names, other
// standard formats left out.
#pragma once

#include "platform/DataSource.h"

class CWxClipboardHost : public IClipboardHost {
public:
    bool SetClipboard(std::unique_ptr<COleDataSource> source) override;
    bool GetClipboardData(UINT format, std::vector<BYTE>& data) override;
    bool IsClipboardFormatAvailable(UINT format) override;
    int DoDragDrop(const COleDataSource& source, int allowedEffects) override;
};

class wxDataObjectComposite;
// The source's formats as a wx data object (the caller owns it): plain text as the desktop's
// text, registered formats under their names.
wxDataObjectComposite* MakeWxDataObject(const COleDataSource& source);
class wxString;
// The desktop's text as the program's plain text (code page, CR LF line ends).
COleDataSource TextDataSource(const wxString& text);
// A desktop URI list (text/uri-list): its local files as a file drop, else its first address as
// "UniformResourceLocator" with the addresses as plain text. Empty when it names neither.
COleDataSource UriListDataSource(const std::string& list);
// The GNOME file manager's copied files (x-special/gnome-copied-files) as a file drop, a cut
// with "Preferred DropEffect" move. Empty when the text is no such list or names no local file.
COleDataSource GnomeCopiedFilesDataSource(const std::string& text);
class wxBitmap;
// The picture that the next drag of this process shows beside the pointer, once; without one
// the desktop shows its own.
void SetNextDragPicture(const wxBitmap& picture);
// The whole source of the drag this process runs (a drop target of this process reads every
// format from it, where the desktop hands over one); null while none runs.
const COleDataSource* GetRunningDragSource();
// The effects that drag allows (a link too, which the desktop's drags of this toolkit never
// offer); 0 while none runs.
int GetRunningDragEffects();
// Dropped rich text as "Rich Text Format" (the bytes and a closing zero byte).
COleDataSource RichTextDataSource(const void* data, size_t size);
// The desktop's format of file and address lists, and of rich text.
constexpr const char* kUriListFormat = "text/uri-list";
constexpr const char* kRtfFormat = "text/rtf";
constexpr const char* kHtmlFormat = "text/html";
constexpr const char* kPreferredEffect = "Preferred DropEffect";

// Installs one process-wide CWxClipboardHost; call once the wx application object exists.
void InstallWxClipboard();
