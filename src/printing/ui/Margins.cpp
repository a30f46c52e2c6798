/*
 * Runs the modal dialog that edits a page layout, with a picture of the page that follows the
 * typing. The constructor converts the given layout to display units in m_values, builds the
 * controls and fills them with LoadControls; ReadControls carries the texts and buttons back into
 * m_values. DrawLayoutPicture then checks the values against the paper size and asks the picture
 * to repaint, and the picture reads the values from the dialog when it paints. Until OK converts
 * m_values to inches, m_result stays as the caller gave it. ReadControls must therefore succeed
 * before a handler relies on m_values.
 */
#include "printing/ui/Margins.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "printing/LabelSheets.h"
#include "foundation/ui/HelpButton.h"

namespace {

// The carriage returns are line breaks for DrawCentredLines, which paints this text in three lines
// in place of the page.
const char kInvalidText[] = "The values specified are incorrect!\rThis may result in incorrect printing of the "
                            "document.\rPlease change the values, or page size and orientation.";
// The blank first and last lines balance each other, so the sentence stays in the vertical middle
// of the box.
const char kTooSmallText[] = " \rThe sub-images are too small for displaying!\r ";
// This text and the next go to a message box, so they carry no line breaks of their own.
const char kIncorrectValueText[] = "The value entered may result in incorrect printing of the document. Please change it.";
const char kIncorrectSheetText[] = "Selected Avery Standard will be incorrectly displayed on this page. Please, select "
                                   "other page size or orientation.";

const wxColour kBoxGrey(128, 128, 128);
const wxColour kPageGrey(191, 191, 191);

// The edits whose change redraws the picture.
constexpr int kRedrawEdits[] = {CMarginsDlg::IDC_LEFT,   CMarginsDlg::IDC_RIGHT,  CMarginsDlg::IDC_TOP,
                                CMarginsDlg::IDC_BOTTOM, CMarginsDlg::IDC_VPITCH, CMarginsDlg::IDC_HPITCH,
                                CMarginsDlg::IDC_GUTTER, CMarginsDlg::IDC_HEIGHT, CMarginsDlg::IDC_WIDTH,
                                CMarginsDlg::IDC_ACROSS, CMarginsDlg::IDC_DOWN};

wxFont PictureFont(int points) { return wxFont(wxFontInfo(points).FaceName("Times New Roman")); }

// Splits the text at carriage returns and centres the block vertically and each line horizontally.
// With an area 300 high and three lines of 16 pixels, the first line starts at 126. There is no
// wrapping: a line wider than the area gets a negative offset and sticks out equally on both
// sides.
void DrawCentredLines(wxDC& dc, const wxRect& area, const std::string& text)
{
    dc.SetFont(PictureFont(10));
    dc.SetTextForeground(*wxWHITE);
    std::vector<wxString> lines;
    size_t start = 0;
    // The loop stores the pieces that end in a carriage return; the rest after the last one is
    // added below it, so a text without any still gives one line.
    for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.push_back(CodePageToWx(text.substr(start, end - start)));
    lines.push_back(CodePageToWx(text.substr(start)));
    const int lineHeight = dc.GetCharHeight();
    int y = area.y + (area.height - lineHeight * int(lines.size())) / 2;
    for (const wxString& line : lines) {
        const int width = dc.GetTextExtent(line).x;
        dc.DrawText(line, area.x + (area.width - width) / 2, y);
        y += lineHeight;
    }
}

// A white dimension line from a to b with arrow heads.
void DrawDimension(wxDC& dc, wxPoint a, wxPoint b)
{
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(a, b);
    const bool horizontal = a.y == b.y;
    // The arrow at a opens towards larger coordinates and the one at b towards smaller ones, so a
    // must be the left or upper end.
    for (auto [tip, direction] : {std::pair{a, 1}, std::pair{b, -1}}) {
        if (horizontal) {
            dc.DrawLine(tip, tip + wxPoint(3 * direction, -2));
            dc.DrawLine(tip, tip + wxPoint(3 * direction, 2));
        } else {
            dc.DrawLine(tip, tip + wxPoint(-2, 3 * direction));
            dc.DrawLine(tip, tip + wxPoint(2, 3 * direction));
        }
    }
}

// Lines of text over a rectangle: the picture of a page of text or of a column.
void DrawTextLines(wxDC& dc, const wxRect& area)
{
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    // Lines stand 4 pixels apart and form paragraphs of five: the first is indented by an eighth
    // of the width, the fifth is cut short by a third. In an area 80 wide that is 10 and 26
    // pixels.
    for (int y = area.y + 3; y < area.GetBottom() - 1; y += 4) {
        const int indent = ((y - area.y) / 4) % 5 == 0 ? area.width / 8 : 0;
        const int shorten = ((y - area.y) / 4) % 5 == 4 ? area.width / 3 : 0;
        // In a very narrow area the indent or the shortening could leave nothing to draw or turn
        // the line round, so such a line is left out.
        if (area.width - indent - shorten > 2)
            dc.DrawLine(area.x + 1 + indent, y, area.GetRight() - shorten, y);
    }
}

// A caption at x, y: alignX -1 ends at x, 0 centred on x, 1 starts at x.
void DrawCaption(wxDC& dc, const wxString& text, int x, int y, int alignX)
{
    // The text is centred vertically on y whatever alignX says. The font must already be set on
    // the DC, since the extent is measured with it.
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, alignX < 0 ? x - extent.x : alignX == 0 ? x - extent.x / 2 : x, y - extent.y / 2);
}

// Where the picture shows the page: its frame, the body inside the margins, and the scale.
struct CPagePicture {
    wxRect box;
    wxRect page;
    wxRect body;
    // Height of a caption line in pixels, from which the distances of captions and dimension lines
    // to the page are taken.
    int line = 0;
    // Inches per unit of the dialog's values: 1 for inches, the centimetre factor for metric
    // values.
    double unit = 1.0;
    // Pixels per inch of paper.
    double scale = 1.0;
    // Turns a length in the dialog's units into pixels, cutting off the fraction: 2 cm at 40
    // pixels per inch is about 31.5 and gives 31.
    int Px(double length) const { return int(length * unit * scale); }
    int MiddleX() const { return page.x + page.width / 2; }
    int MiddleY() const { return page.y + page.height / 2; }
    // Leaves room for the "Bottom" caption between the page and a dimension line. With a line
    // height of 12 the caption covers about 2 to 14 pixels below the page, and this line lies 22
    // below it.
    int BelowPage() const { return page.GetBottom() + line + line / 2 + 4; }
};

} // namespace

// The page picture (box 1313): drawn from the dialog's values at each paint.
class CLayoutPicture : public wxWindow
{
public:
    // The picture keeps a plain pointer to the dialog. It is created as the dialog's child, so
    // wxWidgets destroys it along with the dialog.
    CLayoutPicture(CMarginsDlg* dialog, wxWindow* parent)
        : wxWindow(parent, CMarginsDlg::IDC_PICTURE, wxDefaultPosition, wxSize(230, 300)), m_dialog(dialog)
    {
        // wxAutoBufferedPaintDC requires this style; it also stops the background from being
        // erased separately, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            Draw(dc);
        });
        // The scale depends on the whole window size, so a resize has to repaint everything and
        // not only the newly exposed strip. Skip lets the default size handling run as well.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Refresh();
            event.Skip();
        });
    }

private:
    void Draw(wxDC& dc);
    void DrawMargins(wxDC& dc, const CPagePicture& picture);
    void DrawColumns(wxDC& dc, const CPagePicture& picture, const CLayoutValues& shown);
    void DrawLabels(wxDC& dc, const CPagePicture& picture, const CLayoutValues& shown);
    CMarginsDlg* m_dialog;
};

// Paints in layers: grey box, page, margins, then the content of the layout type. Each early
// return leaves what has been painted so far, at least the grey box.
void CLayoutPicture::Draw(wxDC& dc)
{
    const wxSize box = GetClientSize();
    dc.SetBrush(wxBrush(kBoxGrey));
    dc.SetPen(wxPen(kBoxGrey));
    dc.DrawRectangle(wxRect(box));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!m_dialog->IsValid()) {
        DrawCentredLines(dc, wxRect(box), kInvalidText);
        return;
    }
    const CLayoutValues& shown = m_dialog->ShownValues();
    // Paper sizes are in inches in either mode, whereas the layout values may be in centimetres;
    // only the latter are multiplied by the unit.
    const double unit = m_dialog->Metric() ? kInchesPerCentimetre : 1.0;
    const double paperW = m_dialog->PaperWidth(), paperH = m_dialog->PaperHeight();
    // Without a positive paper size the scale below would divide by zero or turn negative.
    if (paperW <= 0 || paperH <= 0)
        return;

    // The caption font has to be set before the measuring that follows, because the bands and side
    // room depend on it.
    dc.SetFont(PictureFont(8));
    dc.SetTextForeground(*wxWHITE);
    const int line = dc.GetCharHeight();
    // Bands above and below the page for captions and dimension lines. With a line height of 12
    // they take 22 and 51 pixels, which leaves 227 of a box 300 high.
    const int topBand = line + 10, bottomBand = 3 * line + 15;
    // The widest side caption sets the room on both sides, so the page stays in the middle even
    // when one side has shorter captions.
    int sideRoom = 0;
    for (const char* caption : {"Left", "Right", "V. Pitch", "Height", "Number"})
        sideRoom = std::max(sideRoom, dc.GetTextExtent(caption).x + 12);
    const int areaW = box.x - 2 * sideRoom, areaH = box.y - topBand - bottomBand;
    // In a window too small for a recognisable page only the grey box remains.
    if (areaW < 10 || areaH < 10)
        return;
    // The page keeps its proportions; pixels per inch:
    const double scale = std::min(areaW / paperW, areaH / paperH);
    // The smaller ratio makes both dimensions fit. Paper of 8.5 by 11 inches in an area of 150 by
    // 227 pixels gets about 17.6 pixels per inch from its width, so the page is 194 high.
    const wxSize page(int(paperW * scale), int(paperH * scale));
    const wxRect pageRect((box.x - page.x) / 2, topBand + (areaH - page.y) / 2, page.x, page.y);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(kPageGrey));
    dc.DrawRectangle(pageRect);

    // The body starts empty because computing it needs Px, which works only once unit and scale
    // are in place.
    CPagePicture picture{wxRect(box), pageRect, wxRect(), line, unit, scale};
    // Margins that together exceed the page give a body of size zero instead of a negative one.
    picture.body = wxRect(pageRect.x + picture.Px(shown.leftMargin), pageRect.y + picture.Px(shown.topMargin),
                          std::max(0, page.x - picture.Px(shown.leftMargin) - picture.Px(shown.rightMargin)),
                          std::max(0, page.y - picture.Px(shown.topMargin) - picture.Px(shown.bottomMargin)));
    DrawMargins(dc, picture);
    if (shown.layoutType == PRINT_LAYOUT_NORMAL)
        DrawTextLines(dc, picture.body);
    else if (shown.layoutType == PRINT_LAYOUT_COLUMNS)
        DrawColumns(dc, picture, shown);
    else
        DrawLabels(dc, picture, shown);
}

// The margins: a dimension line inside each, its caption outside the page.
void CLayoutPicture::DrawMargins(wxDC& dc, const CPagePicture& picture)
{
    const wxRect& pageRect = picture.page;
    const wxRect& body = picture.body;
    const int line = picture.line;
    const int middleY = picture.MiddleY(), middleX = picture.MiddleX();
    DrawDimension(dc, {pageRect.x, middleY}, {body.x, middleY});
    DrawCaption(dc, "Left", pageRect.x - 4, middleY, -1);
    // GetRight is the last pixel inside a rectangle, so one more is its edge: a body at x 30 and
    // 100 wide has GetRight 129, and its margin starts at 130. The bottom margin is measured the
    // same way.
    DrawDimension(dc, {body.GetRight() + 1, middleY}, {pageRect.GetRight() + 1, middleY});
    DrawCaption(dc, "Right", pageRect.GetRight() + 4, middleY, 1);
    DrawDimension(dc, {middleX, pageRect.y}, {middleX, body.y});
    DrawCaption(dc, "Top", middleX, pageRect.y - line / 2 - 2, 0);
    DrawDimension(dc, {middleX, body.GetBottom() + 1}, {middleX, pageRect.GetBottom() + 1});
    DrawCaption(dc, "Bottom", middleX, pageRect.GetBottom() + line / 2 + 2, 0);
}

// Divides the body into equal columns with gutters between them, and marks the first gutter as the
// example for the rest.
void CLayoutPicture::DrawColumns(wxDC& dc, const CPagePicture& picture, const CLayoutValues& shown)
{
    const wxRect& body = picture.body;
    const int line = picture.line;
    const int belowPage = picture.BelowPage();
    // Keeps the division below from dividing by zero when the count is not positive.
    const int across = std::max(1, shown.across);
    const int gutter = picture.Px(shown.gutter);
    // There is one gutter fewer than there are columns. A body of 100 pixels with three columns
    // and gutters of 8 gives (100 - 16) / 3 = 28, so the columns start at 0, 36 and 72.
    const int width = (body.width - (across - 1) * gutter) / across;
    // Also catches a negative width, which arises when the gutters alone take more than the body.
    if (width < 4) {
        DrawCentredLines(dc, picture.box, kTooSmallText);
        return;
    }
    for (int c = 0; c < across; ++c)
        DrawTextLines(dc, wxRect(body.x + c * (width + gutter), body.y, width, body.height));
    if (across > 1) {
        dc.SetPen(*wxWHITE_PEN);
        const int gx = body.x + width;
        dc.DrawLine(gx, body.y, gx, body.GetBottom());
        dc.DrawLine(gx + gutter, body.y, gx + gutter, body.GetBottom());
        DrawCaption(dc, "Gutter", gx + gutter / 2, body.y + line, 0);
    }
    DrawDimension(dc, {body.x, belowPage}, {body.GetRight(), belowPage});
    DrawCaption(dc, "Number Across", picture.MiddleX(), belowPage + line / 2 + 2, 0);
}

// Draws the label grid from the upper left corner of the body. A pitch runs from the start of one
// label to the start of the next, so it includes the gap, while width and height cover the label
// alone.
void CLayoutPicture::DrawLabels(wxDC& dc, const CPagePicture& picture, const CLayoutValues& shown)
{
    const wxRect& pageRect = picture.page;
    const wxRect& body = picture.body;
    const int line = picture.line;
    const int belowPage = picture.BelowPage();
    const int middleY = picture.MiddleY();
    const int vPitch = picture.Px(shown.verticalPitch), hPitch = picture.Px(shown.horizontalPitch);
    const int height = picture.Px(shown.labelHeight), width = picture.Px(shown.labelWidth);
    // Labels or steps this small would run together, so the message replaces the grid. The page
    // and margins are already painted beneath it.
    if (vPitch < 5 || hPitch < 5 || height < 5 || width < 5) {
        DrawCentredLines(dc, picture.box, kTooSmallText);
        return;
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The second condition of each loop ends it at the edge of the body, so a huge count costs no
    // more than the labels that start inside. A label that starts inside may still reach past the
    // edge.
    for (int r = 0; r < shown.down && body.y + r * vPitch < body.GetBottom(); ++r)
        for (int c = 0; c < shown.across && body.x + c * hPitch < body.GetRight(); ++c)
            dc.DrawRoundedRectangle(body.x + c * hPitch, body.y + r * vPitch, width, height, 3);
    // The first label's geometry.
    const int aboveLabel = pageRect.y - line - 4;
    // Lies above the "Top" caption, which takes the line of text directly over the page.
    DrawDimension(dc, {body.x, aboveLabel}, {body.x + width, aboveLabel});
    DrawCaption(dc, "Width", body.x + width / 2, aboveLabel - line / 2, 0);
    DrawDimension(dc, {body.x, belowPage}, {body.x + hPitch, belowPage});
    DrawCaption(dc, "H. Pitch", body.x + hPitch / 2, belowPage + line / 2 + 2, 0);
    const int leftOfPage = pageRect.x - 4;
    DrawDimension(dc, {leftOfPage, body.y}, {leftOfPage, body.y + vPitch});
    DrawCaption(dc, "V. Pitch", leftOfPage - 4, body.y + vPitch / 2, -1);
    const int rightOfPage = pageRect.GetRight() + 4;
    DrawDimension(dc, {rightOfPage, body.y}, {rightOfPage, body.y + height});
    DrawCaption(dc, "Height", rightOfPage + 4, body.y + height / 2, 1);
    // One caption, "Number Down", split over two lines to fit the side room, and set below the
    // middle where "Right" already stands.
    DrawCaption(dc, "Number", rightOfPage + 4, middleY + 2 * line, 1);
    DrawCaption(dc, " Down ", rightOfPage + 4, middleY + 3 * line, 1);
}

// m_values holds display units and m_result the caller's inches. The order of calls matters: the
// controls must exist before they are filled, EnableMultipleItems reads the check box that
// LoadControls sets, and ApplyLayoutType refreshes the picture that CreateControls makes.
CMarginsDlg::CMarginsDlg(wxWindow* parent, const CLayoutValues& values, bool metric)
    : wxDialog(parent, IDD, "Layout"), m_values(LayoutValuesForDisplay(values, metric)), m_result(values),
      m_metric(metric), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    CreateControls();
    LoadControls();
    EnableMultipleItems();
    ApplyLayoutType();
    CentreOnParent();
}

// Brings back the help topic that was current when the dialog was constructed, so help follows the
// caller's window again.
CMarginsDlg::~CMarginsDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

// Searches nested children too, so edits inside the static boxes are found. The cast is unchecked:
// the id must belong to a text control that CreateControls has made.
wxTextCtrl* CMarginsDlg::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

void CMarginsDlg::AddLayoutTypeBox(wxSizer* left)
{
    auto* typeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Layout Type");
    const int typeIds[] = {IDC_NORMAL, IDC_LABELS, IDC_COLUMNS};
    const char* typeTexts[] = {"&Normal", "&Labels", "Co&lumns"};
    for (int i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button starts the group and the next two join it, so choosing
        // one clears the others.
        auto* button = new wxRadioButton(typeBox->GetStaticBox(), typeIds[i], typeTexts[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        button->Bind(wxEVT_RADIOBUTTON, &CMarginsDlg::OnLayoutType, this);
        typeBox->Add(button, 0, wxALL, 4);
    }
    left->Add(typeBox, 0, wxEXPAND | wxBOTTOM, 6);
}

// The margins, the label and column sizes, the counts and the label sheets.
void CMarginsDlg::AddSizesBox(wxSizer* left, const wxString& unitText)
{
    auto* sizes = new wxStaticBoxSizer(wxVERTICAL, this, "Margins and sizes" + unitText);
    // Four columns hold two pairs of caption and edit per row, and the spacers further down fill
    // up rows that have fewer.
    auto* grid = new wxFlexGridSizer(4, 4, 4);
    // Returns the caption so that the caller can give it an id. The margin captions need none, as
    // they are shown for every layout type.
    auto addField = [&](const char* caption, int id, wxSizer* into) {
        auto* label = new wxStaticText(sizes->GetStaticBox(), wxID_ANY, caption);
        auto* edit = new wxTextCtrl(sizes->GetStaticBox(), id, "", wxDefaultPosition, wxSize(70, -1));
        edit->Bind(wxEVT_TEXT, &CMarginsDlg::OnEdit, this);
        into->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        into->Add(edit, 0);
        return label;
    };
    addField("&Left:", IDC_LEFT, grid);
    addField("&Right:", IDC_RIGHT, grid);
    addField("&Top:", IDC_TOP, grid);
    addField("&Bottom:", IDC_BOTTOM, grid);
    // A caption's id is its edit's id plus 10000. ApplyLayoutType relies on this rule to show and
    // hide the two together, so a new field that depends on the layout type must follow it.
    addField("Gutter:", IDC_GUTTER, grid)->SetId(IDC_GUTTER + 10000);
    // The gutter fills two of the four cells; two spacers complete the row so that the pitches
    // start a new one.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    addField("&Vertical Pitch:", IDC_VPITCH, grid)->SetId(IDC_VPITCH + 10000);
    addField("&Horizontal Pitch:", IDC_HPITCH, grid)->SetId(IDC_HPITCH + 10000);
    addField("H&eight:", IDC_HEIGHT, grid)->SetId(IDC_HEIGHT + 10000);
    addField("&Width:", IDC_WIDTH, grid)->SetId(IDC_WIDTH + 10000);
    // Caption, edit, spin button and spacer make up one full row of the grid.
    auto addCount = [&](const char* caption, int id, int spinId) {
        addField(caption, id, grid)->SetId(id + 10000);
        auto* spin = new wxSpinButton(sizes->GetStaticBox(), spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(1, 100);
        // The lambda outlives this call, so it captures the id by value.
        spin->Bind(wxEVT_SPIN, [this, id](wxSpinEvent& event) { OnSpin(id, event.GetPosition()); });
        grid->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
        return spin;
    };
    m_acrossSpin = addCount("Number &Across:", IDC_ACROSS, IDC_ACROSS_SPIN);
    m_downSpin = addCount("Number &Down:", IDC_DOWN, IDC_DOWN_SPIN);
    sizes->Add(grid, 0, wxALL, 4);
    auto* sheetRow = new wxBoxSizer(wxHORIZONTAL);
    m_sheetsCaption = new wxStaticText(sizes->GetStaticBox(), wxID_ANY, "Use Avery Standard");
    m_sheets = new wxChoice(sizes->GetStaticBox(), IDC_AVERY);
    // The sheets are appended in the order of LabelSheets, because OnSheet uses the position in
    // the list as its index.
    for (const CLabelSheet& sheet : LabelSheets())
        m_sheets->Append(CodePageToWx(sheet.name));
    m_sheets->Bind(wxEVT_CHOICE, &CMarginsDlg::OnSheet, this);
    sheetRow->Add(m_sheetsCaption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    sheetRow->Add(m_sheets, 1);
    sizes->Add(sheetRow, 0, wxEXPAND | wxALL, 4);
    left->Add(sizes, 0, wxEXPAND | wxBOTTOM, 6);
}

void CMarginsDlg::AddMultipleItemsBox(wxSizer* left, const wxString& unitText)
{
    auto* multiple = new wxStaticBoxSizer(wxVERTICAL, this, "Multiple items per page");
    // The box gets an id of its own so that ApplyLayoutType can hide the frame along with its
    // contents.
    multiple->GetStaticBox()->SetId(IDC_MULTIPLE + 10000);
    wxWindow* multipleParent = multiple->GetStaticBox();
    auto* allow = new wxCheckBox(multipleParent, IDC_MULTIPLE, "Allow &Multiple items per page");
    allow->Bind(wxEVT_CHECKBOX, &CMarginsDlg::OnMultiple, this);
    multiple->Add(allow, 0, wxALL, 4);
    multiple->Add(new wxCheckBox(multipleParent, IDC_RESIST, "Resist splitting items across &pages"), 0, wxALL, 4);
    auto* itemGrid = new wxFlexGridSizer(2, 4, 4);
    // The captions here have their own ids, since they are both greyed with the check box and
    // hidden with the layout type.
    itemGrid->Add(new wxStaticText(multipleParent, IDC_SPACING_CAPTION, "&Spacing between items" + unitText), 0,
                  wxALIGN_CENTER_VERTICAL);
    // No change handler is bound to the two edits of this box: they do not affect the picture, and
    // their texts are taken over at the next ReadControls.
    itemGrid->Add(new wxTextCtrl(multipleParent, IDC_SPACING, "", wxDefaultPosition, wxSize(70, -1)));
    itemGrid->Add(new wxStaticText(multipleParent, IDC_EXPAND_CAPTION, "&Expand small items to:" + unitText), 0,
                  wxALIGN_CENTER_VERTICAL);
    itemGrid->Add(new wxTextCtrl(multipleParent, IDC_EXPAND, "", wxDefaultPosition, wxSize(70, -1)));
    multiple->Add(itemGrid, 0, wxALL, 4);
    left->Add(multiple, 0, wxEXPAND | wxBOTTOM, 6);
}

void CMarginsDlg::AddButtonRow(wxSizer* top)
{
    auto* buttons = NewOkCancelRow(this, {.okId = IDC_OK, .cancelId = IDC_CANCEL, .helpId = IDC_HELP, .okText = "&OK",
                                          .cancelText = "&Cancel"});
    // The row must already exist here, as the buttons are looked up by id.
    FindWindow(IDC_OK)->Bind(wxEVT_BUTTON, &CMarginsDlg::OnOk, this);
    BindHelpButton(FindWindow(IDC_HELP), kHelpTopic);
    SetAffirmativeId(IDC_OK);
    // With this id the Escape key and the window's close button act like Cancel, which wxWidgets
    // handles itself. m_result then keeps the caller's values.
    SetEscapeId(IDC_CANCEL);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 4);
}

void CMarginsDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    // wxWidgets moves the Tab key through controls in the order of their creation, so the order of
    // these calls is also the keyboard order.
    AddLayoutTypeBox(left);
    const wxString unitText = m_metric ? " (cm)" : "";
    AddSizesBox(left, unitText);
    auto* nameBox = new wxStaticBoxSizer(wxVERTICAL, this, "Environment &Name");
    nameBox->Add(new wxTextCtrl(nameBox->GetStaticBox(), IDC_NAME, ""), 0, wxEXPAND | wxALL, 4);
    left->Add(nameBox, 0, wxEXPAND | wxBOTTOM, 6);

    AddMultipleItemsBox(left, unitText);

    left->Add(new wxCheckBox(this, IDC_BLACK, "Colors As Solid Black Text"), 0, wxBOTTOM, 4);
    left->Add(new wxCheckBox(this, IDC_WHITE_FORMS, "Solid White Background in Forms"), 0, wxBOTTOM, 4);
    left->Add(new wxCheckBox(this, IDC_TEXT_BACKGROUND, "Print text background"), 0, wxBOTTOM, 4);

    // The dialog is passed twice: as the source of the values and as the parent window.
    m_picture = new CLayoutPicture(this, this);
    right->Add(m_picture, 1, wxEXPAND);

    columns->Add(left, 0, wxALL, 8);
    // Only this column has a stretch factor, so extra width goes to the picture while the fields
    // keep their size.
    columns->Add(right, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
    top->Add(columns, 1, wxEXPAND);

    AddButtonRow(top);
    SetSizer(top);
}

// Writes m_values to the controls. ChangeValue sends no text event, and m_loading makes OnEdit
// return at once should one arrive, so half-filled fields are never read back.
void CMarginsDlg::LoadControls()
{
    m_loading = true;
    // The two counts travel in the same table as doubles and are formatted like the lengths.
    const std::pair<int, double> lengths[] = {
        {IDC_LEFT, m_values.leftMargin},     {IDC_RIGHT, m_values.rightMargin},
        {IDC_TOP, m_values.topMargin},       {IDC_BOTTOM, m_values.bottomMargin},
        {IDC_GUTTER, m_values.gutter},       {IDC_VPITCH, m_values.verticalPitch},
        {IDC_HPITCH, m_values.horizontalPitch}, {IDC_HEIGHT, m_values.labelHeight},
        {IDC_WIDTH, m_values.labelWidth},    {IDC_SPACING, m_values.itemSpacing},
        {IDC_EXPAND, m_values.minItemHeight}, {IDC_ACROSS, m_values.across},
        {IDC_DOWN, m_values.down},
    };
    for (auto [id, value] : lengths)
        Edit(id)->ChangeValue(FormatLayoutNumber(value));
    Edit(IDC_NAME)->ChangeValue(CodePageToWx(m_values.name));
    // The spin buttons cover only 1 to 100. A larger count still shows in full in its edit, and
    // only the arrows start from 100.
    m_acrossSpin->SetValue(std::clamp(m_values.across, 1, 100));
    m_downSpin->SetValue(std::clamp(m_values.down, 1, 100));
    const int typeIds[] = {IDC_NORMAL, IDC_LABELS, IDC_COLUMNS};
    // A type outside 0 to 2 would index past the table; the buttons then stay as they are.
    if (m_values.layoutType >= 0 && m_values.layoutType <= 2)
        static_cast<wxRadioButton*>(FindWindow(typeIds[m_values.layoutType]))->SetValue(true);
    const std::pair<int, bool> boxes[] = {
        {IDC_MULTIPLE, m_values.multipleItemsPerPage}, {IDC_RESIST, m_values.resistSplitting},
        {IDC_BLACK, m_values.colorsAsBlack},           {IDC_WHITE_FORMS, m_values.whiteFormBackground},
        {IDC_TEXT_BACKGROUND, m_values.printTextBackground},
    };
    for (auto [id, on] : boxes)
        static_cast<wxCheckBox*>(FindWindow(id))->SetValue(on);
    m_loading = false;
}

// Reads the controls into m_values and returns false, after a message and with the focus on the
// field, at the first text that is not a number. Fields read before that one have already been
// stored, so a failure leaves m_values partly updated. Fields hidden by the layout type are
// checked too.
bool CMarginsDlg::ReadControls()
{
    auto text = [this](int id) { return WxToCodePage(Edit(id)->GetValue()); };
    m_values.leftMargin = ParsePlainNumber(text(IDC_LEFT));
    m_values.rightMargin = ParsePlainNumber(text(IDC_RIGHT));
    m_values.topMargin = ParsePlainNumber(text(IDC_TOP));
    m_values.bottomMargin = ParsePlainNumber(text(IDC_BOTTOM));

    const std::pair<int, double*> lengths[] = {
        {IDC_GUTTER, &m_values.gutter},        {IDC_VPITCH, &m_values.verticalPitch},
        {IDC_HPITCH, &m_values.horizontalPitch}, {IDC_HEIGHT, &m_values.labelHeight},
        {IDC_WIDTH, &m_values.labelWidth},     {IDC_SPACING, &m_values.itemSpacing},
        {IDC_EXPAND, &m_values.minItemHeight},
    };
    for (auto [id, value] : lengths) {
        const std::string shown = text(id);
        char* end = nullptr;
        const double number = std::strtod(shown.c_str(), &end);
        // Accepts a number followed by blanks or tabs only: "1.5 " passes, while "1.5x" and an
        // empty text are refused.
        if (end == shown.c_str() || std::string_view(end).find_first_not_of(" \t") != std::string_view::npos) {
            SafeMessageBox("Please enter a number.", Msg::IconExclamation);
            Edit(id)->SetFocus();
            return false;
        }
        *value = number;
    }
    // strtol stops at a decimal point, so "2.5" is refused here. Numbers too large for a long come
    // back as its limit, and the clamp to 100000 either way makes the conversion to int exact.
    for (auto [id, value] : {std::pair{IDC_ACROSS, &m_values.across}, std::pair{IDC_DOWN, &m_values.down}}) {
        const std::string shown = text(id);
        char* end = nullptr;
        const long number = std::strtol(shown.c_str(), &end, 10);
        if (end == shown.c_str() || std::string_view(end).find_first_not_of(" \t") != std::string_view::npos) {
            SafeMessageBox("Please enter an integer.", Msg::IconExclamation);
            Edit(id)->SetFocus();
            return false;
        }
        *value = int(std::clamp(number, -100000L, 100000L));
    }
    // Zero or fewer across becomes 1 in both the value and the edit, so the field shows what is
    // used. The down count is left as typed.
    if (m_values.across <= 0) {
        m_values.across = 1;
        m_loading = true;
        Edit(IDC_ACROSS)->ChangeValue("1");
        m_loading = false;
    }
    m_values.name = WxToCodePage(Edit(IDC_NAME)->GetValue());
    // Normal is the fallback when neither of the other two buttons is set.
    m_values.layoutType = static_cast<wxRadioButton*>(FindWindow(IDC_LABELS))->GetValue()    ? PRINT_LAYOUT_LABELS
                          : static_cast<wxRadioButton*>(FindWindow(IDC_COLUMNS))->GetValue() ? PRINT_LAYOUT_COLUMNS
                                                                                              : PRINT_LAYOUT_NORMAL;
    auto checked = [this](int id) { return static_cast<wxCheckBox*>(FindWindow(id))->GetValue(); };
    m_values.multipleItemsPerPage = checked(IDC_MULTIPLE);
    m_values.resistSplitting = checked(IDC_RESIST);
    m_values.colorsAsBlack = checked(IDC_BLACK);
    m_values.whiteFormBackground = checked(IDC_WHITE_FORMS);
    m_values.printTextBackground = checked(IDC_TEXT_BACKGROUND);
    return true;
}

// Goes by the check box itself and not by m_values, so it works straight after LoadControls as
// well as after a click.
void CMarginsDlg::EnableMultipleItems()
{
    const bool on = static_cast<wxCheckBox*>(FindWindow(IDC_MULTIPLE))->GetValue();
    for (int id : {IDC_SPACING, IDC_SPACING_CAPTION, IDC_EXPAND, IDC_EXPAND_CAPTION, IDC_RESIST})
        FindWindow(id)->Enable(on);
}

// Shows the fields of the type in m_values, not of the buttons, so the value must be up to date
// before the call.
void CMarginsDlg::ApplyLayoutType()
{
    const bool labels = m_values.layoutType == PRINT_LAYOUT_LABELS;
    const bool columns = m_values.layoutType == PRINT_LAYOUT_COLUMNS;
    const bool normal = !labels && !columns;
    for (int id : {IDC_VPITCH, IDC_HPITCH, IDC_HEIGHT, IDC_WIDTH, IDC_DOWN}) {
        FindWindow(id)->Show(labels);
        FindWindow(id + 10000)->Show(labels);
    }
    m_downSpin->Show(labels);
    m_sheets->Show(labels);
    m_sheetsCaption->Show(labels);
    // The count across serves both labels and columns, while the gutter belongs to columns alone.
    FindWindow(IDC_ACROSS)->Show(labels || columns);
    FindWindow(IDC_ACROSS + 10000)->Show(labels || columns);
    m_acrossSpin->Show(labels || columns);
    FindWindow(IDC_GUTTER)->Show(columns);
    FindWindow(IDC_GUTTER + 10000)->Show(columns);
    FindWindow(IDC_MULTIPLE + 10000)->Show(normal);
    for (int id : {IDC_MULTIPLE, IDC_RESIST, IDC_SPACING, IDC_SPACING_CAPTION, IDC_EXPAND, IDC_EXPAND_CAPTION})
        FindWindow(id)->Show(normal);
    Layout();
    // Hiding and showing changes the space needed, so the dialog is fitted again and gets a new
    // minimum size.
    GetSizer()->SetSizeHints(this);
    DrawLayoutPicture();
}

// Takes the height first, in inches. The values are checked again, since margins that fit one
// paper may not fit another.
void CMarginsDlg::SetPaperSize(double height, double width)
{
    m_paperHeight = height;
    m_paperWidth = width;
    DrawLayoutPicture();
}

// Paints nothing itself: it stores the verdict and queues a repaint. The result lets OnEdit and
// OnSheet warn about values that do not fit.
bool CMarginsDlg::DrawLayoutPicture()
{
    m_valid = AreLayoutValuesValid(m_values, m_paperWidth, m_paperHeight, m_metric);
    m_picture->Refresh();
    return m_valid;
}

void CMarginsDlg::OnLayoutType(wxCommandEvent&)
{
    // Must come first, because it moves the clicked button into m_values.layoutType, which
    // ApplyLayoutType goes by.
    if (!ReadControls())
        return;
    ApplyLayoutType();
}

void CMarginsDlg::OnMultiple(wxCommandEvent&)
{
    if (!ReadControls())
        return;
    EnableMultipleItems();
    DrawLayoutPicture();
}

// Runs at each change of the text, so the picture follows the typing.
void CMarginsDlg::OnEdit(wxCommandEvent& event)
{
    if (m_loading)
        return;
    const int id = event.GetId();
    if (std::find(std::begin(kRedrawEdits), std::end(kRedrawEdits), id) == std::end(kRedrawEdits))
        return;
    if (!ReadControls())
        return;
    // The spin button follows a typed count, so its arrows continue from there. Typing 250 sets it
    // to 100, while the edit and m_values keep 250.
    if (id == IDC_ACROSS)
        m_acrossSpin->SetValue(std::clamp(m_values.across, 1, 100));
    if (id == IDC_DOWN)
        m_downSpin->SetValue(std::clamp(m_values.down, 1, 100));
    // The old verdict is saved before DrawLayoutPicture overwrites it. The warning appears only
    // when valid values turn invalid; typing on while they stay invalid does not repeat it.
    const bool wasValid = m_valid;
    if (!DrawLayoutPicture() && wasValid) {
        SafeMessageBox(kIncorrectValueText, Msg::IconStop);
        Edit(id)->SetFocus();
    }
}

// SetValue is needed here, unlike ChangeValue elsewhere, because it sends the change event that
// makes OnEdit read the new count.
void CMarginsDlg::OnSpin(int edit, int position)
{
    // The edit's change event redraws the picture.
    Edit(edit)->SetValue(wxString::Format("%d", position));
}

void CMarginsDlg::OnSheet(wxCommandEvent&)
{
    const int index = m_sheets->GetSelection();
    const auto sheets = LabelSheets();
    // The index is -1 when nothing is selected, so that test precedes the unsigned conversion.
    // ReadControls comes last and runs only for a usable index; it saves what was typed before the
    // sheet's sizes replace part of it.
    if (index < 0 || size_t(index) >= sheets.size() || !ReadControls())
        return;
    ApplyLabelSheet(m_values, sheets[size_t(index)], m_metric);
    // Loads all the controls again, so the edits show the sheet's sizes before a possible warning.
    LoadControls();
    if (!DrawLayoutPicture()) {
        SafeMessageBox(kIncorrectSheetText, Msg::IconStop);
        m_sheets->SetFocus();
    }
}

void CMarginsDlg::OnOk(wxCommandEvent&)
{
    // A text that is not a number keeps the dialog open with the focus on its field.
    if (!ReadControls())
        return;
    // Invalid values are stored all the same: the picture and the messages have warned.
    m_result = LayoutValuesInInches(m_values, m_metric);
    // The modal result is the dialog's own IDC_OK, so callers must compare with that and not with
    // wxID_OK.
    EndModal(IDC_OK);
}

int CMarginsDlg::DoModal()
{
    Fit();
    return ShowModal();
}
