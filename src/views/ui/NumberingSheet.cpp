/*
 * Builds the modal sheet in which a note's numbering, multi-level numbering or bullets are chosen,
 * and writes the choice back into the caller's request. The three pages share a base that makes
 * the width field, the sample radios and the Begin/Continue pair; each page fills the radios with
 * its own samples and greys what does not apply. A radio's place in its vector is the value stored
 * in the request, with 0 for None. On OK the sheet first has the active page check its width, then
 * takes that page's answer alone, so a refused width or a cancel leaves the request as it was. Two
 * helpers, for the button row and for keeping all tabs visible, can be called from outside as
 * well.
 */
#include "views/ui/NumberingSheet.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include "document/DocBullets.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "views/DocDialogValues.h"
#include "views/ui/DocDialogs.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// All three pages share this topic. It is set when the sheet opens and again at each page change.
constexpr int kHelpTopic = 242;

// A sample's lines as the radio shows them; a bullet stretch becomes its glyphs.
wxString SampleLabel(const std::vector<CSampleLine>& lines)
{
    wxString label;
    for (const CSampleLine& line : lines) {
        // The break goes in front of a line and only once the label has text, so an empty first
        // line leaves no blank row at the top.
        if (!label.empty())
            label += "\n";
        // Both values are clamped to the text, because substr throws when its start lies past the
        // end. For a text of 3 characters with faceStart 5, start becomes 3 and length 0, and the
        // whole text goes through the plain conversion.
        const size_t start = std::min(line.faceStart, line.text.size());
        const size_t length = std::min(line.faceLength, line.text.size() - start);
        label += CodePageToWx(line.text.substr(0, start));
        label += TextForFace(line.text.data() + start, static_cast<int>(length), line.face.c_str());
        label += CodePageToWx(line.text.substr(start + length));
    }
    return label;
}

// The page base: the indentation width field 1580 with its unit label 1581.
class CNumberingPageBase : public wxPanel
{
public:
    // The width arrives in inches whatever the display unit, the same unit in which ReadWidth
    // hands it back.
    CNumberingPageBase(wxWindow* parent, int id, double width, bool centimetres)
        : wxPanel(parent, id), m_centimetres(centimetres)
    {
        m_sample = wxFont(wxFontInfo(GetFont().GetPointSize()).FaceName("Courier New"));
        // The row is only built here. Each page's constructor adds it to its own sizer, below the
        // choices, and that sizer then owns it.
        m_widthRow = new wxBoxSizer(wxHORIZONTAL);
        m_widthRow->Add(new wxStaticText(this, wxID_ANY, "Indentation &Width:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        m_width = NewParsedEdit(this, IDC_NUMBERING_WIDTH, PES_DIGITS | PES_DECIMAL);
        // ChangeValue sets the text without sending a text event, which SetValue would send.
        m_width->ChangeValue(CodePageToWx(NumberingWidthText(width, centimetres)));
        m_widthRow->Add(m_width, 0, wxALIGN_CENTER_VERTICAL);
        m_widthRow->Add(new wxStaticText(this, IDC_NUMBERING_UNIT, centimetres ? "cm" : "inches"), 0,
                        wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    }
    // False with the range message shown and the focus in the field.
    bool ReadWidth(double& inches)
    {
        CDialogRefusal refusal;
        if (ReadNumberingWidth(WxToCodePage(m_width->GetValue()), m_centimetres, inches, refusal))
            return true;
        wxBell();
        SafeMessageBox(refusal.message, Msg::IconExclamation);
        // The focus is set after the message box has closed, since the box takes the focus while
        // it is open.
        m_width->SetFocus();
        return false;
    }
    // Writes the fields that belong to this page and leaves the others alone; the sheet itself
    // stores the page number and the width.
    virtual void Answer(CDocNumberingRequest& request) = 0;
    // The choices were made with the sizes of their first font and label, and GTK measures the
    // sample fonts only once the page is in the sheet: their sizes are asked again then and the page
    // laid out at its own size, so that GTK never gives a choice less room than its text needs.
    void SettleLayout()
    {
        // The cached sizes must go first: GetBestSize returns its cached value until it is
        // invalidated, and the page would keep its old size.
        InvalidateSizes(this);
        SetSize(GetBestSize());
        Layout();
    }

private:
    // Works down through all levels, because the choice radios are children of the static box and
    // not of the page. InvalidateBestSize passes its effect up to the parents but not down to the
    // children.
    static void InvalidateSizes(wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren()) {
            child->InvalidateBestSize();
            InvalidateSizes(child);
        }
    }

protected:
    // Radios of one group: the first (none) and one per sample, two columns in the box.
    wxStaticBoxSizer* NewChoices(const wxString& caption, int firstId, const std::vector<wxString>& samples,
                                 std::vector<wxRadioButton*>& radios)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, caption);
        // Two columns, filled row by row. Seven samples and None make four rows, with None at the
        // top left and sample 1 beside it.
        auto* grid = new wxFlexGridSizer(2, 12, 12);
        for (size_t i = 0; i <= samples.size(); ++i) {
            // Radio i gets id firstId + i and stands for value i, while its sample is samples[i -
            // 1] because None takes place 0. Only the first carries wxRB_GROUP; the ones after it
            // join its group.
            auto* radio = new wxRadioButton(box->GetStaticBox(), firstId + static_cast<int>(i),
                                            i == 0 ? wxString("None") : samples[i - 1], wxDefaultPosition,
                                            wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            // None keeps the page's own font; the samples use the fixed-width one.
            if (i > 0)
                radio->SetFont(m_sample);
            grid->Add(radio, 0, wxALIGN_CENTER_VERTICAL);
            radios.push_back(radio);
        }
        box->Add(grid, 0, wxALL, 6);
        return box;
    }
    // Gives the index of the chosen radio, which is also the request's value for it. With none
    // chosen the answer is 0, the same as None.
    static int Chosen(const std::vector<wxRadioButton*>& radios)
    {
        for (size_t i = 0; i < radios.size(); ++i)
            if (radios[i]->GetValue())
                return static_cast<int>(i);
        return 0;
    }
    void NewContinueRadios(wxSizer* sizer)
    {
        // wxRB_GROUP starts a second group here, so choosing Begin or Continue does not clear the
        // chosen type.
        m_begin = new wxRadioButton(this, IDC_BEGIN_NUMBERING, "&Begin New Numbering", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
        m_continue = new wxRadioButton(this, IDC_CONTINUE_NUMBERING, "&Continue Numbering");
        sizer->Add(m_begin, 0, wxALL, 4);
        sizer->Add(m_continue, 0, wxALL, 4);
    }

    bool m_centimetres;
    // Must be set before NewChoices runs, which the base constructor ensures for every page.
    wxFont m_sample;
    wxBoxSizer* m_widthRow = nullptr;
    wxTextCtrl* m_width = nullptr;
    // Null on a page that does not call NewContinueRadios, as is m_continue; the bulleting page is
    // such a one.
    wxRadioButton* m_begin = nullptr;
    wxRadioButton* m_continue = nullptr;
};

// The Numbering page: None and seven styles, whose samples count from 1 or from the number at
// which the list would go on.
class CDocNumberingPage : public CNumberingPageBase
{
public:
    CDocNumberingPage(wxWindow* parent, const CDocNumberingRequest& request, bool centimetres)
        : CNumberingPageBase(parent, 23099, request.width, centimetres), m_start(request.start)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // Samples reads m_start, so that field has to be set in the initialiser list, before this
        // call.
        top->Add(NewChoices("Numbering &Type", IDC_NUMBERING_NONE, Samples(false), m_styles), 0, wxALL, 6);
        top->Add(m_widthRow, 0, wxALL, 6);
        NewContinueRadios(top);
        SetSizer(top);
        // Out-of-range styles are pulled to the nearest radio, so 9 selects style 7 and -1 selects
        // None.
        m_styles[static_cast<size_t>(std::clamp(request.style, 0, 7))]->SetValue(true);
        (request.start > 1 ? m_continue : m_begin)->SetValue(true);
        // SetValue sends no radio event, so labels and enabling are brought in line by hand. With
        // start 4, Continue is chosen and the samples built with 1 above are now rebuilt with 4.
        Relabel();
        UpdateEnabling();
        for (wxRadioButton* radio : m_styles)
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });
        m_begin->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Relabel(); });
        m_continue->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Relabel(); });
    }
    void Answer(CDocNumberingRequest& request) override
    {
        request.style = Chosen(m_styles);
        // UpdateEnabling can grey Continue while it is still the chosen one, so its enabling has
        // to be asked too.
        request.continued = m_continue->GetValue() && m_continue->IsEnabled();
    }

private:
    std::vector<wxString> Samples(bool continued) const
    {
        std::vector<wxString> samples;
        for (int style = 1; style <= 7; ++style)
            samples.push_back(SampleLabel(NumberingSampleLines(style, continued ? m_start : 1)));
        return samples;
    }
    void Relabel()
    {
        const std::vector<wxString> samples = Samples(m_continue->GetValue());
        // The samples begin at style 1, so sample i belongs to radio i + 1 and None keeps its
        // label.
        for (size_t i = 0; i < samples.size(); ++i)
            m_styles[i + 1]->SetLabel(samples[i]);
        Layout();
    }
    void UpdateEnabling()
    {
        // Depends on both the style and the start number, so it runs again at each change of
        // style. It greys the pair but does not change which of the two is chosen.
        const int style = Chosen(m_styles);
        const bool continuable = NumberingContinueEnabled(style, m_start);
        m_begin->Enable(continuable);
        m_continue->Enable(continuable);
        m_width->Enable(style > 0);
    }

    // The number used for the samples while Continue is chosen; it stays as it was when the sheet
    // opened.
    int m_start;
    std::vector<wxRadioButton*> m_styles;
};

// The Multi-Level page: None and three types, whose samples depend on the command the request came
// with.
class CDocMultiNumberingPage : public CNumberingPageBase
{
public:
    CDocMultiNumberingPage(wxWindow* parent, const CDocNumberingRequest& request, bool centimetres)
        : CNumberingPageBase(parent, 23102, request.width, centimetres), m_command(request.command)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(NewChoices("Numbering Type", IDC_NUMBERING_NONE, Samples(false), m_types), 0, wxALL, 6);
        top->Add(m_widthRow, 0, wxALL, 6);
        NewContinueRadios(top);
        SetSizer(top);
        m_types[static_cast<size_t>(std::clamp(request.type, 0, 3))]->SetValue(true);
        // Sets the pair, its enabling and the labels in one go, so this page needs no separate
        // Relabel here.
        ForceContinue();
        for (wxRadioButton* radio : m_types)
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ForceContinue(); });
        m_begin->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Relabel(); });
        m_continue->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Relabel(); });
    }
    void Answer(CDocNumberingRequest& request) override
    {
        request.type = Chosen(m_types);
        request.continued = m_continue->GetValue() && m_continue->IsEnabled();
    }

private:
    std::vector<wxString> Samples(bool continued) const
    {
        std::vector<wxString> samples;
        // The last argument is the reverse of continued: the sample function is told whether the
        // numbering begins anew.
        for (int type = 1; type <= 3; ++type)
            samples.push_back(SampleLabel(MultiLevelSampleLines(m_command, type, !continued)));
        return samples;
    }
    void Relabel()
    {
        const std::vector<wxString> samples = Samples(m_continue->GetValue());
        for (size_t i = 0; i < samples.size(); ++i)
            m_types[i + 1]->SetLabel(samples[i]);
        Layout();
    }
    // Continue is chosen, and only offered, while a type is chosen and the list has counted on.
    void ForceContinue()
    {
        // An earlier choice of Begin is not kept. Whoever picks Begin and then another type finds
        // Continue chosen again if the list can go on. Relabel runs last because it reads the
        // choice made here.
        const bool continuable = MultiLevelContinueEnabled(Chosen(m_types), m_command);
        (continuable ? m_continue : m_begin)->SetValue(true);
        m_begin->Enable(continuable);
        m_continue->Enable(continuable);
        Relabel();
    }

    CNumberCmd m_command;
    std::vector<wxRadioButton*> m_types;
};

// The Bulleting page: None and seven bullets, with fixed samples and no Begin/Continue pair.
class CDocBulletingPage : public CNumberingPageBase
{
public:
    CDocBulletingPage(wxWindow* parent, const CDocNumberingRequest& request, bool centimetres)
        : CNumberingPageBase(parent, 23100, request.width, centimetres)
    {
        std::vector<wxString> samples;
        for (int bullet = 1; bullet <= 7; ++bullet)
            samples.push_back(SampleLabel(BulletSampleLines(bullet)));
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(NewChoices(" Bulleting &Type ", IDC_BULLET_NONE, samples, m_bullets), 0, wxALL, 6);
        top->Add(m_widthRow, 0, wxALL, 6);
        SetSizer(top);
        m_bullets[static_cast<size_t>(std::clamp(request.bullet, 0, 7))]->SetValue(true);
        UpdateEnabling();
        // Bound to the radio itself, since ids repeat between pages: bullet 4 has id 1337 + 4 =
        // 1341, which is IDC_NUMBERING_NONE on the other two.
        for (wxRadioButton* radio : m_bullets)
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEnabling(); });
    }
    void Answer(CDocNumberingRequest& request) override { request.bullet = Chosen(m_bullets); }

private:
    void UpdateEnabling() { m_width->Enable(Chosen(m_bullets) > 0); }
    std::vector<wxRadioButton*> m_bullets;
};

class CDocNumberingPropSheet : public wxDialog
{
public:
    // The request is held by reference and written at OK, so it must outlive the sheet.
    CDocNumberingPropSheet(wxWindow* parent, CDocNumberingRequest& request, bool centimetres)
        : wxDialog(parent, wxID_ANY, "Bullets and Numbering"), m_request(request)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        m_book = new wxNotebook(this, wxID_ANY);
        m_pages[NUMBERING_PAGE] = new CDocNumberingPage(m_book, request, centimetres);
        m_pages[MULTI_LEVEL_PAGE] = new CDocMultiNumberingPage(m_book, request, centimetres);
        m_pages[BULLETING_PAGE] = new CDocBulletingPage(m_book, request, centimetres);
        // The pages must be added in the order of their indexes in m_pages, because OnOK uses the
        // notebook's selection as the index.
        m_book->AddPage(m_pages[NUMBERING_PAGE], "Numbering");
        m_book->AddPage(m_pages[MULTI_LEVEL_PAGE], "Multi-Level Numbering");
        m_book->AddPage(m_pages[BULLETING_PAGE], "Bulleting");
        for (CNumberingPageBase* page : m_pages)
            page->SettleLayout();
        ShowAllTabs(m_book);
        top->Add(m_book, 1, wxEXPAND | wxALL, 6);
        top->Add(NewSheetButtons(this), 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);
        // Selected before the page-change handler is bound, so the help topic is set directly
        // below.
        m_book->SetSelection(static_cast<size_t>(std::clamp(request.page, 0, 2)));
        SetHelpTopic(kHelpTopic);
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [](wxBookCtrlEvent& event) {
            SetHelpTopic(kHelpTopic);
            event.Skip();
        });
        // The button's id is not wxID_OK, so wxDialog does not close the sheet by itself; OnOK has
        // to end it.
        Bind(wxEVT_BUTTON, &CDocNumberingPropSheet::OnOK, this, IDC_SHEET_OK);
    }

private:
    // The page active at OK answers; a width out of range keeps the sheet open.
    void OnOK(wxCommandEvent&)
    {
        // GetSelection gives -1 when no page is selected; the clamp turns that into the first
        // page.
        const int page = std::clamp(m_book->GetSelection(), 0, 2);
        double width = 0;
        if (!m_pages[page]->ReadWidth(width))
            return;
        m_request.page = page;
        m_request.width = width;
        m_pages[page]->Answer(m_request);
        EndModal(wxID_OK);
    }

    CDocNumberingRequest& m_request;
    wxNotebook* m_book = nullptr;
    // The pages are children of the notebook, which destroys them; these pointers own nothing.
    CNumberingPageBase* m_pages[3] = {};
};

} // namespace

void ShowAllTabs(wxNotebook* book)
{
#ifdef __WXGTK__
    // The toolkit is loaded by wx already, so its functions are looked up rather than linked.
    using SetScrollable = void (*)(void*, int);
    using PreferredWidth = void (*)(void*, int*, int*);
    // Looked up once and kept. If either function is not found, the tabs stay as the toolkit shows
    // them.
    static auto setScrollable = reinterpret_cast<SetScrollable>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_scrollable"));
    static auto preferredWidth = reinterpret_cast<PreferredWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    if (!setScrollable || !preferredWidth || !book->m_widget)
        return;
    // Scrolling goes off before measuring, since a scrollable notebook does not count all its tabs
    // in its minimum width.
    setScrollable(book->m_widget, 0);
    int minimum = 0, natural = 0;
    preferredWidth(book->m_widget, &minimum, &natural);
    // The wider of the two sizes wins: with a best width of 420 and a tab row of 510 the minimum
    // becomes 510. The -1 sets no minimum height.
    book->SetMinSize(wxSize(std::max(book->GetBestSize().x, minimum), -1));
#else
    (void)book;
#endif
}

wxSizer* NewSheetButtons(wxDialog* sheet)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(NewOkCancelRow(sheet, {.okId = IDC_SHEET_OK, .cancelId = IDC_SHEET_CANCEL}));
    // Makes Esc and the Cancel button end the dialog as cancelled; without it wxDialog would look
    // for wxID_CANCEL, which this sheet does not use.
    sheet->SetEscapeId(IDC_SHEET_CANCEL);
    return buttons;
}

bool RunDocNumberingSheet(wxWindow* parent, CDocNumberingRequest& request, bool centimetres)
{
    CDocNumberingPropSheet sheet(parent, request, centimetres);
    return sheet.ShowModal() == wxID_OK;
}
