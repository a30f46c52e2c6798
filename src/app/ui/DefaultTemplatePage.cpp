// The "Default Template" page of the Options dialog (page 3). Its button acts at once; OK and
// Cancel of the dialog do nothing for it.
#include "app/ui/DefaultTemplatePage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/HelpTopic.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 3;

// Whether the item's kind has a model in the table of default templates.
bool TakesPartInTemplates(const CElementData* item)
{
    const ElementKindInfo* kind = item ? FindElementKind(item->GetRuntimeClass()->m_lpszClassName) : nullptr;
    return kind && kind->takesPartInTemplates && item->GetDefaultTemplateIndex() >= 0 &&
           item->GetDefaultTemplateIndex() < DEFTPL_COUNT;
}

class CDefaultTemplatePage : public COptionsPage
{
public:
    enum { IDD = 1029, IDC_BUTTON = 1033 };

    explicit CDefaultTemplatePage(wxWindow* parent) : COptionsPage(parent, IDD, "Default Template")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "New items are made as copies of the model of their kind: its frame,\n"
                                    "background colour, default text and stamp markers.\n\n"
                                    "To make an item the model, select it, open this page and press the\n"
                                    "button. Keep the model in a data file that stays open."),
                   0, wxALL, kGap);
        m_button = new wxButton(this, IDC_BUTTON, "&Remove Default Template");
        sizer->Add(m_button, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButton(); });
        UpdateButton();
    }

    void OnSetActive() override
    {
        SetHelpTopic(59);
        UpdateButton();
    }

private:
    static CElementData* Item() { return CElementData::CurrentElement; }

    void UpdateButton()
    {
        CElementData* item = Item();
        const bool takesPart = TakesPartInTemplates(item);
        m_button->SetLabel(takesPart && item->HasDefaultTemplate() ? "&Remove Default Template" : "&Set Default Template");
        m_button->Enable(takesPart);
    }
    // Setting asks first; removing does not.
    void OnButton()
    {
        CElementData* item = Item();
        if (!TakesPartInTemplates(item))
            return;
        if (item->HasDefaultTemplate()) {
            item->SetDefaultTemplateFlag(false);
            ElementsHost().selector.Get().RefreshSelectorLine(item);
        } else {
            item->MakeDefaultTemplate();
        }
        UpdateButton();
    }

    wxButton* m_button;
};

} // namespace

void RegisterDefaultTemplatePage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CDefaultTemplatePage(parent); });
}
