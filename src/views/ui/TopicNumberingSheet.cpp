/*
 * Runs two modal dialogs: the sheet that chooses a topic's numbering or bullets, and the question
 * asked before a numbering type changes. The sheet's two pages both start from the same
 * CNumberingRequest, and on OK only the page in front writes its answer back. One number, type,
 * carries both kinds: 0 is none, 1 to 7 are the numberings and 17 to 23 the bullets, that is the
 * choice plus 16.
 */
#include "views/ui/TopicNumberingSheet.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "document/DocBullets.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"
#include "topics/TopicsHost.h"
#include "views/ui/NumberingSheet.h"
#include "views/ui/WxMeasureContext.h"

namespace {

constexpr int kHelpTopic = 36;

// The position is the numbering type, so type 3 is "I. II. III."; the order must not change.
const char* const kNumberingChoices[] = {"None", "1. 2. 3.", "1) 2) 3)", "I. II. III.",
                                         "A. B. C.", "a) b) c)", "(a) (b) and so on", "i. ii. iii."};

// Three lines of the bullet's glyph followed by two blanks.
wxString BulletChoice(int bullet)
{
    // Bullet 1 is style 17. The glyph is one byte whose look depends on its font, so TextForFace
    // gets both, with an explicit length as there is no closing zero.
    const BulletGlyph glyph = BulletOfStyle(bullet + 16);
    const char byte = static_cast<char>(glyph.character);
    const wxString line = TextForFace(&byte, 1, glyph.font) + "  ";
    return line + "\n" + line + "\n" + line;
}

class CTopicNumberingPage : public wxPanel
{
public:
    CTopicNumberingPage(wxWindow* parent, int id, bool bullets, const CNumberingRequest& request)
        : wxPanel(parent, id), m_bullets(bullets)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 8, 16);
        // The eight buttons take consecutive ids from this one on.
        const int firstId = bullets ? IDC_BULLET_NONE : IDC_NUMBERING_NONE;
        for (int i = 0; i < 8; ++i) {
            const wxString label = i == 0 ? wxString("None") : bullets ? BulletChoice(i) : wxString(kNumberingChoices[i]);
            // wxRB_GROUP on the first button opens the group and the next seven join it, so one
            // choice per page is selected.
            auto* radio =
                new wxRadioButton(this, firstId + i, label, wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            grid->Add(radio, 0, wxALIGN_CENTER_VERTICAL);
            m_choices.push_back(radio);
        }
        top->Add(grid, 0, wxALL, 8);
        // Type 19 selects bullet 3 here and "None" on the numbering page; type 3 does the
        // opposite. The clamp below keeps a type outside the known ranges from indexing past the
        // buttons.
        const int chosen = bullets ? (request.type > 16 ? request.type - 16 : 0) : (request.type < 16 ? request.type : 0);
        m_choices[static_cast<size_t>(std::clamp(chosen, 0, 7))]->SetValue(true);
        if (!bullets) {
            m_outline = new wxCheckBox(this, IDC_OUTLINE_NUMBERING,
                                       "&Outline numbering (include a number of this topic if exists)");
            m_outline->SetValue(request.outline);
            top->Add(m_outline, 0, wxALL, 6);
        }
        // Starts unticked; the request's own value is not shown.
        m_apply = new wxCheckBox(this, IDC_APPLY_TO_SUBTOPICS, "&Apply to all subtopics as well");
        top->Add(m_apply, 0, wxALL, 6);
        SetSizer(top);
    }
    // Turns the selected button back into a type: choice 3 is 3 on the numbering page and 19 on
    // the bullet page, and "None" is 0 on both.
    void Answer(CNumberingRequest& request) const
    {
        int chosen = 0;
        for (size_t i = 0; i < m_choices.size(); ++i)
            if (m_choices[i]->GetValue())
                chosen = static_cast<int>(i);
        request.type = m_bullets ? (chosen > 0 ? chosen + 16 : 0) : chosen;
        // The order of the tests matters: m_outline is null on the bullet page. "None" never
        // carries outline numbering.
        request.outline = !m_bullets && chosen > 0 && m_outline->GetValue();
        request.applyToSubtopics = m_apply->GetValue();
    }

private:
    bool m_bullets;
    std::vector<wxRadioButton*> m_choices;
    wxCheckBox* m_outline = nullptr;
    wxCheckBox* m_apply = nullptr;
};

// Keeps a reference to the caller's request, which must outlive the dialog. It is written only in
// the OK handler, so cancelling leaves it as it was.
class CNumberingPropSheet : public wxDialog
{
public:
    CNumberingPropSheet(wxWindow* parent, CNumberingRequest& request)
        : wxDialog(parent, wxID_ANY, "Bullets and Numbering"), m_request(request)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        m_book = new wxNotebook(this, wxID_ANY);
        m_pages[0] = new CTopicNumberingPage(m_book, 1319, false, request);
        m_pages[1] = new CTopicNumberingPage(m_book, 1318, true, request);
        m_book->AddPage(m_pages[0], "Numbering");
        m_book->AddPage(m_pages[1], "Bulleting");
        ShowAllTabs(m_book);
        top->Add(m_book, 1, wxEXPAND | wxALL, 6);
        top->Add(NewSheetButtons(this), 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);
        // Opens on the page that holds the current type; with no numbering at all that is the
        // first one.
        m_book->SetSelection(request.type > 16 ? 1 : 0);
        SetHelpTopic(kHelpTopic);
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [](wxBookCtrlEvent& event) {
            SetHelpTopic(kHelpTopic);
            // Skip lets the notebook do its own handling of the page change.
            event.Skip();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The clamp turns a missing selection (-1) into the first page.
            m_pages[std::clamp(m_book->GetSelection(), 0, 1)]->Answer(m_request);
            EndModal(wxID_OK);
        }, IDC_SHEET_OK);
    }

private:
    CNumberingRequest& m_request;
    wxNotebook* m_book = nullptr;
    CTopicNumberingPage* m_pages[2] = {};
};

// "Confirm changing numbering type": each button ends the dialog with its own id.
class CConfirmChangeNumberingTypeDlg : public wxDialog
{
public:
    CConfirmChangeNumberingTypeDlg(wxWindow* parent, const std::string& text)
        : wxDialog(parent, 1320, "Confirm changing numbering type")
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* message = new wxBoxSizer(wxHORIZONTAL);
        message->Add(new wxStaticBitmap(this, 1036, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                     wxALL, 8);
        message->Add(new wxStaticText(this, 410, CodePageToWx(text)), 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);
        top->Add(message, 1, wxEXPAND);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        const struct { int id; const char* label; } kButtons[] = {
            {NumberingAnswer::Yes, "&Yes"}, {NumberingAnswer::YesToAll, "Yes to &All"}, {NumberingAnswer::No, "&No"},
            {NumberingAnswer::NoToAll, "No &to All"}, {NumberingAnswer::Cancel, "&Cancel"}};
        for (const auto& b : kButtons) {
            auto* button = new wxButton(this, b.id, b.label);
            // The id is captured by value, as b is gone when the button is clicked. It becomes the
            // result of ShowModal.
            button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { EndModal(id); });
            buttons->Add(button, 0, wxALL, 4);
        }
        // The program has no help pages yet.
        auto* help = new wxButton(this, wxID_HELP, "&Help");
        help->Disable();
        buttons->Add(help, 0, wxALL, 4);
        top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
        SetSizerAndFit(top);
        // Escape and the window's close button count as Cancel, so the caller gets one of the five
        // answers then too.
        SetEscapeId(NumberingAnswer::Cancel);
    }
};

} // namespace

// True means OK and a filled request; on false the request is unchanged.
bool RunTopicNumberingSheet(wxWindow* parent, CNumberingRequest& request)
{
    CNumberingPropSheet sheet(parent, request);
    return sheet.ShowModal() == wxID_OK;
}

// Returns the NumberingAnswer value of the button that ended the dialog.
int AskNumberingTypeChange(wxWindow* parent, const std::string& text)
{
    CConfirmChangeNumberingTypeDlg dialog(parent, text);
    return dialog.ShowModal();
}
