#pragma once
// The windows of the image view's adjusting dialogs: brightness and contrast, image quality,
// red, green and blue, resize, add borders and canvas size. Each moves the values between its
// controls and its dialog core (images/ImageDialogs.h), which previews on the view.

#include <memory>
#include <string>

#include "foundation/ui/FixPosDialog.h"
#include "images/ImageDialogs.h"

class CImageView;
class wxScrollEvent;
class wxSizer;
class wxSlider;
class wxTextCtrl;

// Whether the command opens one of the dialogs; running it answers whether the picture changed.
bool IsImageDialogCommand(int command);
bool RunImageDialog(CImageView& view, int command);

class CImageDlg : public CFixPosDialog
{
public:
    ~CImageDlg() override;
    CImageDlgCore& GetCore() { return *m_core; }

protected:
    enum { kHelpTopic = 65 };
    CImageDlg(CImageView& view, int id, const wxString& title, const std::string& className,
              std::unique_ptr<CImageDlgCore> core);

    // The members into the controls, ranges and texts (the core's values already read).
    virtual void InitControls() = 0;
    // The controls' values into the core before OK.
    virtual void ReadControls() {}
    // After a preview or the values' change: texts that follow the picture.
    virtual void AfterApply() {}
    void Preview();

    // OK, Cancel and Help in a row at the foot of sizer.
    void AddButtons(wxSizer* sizer, wxSizer* extra = nullptr);
    // A slider whose edit shows its position; previews on tracking and at its end.
    void BindSliderEdit(wxSlider* slider, wxTextCtrl* edit);

    std::unique_ptr<CImageDlgCore> m_core;
    CImageView& m_view;

private:
    void PrepareDialog() override;
    void PlaceByDefault() override;
    void OnOk();
    void OnCancel();
};

// "the window text read as a number": a leading sign and digits, 0 for anything else.
long GetWindowInt(const wxTextCtrl* edit);
void SetWindowInt(wxTextCtrl* edit, long number);

class CBrightnessContrastDlg final : public CImageDlg
{
public:
    enum { IDD = 167, IDC_CONTRAST = 1021, IDC_BRIGHTNESS = 1022, IDC_BRIGHTNESS_EDIT = 1023, IDC_CONTRAST_EDIT = 1024 };
    explicit CBrightnessContrastDlg(CImageView& view);
    CBrightnessContrastCore& Core() { return static_cast<CBrightnessContrastCore&>(*m_core); }

private:
    void InitControls() override;
    void ReadControls() override;
    wxSlider *m_brightness, *m_contrast;
    wxTextCtrl *m_brightnessEdit, *m_contrastEdit;
};

class CImageQualityDlg final : public CImageDlg
{
public:
    enum { IDD = 23072, IDC_QUALITY = 1332, IDC_QUALITY_EDIT = 1333, IDC_SIZE = 1342 };
    explicit CImageQualityDlg(CImageView& view);
    CImageQualityCore& Core() { return static_cast<CImageQualityCore&>(*m_core); }

private:
    void InitControls() override;
    void ReadControls() override;
    void AfterApply() override;
    wxSlider* m_slider;
    wxTextCtrl* m_edit;
    wxWindow* m_size;
};

class CAdjustRGBDlg final : public CImageDlg
{
public:
    enum {
        IDD = 23116, IDC_DEFAULT = 1323, IDC_RED_EDIT = 1592, IDC_GREEN_EDIT = 1593, IDC_RED = 1594, IDC_GREEN = 1595,
        IDC_BLUE_EDIT = 1598, IDC_BLUE = 1599
    };
    explicit CAdjustRGBDlg(CImageView& view);
    CAdjustRgbCore& Core() { return static_cast<CAdjustRgbCore&>(*m_core); }

private:
    void InitControls() override;
    void ReadControls() override;
    void OnDefault();
    // The sliders show amounts with the largest at the top; the core keeps positions.
    wxSlider* m_sliders[3];
    wxTextCtrl* m_edits[3];
};

class CResizeImageDlg final : public CImageDlg
{
public:
    enum {
        IDD = 1286, IDC_WIDTH = 1003, IDC_HEIGHT = 1004, IDC_WIDTH_PERCENT = 1005, IDC_HEIGHT_PERCENT = 1006,
        IDC_SOURCE_WIDTH = 1007, IDC_SOURCE_HEIGHT = 1008, IDC_KEEP = 1011, IDC_HEIGHT_SPIN = 1014,
        IDC_HEIGHT_PERCENT_SPIN = 1015, IDC_WIDTH_PERCENT_SPIN = 1016, IDC_WIDTH_SPIN = 1017, IDC_WIDTH_SLIDER = 1504,
        IDC_HEIGHT_SLIDER = 1505
    };
    explicit CResizeImageDlg(CImageView& view);
    CResizeCore& Core() { return static_cast<CResizeCore&>(*m_core); }

private:
    struct Side;
    void InitControls() override;
    void ReadControls() override;
    void ShowFields(const wxTextCtrl* typed, long typedValue);
    void OnTyped(int side, bool percent, bool fromSpin);
    std::unique_ptr<Side> m_sides[2];
    class wxCheckBox* m_keep;
};

class CAddBordersDlg final : public CImageDlg
{
public:
    enum {
        IDD = 23084, IDC_LEFT = 1343, IDC_BOTTOM = 1344, IDC_SYMMETRIC = 1345, IDC_BOTTOM_SPIN = 1346,
        IDC_TOP_SPIN = 1347, IDC_RIGHT = 1348, IDC_TOP = 1349, IDC_LEFT_SPIN = 1350, IDC_RIGHT_SPIN = 1351,
        IDC_GROW = 1352, IDC_REDUCE = 1353, IDC_CROP = 1354, IDC_PALETTE = 1457
    };
    explicit CAddBordersDlg(CImageView& view);
    CAddBordersCore& Core() { return static_cast<CAddBordersCore&>(*m_core); }

private:
    void InitControls() override;
    void ReadControls() override;
    void WriteControls();
    void OnBorderChanged(int focusedSide);
    class wxTextCtrl* m_edits[4]; // top, bottom, left, right
    class wxSpinButton* m_spins[4];
    class wxCheckBox* m_symmetric;
    class wxRadioButton* m_modes[3];
    class CColorPalette* m_palette = nullptr;
};

class CCanvasSizeDlg final : public CImageDlg
{
public:
    enum {
        IDD = 23089, IDC_WIDTH = 1003, IDC_HEIGHT = 1004, IDC_SOURCE_WIDTH = 1005, IDC_SOURCE_HEIGHT = 1006,
        IDC_HEIGHT_SPIN = 1014, IDC_WIDTH_SPIN = 1017, IDC_LEFT = 1343, IDC_BOTTOM = 1344, IDC_BOTTOM_SPIN = 1346,
        IDC_TOP_SPIN = 1347, IDC_RIGHT = 1348, IDC_TOP = 1349, IDC_LEFT_SPIN = 1350, IDC_RIGHT_SPIN = 1351,
        IDC_CENTRE_HORIZONTALLY = 1352, IDC_CENTRE_VERTICALLY = 1353
    };
    explicit CCanvasSizeDlg(CImageView& view);
    CCanvasSizeCore& Core() { return static_cast<CCanvasSizeCore&>(*m_core); }

private:
    void InitControls() override;
    void ReadControls() override;
    void WriteControls();
    void EnableStates();
    void OnSizeTyped();
    void OnPlacementTyped();
    void OnCentreClicked();
    class wxTextCtrl* m_edits[6]; // width, height, top, bottom, left, right
    class wxSpinButton* m_spins[6];
    class wxCheckBox* m_centre[2];
};
