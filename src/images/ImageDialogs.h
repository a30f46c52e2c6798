#pragma once
// The image view's adjusting dialogs without their windows: the common opening, preview,
// confirmation and cancellation on the view's state, and each dialog's values, settings and
// change. Every preview starts again from the picture as it was when the dialog opened; OK
// puts back the state from before, pushes one history record of the dialog's kind and applies
// the change once; Cancel brings back the state from before. The windows (ui/ImageDialogsWx)
// move the values between their controls and these.

#include <memory>
#include <string>

#include "foundation/CompressedImage.h"
#include "images/Dib.h"
#include "images/ImageSizeRules.h"
#include "platform/Types.h"

class CCompressedImage;
class CImageEditCommands;
class CImageViewState;
class CProfileItem;

// The key under the settings key that keeps the dialogs' values.
std::string ImageDialogSettingsKey();
// A stored value limited to least..most; def when missing.
int ReadImageDialogValue(const char* name, int def, int least, int most);
void WriteImageDialogValue(const char* name, int value);

class CImageDlgCore
{
public:
    virtual ~CImageDlgCore();
    CImageDlgCore(const CImageDlgCore&) = delete;
    CImageDlgCore& operator=(const CImageDlgCore&) = delete;

    // After the controls were made: the values read, then busy 0 and a first preview.
    void Initialise();
    // OK: the values stored, then the change carried out once, recorded and written.
    void Confirm();
    // Cancel: the view's state from before the dialog.
    void Cancel();
    // Previews (final false) or carries out (final true) the current values.
    virtual void Apply(bool final) = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;

    bool IsBusy() const { return m_busy > 0; }
    // Raised while the dialog writes into its own controls.
    void BeginBusy() { ++m_busy; }
    void EndBusy() { --m_busy; }
    CSize GetSourceSize() const { return CSize(m_sourceWidth, m_sourceHeight); }
    const CDIBitmap& GetSource() const { return m_source; }
    int GetKind() const { return m_kind; }
    CImageViewState& GetView() { return m_view; }

protected:
    // The view's floating image is merged in and written; the picture becomes the source.
    CImageDlgCore(CImageViewState& view, CImageEditCommands& commands, int kind);

    // Final: the saved state back, the kind pushed, the floating image merged; preview: the
    // current picture a copy of the source. False when there is no picture to change.
    bool BeginStep(bool final);
    // Final: the item written; preview: the storage size measured (from storage when given).
    void EndStep(bool final, bool recompress = true, const CCompressedImage* storage = nullptr);
    CDIBitmap* Picture();
    void Redraw();

    int m_busy = 1;
    CDIBitmap m_source;
    LONG m_sourceWidth = 0;
    LONG m_sourceHeight = 0;
    CImageViewState& m_view;
    CImageEditCommands& m_commands;
    std::unique_ptr<CProfileItem> m_saved;
    int m_kind;
};

class CBrightnessContrastCore final : public CImageDlgCore
{
public:
    CBrightnessContrastCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;

    int m_brightness = 0;
    int m_contrast = 0;

private:
    int m_appliedBrightness = 0;
    int m_appliedContrast = 0;
};

class CImageQualityCore final : public CImageDlgCore
{
public:
    CImageQualityCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The item's estimated archive size with the previewed JPEG.
    uint32_t GetEstimatedSize() const { return m_estimatedSize; }
    // How many times the source was encoded (a test of "once a value").
    int GetEncodeCount() const { return m_encodes; }

    int m_quality = 100;

private:
    int m_appliedQuality = 100;
    std::unique_ptr<CCompressedImage> m_preview;
    uint32_t m_estimatedSize = 0;
    int m_encodes = 0;
};

class CAdjustRgbCore final : public CImageDlgCore
{
public:
    CAdjustRgbCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;

    // Slider positions: the amount applied is the negated position.
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;

private:
    int m_appliedRed = 0;
    int m_appliedGreen = 0;
    int m_appliedBlue = 0;
};

class CResizeCore final : public CImageDlgCore
{
public:
    CResizeCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;

    CResizeFields m_fields;
};

class CAddBordersCore final : public CImageDlgCore
{
public:
    CAddBordersCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;
    // A size mode chosen: the preview runs although no width changed.
    void ForceNextPreview() { m_applied.top = -1; }

    CBorderFields m_fields;

private:
    CBorderFields m_applied{false, -1, -1, -1, -1, -1, 0};
};

class CCanvasSizeCore final : public CImageDlgCore
{
public:
    CCanvasSizeCore(CImageViewState& view, CImageEditCommands& commands);
    void Apply(bool final) override;
    void LoadSettings() override;
    void SaveSettings() override;
    const CCanvasFields& GetApplied() const { return m_applied; }

    CCanvasFields m_fields;

private:
    CCanvasFields m_applied{-1, -1, false, false, -1, -1, -1, -1};
};
