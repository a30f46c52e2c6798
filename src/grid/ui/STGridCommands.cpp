// The grid view's item commands: clipboard, delete and clear, cell formats and the formula wizard
// (charts and printing are the item view's, GridElementView).
#include <algorithm>
#include <cstdlib>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "cells/CellProperty.h"
#include "cells/ui/CellPropertyDlg.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "database/CellLink.h"
#include "elements/ElementsHost.h"
#include "foundation/ClipFormats.h"
#include "foundation/CommandIds.h"
#include "foundation/CompressedImage.h"
#include "foundation/Messages.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "commands/CommandsHost.h"
#include "foundation/ui/MenuCheck.h"
#include "grid/GridCellCommands.h"
#include "grid/GridClipboard.h"
#include "grid/GridSort.h"
#include "grid/GridDisplay.h"
#include "grid/ui/DelModeSelectDlg.h"
#include "grid/ui/FormulaWizard.h"
#include "grid/ui/GridCopyFormulaDlg.h"
#include "grid/ui/GridDisplayDlg.h"
#include "grid/ui/GridSortDlg.h"
#include "grid/ui/STGridView.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxCommandId.h"
#include "views/ItemCommands.h"

namespace {

// Carries out the grid view's commands from their ids. RunItemCommand picks the handler for an id
// and UpdateItemCommand answers for the matching menu or toolbar state, so a new command needs a
// case in both. The handlers turn the selection into ranges counted from 1, check that the grid
// may be edited, ask through a dialog where needed and pass the model with the ranges to the free
// functions of the grid code. Drag and drop shares m_dragRanges: while it holds ranges, the drag
// began in this view and Drop moves cells within the model instead of reading the dragged data.
constexpr int kClearCells = 1414;
constexpr int kCellProperties = 1497;
constexpr int kSortCellRange = 1493;
constexpr int kInsertFormula = 1519;
constexpr int kZoomIn = 1328;
constexpr int kZoomOut = 1329;
constexpr int kZoom100 = 1330;
constexpr int kGridProperties = 1334;
constexpr int kCopyFormula = 1495;
constexpr int kImportImages = 1494;

// Ties a style command to its letter, so that running it and showing its check mark use the same
// one. ToggleCellsFontStyle gets the letter, and UpdateItemCommand looks for it in the string from
// GetCellFontAttributes; a letter changed here has to agree with both.
struct CStyleCommand
{
    int id;
    char letter;
    const char* trace;
};
constexpr CStyleCommand kStyleCommands[] = {
    {ID_BOLD, 'B', "Set/unset Bold attribute in grid"},
    {ID_ITALIC, 'I', "Set/unset Italic attribute in grid"},
    {ID_UNDERLINE, 'U', "Set/unset Underline attribute in grid"},
    {ID_STRIKEOUT, 'X', "Set/unset Strikeout attribute in grid"},
};

// Looks a handler up before adding it, so it can be called ahead of each decode or encode without
// registering duplicates. wxImage owns the handlers it is given, so they are not deleted here.
void EnsureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

// A picture as the bytes of a JPEG file of the best quality.
bool CompressAsJpeg(const wxImage& image, CCompressedImage& out)
{
    EnsureImageHandlers();
    if (!image.IsOk())
        return false;
    // The quality option is set on a copy because the caller's picture is const. wxImage shares
    // pixel data until a write, and the caller's picture keeps its own options.
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    wxMemoryOutputStream stream;
    if (!copy.SaveFile(stream, wxBITMAP_TYPE_JPEG))
        return false;
    std::vector<BYTE> bytes(stream.GetSize());
    stream.CopyTo(bytes.data(), bytes.size());
    out.SetBytes(std::move(bytes), CCompressedImage::CI_JPEG);
    return !out.IsEmpty();
}

// A stored picture decoded.
wxImage DecodeImage(const CCompressedImage& picture)
{
    EnsureImageHandlers();
    wxImage image;
    // An empty picture gives an image whose IsOk is false, the same answer as a failed load;
    // PutCopyOnClipboard tests for that.
    if (picture.IsEmpty())
        return image;
    wxMemoryInputStream stream(picture.GetBytes().data(), picture.GetBytes().size());
    // A kind other than PNG is read as JPEG.
    image.LoadFile(stream, picture.GetKind() == CCompressedImage::CI_PNG ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG);
    return image;
}

// A picture file: JPEG and PNG files as they are, other pictures the toolkit reads as JPEG.
bool ReadImageFile(const wxString& path, CCompressedImage& out)
{
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return false;
    // A length that is zero, or negative because it could not be found, becomes 0 before the cast
    // to size_t. The empty buffer then makes the read fail instead of asking for a huge block.
    std::vector<BYTE> bytes(file.GetLength() > 0 ? size_t(file.GetLength()) : 0);
    if (bytes.empty() || !file.ReadAll(bytes.data(), bytes.size()))
        return false;
    SIZE size{};
    // The content decides the kind, not the file's extension: a PNG named .jpg fails this test,
    // passes the next one and is stored as PNG. Both kinds keep their original bytes, so nothing
    // is lost by encoding again.
    if (ReadJpegPixelSize(bytes.data(), bytes.size(), size) && size.cx > 0 && size.cy > 0) {
        out.SetBytes(std::move(bytes), CCompressedImage::CI_JPEG);
        return true;
    }
    if (ReadPngPixelSize(bytes.data(), bytes.size(), size) && size.cx > 0 && size.cy > 0) {
        out.SetBytes(std::move(bytes), CCompressedImage::CI_PNG);
        return true;
    }
    // Reached for the other formats, such as BMP. They are decoded and encoded as JPEG, which has
    // no transparency. The bytes are still intact here, since the moves above happen just before a
    // return.
    wxInitAllImageHandlers();
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    return image.LoadFile(stream, wxBITMAP_TYPE_ANY) && CompressAsJpeg(image, out);
}

// Returns null for an id that is not a style command, so callers use the result both as the test
// and as the data. The pointer leads into a constant table and stays valid.
const CStyleCommand* StyleCommandOf(int id)
{
    for (const CStyleCommand& command : kStyleCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

} // namespace

// The toolkit counts rows and columns from 0, the model from 1, hence the + 1 on each edge: a
// block of rows 0 to 2 in column 1 becomes top 1, left 2, bottom 3, right 2. The blocks then go to
// the free function together with the grid's size and the current cell.
bool CSTGridView::GetSelectedRanges(std::vector<CGridRange>& out)
{
    std::vector<CGridRange> selection;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        selection.push_back(
            CGridRange{block.GetTopRow() + 1, block.GetLeftCol() + 1, block.GetBottomRow() + 1, block.GetRightCol() + 1});
    // Row 0 and column 0 tell the free function that there is no current cell.
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column))
        row = column = 0;
    // The :: is needed: without it the name would find this member, which hides the free function.
    return ::GetSelectedRanges(selection, m_model->GetRowCount(), m_model->GetColumnCount(), row, column, out);
}

// The order of the tests matters: the database is asked for its parent after IsDatabaseAlive has
// confirmed it, so a closed grid answers false without being touched.
bool CSTGridView::IsCommandEditable()
{
    CDatabaseData* database = GetDatabase();
    return m_model->IsDatabaseAlive() && database->GetParentElement() && CanEditData(database);
}

// The font name or size typed into the toolbar's box, to the selected cells.
void CSTGridView::ApplyFontBox(int id)
{
    std::vector<CGridRange> ranges;
    wxWindow* box = id == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo();
    if (!box || !GetSelectedRanges(ranges))
        return;
    const std::string text = GetAttributeBoxText(box);
    LogUserAction(id == ID_FONT_NAME_BOX ? "Edit font in grid" : "Edit font size in grid");
    // A size is applied when its text starts with a positive number: "12pt" gives 12, while "abc"
    // gives 0 and leaves the cells as they were.
    if (id == ID_FONT_NAME_BOX)
        SetCellsFontFace(*m_model, ranges, text);
    else if (const int size = std::atoi(text.c_str()); size > 0)
        SetCellsFontSize(*m_model, ranges, size);
    // The text was typed in a toolbar box, so the keyboard focus has to be given back to the grid.
    SetFocus();
}

// The dialog starts from the format that GetCommonCellFormat finds for the selection. Cancel
// leaves both the cells and an open cell editor alone; on OK the editor is closed before the
// format is applied.
void CSTGridView::EditCellProperties()
{
    std::vector<CGridRange> selected;
    CCellProperty common;
    std::string sample;
    if (!GetEditableRanges(selected) || !GetCommonCellFormat(*m_model, selected, common, sample))
        return;
    CdCellProperty dialog(this);
    dialog.SetProperty(common);
    dialog.SetSampleText(sample);
    if (dialog.ShowModal() == wxID_OK) {
        CloseCellEditor();
        ApplyCellFormat(*m_model, selected, dialog.GetProperty());
    }
}

void CSTGridView::EditGridProperties()
{
    LogUserAction("Grid Properties...");
    CGridDisplayDlg dialog(this, m_display);
    if (dialog.ShowModal() == wxID_OK) {
        // Saving as the default comes in addition to applying: this view takes the new properties
        // either way. The default is written just for an OK with the box set.
        if (dialog.GetSaveAsDefault())
            SaveDefaultGridDisplay(dialog.GetProperties());
        SetDisplayProperties(dialog.GetProperties());
    }
    SetFocus();
}

void CSTGridView::ToggleReadOnly()
{
    LogUserAction("Set/unset read only grid");
    CDatabaseData* database = ReadOnlyTarget();
    CElementData* parent = database ? database->GetParentElement() : nullptr;
    // A grid without a parent, or inside a read only parent, is left as it is; UpdateItemCommand
    // disables the command under the same condition.
    if (!parent || parent->IsReadOnly(false))
        return;
    CloseCellEditor();
    // The new state is the opposite of whether a read only source exists: with none the grid
    // becomes read only, with one the setting is taken off.
    database->SetReadOnly(database->GetReadOnlySource() == nullptr);
    // The target can be another grid than this view's, see ReadOnlyTarget, so the Selector is
    // redrawn as well as the cells.
    ElementsHost().selector.Get().RedrawSelector();
    GetGridWindow()->Refresh(false);
}

// True means that the id belongs to this view, not that something changed: a style command on a
// grid without a parent, or a refused edit, still returns true. False is for a closed database or
// an unknown id.
bool CSTGridView::RunItemCommand(int id)
{
    if (!m_model->IsDatabaseAlive())
        return false;
    std::vector<CGridRange> ranges;
    int row = 0, column = 0;
    GetCurrentCell(row, column);
    if (const CStyleCommand* style = StyleCommandOf(id)) {
        if (!GetDatabase()->GetParentElement())
            return true;
        LogUserAction(style->trace);
        if (GetSelectedRanges(ranges))
            ToggleCellsFontStyle(*m_model, ranges, style->letter, row, column);
        return true;
    }
    if (id >= ID_CAPTION_COLOR_FIRST && id <= ID_CAPTION_COLOR_LAST) {
        LogUserAction("Set grid color");
        // The colour index is the distance from the first id of the range, so
        // ID_CAPTION_COLOR_FIRST itself gives 0.
        if (GetSelectedRanges(ranges))
            SetCellsTextColour(*m_model, ranges, id - ID_CAPTION_COLOR_FIRST);
        return true;
    }
    switch (id) {
    case 713:
    case 714:
    case 715:
    case ID_STAMP_CALL_DURATION: InsertStampIntoCell(*m_model, id, row, column); return true;
    case ID_FONT_DIALOG: ChooseCellsFont(); return true;
    case ID_FONT_NAME_BOX:
    case ID_FONT_SIZE_BOX: ApplyFontBox(id); return true;
    case ID_SET_SELECTION_COLOR: {
        LogUserAction("Set grid color");
        const int index = CommandsHost().window.Get().GetPaletteColor();
        // Palette indexes outside 0 to 15 are ignored, though the command still counts as handled.
        if (index >= 0 && index < 16 && GetSelectedRanges(ranges))
            SetCellsTextColour(*m_model, ranges, index);
        return true;
    }
    case ID_EDIT_COPY: CopyCells(); return true;
    case ID_EDIT_CUT: CutCells(); return true;
    case ID_EDIT_PASTE:
    case ID_PASTE_PLAIN_TEXT: PasteCells(id == ID_PASTE_PLAIN_TEXT); return true;
    case ID_DELETE_SELECTION: DeleteSelection(); return true;
    case kClearCells: ClearSelectedCells(); return true;
    case kCellProperties: EditCellProperties(); return true;
    case kInsertFormula: InsertFunctionInGrid(*this); return true;
    case kCopyFormula:
        LogUserAction("Copy Formula");
        // The menu item for this command is not disabled for a read only grid, so the refusal is
        // given here as a message. Sorting is handled the same way.
        if (!CanEditData(GetDatabase()))
            SafeMessageBox("Can't copy formula. Grid is read only.", Msg::IconStop);
        else
            CopyFormulaDown();
        return true;
    case kZoomIn:
    case kZoomOut:
    case kZoom100:
        LogUserAction(id == kZoomIn ? "Zoom in Grid" : id == kZoomOut ? "Zoom out Grid" : "Zoom grid to 100%");
        SetZoom(NextGridZoom(m_zoom, id));
        return true;
    case kGridProperties: EditGridProperties(); return true;
    case ItemCmd::ReadOnly: ToggleReadOnly(); return true;
    case kImportImages:
        LogUserAction("Import Image in Grid");
        if (!CanEditData(GetDatabase()))
            SafeMessageBox("Can't Import Image. Grid is read only.", Msg::IconStop);
        else
            ImportImagesIntoCells();
        return true;
    case kSortCellRange:
        LogUserAction("Sort Cell Range in Grid");
        if (!CanEditData(GetDatabase()))
            SafeMessageBox("Can't Sort Cell Range. Grid is read only.", Msg::IconStop);
        else
            SortCellRange();
        return true;
    default: return false;
    }
}

// Unlike RunItemCommand this has no early return for a closed database, so the cases that look
// into the database test IsDatabaseAlive first, directly or through IsCommandEditable. False
// leaves the event untouched for other handlers.
bool CSTGridView::UpdateItemCommand(int id, wxUpdateUIEvent& event)
{
    if (const CStyleCommand* style = StyleCommandOf(id)) {
        event.Enable(IsCommandEditable());
        int row = 0, column = 0;
        // The check mark follows the current cell alone; other selected cells with a different
        // style do not affect it.
        if (CanShowCheck(event))
            event.Check(GetCurrentCell(row, column) &&
                        GetCellFontAttributes(*m_model, row, column).find(style->letter) != std::string::npos);
        return true;
    }
    if (id >= ID_CAPTION_COLOR_FIRST && id <= ID_CAPTION_COLOR_LAST) {
        event.Enable(IsCommandEditable());
        return true;
    }
    switch (id) {
    // These stay enabled even in a read only grid. CutCells and PasteCells make the test when they
    // run, and beep.
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE: event.Enable(true); return true;
    case ID_PASTE_PLAIN_TEXT: event.Enable(true); return true;
    case ID_DELETE_SELECTION: event.Enable(m_model->IsDatabaseAlive() && !GetDatabase()->IsReadOnly(false)); return true;
    case ID_FONT_NAME_BOX:
    case ID_FONT_SIZE_BOX: {
        event.Enable(IsCommandEditable());
        int row = 0, column = 0;
        std::string face;
        int size = 0;
        // The box shows the font of the current cell, and a size of 0 or less as empty text.
        // Without a current cell the box keeps what it showed.
        if (GetCurrentCell(row, column) && GetCellFontFaceAndSize(*m_model, row, column, face, size)) {
            if (wxWindow* box = id == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo())
                ShowAttributeBoxText(box, id == ID_FONT_NAME_BOX ? face : (size > 0 ? std::to_string(size) : std::string()));
        }
        return true;
    }
    case ID_SET_SELECTION_COLOR:
    case 713:
    case 714:
    case 715:
    case ID_STAMP_CALL_DURATION:
    case ID_FONT_DIALOG:
    case kClearCells:
    case kInsertFormula: event.Enable(IsCommandEditable()); return true;
    case kCellProperties:
        event.Enable(IsCommandEditable() && GetDatabase() != g_pHandheldAddressBook);
        return true;
    // Read only is not tested here, which is why RunItemCommand answers these two with a message
    // box in that case.
    case kSortCellRange:
    case kCopyFormula:
        event.Enable(m_model->IsDatabaseAlive() && GetDatabase() != g_pHandheldAddressBook &&
                     GetDatabase() != g_pAddressBookDatabase);
        return true;
    case kZoomIn:
    case kZoomOut:
    case kZoom100:
    case kGridProperties: event.Enable(true); return true;
    // Enabled when the current cell holds an image value. BindCell has to come before the value
    // type is read, since it fills the locator.
    case kImportImages: {
        int row = 0, column = 0;
        CCellLocator cell;
        event.Enable(m_model->IsDatabaseAlive() && GetDatabase() != g_pHandheldAddressBook &&
                     GetDatabase() != g_pAddressBookDatabase && GetCurrentCell(row, column) &&
                     m_model->BindCell(cell, row, column) && cell.GetPropertyConst().GetValueType() == CVT_IMAGE);
        return true;
    }
    // With a closed database the target is null, and the parent with it, which disables the
    // command and leaves it unchecked.
    case ItemCmd::ReadOnly: {
        CDatabaseData* database = m_model->IsDatabaseAlive() ? ReadOnlyTarget() : nullptr;
        CElementData* parent = database ? database->GetParentElement() : nullptr;
        event.Enable(PassesCommandGate(ItemCmd::ReadOnly) && parent && !parent->IsReadOnly(false));
        if (CanShowCheck(event))
            event.Check(database && database->IsReadOnly(false));
        return true;
    }
    default: return false;
    }
}

CDatabaseData* CSTGridView::ReadOnlyTarget()
{
    // The current item, or the grid it stands for in the Selector, else its parent.
    CElementData* item = CElementData::CurrentElement;
    // ResolveGridChild may give another element in place of the item, so the lines below test the
    // item for null again.
    if (item && item->GetParentElement())
        item = item->GetParentElement()->ResolveGridChild(item);
    CDatabaseData* database = item ? item->AsDatabase() : nullptr;
    if (!database && item && item->GetParentElement())
        database = item->GetParentElement()->AsDatabase();
    // With no current item, or when neither it nor its parent is a grid, the command acts on this
    // view's own grid.
    return database ? database : GetDatabase();
}

bool CSTGridView::CopyFormulaDown()
{
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column))
        row = column = 0;
    CloseCellEditor();
    // CopyFormulaRefusal returns the reason as text, empty when copying is allowed. Asking before
    // the dialog spares the user from choosing a count that could not be used.
    if (const std::string refusal = CopyFormulaRefusal(*m_model, row, column); !refusal.empty()) {
        SafeMessageBox(refusal, Msg::IconStop);
        return false;
    }
    CGridCopyFormula dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The result is 0 or more on success, so a copy that returns 0 still counts as done; a
    // negative result is a failure.
    const bool copied = ::CopyFormulaDown(*m_model, row, column, dialog.GetCount()) >= 0;
    SetFocus();
    return copied;
}

// The current cell supplies the font the dialog opens with, and the chosen font and colour then go
// to the whole selection as one group operation.
void CSTGridView::ChooseCellsFont()
{
    int row = 0, column = 0;
    CCellLocator cell;
    if (!IsCommandEditable() || !GetCurrentCell(row, column) || !m_model->BindCell(cell, row, column))
        return;
    LogUserAction("Set font attribute in grid");
    LOGFONT font{};
    COLORREF colour = 0;
    cell.GetPropertyConst().GetFont(font, colour);
    if (!ChooseFontDialog(font, colour, 0x101, this))
        return;
    std::vector<CGridRange> ranges;
    std::vector<int> rows, columns;
    // BeginGroupOperation stands last on purpose: the group is opened once there are cells to
    // change, so the early return cannot leave an open group behind.
    if (!GetSelectedRanges(ranges) ||
        ::GetSelectedCells(ranges, m_model->GetRowCount(), m_model->GetColumnCount(), rows, columns) == 0 ||
        !m_model->BeginGroupOperation())
        return;
    // The two lists run in parallel: rows[i] and columns[i] together name one cell. A cell that
    // can't be bound is skipped, and the group is still committed for the others.
    for (size_t i = 0; i < rows.size(); ++i) {
        CCellLocator target;
        if (!m_model->BindCell(target, rows[i], columns[i]))
            continue;
        // Starting from the cell's own property keeps the rest of its format; the font and colour
        // are what is replaced.
        CCellProperty changed(target.GetPropertyConst());
        changed.SetFont(font, colour);
        target.SetProperty(changed, MERGE_ASSIGN);
    }
    m_model->CommitGroupOperation();
}

void CSTGridView::CopyCells()
{
    LogUserAction("Copy to clipboard from grid");
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return;
    auto source = std::make_unique<COleDataSource>();
    // When the data can't be filled in, the clipboard is not touched. On success the source is
    // handed over, so it must not be used after this call.
    if (FillCopyDataSource(*m_model, ranges, *source))
        PutCopyOnClipboard(std::move(source));
}

bool CSTGridView::PutCopyOnClipboard(std::unique_ptr<COleDataSource> source)
{
    // The current image cell's picture goes with the cells.
    int row = 0, column = 0;
    CCellLocator cell;
    wxImage picture;
    if (GetCurrentCell(row, column) && m_model->BindCell(cell, row, column) &&
        cell.GetPropertyConst().GetValueType() == CVT_IMAGE)
        picture = DecodeImage(cell.GetPropertyConst().GetImage());
    // A picture can be added just when the clipboard host is the toolkit's own. With another host,
    // or without a picture, the source goes out as it is.
    auto* desktop = dynamic_cast<CWxClipboardHost*>(&PlatformHost().clipboard.Get());
    if (!picture.IsOk() || !desktop)
        return COleDataSource::SetClipboard(std::move(source));
    wxDataObjectComposite* composite = MakeWxDataObject(*source);
    // The composite owns the objects added to it, so the bitmap object needs no delete.
    composite->Add(new wxBitmapDataObject(wxBitmap(picture)));
    wxClipboardLocker locker;
    if (!locker) {
        // The composite still belongs to this method until SetData is called, so it is freed when
        // the clipboard can't be opened. After SetData the clipboard owns it.
        delete composite;
        return false;
    }
    return wxTheClipboard->SetData(composite);
}

bool CSTGridView::PasteClipboardPicture(int row, int column)
{
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    // Text on the clipboard wins over a picture. PutCopyOnClipboard can place cells and a picture
    // together, and with this test such a copy is pasted as cells when it carries text. False lets
    // PasteCells try the other forms.
    if (clipboard.IsClipboardFormatAvailable(CF_TEXT) || !dynamic_cast<CWxClipboardHost*>(&clipboard))
        return false;
    // The desktop hands pictures over as PNG.
    EnsureImageHandlers();
    wxBitmapDataObject bitmap;
    {
        // The braces close the clipboard as soon as the bitmap is read, before the slower encoding
        // and the change to the model.
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_BITMAP) || !wxTheClipboard->GetData(bitmap))
            return false;
    }
    CCompressedImage image;
    if (!bitmap.GetBitmap().IsOk() || !CompressAsJpeg(bitmap.GetBitmap().ConvertToImage(), image))
        return false;
    return PasteImageIntoCell(*m_model, image, row, column);
}

bool CSTGridView::ImportImagesIntoCells()
{
    int row = 0, column = 0;
    CCellLocator cell;
    if (!GetCurrentCell(row, column) || !m_model->BindCell(cell, row, column)) {
        SafeMessageBox("Please first select an cell.", Msg::IconStop);
        return false;
    }
    wxFileDialog dialog(this, "Import Images", wxString(), wxString(),
                        "Pictures (*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif|All files (*)|*",
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<CCompressedImage> images;
    bool unreadable = false;
    for (const wxString& path : paths) {
        CCompressedImage image;
        // An unreadable file is noted and skipped, and the remaining files are still imported.
        if (ReadImageFile(path, image))
            images.push_back(std::move(image));
        else
            unreadable = true;
    }
    CloseCellEditor();
    const int stored = ImportImagesIntoColumn(*m_model, images, row, column);
    SetFocus();
    // Some pictures may be in the grid even when this returns false: of 5 files with 1 unreadable,
    // 4 can be stored and the message still appears.
    if (unreadable || stored < int(images.size())) {
        SafeMessageBox("Some images were not imported.", Msg::IconExclamation);
        return false;
    }
    return stored > 0;
}

// The common entry test of the commands that change the selection. The beep stands for a grid that
// can't be edited; a false from GetSelectedRanges is silent.
bool CSTGridView::GetEditableRanges(std::vector<CGridRange>& out)
{
    if (!CanEditData(GetDatabase())) {
        Beep();
        return false;
    }
    return GetSelectedRanges(out);
}

void CSTGridView::CutCells()
{
    LogUserAction("Cut to clipboard");
    std::vector<CGridRange> ranges;
    if (!GetEditableRanges(ranges))
        return;
    auto source = std::make_unique<COleDataSource>();
    // The cells are cleared after the copy has reached the clipboard. If either step fails the
    // method returns first, so a failed cut loses no data.
    if (!FillCopyDataSource(*m_model, ranges, *source) || !PutCopyOnClipboard(std::move(source)))
        return;
    DeleteLines(*m_model, DELETE_CLEAR, ranges);
}

// Tries three forms in turn: a picture, the program's own cell block, then a table read from text.
// After a successful paste the items are marked as pasted and the first target cell becomes
// current.
void CSTGridView::PasteCells(bool plainOnly)
{
    LogUserAction("Paste from clipboard");
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return;
    // Pasting starts at the top left of the first range. A 0 there is raised to 1, the first row
    // or column of the model.
    const int row = std::max(1, ranges.front().top), column = std::max(1, ranges.front().left);
    if (!CanEditData(GetDatabase())) {
        Beep();
        return;
    }
    CloseCellEditor();
    if (PasteClipboardPicture(row, column)) {
        SetClipboardItemsPasted(true);
        m_model->MakeCellCurrent(row, column, true);
        return;
    }
    // The program's own block of cells keeps every cell's format.
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    const CClipFormats& formats = ClipFormats();
    bool damaged = false;
    if (std::vector<BYTE> block; !plainOnly && clipboard.IsClipboardFormatAvailable(formats.element) &&
                                 clipboard.GetClipboardData(formats.element, block)) {
        std::vector<BYTE> word;
        // The -1 stays when the clipboard lacks the format, so PasteElementBlock is told that the
        // type or version is unknown.
        int32_t type = -1, version = -1;
        if (clipboard.GetClipboardData(formats.type, word))
            ReadDataSourceInt(word, type);
        if (clipboard.GetClipboardData(formats.archiveVersion, word))
            ReadDataSourceInt(word, version);
        // Pasted and NotEditable end the command. Refused is remembered and the text form is tried
        // next, so a bad block beside readable text still pastes the text.
        const EPasteResult result = PasteElementBlock(*m_model, block, version, type, row, column);
        if (result == EPasteResult::Pasted) {
            SetClipboardItemsPasted(true);
            m_model->MakeCellCurrent(row, column, true);
            return;
        }
        if (result == EPasteResult::NotEditable)
            return;
        damaged = result == EPasteResult::Refused;
    }
    CPasteTable table;
    if (!ReadClipboardTable(plainOnly, table)) {
        Beep();
        // The damage is reported only when no table could be read in place of the refused block.
        if (damaged)
            SafeMessageBox("The cells on the Clipboard are damaged: nothing was pasted.", Msg::IconStop);
        return;
    }
    if (PasteCellTable(*m_model, table, row, column) == EPasteResult::Pasted) {
        SetClipboardItemsPasted(true);
        m_model->MakeCellCurrent(row, column, true);
    }
}

void CSTGridView::DeleteSelection()
{
    LogUserAction("Delete from grid");
    CDatabaseData* database = GetDatabase();
    if (!CanEditData(database)) {
        Beep();
        return;
    }
    // Two lists are kept: this one holds just the marked blocks and may be empty, and serves to
    // preselect the kind in the dialog. The other comes from GetSelectedRanges, which also takes
    // the current cell into account, and is what gets deleted.
    std::vector<CGridRange> selection;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        selection.push_back(
            CGridRange{block.GetTopRow() + 1, block.GetLeftCol() + 1, block.GetBottomRow() + 1, block.GetRightCol() + 1});
    std::vector<CGridRange> ranges;
    GetSelectedRanges(ranges);
    CDelModeSelectDlg dialog(PreselectedDeleteKind(selection, m_model->GetRowCount(), m_model->GetColumnCount()),
                             database->GetTypeCode(), this);
    if (dialog.ShowModal() != CDelModeSelectDlg::IDC_OK)
        return;
    const int kind = dialog.m_type;
    // These refusals come after the dialog because the kind is known only then. Other kinds of
    // deletion go on for both address books.
    if (kind == DELETE_COLUMNS && database == g_pHandheldAddressBook) {
        SafeMessageBox("The Palm Address Book fields can't be deleted.", Msg::IconStop);
        return;
    }
    if (kind == DELETE_COLUMNS && database == g_pAddressBookDatabase) {
        SafeMessageBox("Address Book fields can't be deleted.", Msg::IconStop);
        return;
    }
    CloseCellEditor();
    DeleteLines(*m_model, kind, ranges);
    // After deleting the grid itself the view is not touched again; the other kinds give the focus
    // back to it.
    if (kind != DELETE_GRID)
        SetFocus();
}

void CSTGridView::ClearSelectedCells()
{
    LogUserAction("Clear cells in grid");
    std::vector<CGridRange> ranges;
    if (!GetEditableRanges(ranges))
        return;
    // Asks first, unlike CutCells, which clears in the same way but leaves a copy on the
    // clipboard. The focus returns to the grid after either answer.
    if (SafeMessageBox("Clear selected cells?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk)
        DeleteLines(*m_model, DELETE_CLEAR, ranges);
    SetFocus();
}

bool CSTGridView::SortCellRange()
{
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return false;
    // Only the first range is sorted. Its edges are cut to the grid: rows 0 to 500 in a grid of
    // 120 rows become 1 to 120. If one cell is left there is nothing to sort.
    CGridRange block = ranges.front();
    block.top = std::max(1, block.top);
    block.left = std::max(1, block.left);
    block.bottom = std::min(m_model->GetRowCount(), block.bottom);
    block.right = std::min(m_model->GetColumnCount(), block.right);
    if (block.top == block.bottom && block.left == block.right) {
        SafeMessageBox("Please select a range of cells first.", Msg::IconStop);
        return false;
    }
    std::vector<std::string> names, signatures;
    std::string message;
    // On failure the message may be empty, and the command then ends silently. On success the
    // names and signatures match by index, one pair for each field.
    if (!GetSortFieldNames(*m_model, block, names, signatures, message)) {
        if (!message.empty())
            SafeMessageBox(message, Msg::IconStop);
        return false;
    }
    std::vector<CGridSort::CFieldName> fields;
    for (size_t i = 0; i < names.size(); ++i)
        fields.push_back(CGridSort::CFieldName{names[i], signatures[i]});
    CGridSort dialog(this);
    dialog.SetRange(fields);
    // OK without a sort key is treated like Cancel.
    if (dialog.ShowModal() != wxID_OK || dialog.GetSortKeys().empty())
        return false;
    CloseCellEditor();
    return SortCellRangeBy(*m_model, block, dialog.GetSortKeys(), dialog.GetNamingChoice() == 0);
}

// ---- drag and drop ---------------------------------------------------------------------------

bool CSTGridView::CellAtPoint(const POINT& point, int& row, int& column)
{
    int x = 0, y = 0;
    // The point is relative to the visible part, so the scroll offset is added before looking up
    // the row and column.
    CalcUnscrolledPosition(point.x, point.y, &x, &y);
    row = YToRow(y) + 1;
    column = XToCol(x) + 1;
    // YToRow and XToCol give -1 outside the cells, which the + 1 turns into 0 and this test
    // rejects. Index 2 becomes row 3.
    return row >= 1 && column >= 1 && row <= m_model->GetRowCount() && column <= m_model->GetColumnCount();
}

int CSTGridView::DragEnter(const COleDataSource& data, const POINT& point) { return DragOver(data, point); }

int CSTGridView::DragOver(const COleDataSource& data, const POINT& point)
{
    int row = 0, column = 0;
    const CClipFormats& formats = ClipFormats();
    // One of the three formats is enough, the same three that Drop reads.
    const bool text = data.HasFormat(formats.gridCells) || data.HasFormat(formats.formattedText) || data.HasFormat(CF_TEXT);
    if (!m_model->IsDatabaseAlive() || !text || !CanEditData(GetDatabase()) || !CellAtPoint(point, row, column))
        return DropEffect::None;
    // Empty drag ranges mean that the data comes from outside this view and is offered as a copy;
    // the view's own block is offered as a move.
    return m_dragRanges.empty() ? DropEffect::Copy : DropEffect::Move;
}

bool CSTGridView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    LogUserAction("Grid: OnDndDropData");
    int row = 0, column = 0;
    if (!m_model->IsDatabaseAlive() || !CellAtPoint(point, row, column))
        return false;
    CloseCellEditor();
    if (!m_dragRanges.empty()) {
        // For the view's own drag the dragged data is not read: the cells are moved inside the
        // model from the ranges. The local copy keeps them steady during the move. An effect other
        // than Move is passed on as false.
        const std::vector<CGridRange> source = m_dragRanges;
        return MoveCellBlock(*m_model, source, row, column, effect == DropEffect::Move) == EPasteResult::Pasted;
    }
    const CClipFormats& formats = ClipFormats();
    // The formats are tried from richest to plainest, and the first one present decides: if its
    // text can't be parsed the drop ends with a beep, and the next format is not tried.
    for (UINT format : {formats.gridCells, formats.formattedText, UINT(CF_TEXT)}) {
        const std::vector<BYTE>* bytes = data.GetData(format);
        if (!bytes)
            continue;
        CPasteTable table;
        table.withCaptions = format == formats.gridCells;
        // Rows end with "\r\n" in plain text and with "\r" in the two other formats, so the
        // separator has to follow the format.
        if (!TextToCellTable(TextUpToZero(*bytes), table.rows, format == CF_TEXT ? "\r\n" : "\r")) {
            Beep();
            return false;
        }
        return PasteCellTable(*m_model, table, row, column) == EPasteResult::Pasted;
    }
    return false;
}

void CSTGridView::StartBlockDrag()
{
    // The ranges are taken and cleared at once, so one press of the mouse starts at most one drag,
    // even when this returns early.
    const std::vector<CGridRange> ranges = m_pressRanges;
    m_pressRanges.clear();
    if (ranges.empty() || !m_model->IsDatabaseAlive())
        return;
    COleDataSource source;
    if (!FillCopyDataSource(*m_model, ranges, source, false))
        return;
    // Set before RunDragDrop because DragOver and Drop read it while the drag runs, and cleared
    // afterwards. Left filled, it would make a later drag from elsewhere look like a move of this
    // block.
    m_dragRanges = ranges;
    CDnd::DragStartTick = GetTickCount();
    RunDragDrop(source, DropEffect::Copy | DropEffect::Move);
    m_dragRanges.clear();
}
