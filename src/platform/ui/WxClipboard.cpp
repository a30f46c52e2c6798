#include "platform/ui/WxClipboard.h"

#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxDropData.h"
#include "platform/ui/WxText.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/icon.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace {

// CF_TEXT holds code-page text with CR LF line ends and a closing zero byte.
wxString DesktopText(const std::vector<BYTE>& bytes) {
    const std::string text = TextUpToZero(bytes);
    const size_t length = text.size();
    std::string lines;
    lines.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < length && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    return CodePageToWx(lines);
}

std::vector<BYTE> ProgramText(const wxString& text) {
    const std::string lines = WxToCodePage(text);
    std::vector<BYTE> bytes;
    bytes.reserve(lines.size() + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\n' && (i == 0 || lines[i - 1] != '\r')) bytes.push_back('\r');
        bytes.push_back(BYTE(lines[i]));
    }
    bytes.push_back(0);
    return bytes;
}

// The clipboard's bytes in a desktop format; empty when it holds none.
std::string ClipboardBytes(const char* name) {
    const wxDataFormat format(name);
    if (!wxTheClipboard->IsSupported(format)) return std::string();
    wxCustomDataObject custom(format);
    if (!wxTheClipboard->GetData(custom)) return std::string();
    return std::string(static_cast<const char*>(custom.GetData()), custom.GetSize());
}

// The clipboard's files as a file drop: the desktop's URI list, else the GNOME file manager's
// copied files. Empty when it names none.
COleDataSource ClipboardFiles() {
    COleDataSource files = UriListDataSource(ClipboardBytes(kUriListFormat));
    if (files.HasFormat(CF_HDROP)) return files;
    return GnomeCopiedFilesDataSource(ClipboardBytes(kGnomeCopiedFilesFormatName));
}

bool IsPreferredEffect(UINT format) { return GetClipboardFormatName(format) == "Preferred DropEffect"; }

const COleDataSource* g_runningDrag = nullptr;
// User-interface thread only.
wxBitmap g_nextDragPicture; // taken by the next drag
int g_runningEffects = 0;

// The desktop's name of a registered format: rich text goes by its MIME type; others by their own names.
std::string DesktopFormatName(UINT format) {
    std::string name = GetClipboardFormatName(format);
    if (name == "Rich Text Format") return kRtfFormat;
    if (name == "HTML Format") return kHtmlFormat;
    return name;
}

// The desktop has no virtual files: the program offers their copies in a URI list instead.
bool IsVirtualFileFormat(const std::string& name) { return name == "FileGroupDescriptor" || name == "FileContents"; }

// CF_DIB goes to the desktop as image/png and image/bmp, and comes back from either.
constexpr const char* kPngFormat = "image/png";
constexpr const char* kBmpFormat = "image/bmp";

void AddCustomPart(wxDataObjectComposite& composite, const char* name, const std::vector<BYTE>& bytes, bool& first) {
    auto* custom = new wxCustomDataObject(wxDataFormat(name));
    custom->SetData(bytes.size(), bytes.data());
    composite.Add(custom, first);
    first = false;
}

void AddPictureParts(wxDataObjectComposite& composite, const std::vector<BYTE>& dib, bool& first) {
    IClipboardPictureCodec& codec = PlatformHost().clipboardPictures.Get();
    std::vector<BYTE> converted;
    if (codec.PackedDibToPng(dib, converted)) AddCustomPart(composite, kPngFormat, converted, first);
    if (codec.PackedDibToBmp(dib, converted)) AddCustomPart(composite, kBmpFormat, converted, first);
}

bool HasPicture() {
    return !PlatformHost().clipboardPictures.HoldsDefault() &&
           (wxTheClipboard->IsSupported(wxDataFormat(kPngFormat)) || wxTheClipboard->IsSupported(wxDataFormat(kBmpFormat)));
}

// The clipboard's picture as a packed bitmap: its PNG first, else its BMP.
bool ReadPicture(std::vector<BYTE>& dib) {
    IClipboardPictureCodec& codec = PlatformHost().clipboardPictures.Get();
    const std::string png = ClipboardBytes(kPngFormat);
    if (!png.empty() && codec.PngToPackedDib(std::vector<BYTE>(png.begin(), png.end()), dib)) return true;
    const std::string bmp = ClipboardBytes(kBmpFormat);
    return !bmp.empty() && codec.BmpToPackedDib(std::vector<BYTE>(bmp.begin(), bmp.end()), dib);
}

bool HasText() { return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT); }

}  // namespace

wxDataObjectComposite* MakeWxDataObject(const COleDataSource& source) {
    auto* composite = new wxDataObjectComposite;
    bool first = true;
    for (UINT format : source.GetFormats()) {
        const std::vector<BYTE>& bytes = *source.GetData(format);
        wxDataObjectSimple* part = nullptr;
        if (format == CF_TEXT) {
            part = new wxTextDataObject(DesktopText(bytes));
        } else if (format == CF_DIB) {
            AddPictureParts(*composite, bytes, first);
        } else if (std::string name = DesktopFormatName(format); !name.empty() && !IsVirtualFileFormat(name)) {
            auto* custom = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(name)));
            custom->SetData(bytes.size(), bytes.data());
            part = custom;
        }
        if (!part) continue;
        composite->Add(part, first);
        first = false;
    }
    return composite;
}

bool CWxClipboardHost::SetClipboard(std::unique_ptr<COleDataSource> source) {
    if (!source) return false;
    wxDataObjectComposite* composite = MakeWxDataObject(*source);
    wxClipboardLocker locker;
    if (!locker) {
        delete composite;
        return false;
    }
    return wxTheClipboard->SetData(composite);  // the clipboard owns the object from here on
}

bool CWxClipboardHost::GetClipboardData(UINT format, std::vector<BYTE>& data) {
    wxClipboardLocker locker;
    if (!locker) return false;
    if (format == CF_HDROP || (IsPreferredEffect(format) && !wxTheClipboard->IsSupported(wxDataFormat(kPreferredEffect)))) {
        const COleDataSource files = ClipboardFiles();
        if (!files.HasFormat(format)) return false;
        data = *files.GetData(format);
        return true;
    }
    if (format == CF_TEXT) {
        wxTextDataObject text;
        if (!HasText() || !wxTheClipboard->GetData(text)) return false;
        data = ProgramText(text.GetText());
        return true;
    }
    if (format == CF_DIB) return HasPicture() && ReadPicture(data);
    const std::string name = DesktopFormatName(format);
    if (name.empty()) return false;
    const wxDataFormat wxFormat(wxString::FromUTF8(name));
    if (!wxTheClipboard->IsSupported(wxFormat)) return false;
    wxCustomDataObject custom(wxFormat);
    if (!wxTheClipboard->GetData(custom)) return false;
    const BYTE* bytes = static_cast<const BYTE*>(custom.GetData());
    data.assign(bytes, bytes + custom.GetSize());
    return true;
}

bool CWxClipboardHost::IsClipboardFormatAvailable(UINT format) {
    wxClipboardLocker locker;
    if (!locker) return false;
    if (format == CF_TEXT) return HasText();
    if (format == CF_DIB) return HasPicture();
    if (format == CF_HDROP) return ClipboardFiles().HasFormat(CF_HDROP);
    if (IsPreferredEffect(format) && !wxTheClipboard->IsSupported(wxDataFormat(kPreferredEffect)))
        return ClipboardFiles().HasFormat(format);
    const std::string name = DesktopFormatName(format);
    return !name.empty() && wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(name)));
}

COleDataSource TextDataSource(const wxString& text) {
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, ProgramText(text));
    return source;
}

COleDataSource RichTextDataSource(const void* data, size_t size) {
    COleDataSource source;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE> block(bytes, bytes + size);
    block.push_back(0);
    source.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), std::move(block));
    return source;
}

COleDataSource GnomeCopiedFilesDataSource(const std::string& text) {
    COleDataSource source;
    std::vector<std::string> paths;
    bool cut = false;
    std::string cause;
    if (!ReadGnomeCopiedFiles(text, paths, cut, cause)) return source;
    source.CacheGlobalData(CF_HDROP, MakeDropFilesBlock(paths));
    if (cut) {
        // The paste moves the files, as the file manager's own paste of a cut does.
        const uint32_t move = 2;  // the move effect
        source.CacheGlobalData(RegisterClipboardFormat(kPreferredEffect),
                               {BYTE(move), BYTE(move >> 8), BYTE(move >> 16), BYTE(move >> 24)});
    }
    return source;
}

COleDataSource UriListDataSource(const std::string& list) {
    std::vector<std::string> paths, urls;
    SplitUriList(list, paths, urls);
    COleDataSource source;
    if (!paths.empty()) {
        source.CacheGlobalData(CF_HDROP, MakeDropFilesBlock(paths));
    } else if (!urls.empty()) {
        std::string address = WxToCodePage(wxString::FromUTF8(urls.front()));
        std::vector<BYTE> bytes(address.begin(), address.end());
        bytes.push_back(0);
        source.CacheGlobalData(RegisterClipboardFormat("UniformResourceLocator"), std::move(bytes));
        wxString lines;
        for (const std::string& url : urls) lines << wxString::FromUTF8(url) << "\n";
        source.CacheGlobalData(CF_TEXT, ProgramText(lines));
    }
    return source;
}

void SetNextDragPicture(const wxBitmap& picture) { g_nextDragPicture = picture; }

namespace {

// The toolkit's drag of this process that is about to show its picture.
struct CPendingDragPicture
{
    GdkDragContext* context;
    GdkPixbuf* picture;
};

gboolean ShowPendingDragPicture(gpointer data)
{
    auto* pending = static_cast<CPendingDragPicture*>(data);
    gtk_drag_set_icon_pixbuf(pending->context, pending->picture, 0, 0);
    g_object_unref(pending->context);
    g_object_unref(pending->picture);
    delete pending;
    return G_SOURCE_REMOVE;
}

// wx 3.2.2 paints a drag's picture as the background of a window that GTK 3.20 and later puts
// inside a window of its own, where it shows as an empty box. Once the drag has begun (and wx has
// set that window), the picture is handed to GTK itself.
gboolean OnDragBegin(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    if (count >= 2)
        if (auto* context = static_cast<GdkDragContext*>(g_value_get_object(&values[1])))
            g_idle_add_full(G_PRIORITY_HIGH, &ShowPendingDragPicture,
                            new CPendingDragPicture{GDK_DRAG_CONTEXT(g_object_ref(context)),
                                                    GDK_PIXBUF(g_object_ref(static_cast<GdkPixbuf*>(data)))},
                            nullptr);
    return TRUE;
}

// While it lives, the drags that begin show the picture.
class CDragPictureHook
{
public:
    explicit CDragPictureHook(const wxBitmap& picture)
    {
        if (!picture.IsOk())
            return;
        m_picture = picture.GetPixbuf();
        if (!m_picture)
            return;
        g_object_ref(m_picture);
        m_signal = g_signal_lookup("drag-begin", GTK_TYPE_WIDGET);
        m_hook = g_signal_add_emission_hook(m_signal, 0, &OnDragBegin, m_picture, nullptr);
    }
    ~CDragPictureHook()
    {
        if (m_hook)
            g_signal_remove_emission_hook(m_signal, m_hook);
        if (m_picture)
            g_object_unref(m_picture);
    }
    CDragPictureHook(const CDragPictureHook&) = delete;
    CDragPictureHook& operator=(const CDragPictureHook&) = delete;

private:
    GdkPixbuf* m_picture = nullptr;
    guint m_signal = 0;
    gulong m_hook = 0;
};

} // namespace

const COleDataSource* GetRunningDragSource() { return g_runningDrag; }

int GetRunningDragEffects() { return g_runningDrag ? g_runningEffects : 0; }

int CWxClipboardHost::DoDragDrop(const COleDataSource& source, int allowedEffects) {
    std::unique_ptr<wxDataObjectComposite> data(MakeWxDataObject(source));
    // The drag belongs to the focused window's top-level window: a drop may close the window
    // the drag started from (an item's own view), and the drag must outlive it.
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* owner = focus ? wxGetTopLevelParent(focus) : nullptr;
    wxIcon picture;
    if (g_nextDragPicture.IsOk())
        picture.CopyFromBitmap(g_nextDragPicture);
    const CDragPictureHook showPicture(g_nextDragPicture);
    g_nextDragPicture = wxBitmap();
    wxDropSource drag(*data, owner ? owner : focus, picture, picture, picture);
    int flags = wxDrag_CopyOnly;
    if (allowedEffects & 2) flags = wxDrag_DefaultMove; // a plain drag moves, Ctrl copies
    const COleDataSource* outer = g_runningDrag;
    const int outerEffects = g_runningEffects;
    g_runningDrag = &source;
    g_runningEffects = allowedEffects;
    const wxDragResult result = drag.DoDragDrop(flags);
    g_runningDrag = outer;
    g_runningEffects = outerEffects;
    switch (result) {
    case wxDragCopy: return 1;
    case wxDragMove: return 2;
    case wxDragLink: return 4;
    default: return 0;
    }
}

void InstallWxClipboard() {
    static CWxClipboardHost host;
    PlatformHost().clipboard.Install(&host);
}

COutsideDropData::COutsideDropData(UINT ownFormat) : m_ownFormat(ownFormat)
{
    if (ownFormat) {
        m_own = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(DesktopFormatName(ownFormat))));
        Add(m_own);
    }
    m_uriList = new wxCustomDataObject(wxDataFormat(kUriListFormat));
    m_richText = new wxCustomDataObject(wxDataFormat(kRtfFormat));
    m_text = new wxTextDataObject;
    Add(m_uriList);
    Add(m_richText);
    Add(m_text, true);
}

COleDataSource COutsideDropData::Received() const
{
    const wxDataFormat received = GetReceivedFormat();
    if (received == m_uriList->GetFormat())
        return UriListDataSource(std::string(static_cast<const char*>(m_uriList->GetData()), m_uriList->GetSize()));
    if (received == m_richText->GetFormat())
        return RichTextDataSource(m_richText->GetData(), m_richText->GetSize());
    if (m_own && received == m_own->GetFormat()) {
        COleDataSource source;
        const auto* bytes = static_cast<const BYTE*>(m_own->GetData());
        std::vector<BYTE> block(bytes, bytes + m_own->GetSize());
        block.push_back(0);
        source.CacheGlobalData(m_ownFormat, std::move(block));
        return source;
    }
    return TextDataSource(m_text->GetText());
}

bool COutsideDropData::IsSupportedFormat(const wxDataFormat& format, Direction direction) const
{
    if (m_richTextRefused && format == m_richText->GetFormat())
        return false;
    return wxDataObjectComposite::IsSupportedFormat(format, direction);
}

COleDataSource COutsideDropData::Offered(const wxDataFormat& format) const
{
    COleDataSource offered;
    if (m_own && format == m_own->GetFormat()) {
        offered.CacheGlobalData(m_ownFormat, {});
    } else if (format == m_uriList->GetFormat()) {
        // Files or addresses: which of them shows only when the data arrives.
        offered.CacheGlobalData(CF_HDROP, {});
        offered.CacheGlobalData(RegisterClipboardFormat("UniformResourceLocator"), {});
    } else if (format == m_richText->GetFormat()) {
        offered.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), {});
    } else if (format.GetType() != wxDF_INVALID) {
        offered.CacheGlobalData(CF_TEXT, {});
    }
    return offered;
}

int DropEffectOf(wxDragResult result) { return result == wxDragCopy ? 1 : 2; }

wxDragResult DragResultOf(int effect, wxDragResult proposed)
{
    return effect == 2 && proposed == wxDragCopy ? wxDragCopy : DragResultOf(effect);
}

wxDragResult DragResultOf(int effect)
{
    switch (effect) {
    case 1: return wxDragCopy;
    case 2: return wxDragMove;
    default: return wxDragNone;
    }
}
