/*
 * Builds the modal dialogs that change a picture and runs the one that belongs to a command. Each
 * dialog owns a core holding its settings; a change in a control is read into the core's fields, a
 * rule may correct them, the corrected values go back into the controls, and a preview is applied.
 * The core's busy mark brackets the code that writes controls, and the change handlers do nothing
 * while it is set, so a write cannot start another round. OK reads the controls a last time and
 * confirms through the core, while Cancel and closing the window go through the core's cancel. A
 * table at the end ties command ids to the dialogs.
 */
#include "images/ui/ImageDialogsWx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilNumbers.h"
#include "foundation/ui/ColorPalette.h"
#include "images/ImageViewState.h"
#include "images/ui/ImageView.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"

namespace {

// Space in pixels around and between controls; the denser rows use half of it, 3.
constexpr int kGap = 6;

std::string TextOf(const wxTextCtrl* edit) { return WxToCodePage(edit->GetValue()); }

// A whole number as the dialogs' data exchange reads it: none for anything else.
std::optional<long> WholeNumber(const wxTextCtrl* edit)
{
    const std::string text = TextOf(edit);
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // A blank edit has to be caught here: strtol would return 0 with end at the terminator, and
    // the test below would let it pass as the number 0.
    if (!*begin)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    // Whatever is left after the number and its trailing blanks makes it fail: " 12 " gives 12,
    // while "12a", "1.5" and "-" give none. The int limits matter where long has 64 bits, as
    // 3000000000 would fit there.
    if (*end || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

// Dragging the thumb, letting it go and the final change are worth a preview. Line, page and end
// steps by themselves just move the numbers.
bool IsPreviewCode(wxEventType type)
{
    return type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE || type == wxEVT_SCROLL_CHANGED;
}

// wxSlider sends a different event type for each kind of movement, all of them carrying a
// wxScrollEvent. One handler is bound to the whole list and tells them apart by GetEventType.
void BindScrollEvents(wxSlider* slider, const std::function<void(wxScrollEvent&)>& handler)
{
    for (const wxEventType type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        slider->Bind(wxEventTypeTag<wxScrollEvent>(type), handler);
}

// wxTE_PROCESS_ENTER makes the edit send wxEVT_TEXT_ENTER, which AddButtons binds to OK; without
// the style that handler would not be reached. maxLength counts the sign too, so "-255" needs 4.
wxTextCtrl* NumberEdit(wxWindow* parent, int id, int maxLength, int width = 60)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_PROCESS_ENTER);
    edit->SetMaxLength(maxLength);
    return edit;
}

// Writes a number into an edit unless it already shows it (the caret stays where it is).
void ShowNumber(wxTextCtrl* edit, long number)
{
    // An empty edit reads as 0, so the second test is needed to get a 0 written into it.
    if (GetWindowInt(edit) != number || TextOf(edit).empty())
        SetWindowInt(edit, number);
}

// The same for the edit being typed into: what is not a whole number yet ("", "-") stays.
void ShowNumber(wxTextCtrl* edit, long number, const wxTextCtrl* typed)
{
    if (edit != typed)
        return ShowNumber(edit, number);
    // Rewritten only when the edit holds a whole number and the rules settled on another: 40000
    // typed and corrected to 32767 is replaced, a lone "-" is left for the user to finish.
    const std::optional<long> shown = WholeNumber(edit);
    if (shown && *shown != number)
        SetWindowInt(edit, number);
}

wxSpinButton* SpinFor(wxWindow* parent, int id, int least, int most)
{
    auto* spin = new wxSpinButton(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The range bounds the arrows alone. A number typed into the edit beside them is bounded by
    // the dialog's own rules.
    spin->SetRange(least, most);
    return spin;
}

// A null label or unit leaves that text out. The label's fixed width lines up the edits of rows
// placed under each other.
wxSizer* EditWithSpin(wxWindow* parent, const char* label, wxTextCtrl* edit, wxSpinButton* spin, const char* unit = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (label)
        row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(110, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(spin, 0, wxEXPAND);
    if (unit)
        row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    return row;
}

} // namespace

// The lenient reader: it takes the number at the start and ignores the rest, so "12abc" gives 12
// while "" and "-" give 0. Where a missing number must be told apart from 0, WholeNumber is the
// one to use.
long GetWindowInt(const wxTextCtrl* edit)
{
    const std::string text = TextOf(edit);
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    errno = 0;
    const long value = std::strtol(p, nullptr, 10);
    // On overflow strtol returns the limit on the side of the sign, so the sign of value still
    // tells which int limit to answer with.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return value;
}

// ChangeValue, unlike SetValue, raises no wxEVT_TEXT, so a number written by the program does not
// come back through the edit's own handler.
void SetWindowInt(wxTextCtrl* edit, long number) { edit->ChangeValue(wxString::Format("%ld", number)); }

// ---- The base ------------------------------------------------------------------------------------------

CImageDlg::CImageDlg(CImageView& view, int id, const wxString& title, const std::string& className,
                     std::unique_ptr<CImageDlgCore> core)
    : CFixPosDialog(&view, id, title, className), m_core(std::move(core)), m_view(view)
{
    // The window's close box takes the same way out as the Cancel button, so the core's Cancel
    // runs for both.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

CImageDlg::~CImageDlg() = default;

// Adds the row of buttons at the bottom of the sizer and binds their handlers, so a dialog calls
// it once, after its other controls have been added. Whatever is in extra goes between Cancel and
// Help.
void CImageDlg::AddButtons(wxSizer* sizer, wxSizer* extra)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    row->Add(ok);
    row->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxLEFT, kGap);
    if (extra)
        row->Add(extra, 0, wxLEFT, kGap);
    row->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxLEFT, kGap);
    sizer->Add(row, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kGap);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    // Enter in an edit is OK, as in any dialog (the edits reach the dialog through their parents).
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOk(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) {
            SetHelpTopic(kHelpTopic);
            ShowHelpTopic();
        },
        wxID_HELP);
}

// The order matters. The settings are loaded before InitControls shows them, and the controls are
// filled under the busy mark so that no handler previews a half-filled dialog. AfterApply comes
// last, so that texts depending on the result are right from the start.
void CImageDlg::PrepareDialog()
{
    m_core->LoadSettings();
    SetHelpTopic(kHelpTopic);
    m_core->BeginBusy();
    InitControls();
    m_core->EndBusy();
    Fit();
    m_core->Initialise();
    AfterApply();
}

// Beside the picture rather than over it, so that the preview shows.
void CImageDlg::PlaceByDefault() { PlaceAtMainWindowCorner(); }

// Works from the core's fields and not from the controls, so callers run ReadControls or their
// rule first. A call made while the core is busy is dropped, not postponed.
void CImageDlg::Preview()
{
    if (m_core->IsBusy())
        return;
    m_core->Apply(false);
    AfterApply();
}

// Stops at the first edit without a whole number, tells the user and selects its text, so that the
// next key replaces it. True means that a later ReadControls finds a number in each of the edits
// given.
bool CImageDlg::HoldWholeNumbers(wxTextCtrl* const* edits, int count)
{
    for (int i = 0; i < count; ++i) {
        if (WholeNumber(edits[i]))
            continue;
        FoundationHost().messages.Get().ShowMessage("Please enter an integer.", Msg::Ok | Msg::IconExclamation);
        edits[i]->SetFocus();
        edits[i]->SelectAll();
        return false;
    }
    return true;
}

// Validation comes first, so a refused value leaves the dialog open with the core untouched. The
// controls are then read once more, because the latest change may not have gone through a preview.
// The wxID_OK given to EndModal is what RunImageDialog looks for.
void CImageDlg::OnOk()
{
    if (!ValidateControls())
        return;
    ReadControls();
    m_core->Confirm();
    EndModal(wxID_OK);
}

// The controls are not read here: whatever they show is given up.
void CImageDlg::OnCancel()
{
    m_core->Cancel();
    EndModal(wxID_CANCEL);
}

// Ties a slider and its edit together so that either one moves the other. Both pointers are
// captured by value, so the two controls must exist before the call and live as long as the
// handlers do.
void CImageDlg::BindSliderEdit(wxSlider* slider, wxTextCtrl* edit)
{
    BindScrollEvents(slider, [this, slider, edit](wxScrollEvent& event) {
        if (m_core->IsBusy())
            return;
        m_core->BeginBusy();
        // The edit follows every movement of the slider, also those that bring no preview.
        SetWindowInt(edit, slider->GetValue());
        m_core->EndBusy();
        if (IsPreviewCode(event.GetEventType())) {
            ReadControls();
            Preview();
        }
    });
    edit->Bind(wxEVT_TEXT, [this, slider, edit](wxCommandEvent&) {
        if (m_core->IsBusy() || !IsTypingInto(edit))
            return;
        m_core->BeginBusy();
        // While the user types, the slider follows but the edit itself is left alone, so the caret
        // stays and a half-typed number survives. A lone "-" puts the slider at 0 for the moment.
        slider->SetValue(int(GetWindowInt(edit)));
        m_core->EndBusy();
        ReadControls();
        Preview();
    });
    // Leaving the edit replaces its text by the slider's value. With a slider that ends at 255, a
    // typed 300 turns into 255 here, and an edit left empty shows a number again.
    edit->Bind(wxEVT_KILL_FOCUS, [this, slider, edit](wxFocusEvent& event) {
        m_core->BeginBusy();
        SetWindowInt(edit, slider->GetValue());
        m_core->EndBusy();
        // wx needs focus events passed on, or the native control misses its own handling of the
        // loss of focus.
        event.Skip();
    });
}

namespace {

// A group box holding a slider over its edit.
wxSlider* SliderGroup(wxWindow* parent, wxSizer* sizer, const char* caption, int sliderId, int editId, int least,
                      int most, int page, wxTextCtrl*& edit)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, parent, caption);
    // The slider and the edit are children of the static box, not of the dialog, as wx expects for
    // what lies inside a wxStaticBoxSizer.
    auto* slider = new wxSlider(box->GetStaticBox(), sliderId, 0, least, most, wxDefaultPosition, wxSize(260, -1),
                                wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    slider->SetLineSize(1);
    slider->SetPageSize(page);
    slider->SetTickFreq(20);
    // The edit is handed back through the reference while the slider is the result. Four
    // characters are enough for "-255".
    edit = NumberEdit(box->GetStaticBox(), editId, 4);
    box->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    box->Add(edit, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    sizer->Add(box, 0, wxEXPAND | wxALL, kGap);
    return slider;
}

} // namespace

// ---- Brightness and contrast ------------------------------------------------------------------------------

CBrightnessContrastDlg::CBrightnessContrastDlg(CImageView& view)
    : CImageDlg(view, IDD, "Brightness/Contrast", "CBrightnessContrastDlg",
                std::make_unique<CBrightnessContrastCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_brightness = SliderGroup(this, sizer, "% Brightness (-255..255)", IDC_BRIGHTNESS, IDC_BRIGHTNESS_EDIT, -255, 255,
                               50, m_brightnessEdit);
    m_contrast =
        SliderGroup(this, sizer, "% Contrast (-100..100)", IDC_CONTRAST, IDC_CONTRAST_EDIT, -100, 100, 20, m_contrastEdit);
    AddButtons(sizer);
    SetSizer(sizer);
    // The pairs are bound last, when SliderGroup has filled in both the slider and the edit.
    BindSliderEdit(m_brightness, m_brightnessEdit);
    BindSliderEdit(m_contrast, m_contrastEdit);
}

void CBrightnessContrastDlg::InitControls()
{
    m_brightness->SetValue(Core().m_brightness);
    m_contrast->SetValue(Core().m_contrast);
    SetWindowInt(m_brightnessEdit, Core().m_brightness);
    SetWindowInt(m_contrastEdit, Core().m_contrast);
    m_brightness->SetFocus();
}

// The sliders are read and not the edits: BindSliderEdit has already moved them to a typed number,
// and their range bounds it.
void CBrightnessContrastDlg::ReadControls()
{
    Core().m_brightness = m_brightness->GetValue();
    Core().m_contrast = m_contrast->GetValue();
}

// ---- Image quality -------------------------------------------------------------------------------------------

CImageQualityDlg::CImageQualityDlg(CImageView& view)
    : CImageDlg(view, IDD, "Adjust Image Quality", "CImageQualityDlg",
                std::make_unique<CImageQualityCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "Note: To avoid significant size increase apply this command last - after cropping, "
                                  "adjusting, adding text, drawing, etc.");
    note->Wrap(330);
    sizer->Add(note, 0, wxALL, kGap);
    m_slider = SliderGroup(this, sizer, " Quality (10 - 100) ", IDC_QUALITY, IDC_QUALITY_EDIT, 10, 100, 10, m_edit);
    // SliderGroup sets a tick every 20 and room for four characters; for 10 to 100 a tick every 10
    // and three characters fit better.
    m_slider->SetTickFreq(10);
    m_edit->SetMaxLength(3);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, "Image Size:"), 0, wxRIGHT, kGap);
    // AfterApply replaces this text by the computed size at the end of PrepareDialog.
    m_size = new wxStaticText(this, IDC_SIZE, "1234.5k", wxDefaultPosition, wxSize(120, -1));
    sizeRow->Add(m_size);
    sizer->Add(sizeRow, 0, wxALL, kGap);
    AddButtons(sizer);
    SetSizer(sizer);
    BindSliderEdit(m_slider, m_edit);
}

void CImageQualityDlg::InitControls()
{
    m_slider->SetValue(Core().m_quality);
    SetWindowInt(m_edit, Core().m_quality);
    m_slider->SetFocus();
}

// The edit counts while it is typed into, the slider otherwise. A 5 typed on the way to 50 counts
// as 10 until the next digit arrives.
void CImageQualityDlg::ReadControls()
{
    // A typed quality counts within 10..100; the slider holds its own range.
    if (IsTypingInto(m_edit))
        Core().m_quality = std::clamp<int>(int(std::clamp<long>(GetWindowInt(m_edit), 10, 100)), 10, 100);
    else
        Core().m_quality = m_slider->GetValue();
}

void CImageQualityDlg::AfterApply()
{
    // An estimate of 0 means there is none to show; the label then gives the view's storage size
    // plus 10.
    uint32_t size = Core().GetEstimatedSize();
    if (size == 0)
        size = m_view.GetState().GetStorageSize() + 10;
    m_size->SetLabel(FormatByteSize(double(size)));
}

// ---- Red, green and blue -------------------------------------------------------------------------------------

CAdjustRGBDlg::CAdjustRGBDlg(CImageView& view)
    : CImageDlg(view, IDD, "Adjust Color Intensity", "CAdjustRGBDlg",
                std::make_unique<CAdjustRgbCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // The order red, green, blue is the index order of m_sliders and m_edits, on which
    // InitControls and ReadControls rely.
    const struct {
        const char* label;
        int slider, edit;
    } colours[] = {{"&Red", IDC_RED, IDC_RED_EDIT}, {"&Green", IDC_GREEN, IDC_GREEN_EDIT}, {"&Blue", IDC_BLUE, IDC_BLUE_EDIT}};
    for (int i = 0; i < 3; ++i) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, colours[i].label), 0, wxALIGN_CENTER_HORIZONTAL);
        // The slider's value is the amount, the largest at the top: its position (the amount
        // negated) is lowest at the top.
        m_sliders[i] = new wxSlider(this, colours[i].slider, 0, -255, 255, wxDefaultPosition, wxSize(-1, 220),
                                    wxSL_VERTICAL | wxSL_INVERSE | wxSL_AUTOTICKS);
        m_sliders[i]->SetLineSize(1);
        m_sliders[i]->SetPageSize(20);
        m_sliders[i]->SetTickFreq(20);
        column->Add(m_sliders[i], 1, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, kGap);
        m_edits[i] = NumberEdit(this, colours[i].edit, 4, 56);
        column->Add(m_edits[i], 0, wxALIGN_CENTER_HORIZONTAL);
        columns->Add(column, 1, wxALL | wxEXPAND, kGap);
    }
    sizer->Add(columns, 1, wxEXPAND);
    auto* defaults = new wxButton(this, IDC_DEFAULT, "&Default");
    // Handed to AddButtons as the extra part, which puts Default between Cancel and Help.
    auto* extra = new wxBoxSizer(wxHORIZONTAL);
    extra->Add(defaults);
    AddButtons(sizer, extra);
    SetSizer(sizer);
    for (int i = 0; i < 3; ++i)
        BindSliderEdit(m_sliders[i], m_edits[i]);
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); });
}

// The core holds the amounts with the opposite sign to the one shown: a m_red of -40 appears as 40
// on both the slider and the edit.
void CAdjustRGBDlg::InitControls()
{
    const int positions[3] = {Core().m_red, Core().m_green, Core().m_blue};
    for (int i = 0; i < 3; ++i) {
        m_sliders[i]->SetValue(-positions[i]);
        SetWindowInt(m_edits[i], -positions[i]);
    }
    m_sliders[0]->SetFocus();
}

// Turns the sign back, so a slider at 40 is stored as -40. This and InitControls have to stay
// mirror images, or reopening the dialog would flip the colours' amounts.
void CAdjustRGBDlg::ReadControls()
{
    Core().m_red = -m_sliders[0]->GetValue();
    Core().m_green = -m_sliders[1]->GetValue();
    Core().m_blue = -m_sliders[2]->GetValue();
}

// All six writes happen under the busy mark, so they end in a single preview. Preview has to wait
// until after EndBusy, since it returns at once while the core is busy.
void CAdjustRGBDlg::OnDefault()
{
    m_core->BeginBusy();
    for (int i = 0; i < 3; ++i) {
        SetWindowInt(m_edits[i], 0);
        m_sliders[i]->SetValue(0);
    }
    m_sliders[0]->SetFocus();
    m_core->EndBusy();
    ReadControls();
    Preview();
}

// ---- Resize -----------------------------------------------------------------------------------------------------

struct CResizeImageDlg::Side {
    // Shows the picture's own width or height and stays disabled.
    wxTextCtrl* source;
    wxTextCtrl* pixels;
    wxSpinButton* pixelSpin;
    wxTextCtrl* percent;
    wxSpinButton* percentSpin;
    // Covers 1 to 100 although the percentage may be larger; ShowFields places it through
    // PercentSliderPosition.
    wxSlider* slider;
};

CResizeImageDlg::CResizeImageDlg(CImageView& view)
    : CImageDlg(view, IDD, "Resize", "CResizeImageDlg", std::make_unique<CResizeCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        const char* caption;
        int source, pixels, pixelSpin, percent, percentSpin, slider;
    } ids[] = {{"Width", IDC_SOURCE_WIDTH, IDC_WIDTH, IDC_WIDTH_SPIN, IDC_WIDTH_PERCENT, IDC_WIDTH_PERCENT_SPIN,
                IDC_WIDTH_SLIDER},
               {"Height", IDC_SOURCE_HEIGHT, IDC_HEIGHT, IDC_HEIGHT_SPIN, IDC_HEIGHT_PERCENT, IDC_HEIGHT_PERCENT_SPIN,
                IDC_HEIGHT_SLIDER}};
    for (int i = 0; i < 2; ++i) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ids[i].caption);
        wxWindow* parent = box->GetStaticBox();
        auto side = std::make_unique<Side>();
        side->source = NumberEdit(parent, ids[i].source, 5);
        side->source->Enable(false);
        side->pixels = NumberEdit(parent, ids[i].pixels, 5);
        side->pixelSpin = SpinFor(parent, ids[i].pixelSpin, 1, 32767);
        side->percent = NumberEdit(parent, ids[i].percent, 5);
        // InitControls replaces this range by one worked out from the source size.
        side->percentSpin = SpinFor(parent, ids[i].percentSpin, 1, 100);
        side->slider = new wxSlider(parent, ids[i].slider, 100, 1, 100, wxDefaultPosition, wxSize(160, -1),
                                    wxSL_HORIZONTAL | wxSL_AUTOTICKS);
        side->slider->SetLineSize(1);
        side->slider->SetPageSize(20);
        side->slider->SetTickFreq(20);
        box->Add(side->source, 0, wxALL, kGap / 2);
        box->Add(EditWithSpin(parent, nullptr, side->pixels, side->pixelSpin, "pixels"), 0, wxALL, kGap / 2);
        box->Add(EditWithSpin(parent, nullptr, side->percent, side->percentSpin, "%"), 0, wxALL, kGap / 2);
        box->Add(side->slider, 0, wxEXPAND | wxALL, kGap / 2);
        groups->Add(box, 1, wxALL | wxEXPAND, kGap);
        // The side moves into the member array here, so the handlers bound below capture the index
        // and look the side up when they run.
        m_sides[i] = std::move(side);
    }
    sizer->Add(groups);
    m_keep = new wxCheckBox(this, IDC_KEEP, "&Keep proportion");
    sizer->Add(m_keep, 0, wxALL, kGap);
    AddButtons(sizer);
    SetSizer(sizer);

    // Index 0 is the width and 1 the height; the rules are told which by the flag i == 0.
    for (int i = 0; i < 2; ++i) {
        Side& side = *m_sides[i];
        side.pixels->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnTyped(i, false, false); });
        side.percent->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnTyped(i, true, false); });
        // The edit is written first because OnTyped takes the number from it. The last argument
        // says the change came from the arrows, which lets it through although nobody is typing
        // into the edit.
        side.pixelSpin->Bind(wxEVT_SPIN, [this, i](wxSpinEvent& event) {
            SetWindowInt(m_sides[i]->pixels, event.GetPosition());
            OnTyped(i, false, true);
        });
        side.percentSpin->Bind(wxEVT_SPIN, [this, i](wxSpinEvent& event) {
            SetWindowInt(m_sides[i]->percent, event.GetPosition());
            OnTyped(i, true, true);
        });
        BindScrollEvents(side.slider, [this, i](wxScrollEvent& event) {
            if (m_core->IsBusy())
                return;
            // The rule returns a complete set of fields, so both sides are written again, and a
            // null typed edit lets every number be replaced.
            Core().m_fields =
                ResizeSliderMoved(m_core->GetSourceSize(), Core().m_fields, i == 0, m_sides[i]->slider->GetValue());
            ShowFields(nullptr, 0);
            if (IsPreviewCode(event.GetEventType()))
                Preview();
        });
    }
    m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_core->IsBusy())
            return;
        CResizeFields& f = Core().m_fields;
        // The percentages come from the edits as they stand, while the pixel sides remain those in
        // the fields.
        f.widthPercent = LONG(GetWindowInt(m_sides[0]->percent));
        f.heightPercent = LONG(GetWindowInt(m_sides[1]->percent));
        f = ResizeKeepClicked(m_core->GetSourceSize(), f, m_keep->GetValue());
        // With the tick taken off, the new fields are kept but neither shown again nor previewed.
        if (!f.keep)
            return;
        ShowFields(nullptr, 0);
        Preview();
    });
}

// Writes the fields into the controls of both sides. typed is the edit the change came from, or
// null when there is none to spare, and typedValue is the number that was read from it.
void CResizeImageDlg::ShowFields(const wxTextCtrl* typed, long typedValue)
{
    m_core->BeginBusy();
    const CResizeFields& f = Core().m_fields;
    const LONG pixels[2] = {f.width, f.height};
    const LONG percents[2] = {f.widthPercent, f.heightPercent};
    for (int i = 0; i < 2; ++i) {
        Side& side = *m_sides[i];
        // The edit being typed into keeps what it shows when the rule took it as it stands, and
        // stays empty while the user retypes it.
        const auto keepTyped = [&](const wxTextCtrl* edit, LONG value) {
            return edit == typed && (typedValue == value || TextOf(edit).empty());
        };
        if (!keepTyped(side.pixels, pixels[i]))
            ShowNumber(side.pixels, pixels[i]);
        if (!keepTyped(side.percent, percents[i]))
            ShowNumber(side.percent, percents[i]);
        // The spins follow the numbers too, so that the next press of an arrow goes on from what
        // the edit shows.
        side.pixelSpin->SetValue(pixels[i]);
        side.percentSpin->SetValue(percents[i]);
        side.slider->SetValue(PercentSliderPosition(percents[i]));
    }
    m_keep->SetValue(f.keep);
    m_core->EndBusy();
}

// The common path of typed and spun numbers for either side, in pixels or percent. It takes the
// number, lets the matching rule work out the other fields, shows them all and previews.
void CResizeImageDlg::OnTyped(int i, bool percent, bool fromSpin)
{
    wxTextCtrl* edit = percent ? m_sides[i]->percent : m_sides[i]->pixels;
    // Text events count only for the edit the user is typing into; the arrows skip that test but
    // still respect the busy mark.
    if (m_core->IsBusy() || (!fromSpin && !IsTypingInto(edit)))
        return;
    const long typed = GetWindowInt(edit);
    CResizeFields& f = Core().m_fields;
    // The tick is read before the rule runs, as the rule takes it from the fields.
    f.keep = m_keep->GetValue();
    f = percent ? ResizePercentTyped(m_core->GetSourceSize(), f, i == 0, typed)
                : ResizeSideTyped(m_core->GetSourceSize(), f, i == 0, typed);
    // Passing the edit and its number lets ShowFields leave the text alone where the rule accepted
    // it, so the caret does not jump while the user types.
    ShowFields(edit, typed);
    Preview();
}

void CResizeImageDlg::InitControls()
{
    const CSize source = m_core->GetSourceSize();
    const LONG sides[2] = {source.cx, source.cy};
    for (int i = 0; i < 2; ++i) {
        SetWindowInt(m_sides[i]->source, sides[i]);
        // An empty side counts as 1 to keep the divisions below from dividing by zero.
        const LONG side = sides[i] > 0 ? sides[i] : 1;
        // The upper end is the percentage that brings the side to 32767 pixels at most: for 800 it
        // is 3276700 / 800 = 4095, and 4095 % of 800 is 32760. The lower end is the percentage of
        // a single pixel, rounded down.
        m_sides[i]->percentSpin->SetRange(int(100 / side), int(3276700 / side));
    }
    ShowFields(nullptr, 0);
    m_sides[0]->pixels->SetFocus();
}

// The pixel edits are left out: the typing and slider handlers have already put the width and
// height the rules gave into the fields.
void CResizeImageDlg::ReadControls()
{
    Core().m_fields.widthPercent = LONG(GetWindowInt(m_sides[0]->percent));
    Core().m_fields.heightPercent = LONG(GetWindowInt(m_sides[1]->percent));
    Core().m_fields.keep = m_keep->GetValue();
}

// ---- Add borders -------------------------------------------------------------------------------------------------

CAddBordersDlg::CAddBordersDlg(CImageView& view)
    : CImageDlg(view, IDD, "Add Borders", "CAddBordersDlg",
                std::make_unique<CAddBordersCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_symmetric = new wxCheckBox(this, IDC_SYMMETRIC, "&Symmetric");
    sizer->Add(m_symmetric, 0, wxALL, kGap);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Borders");
    wxWindow* parent = box->GetStaticBox();
    // The order top, bottom, left, right gives the indices of m_edits and m_spins. ReadControls,
    // WriteControls and OnBorderChanged list the fields in the same order, so a change here has to
    // be made there as well.
    const struct {
        const char* label;
        int edit, spin;
    } sides[] = {{"&Top:", IDC_TOP, IDC_TOP_SPIN},
                 {"&Bottom:", IDC_BOTTOM, IDC_BOTTOM_SPIN},
                 {"&Left:", IDC_LEFT, IDC_LEFT_SPIN},
                 {"&Right:", IDC_RIGHT, IDC_RIGHT_SPIN}};
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = NumberEdit(parent, sides[i].edit, 5);
        m_spins[i] = SpinFor(parent, sides[i].spin, 1, 32767);
    }
    // Top, then left and right side by side, then bottom.
    box->Add(EditWithSpin(parent, sides[0].label, m_edits[0], m_spins[0]), 0, wxALL, kGap / 2);
    box->Add(EditWithSpin(parent, sides[2].label, m_edits[2], m_spins[2]), 0, wxALL, kGap / 2);
    box->Add(EditWithSpin(parent, sides[3].label, m_edits[3], m_spins[3]), 0, wxALL, kGap / 2);
    box->Add(EditWithSpin(parent, sides[1].label, m_edits[1], m_spins[1]), 0, wxALL, kGap / 2);
    sizer->Add(box, 0, wxEXPAND | wxALL, kGap);
    const char* modes[] = {"&Grow in Size", "Re&duce in Size", "&Crop"};
    for (int i = 0; i < 3; ++i) {
        // The ids count up from IDC_GROW, and the index is the value ReadControls stores as the
        // size mode. wxRB_GROUP on the first button opens the group, in which one button is set at
        // a time.
        m_modes[i] = new wxRadioButton(this, IDC_GROW + i, modes[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        sizer->Add(m_modes[i], 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    }
    m_palette = new CColorPalette;
    m_palette->m_bShowDefault = false;
    if (m_palette->Create(0, 0, FromDIP(220), FromDIP(25), this, IDC_PALETTE, true)) {
        m_palette->SetOwner(this);
        sizer->Add(m_palette, 0, wxALL, kGap);
    } else {
        delete m_palette;
        // The dialog goes on without a choice of colour; ReadControls and WriteControls test for
        // this null.
        m_palette = nullptr;
    }
    AddButtons(sizer);
    SetSizer(sizer);

    for (int i = 0; i < 4; ++i) {
        m_edits[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
            if (!m_core->IsBusy() && IsTypingInto(m_edits[i]))
                OnBorderChanged(i);
        });
        m_spins[i]->Bind(wxEVT_SPIN, [this, i](wxSpinEvent& event) {
            if (m_core->IsBusy())
                return;
            // The number goes into the edit first, because OnBorderChanged reads its values from
            // the controls.
            SetWindowInt(m_edits[i], event.GetPosition());
            OnBorderChanged(i);
        });
    }
    // A choice in the palette arrives as a button event with the palette's id. The -1 says that no
    // side was changed, so no edit is spared when the fields are written back.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (!m_core->IsBusy())
                OnBorderChanged(-1);
        },
        IDC_PALETTE);
    m_symmetric->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_core->IsBusy())
            return;
        ReadControls();
        // Taking the tick off just stores the fields. Putting it on sends the borders through
        // ValidateBorders, shows the outcome and previews it.
        if (!Core().m_fields.symmetric)
            return;
        ValidateBorders(Core().m_fields, m_core->GetSourceSize());
        WriteControls();
        Preview();
    });
    for (int i = 0; i < 3; ++i)
        m_modes[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (m_core->IsBusy())
                return;
            ReadControls();
            ValidateBorders(Core().m_fields, m_core->GetSourceSize());
            WriteControls();
            // Has to come before Preview, the call it is meant to act on.
            Core().ForceNextPreview();
            Preview();
        });
}

// An edit without a whole number leaves its field at the last good value, so a border does not
// drop to 0 while the user clears the edit to type another.
void CAddBordersDlg::ReadControls()
{
    CBorderFields& f = Core().m_fields;
    LONG* sides[4] = {&f.top, &f.bottom, &f.left, &f.right};
    for (int i = 0; i < 4; ++i)
        if (const std::optional<long> value = WholeNumber(m_edits[i]))
            *sides[i] = LONG(*value);
    f.symmetric = m_symmetric->GetValue();
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->GetValue())
            f.sizeMode = i;
    // A selection outside 0 to 15 leaves the colour as it was.
    if (m_palette && m_palette->GetSelection() >= 0 && m_palette->GetSelection() < 16)
        f.colorIndex = m_palette->GetSelection();
}

// typed is the edit the user is in: it is rewritten only if its whole number differs from the
// field. With null, every edit shows its field.
void CAddBordersDlg::WriteControls(const wxTextCtrl* typed)
{
    m_core->BeginBusy();
    const CBorderFields& f = Core().m_fields;
    const LONG sides[4] = {f.top, f.bottom, f.left, f.right};
    for (int i = 0; i < 4; ++i) {
        ShowNumber(m_edits[i], sides[i], typed);
        m_spins[i]->SetValue(sides[i]);
    }
    m_symmetric->SetValue(f.symmetric);
    // The clamp keeps the index inside the three buttons whatever the field holds: a mode of 5
    // selects the last one.
    m_modes[std::clamp(f.sizeMode, 0, 2)]->SetValue(true);
    if (m_palette)
        m_palette->SetSelection(f.colorIndex);
    m_core->EndBusy();
}

// focusedSide is the index of the side that changed, or -1 when it was the colour.
void CAddBordersDlg::OnBorderChanged(int focusedSide)
{
    ReadControls();
    CBorderFields& f = Core().m_fields;
    if (f.symmetric) {
        const LONG sides[4] = {f.top, f.bottom, f.left, f.right};
        // With symmetric borders, the side just changed sets the value handed to the rule, and the
        // top does so when none was. If the left goes from 10 to 25, the rule gets 25.
        BordersSymmetricTyped(f, m_core->GetSourceSize(), focusedSide >= 0 ? sides[focusedSide] : f.top);
    } else {
        ValidateBorders(f, m_core->GetSourceSize());
    }
    WriteControls(focusedSide >= 0 ? m_edits[focusedSide] : nullptr);
    Preview();
}

void CAddBordersDlg::InitControls()
{
    WriteControls();
    // Focus starts on the tick box, not in an edit, so no border counts as being typed into when
    // the dialog opens.
    m_symmetric->SetFocus();
}

// ---- Canvas size ---------------------------------------------------------------------------------------------------

CCanvasSizeDlg::CCanvasSizeDlg(CImageView& view)
    : CImageDlg(view, IDD, "Change Canvas size", "CCanvasSizeDlg",
                std::make_unique<CCanvasSizeCore>(view.GetState(), view.GetCommands()))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* dimensions = new wxStaticBoxSizer(wxVERTICAL, this, "Dimensions");
    wxWindow* dims = dimensions->GetStaticBox();
    // Indices 0 and 1 are the new width and height; the placement edits follow at 2 to 5 as top,
    // bottom, left, right. ReadControls, WriteControls and EnableStates count on this layout.
    m_edits[0] = NumberEdit(dims, IDC_WIDTH, 5);
    m_spins[0] = SpinFor(dims, IDC_WIDTH_SPIN, 1, 32767);
    m_edits[1] = NumberEdit(dims, IDC_HEIGHT, 5);
    m_spins[1] = SpinFor(dims, IDC_HEIGHT_SPIN, 1, 32767);
    dimensions->Add(EditWithSpin(dims, "New &Width:", m_edits[0], m_spins[0]), 0, wxALL, kGap / 2);
    dimensions->Add(EditWithSpin(dims, "New &Height:", m_edits[1], m_spins[1]), 0, wxALL, kGap / 2);
    const CSize source = m_core->GetSourceSize();
    const struct {
        const char* label;
        int id;
        LONG value;
    } current[] = {{"Current Width:", IDC_SOURCE_WIDTH, source.cx}, {"Current Height:", IDC_SOURCE_HEIGHT, source.cy}};
    // These two edits are for display, so they are disabled and not kept in m_edits, where
    // ReadControls would pick them up.
    for (const auto& c : current) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(dims, wxID_ANY, c.label, wxDefaultPosition, wxSize(110, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
        auto* edit = NumberEdit(dims, c.id, 5);
        SetWindowInt(edit, c.value);
        edit->Enable(false);
        row->Add(edit);
        dimensions->Add(row, 0, wxALL, kGap / 2);
    }
    sizer->Add(dimensions, 0, wxEXPAND | wxALL, kGap);
    m_centre[0] = new wxCheckBox(this, IDC_CENTRE_HORIZONTALLY, "Center Image &Horizontally");
    m_centre[1] = new wxCheckBox(this, IDC_CENTRE_VERTICALLY, "Center Image &Vertically");
    sizer->Add(m_centre[0], 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    sizer->Add(m_centre[1], 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    auto* placement = new wxStaticBoxSizer(wxVERTICAL, this, "Image placement");
    wxWindow* place = placement->GetStaticBox();
    const struct {
        const char* label;
        int edit, spin;
    } sides[] = {{"&Top:", IDC_TOP, IDC_TOP_SPIN},
                 {"&Bottom:", IDC_BOTTOM, IDC_BOTTOM_SPIN},
                 {"&Left:", IDC_LEFT, IDC_LEFT_SPIN},
                 {"&Right:", IDC_RIGHT, IDC_RIGHT_SPIN}};
    for (int i = 0; i < 4; ++i) {
        // A placement may be negative, so the spins start at -32767 and the edits take six
        // characters where the sizes take five.
        m_edits[2 + i] = NumberEdit(place, sides[i].edit, 6);
        m_spins[2 + i] = SpinFor(place, sides[i].spin, -32767, 32767);
    }
    // Shown as top, left, right, bottom, while the indices keep the order of the table.
    for (int i : {0, 2, 3, 1})
        placement->Add(EditWithSpin(place, sides[i].label, m_edits[2 + i], m_spins[2 + i]), 0, wxALL, kGap / 2);
    sizer->Add(placement, 0, wxEXPAND | wxALL, kGap);
    AddButtons(sizer);
    SetSizer(sizer);

    for (int i = 0; i < 6; ++i) {
        // Picks the rule by index: the first two edits change the canvas size, the other four the
        // placement. The handlers below copy this lambda, because they outlive the loop.
        auto typed = [this, i] {
            if (i < 2)
                OnSizeTyped(m_edits[i]);
            else
                OnPlacementTyped(m_edits[i]);
        };
        m_edits[i]->Bind(wxEVT_TEXT, [this, i, typed](wxCommandEvent&) {
            if (!m_core->IsBusy() && IsTypingInto(m_edits[i]))
                typed();
        });
        m_spins[i]->Bind(wxEVT_SPIN, [this, i, typed](wxSpinEvent& event) {
            if (m_core->IsBusy())
                return;
            SetWindowInt(m_edits[i], event.GetPosition());
            typed();
        });
    }
    for (wxCheckBox* box : m_centre)
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            if (!m_core->IsBusy())
                OnCentreClicked();
        });
}

// As with the borders, an edit that holds no whole number leaves its field unchanged. The pointers
// follow the index order of m_edits.
void CCanvasSizeDlg::ReadControls()
{
    CCanvasFields& f = Core().m_fields;
    LONG* values[6] = {&f.width, &f.height, &f.top, &f.bottom, &f.left, &f.right};
    for (int i = 0; i < 6; ++i)
        if (const std::optional<long> value = WholeNumber(m_edits[i]))
            *values[i] = LONG(*value);
    f.centreHorizontally = m_centre[0]->GetValue();
    f.centreVertically = m_centre[1]->GetValue();
}

void CCanvasSizeDlg::WriteControls(const wxTextCtrl* typed)
{
    m_core->BeginBusy();
    const CCanvasFields& f = Core().m_fields;
    const LONG values[6] = {f.width, f.height, f.top, f.bottom, f.left, f.right};
    for (int i = 0; i < 6; ++i) {
        ShowNumber(m_edits[i], values[i], typed);
        m_spins[i]->SetValue(values[i]);
    }
    m_centre[0]->SetValue(f.centreHorizontally);
    m_centre[1]->SetValue(f.centreVertically);
    m_core->EndBusy();
}

// A centred axis has its placement worked out, so its two edits and spins are disabled: top and
// bottom (2, 3) for vertical centring, left and right (4, 5) for horizontal.
void CCanvasSizeDlg::EnableStates()
{
    m_core->BeginBusy();
    const bool vertical = !m_centre[1]->GetValue();
    const bool horizontal = !m_centre[0]->GetValue();
    for (int i : {2, 3}) {
        m_edits[i]->Enable(vertical);
        m_spins[i]->Enable(vertical);
    }
    for (int i : {4, 5}) {
        m_edits[i]->Enable(horizontal);
        m_spins[i]->Enable(horizontal);
    }
    m_core->EndBusy();
}

// The rule works on the core's fields, so it has to stand between reading the controls and writing
// them back. The typed edit is passed on so that an unfinished number in it survives.
void CCanvasSizeDlg::OnSizeTyped(const wxTextCtrl* typed)
{
    ReadControls();
    CanvasSizeTyped(Core().m_fields, m_core->GetSourceSize());
    WriteControls(typed);
    Preview();
}

void CCanvasSizeDlg::OnPlacementTyped(const wxTextCtrl* typed)
{
    ReadControls();
    // This rule takes what GetApplied returns besides the fields just read, so it is called before
    // Preview applies the new ones.
    CanvasPlacementTyped(Core().m_fields, Core().GetApplied(), m_core->GetSourceSize());
    WriteControls(typed);
    Preview();
}

void CCanvasSizeDlg::OnCentreClicked()
{
    ReadControls();
    // Runs before the early return, because clearing the last tick must enable the placement edits
    // again. With neither axis centred the placement stays as it is and no preview is needed.
    EnableStates();
    if (!Core().m_fields.centreHorizontally && !Core().m_fields.centreVertically)
        return;
    PlaceCanvas(Core().m_fields, m_core->GetSourceSize(), false);
    WriteControls();
    Preview();
}

void CCanvasSizeDlg::InitControls()
{
    WriteControls();
    // Reads the tick boxes, so it has to follow WriteControls, which sets them from the fields.
    EnableStates();
    m_edits[0]->SetFocus();
}

// ---- Running them ---------------------------------------------------------------------------------------------------

namespace {

// Gives each dialog class a maker of one and the same function type, so that a plain table can
// hold them all.
template <class Dialog>
std::unique_ptr<CImageDlg> MakeImageDialog(CImageView& view)
{
    return std::make_unique<Dialog>(view);
}

// Pairs a command id with the function that makes its dialog. Nothing is built until the command
// runs.
struct CImageDialogCommand
{
    int command;
    std::unique_ptr<CImageDlg> (*make)(CImageView& view);
};

// IsImageDialogCommand and RunImageDialog both look here, so a new dialog needs one entry and the
// two cannot disagree.
const CImageDialogCommand kImageDialogCommands[] = {
    {ID_IMAGE_ADJUST, MakeImageDialog<CBrightnessContrastDlg>},
    {ID_IMAGE_ADJUST_STORAGE, MakeImageDialog<CImageQualityDlg>},
    {ID_IMAGE_RED_GREEN_BLUE, MakeImageDialog<CAdjustRGBDlg>},
    {ID_IMAGE_RESIZE, MakeImageDialog<CResizeImageDlg>},
    {ID_IMAGE_ADD_BORDERS, MakeImageDialog<CAddBordersDlg>},
    {ID_IMAGE_CANVAS_SIZE, MakeImageDialog<CCanvasSizeDlg>},
};

// The result points into the constant table, so it stays valid and nobody has to free it; null
// stands for an id that is not listed.
const CImageDialogCommand* FindImageDialogCommand(int command)
{
    for (const CImageDialogCommand& entry : kImageDialogCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

} // namespace

bool IsImageDialogCommand(int command) { return FindImageDialogCommand(command) != nullptr; }

// True when the user closed the dialog with OK. Without a picture, with a command that is not in
// the table or after a cancel it is false.
bool RunImageDialog(CImageView& view, int command)
{
    const CDIBitmap* picture = view.GetCurrentBitmap();
    if (!picture || !picture->HasPixels())
        return false;
    const CImageDialogCommand* entry = FindImageDialogCommand(command);
    // The temporary unique_ptr lives until the end of this statement, so the dialog outlasts
    // DoModal and is destroyed before the function returns.
    return entry && entry->make(view)->DoModal() == wxID_OK;
}
