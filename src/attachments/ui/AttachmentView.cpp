// The Attachment item's window: the file drawn at the centre, a text file's text in a read-only
// box, and the file commands.

#include "attachments/ui/AttachmentView.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/log.h>
#include <wx/dcclient.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/ui/OptionsDlg.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentShow.h"
#include "attachments/ui/AttachmentPgpCommands.h"
#include "attachments/ui/AttachmentPictures.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/MenuCheck.h"
#include "views/ItemCommands.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

// Pixels between the icon and the name under it. MeasureAttachment and DrawClient must both use
// it, or the name would be drawn outside the size the layout was centred on.
constexpr int kIconGap = 2;

// A COLORREF keeps red in its lowest byte, then green, then blue, so 0x00FF8000 gives red 0, green
// 128 and blue 255.
wxColour Colour(COLORREF color) { return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// The file's picture as the attachment decoded it, when it is shown as one; else invalid.
wxBitmap PictureOf(CSelectorFileAttachment& file)
{
    // The cast gives null for no picture as well as for a picture of another class. Both end as an
    // invalid bitmap, which callers detect with IsOk and answer by drawing the icon.
    const auto* picture = dynamic_cast<const CWxAttachmentPicture*>(file.GetPictureForDrawing());
    return picture ? picture->bitmap : wxBitmap();
}

// The icon of the file's type, else the program's attachment icon.
wxBitmap IconOf(CSelectorFileAttachment& file)
{
    // The shared pointer is held in a local so that the raw pointer taken from it stays valid
    // until the bitmap has been copied out.
    const std::shared_ptr<CAttachmentPicture> icon = file.GetIcon();
    const auto* picture = dynamic_cast<const CWxAttachmentPicture*>(icon.get());
    return picture && picture->bitmap.IsOk() ? picture->bitmap : ProgramAttachmentIcon();
}

// The size in pixels the picture is drawn at. It is the picture's own size unless the thumbnail
// flag is set and the picture exceeds the thumbnail box; a small picture flagged as a thumbnail is
// therefore not enlarged. The box is given in inches, so the result depends on the resolution of
// dc.
wxSize PictureSize(const wxBitmap& picture, bool thumbnail, wxDC& dc)
{
    const wxSize ppi = dc.GetPPI();
    const wxSize size(picture.GetWidth(), picture.GetHeight());
    if (!thumbnail || !IsLargerThanThumbnailBox(size.x, size.y, ppi.x, ppi.y, ThumbnailInches()))
        return size;
    const CAttachmentSize box = ThumbnailBox(size.x, size.y, ppi.x, ppi.y, ThumbnailInches());
    return wxSize(box.width, box.height);
}

// The drawing surface of a file that is not shown as text.
class CAttachmentPane : public wxWindow
{
public:
    // The pane is a child window of the view, so wx deletes it together with the view. The
    // reference is not an ownership.
    CAttachmentPane(CAttachmentView& view) : wxWindow(&view, wxID_ANY), m_view(view)
    {
        // wxAutoBufferedPaintDC needs this style set before the first paint. It also means that
        // nothing erases the background beforehand, so DrawClient has to fill the whole area
        // itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            m_view.DrawClient(dc, GetClientRect());
        });
        // The drawing is centred, so a new size moves all of it and the whole pane is repainted,
        // not just the strip that was uncovered. No erase is asked for, as DrawClient paints the
        // background.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Refresh(false);
            event.Skip();
        });
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_view.OpenAttachment(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            if (CElementData* item = m_view.GetElement())
                item->MakeCurrent(false, false, 0);
            // Skipping lets wx go on with its own handling of the click, such as giving the window
            // the focus.
            event.Skip();
        });
        // The item's menu: the file's entries first.
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
            // Mouse events carry client coordinates, while the item's menu is placed in screen
            // coordinates.
            const wxPoint screen = ClientToScreen(event.GetPosition());
            if (CElementData* item = m_view.GetElement())
                ShowItemContextMenu(item, POINT{screen.x, screen.y});
        });
    }

private:
    CAttachmentView& m_view;
};

CElementView* NewAttachmentView() { return new CAttachmentView; }

// The program's save dialog for the item's "Save File As".
class CAttachmentItemDialogs final : public IAttachmentItemDialogs
{
public:
    // path goes both ways: on entry it is what the dialog starts with, on success it is the user's
    // choice. Cancelling leaves it untouched, and an empty choice also returns false, so true
    // always comes with a usable string.
    bool ChooseSaveFile(const std::string& title, const std::string& filter, std::string& path) override
    {
        CFileChooser chooser(title, true, wxFD_OVERWRITE_PROMPT, 6);
        chooser.m_path = path;
        chooser.SetFilter(filter);
        if (chooser.DoModal() == 0)
            return false;
        path = chooser.m_path;
        return !path.empty();
    }
    bool HasVirusWarningOptions() override { return true; }
    void ShowVirusWarningOptions() override
    {
        constexpr int kVirusWarningPage = 40;
        ShowOptionsDialog(kVirusWarningPage, wxGetActiveWindow());
    }
};

} // namespace

// Each axis is handled by itself. With a client area of 200 x 100 at (0, 0) and a drawing of 80 x
// 150, x becomes (200 - 80) / 2 = 60, while y stays 0 and the lower part runs out of the area. The
// test also keeps the offset from becoming negative.
wxPoint CenteredOrigin(const wxRect& client, const wxSize& measured)
{
    wxPoint origin = client.GetTopLeft();
    if (measured.x < client.width)
        origin.x += (client.width - measured.x) / 2;
    if (measured.y < client.height)
        origin.y += (client.height - measured.y) / 2;
    return origin;
}

// The order matters: OnInitDialog writes into m_text and lays out the panel, so the control and
// the sizer must exist before it is called. The sizer's proportion of 1 with wxEXPAND makes the
// box fill the panel.
CTextAttachmentDialog::CTextAttachmentDialog(CAttachmentView& view, CAttachmentData& item)
    : wxPanel(&view, IDD_TEXT_ATTACHMENT), m_view(view), m_item(item)
{
    m_text = new wxTextCtrl(this, IDC_ATTACHMENT_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);
    OnInitDialog();
}

// A missing attachment or one without bytes gives an empty box, not an error.
bool CTextAttachmentDialog::OnInitDialog()
{
    const CSelectorFileAttachment* file = m_item.GetAttachment();
    const std::string* bytes = file ? file->GetBytes() : nullptr;
    // The box shows line feeds; every line end of the file becomes one.
    const std::string lines = bytes ? AttachmentTextForDisplay(*bytes) : std::string();
    std::string text;
    text.reserve(lines.size());
    // A carriage return is dropped only when a line feed follows it, so "a\r\nb" becomes "a\nb".
    // The check of i + 1 keeps a carriage return at the very end from reading past the string.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n'))
            text += lines[i];
    // ChangeValue, unlike SetValue, sends no text event, so filling the box does not look like an
    // edit.
    m_text->ChangeValue(CodePageToWx(text));
    Layout();
    return true;
}

// The picture is held by the attachment, not by the window, so it would stay in memory after the
// window is gone unless it is released here.
CAttachmentView::~CAttachmentView() { FreeAttachmentPicture(); }

void CAttachmentView::FreeAttachmentPicture()
{
    // The decoded picture and icon are made again when the item is shown next.
    if (CSelectorFileAttachment* file = GetAttachment())
        file->FreePicture();
}

CAttachmentData* CAttachmentView::GetItem() const { return m_element ? m_element->AsAttachment() : nullptr; }

// Null when the view has no attachment item or the item has no file. The commands and the drawing
// code rely on testing this result.
CSelectorFileAttachment* CAttachmentView::GetAttachment() const
{
    CAttachmentData* item = GetItem();
    return item ? item->GetAttachment() : nullptr;
}

// The choice between text box and drawing pane is made once, when the window is created.
// m_textDialog then stays set and tells DrawClient that there is nothing to draw.
wxWindow* CAttachmentView::CreateClientWindow()
{
    CAttachmentData* item = GetItem();
    if (item && item->HasTextAttachment()) {
        m_textDialog = new CTextAttachmentDialog(*this, *item);
        // Menu events carry wx ids, which are turned back into the program's command numbers
        // first. A command that RunCommand does not know is skipped, so it travels on to the
        // parent windows.
        m_textDialog->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (!RunCommand(int(WxIdToCommand(event.GetId()))))
                event.Skip();
        });
        return m_textDialog;
    }
    auto* pane = new CAttachmentPane(*this);
    pane->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(int(WxIdToCommand(event.GetId()))))
            event.Skip();
    });
    pane->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (!UpdateCommand(int(WxIdToCommand(event.GetId())), event))
            event.Skip();
    });
    return pane;
}

// The name is measured in the font currently selected in dc, so the caller must select the drawing
// font first. An icon of 32 x 32 over a name of 90 x 15 gives a width of max(32, 90) = 90 and a
// height of 32 + 2 + 15 = 49.
wxSize CAttachmentView::MeasureAttachment(wxDC& dc) const
{
    CSelectorFileAttachment* file = GetAttachment();
    if (!file)
        return wxSize(0, 0);
    if (const wxBitmap picture = PictureOf(*file); picture.IsOk())
        return PictureSize(picture, (file->GetFlags() & CAttachment::AF_THUMBNAIL) != 0, dc);
    const wxBitmap icon = IconOf(*file);
    const wxSize name = dc.GetTextExtent(CodePageToWx(file->GetDisplayName()));
    return wxSize(std::max(icon.GetWidth(), name.x), icon.GetHeight() + kIconGap + name.y);
}

// The background is filled even when there is no file or the text box covers the view; the rest is
// then left out.
void CAttachmentView::DrawClient(wxDC& dc, const wxRect& area)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(GetBackgroundColor())));
    dc.DrawRectangle(area);
    CSelectorFileAttachment* file = GetAttachment();
    if (!file || m_textDialog)
        return;
    // The font and text colour belong to the caller's dc and are put back at the end.
    const wxFont oldFont = dc.GetFont();
    const wxColour oldColour = dc.GetTextForeground();
    // This has to come before MeasureAttachment, which measures the name in the selected font.
    dc.SetFont(FontFromLogFont(DocumentDefaultFonts().note, dc.GetPPI().y));
    dc.SetTextForeground(Colour(theDefaultTextColor));
    const wxSize measured = MeasureAttachment(dc);
    const wxPoint at = CenteredOrigin(area, measured);
    if (const wxBitmap picture = PictureOf(*file); picture.IsOk()) {
        // The sizes differ when the picture is shown reduced as a thumbnail. The scaled copy is
        // made for this one paint, and a picture in its own size skips that work.
        const bool natural = picture.GetWidth() == measured.x && picture.GetHeight() == measured.y;
        dc.DrawBitmap(natural ? picture
                              : wxBitmap(picture.ConvertToImage().Scale(measured.x, measured.y, wxIMAGE_QUALITY_HIGH)),
                      at);
    } else {
        const wxBitmap icon = IconOf(*file);
        // Icon and name are each centred in the measured width. With an icon 32 wide and a name 90
        // wide, the icon starts 29 pixels in and the name at the left edge, 34 pixels down.
        dc.DrawBitmap(icon, at.x + (measured.x - icon.GetWidth()) / 2, at.y, true);
        const wxString name = CodePageToWx(file->GetDisplayName());
        const int width = dc.GetTextExtent(name).x;
        dc.DrawText(name, at.x + (measured.x - width) / 2, at.y + icon.GetHeight() + kIconGap);
    }
    dc.SetFont(oldFont);
    dc.SetTextForeground(oldColour);
}

void CAttachmentView::ShowNoData() const { SafeMessageBox(kNoAttachmentDataMessage, Msg::IconStop); }

// Without a file nothing happens; a file that has no data gets the message instead of being
// opened.
void CAttachmentView::OpenAttachment()
{
    CSelectorFileAttachment* file = GetAttachment();
    if (!file)
        return;
    if (!file->HasData())
        return ShowNoData();
    file->Open();
}

// Returns true for each command it knows, even when there was nothing to do or the user was shown
// an error. False is kept for unknown commands, which the callers pass on.
bool CAttachmentView::RunCommand(int command)
{
    CSelectorFileAttachment* file = GetAttachment();
    CAttachmentData* item = GetItem();
    switch (command) {
    case ID_OPEN_ATTACHMENT:
        LogUserAction("Open attachment");
        OpenAttachment();
        return true;
    // A toggle. Turning the picture on needs a successful decode first, so an invalid image is
    // reported and the flag stays off; turning it off needs no decode. A file whose name is not
    // that of an image leaves at once, without the selector command posted at the end.
    case ID_VIEW_AS_IMAGE:
        LogUserAction("View attachment as image");
        if (!file || !file->HasData())
            ShowNoData();
        else if (!IsImageFileName(file->GetFileName()))
            return true;
        else if (!file->IsShownAsImage() && !file->DecodePicture())
            SafeMessageBox(kInvalidImageMessage, Msg::IconStop);
        else if (file->SetShowAsImage(!file->IsShownAsImage(), true)) {
            if (item)
                item->SetChanged(true, true);
            Refresh();
            if (m_client)
                m_client->Refresh();
        }
        // The item's size group changed: the selector takes its normal width again.
        if (file && file->HasData())
            ElementsHost().application.Get().PostCommand(ID_SELECTOR_NORMAL);
        return true;
    case ID_VIEW_AS_THUMBNAIL: {
        LogUserAction("View Attachment as Thumbnail");
        if (!file || !file->HasData()) {
            ShowNoData();
            return true;
        }
        // The flag is flipped only for a picture that exceeds the thumbnail box. For a smaller one
        // both states look the same, so the item is not marked as changed.
        if (item && file->IsLargerThanThumbnail()) {
            file->SetShowAsThumbnail((file->GetFlags() & CAttachment::AF_THUMBNAIL) == 0);
            item->SetChanged(true, true);
            Refresh();
            if (m_client)
                m_client->Refresh();
        }
        return true;
    }
    case ID_FILE_SAVE_AS:
        LogUserAction("Save File As");
        if (item && file) {
            std::string path;
            item->SaveAttachmentAs(path, true);
        }
        return true;
    case ID_PGP_ENCRYPT_ATTACHMENT:
    case ID_PGP_DECRYPT_ATTACHMENT:
        // Both commands share this path, with the flag telling encryption from decryption. The
        // window is redrawn only when the command reports success.
        if (item && RunAttachmentPgpCommand(*item, command == ID_PGP_ENCRYPT_ATTACHMENT)) {
            Refresh();
            if (m_client)
                m_client->Refresh();
        }
        return true;
    case ID_SAVE_ATTACHMENT_TO_DISK:
        LogUserAction("Save Attachment to disk");
        // ReleaseDiskCopy stands last in the chain because it acts on the file: a missing or
        // read-only item must stop the command before it.
        if (file && item && !item->IsReadOnlyQuick() && file->ReleaseDiskCopy()) {
            item->SetChanged(true, true);
            Refresh();
            if (m_client)
                m_client->Refresh();
        }
        return true;
    default:
        return false;
    }
}

// Sets the state of menu entries for the commands of RunCommand. ID_OPEN_ATTACHMENT has no case
// here, so its update event is skipped and handled elsewhere or not at all.
bool CAttachmentView::UpdateCommand(int command, wxUpdateUIEvent& event)
{
    const CSelectorFileAttachment* file = GetAttachment();
    const CAttachmentData* item = GetItem();
    switch (command) {
    case ID_VIEW_AS_IMAGE: {
        const bool image = file && IsImageFileName(file->GetFileName());
        event.Enable(image);
        if (CanShowCheck(event))
            event.Check(image && file->IsShownAsImage());
        return true;
    }
    case ID_VIEW_AS_THUMBNAIL: {
        event.Enable(file && file->IsLargerThanThumbnail());
        if (CanShowCheck(event))
            event.Check(file && (file->GetFlags() & CAttachment::AF_THUMBNAIL) != 0);
        return true;
    }
    case ID_FILE_SAVE_AS:
        event.Enable(file != nullptr);
        return true;
    case ID_SAVE_ATTACHMENT_TO_DISK:
        // IsReadOnlyQuick is not a const method. The cast merely takes away the const of the local
        // pointer, as GetItem returns a plain one.
        event.Enable(file && item && !const_cast<CAttachmentData*>(item)->IsReadOnlyQuick());
        if (CanShowCheck(event))
            event.Check(file && file->IsOnDisk());
        return true;
    case ID_PGP_ENCRYPT_ATTACHMENT:
    case ID_PGP_DECRYPT_ATTACHMENT:
        event.Enable(IsAttachmentPgpCommandEnabled(const_cast<CAttachmentData*>(item)));
        return true;
    default:
        return false;
    }
}

void RegisterAttachmentViews()
{
    // Static, so that the installed address stays valid after this function returns.
    static CAttachmentItemDialogs dialogs;
    AttachmentsHost().itemDialogs.Install(&dialogs);
    RegisterElementViewMaker(ET_ATTACHMENT, &NewAttachmentView);
}
