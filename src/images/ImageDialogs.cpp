/*
 * Drives the image view's adjustment dialogs: a change is previewed on the view's current picture
 * and, on OK, made once more as a step of the history. CImageDlgCore takes a snapshot and a source
 * copy at construction; Cancel returns to the snapshot. Each dialog's Apply calls BeginStep,
 * changes the picture, redraws and calls EndStep, with final telling preview from commit. Previews
 * start from the source copy, so they do not add up. The settings live in the registry and are
 * written by Confirm.
 */
#include "images/ImageDialogs.h"

#include <algorithm>
#include <climits>

#include "app/AppRegistry.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/CompressedImage.h"
#include "images/ImageCommands.h"
#include "images/ImageHistory.h"
#include "images/ImageViewState.h"
#include "images/ImagesHost.h"

namespace {

constexpr int kAnyLeast = INT_MIN;
constexpr int kAnyMost = INT_MAX;

// For values with no fixed range, such as sizes that depend on the picture. What is read can be
// any int, so the caller has to fit it to the source afterwards.
int ReadAny(const char* name, int def) { return ReadImageDialogValue(name, def, kAnyLeast, kAnyMost); }

} // namespace

// The dialogs share this one key, so a new setting needs a value name that none of them uses yet.
std::string ImageDialogSettingsKey() { return std::string(kRegSettingsKey) + "Image"; }

int ReadImageDialogValue(const char* name, int def, int least, int most)
{
    // Negative settings are stored as unsigned numbers and come back through the cast: -5 is
    // written as 4294967291 and read as -5. A value out of range is clamped, so a brightness of
    // 400 is read as 255.
    const auto value = int32_t(ReadRegDword(ImageDialogSettingsKey(), name, uint32_t(def)));
    return std::clamp<int>(value, least, most);
}

void WriteImageDialogValue(const char* name, int value) { WriteRegDword(ImageDialogSettingsKey(), name, uint32_t(value)); }

// ---- The common part ---------------------------------------------------------------------------------

CImageDlgCore::CImageDlgCore(CImageViewState& view, CImageEditCommands& commands, int kind)
    : m_view(view), m_commands(commands), m_kind(kind)
{
    // The snapshot comes before the merge, so that Cancel brings back a floating piece still
    // floating. The source copy is made after it and therefore includes that piece.
    m_saved = m_view.History().Snapshot();
    m_commands.MergeFloating(true);
    m_view.Current().tracker.rect.SetRectEmpty();
    // Without a picture m_source stays empty and the sizes are 0; BeginStep then refuses, so no
    // dialog changes anything.
    if (const CDIBitmap* current = m_view.GetCurrentBitmap(); current && current->HasPixels())
        m_source.Copy(*current);
    const CSize size = m_source.HasPixels() ? m_source.GetDimensions() : CSize(0, 0);
    m_sourceWidth = size.cx;
    m_sourceHeight = size.cy;
}

CImageDlgCore::~CImageDlgCore() = default;

void CImageDlgCore::Initialise()
{
    // Clearing the count lets Apply through, and the first preview shows the values held at this
    // moment. The settings should therefore be loaded before this call.
    m_busy = 0;
    Apply(false);
}

void CImageDlgCore::Confirm()
{
    ++m_busy;
    SaveSettings();
    // The count has to drop again before the final Apply, which would otherwise return at once.
    // The last increment is left standing, so that later calls of Apply do nothing after the
    // commit.
    --m_busy;
    Apply(true);
    ++m_busy;
}

void CImageDlgCore::Cancel()
{
    // The previews changed the current record directly, so restoring the snapshot is all it takes
    // to undo them. The display size, origin and storage size follow, since a preview may have had
    // other dimensions.
    if (m_saved)
        m_view.History().RestoreCurrent(*m_saved);
    m_view.RecalcDisplaySize();
    m_view.SetOrigin(m_view.Current().originX, m_view.Current().originY);
    m_view.UpdateStorageSize(nullptr);
    Redraw();
}

CDIBitmap* CImageDlgCore::Picture() { return m_view.Current().image.get(); }

void CImageDlgCore::Redraw()
{
    if (IImageViewWindow* window = m_view.GetWindow())
        window->Redraw();
}

// Puts a fresh picture in place for the caller to change, or returns false, in which case the
// caller must stop before touching Picture().
bool CImageDlgCore::BeginStep(bool final)
{
    if (!m_source.HasPixels())
        return false;
    if (final) {
        // The preview is rolled back before the push, so that the history step starts from the
        // unedited picture. The order matters: pushing first would keep the previewed state as the
        // one to return to.
        if (!m_saved || !m_view.History().RestoreCurrent(*m_saved) || !m_view.History().Push(m_kind))
            return false;
        // The restored snapshot has its floating piece and selection again, so both are dealt with
        // as in the constructor.
        m_commands.MergeFloating(true);
        m_view.Current().tracker.rect.SetRectEmpty();
    } else {
        // A new copy of the source for each preview: going from brightness 10 to 20 shows 20, not
        // 30.
        auto copy = std::make_unique<CDIBitmap>();
        if (!copy->Copy(m_source)) {
            ShowImageMemoryError();
            return false;
        }
        m_view.Current().image = std::move(copy);
    }
    return Picture() && Picture()->HasPixels();
}

void CImageDlgCore::EndStep(bool final, bool recompress, const CCompressedImage* storage)
{
    // The commit does not use storage, which serves the size shown during a preview; recompress is
    // passed on to the commit alone.
    if (final) {
        if (!m_view.CommitToItem(recompress))
            ShowImageMemoryError();
    } else {
        m_view.UpdateStorageSize(storage);
    }
}

// ---- Brightness and contrast -------------------------------------------------------------------------

CBrightnessContrastCore::CBrightnessContrastCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_ADJUST)
{
}

void CBrightnessContrastCore::LoadSettings()
{
    // The limits guard against values in the registry that the dialog could not have set.
    m_brightness = ReadImageDialogValue("Brightness", 0, -255, 255);
    m_contrast = ReadImageDialogValue("Contrast", 0, -100, 100);
}

void CBrightnessContrastCore::SaveSettings()
{
    WriteImageDialogValue("Contrast", m_contrast);
    WriteImageDialogValue("Brightness", m_brightness);
}

void CBrightnessContrastCore::Apply(bool final)
{
    if (IsBusy())
        return;
    // Equal values need no new preview. The final step is not skipped, because BeginStep has yet
    // to roll the picture back and record the step.
    if (!final && m_brightness == m_appliedBrightness && m_contrast == m_appliedContrast)
        return;
    if (!BeginStep(final))
        return;
    // Noted after BeginStep has succeeded, so a preview that failed for want of memory is tried
    // again with the same values.
    m_appliedBrightness = m_brightness;
    m_appliedContrast = m_contrast;
    Picture()->AdjustBrightnessContrast(m_contrast, m_brightness);
    Redraw();
    EndStep(final);
}

// ---- Image quality -------------------------------------------------------------------------------------

CImageQualityCore::CImageQualityCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_QUALITY)
{
}

void CImageQualityCore::LoadSettings() { m_quality = ReadImageDialogValue("Quality", 100, 10, 100); }

void CImageQualityCore::SaveSettings() { WriteImageDialogValue("Quality", m_quality); }

void CImageQualityCore::Apply(bool final)
{
    if (IsBusy())
        return;
    if (!final && m_quality == m_appliedQuality)
        return;
    if (!BeginStep(final))
        return;
    m_appliedQuality = m_quality;
    // Always from the source, so that the loss of quality happens once.
    auto compressed = std::make_unique<CCompressedImage>();
    ++m_encodes;
    compressed->Compress(m_source, CCompressedImage::CI_JPEG, m_quality, false);
    auto decoded = std::make_unique<CDIBitmap>();
    // If the JPEG cannot be decoded, the picture BeginStep put in place stays.
    if (compressed->Decompress(*decoded) && decoded->HasPixels())
        m_view.Current().image = std::move(decoded);
    CProfileItem& record = m_view.Current();
    record.format = CCompressedImage::CI_JPEG;
    // The previewed JPEG stays beside the record until OK: the view takes a record whose bytes
    // differ from the item's for a picture replaced from outside.
    if (final)
        record.compressed = std::move(compressed);
    else
        m_preview = std::move(compressed);
    // Both branches above moved the JPEG away, so compressed is null by now and the pointer has to
    // come from the new owner.
    const CCompressedImage* stored = final ? record.compressed.get() : m_preview.get();
    // The item's record with this picture: its bytes and their framing.
    m_estimatedSize = uint32_t(stored->IsEmpty() ? 4 : stored->GetSize() + 8) + 2;
    Redraw();
    // No recompression on commit: the record already holds the JPEG made at the chosen quality,
    // and encoding it again would lose more.
    EndStep(final, false, stored);
}

// ---- Red, green and blue ---------------------------------------------------------------------------------

CAdjustRgbCore::CAdjustRgbCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_ADJUST_COLOR_INTENSITY)
{
}

void CAdjustRgbCore::LoadSettings()
{
    m_red = ReadImageDialogValue("Red", 0, -255, 255);
    m_green = ReadImageDialogValue("Green", 0, -255, 255);
    m_blue = ReadImageDialogValue("Blue", 0, -255, 255);
}

void CAdjustRgbCore::SaveSettings()
{
    WriteImageDialogValue("Red", m_red);
    WriteImageDialogValue("Green", m_green);
    WriteImageDialogValue("Blue", m_blue);
}

void CAdjustRgbCore::Apply(bool final)
{
    if (IsBusy())
        return;
    // The settings have the opposite sign to what AdjustColors is given: a red of 40 is passed as
    // -40. The applied values are kept in the negated form, so the comparison below must use the
    // negated ones too.
    const int red = -m_red, green = -m_green, blue = -m_blue;
    if (!final && red == m_appliedRed && green == m_appliedGreen && blue == m_appliedBlue)
        return;
    if (!BeginStep(final))
        return;
    m_appliedRed = red;
    m_appliedGreen = green;
    m_appliedBlue = blue;
    Picture()->AdjustColors(red, green, blue);
    Redraw();
    EndStep(final);
}

// ---- Resize ------------------------------------------------------------------------------------------------

CResizeCore::CResizeCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_RESIZE)
{
    ASSERT(m_sourceWidth >= 1 && m_sourceWidth <= 32767 && m_sourceHeight >= 1 && m_sourceHeight <= 32767);
    // Starting at the source's own size means no change until settings are loaded or a field is
    // edited.
    m_fields.width = m_sourceWidth;
    m_fields.height = m_sourceHeight;
}

void CResizeCore::LoadSettings()
{
    // Percentages of a side of 0 make no sense, so the fields keep the constructor's values.
    if (m_sourceWidth < 1 || m_sourceHeight < 1)
        return;
    m_fields = ResizeFromSettings(GetSourceSize(), ReadAny("WidthInPercents", 100), ReadAny("HeightInPercents", 100),
                                  ReadAny("KeepProportion", 1) != 0);
}

void CResizeCore::SaveSettings()
{
    // Percentages are kept rather than pixels, so the same setting can serve a picture of another
    // size.
    WriteImageDialogValue("WidthInPercents", m_fields.widthPercent);
    WriteImageDialogValue("HeightInPercents", m_fields.heightPercent);
    WriteImageDialogValue("KeepProportion", m_fields.keep ? 1 : 0);
}

void CResizeCore::Apply(bool final)
{
    if (IsBusy())
        return;
    const CSize wanted(m_fields.width, m_fields.height);
    const CDIBitmap* current = Picture();
    // Compared with the picture on show instead of remembered values, so a resize that failed is
    // tried again.
    if (!final && current && current->HasPixels() && current->GetDimensions() == wanted)
        return;
    // BeginStep replaces the picture that current points to, so the copy must be made before it,
    // and current must not be used after it.
    CDIBitmap fallback;
    if (current && current->HasPixels())
        fallback.Copy(*current);
    if (!BeginStep(final))
        return;
    // A source already of the wanted size is left alone. If resizing fails, the picture shown
    // before the step comes back.
    if (Picture()->GetDimensions() != wanted && !Picture()->Resize(wanted.cx, wanted.cy) && fallback.HasPixels())
        Picture()->Copy(fallback);
    m_view.RecalcDisplaySize();
    m_view.SetOrigin(0, 0);
    Redraw();
    EndStep(final);
}

// ---- Add borders ---------------------------------------------------------------------------------------------

CAddBordersCore::CAddBordersCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_ADD_BORDERS)
{
}

void CAddBordersCore::LoadSettings()
{
    m_fields.symmetric = ReadAny("SymmetricBorder", 1) != 0;
    m_fields.top = ReadAny("TopBorder", 10);
    m_fields.bottom = ReadAny("BottomBorder", 10);
    m_fields.left = ReadAny("LeftBorder", 10);
    m_fields.right = ReadAny("RightBorder", 10);
    m_fields.colorIndex = ReadImageDialogValue("BorderColor", 15, 0, 15);
    m_fields.sizeMode = ReadImageDialogValue("BorderSizeMode", BORDER_GROW, BORDER_GROW, BORDER_CROP);
    // Runs once all fields are read, as the borders come in without limits and have to be judged
    // against the source size.
    ValidateBorders(m_fields, GetSourceSize());
}

void CAddBordersCore::SaveSettings()
{
    WriteImageDialogValue("SymmetricBorder", m_fields.symmetric ? 1 : 0);
    WriteImageDialogValue("TopBorder", m_fields.top);
    WriteImageDialogValue("BottomBorder", m_fields.bottom);
    WriteImageDialogValue("LeftBorder", m_fields.left);
    WriteImageDialogValue("RightBorder", m_fields.right);
    WriteImageDialogValue("BorderColor", m_fields.colorIndex);
    WriteImageDialogValue("BorderSizeMode", m_fields.sizeMode);
}

void CAddBordersCore::Apply(bool final)
{
    if (IsBusy())
        return;
    const CBorderFields& f = m_fields;
    if (!final && f.top == m_applied.top && f.bottom == m_applied.bottom && f.left == m_applied.left &&
        f.right == m_applied.right && f.colorIndex == m_applied.colorIndex)
        return;
    m_applied = f;
    if (!BeginStep(final))
        return;
    CDIBitmap& picture = *Picture();
    // In these two modes the picture gives up the room that the borders then take. With a width of
    // 800 and borders of 10 left and right, reducing scales it to 780, cropping keeps the columns
    // from 10 up to 790, and AddBorders brings either back to 800. In grow mode the result is 820
    // wide.
    if (f.sizeMode == BORDER_REDUCE)
        picture.Resize(m_sourceWidth - f.left - f.right, m_sourceHeight - f.top - f.bottom);
    else if (f.sizeMode == BORDER_CROP)
        picture.CropTo(RECT{f.left, f.top, m_sourceWidth - f.right, m_sourceHeight - f.bottom});
    if (!picture.AddBorders(f.top, f.bottom, f.left, f.right, GetStandardColor(f.colorIndex)))
        ShowImageMemoryError();
    // The dimensions may have changed, so the display size is worked out anew and the view goes
    // back to the top left corner.
    m_view.RecalcDisplaySize();
    m_view.SetOrigin(0, 0);
    Redraw();
    EndStep(final);
}

// ---- Canvas size ------------------------------------------------------------------------------------------------

CCanvasSizeCore::CCanvasSizeCore(CImageViewState& view, CImageEditCommands& commands)
    : CImageDlgCore(view, commands, IHK_CANVAS_SIZE)
{
    m_fields.width = m_sourceWidth;
    m_fields.height = m_sourceHeight;
}

void CCanvasSizeCore::LoadSettings()
{
    // With nothing stored the source's own size is the default, so the first use proposes the
    // canvas as it is.
    m_fields.width = LimitImageSide(ReadAny("CanvasWidth", m_sourceWidth));
    m_fields.height = LimitImageSide(ReadAny("CanvasHeight", m_sourceHeight));
    m_fields.centreHorizontally = ReadAny("CanvasCenterHorizontally", 1) != 0;
    m_fields.centreVertically = ReadAny("CanvasCenterVertically", 1) != 0;
    // Comes last because the four edges are derived from the size and the centring flags read
    // above.
    PlaceCanvas(m_fields, GetSourceSize(), true);
}

void CCanvasSizeCore::SaveSettings()
{
    WriteImageDialogValue("CanvasWidth", m_fields.width);
    WriteImageDialogValue("CanvasHeight", m_fields.height);
    WriteImageDialogValue("CanvasCenterHorizontally", m_fields.centreHorizontally ? 1 : 0);
    WriteImageDialogValue("CanvasCenterVertically", m_fields.centreVertically ? 1 : 0);
}

void CCanvasSizeCore::Apply(bool final)
{
    if (IsBusy())
        return;
    const CCanvasFields& f = m_fields;
    // The centring flags are left out because they act through the edges: a flag that moves no
    // edge would give the same picture.
    const auto same = [](const CCanvasFields& a, const CCanvasFields& b) {
        return a.width == b.width && a.height == b.height && a.top == b.top && a.bottom == b.bottom &&
               a.left == b.left && a.right == b.right;
    };
    if (!final && same(f, m_applied))
        return;
    m_applied = f;
    if (!BeginStep(final))
        return;
    // With all four edges at 0 the canvas is already right, and the call is skipped; a final step
    // is still committed.
    if ((f.top || f.bottom || f.left || f.right) &&
        !Picture()->ChangeCanvas(f.top, f.bottom, f.left, f.right, m_commands.GetBackgroundColor()))
        ShowImageMemoryError();
    m_view.RecalcDisplaySize();
    m_view.SetOrigin(0, 0);
    Redraw();
    EndStep(final);
}
