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
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 3;

// Whether the item's kind has a model in the table of default templates.
bool TakesPartInTemplates(const CElementData* item)
{
    // A null item or an unknown kind gives false. The index is tested against both ends, so
    // DEFTPL_COUNT - 1 is the last one accepted.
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
        // Needs m_button to exist already; it replaces the label given above with the one that
        // fits the active item.
        UpdateButton();
    }

    // The active item may differ from the one seen when the page was built, so the label and the
    // enabled state are worked out again.
    void OnSetActive() override
    {
        SetHelpTopic(59);
        UpdateButton();
    }

private:
    // A field of an e-mail stands for its message.
    static CElementData* Item()
    {
        // Looks one level up only: a "To" field directly inside an e-mail gives the e-mail, while
        // an item with any other parent, or none, stands for itself. The result is null when
        // nothing is active.
        CElementData* item = CElementData::CurrentElement;
        CElementData* parent = item ? item->GetParentElement() : nullptr;
        return parent && parent->GetTypeCode() == ET_EMAIL ? parent : item;
    }
    // An e-mail model without a "From" field: the user may have one added after "To". False when
    // the user cancelled.
    static bool OfferFromField(CElementData& email)
    {
        // An item that is no collection, or that already has the field, needs no question, and the
        // caller goes on.
        CCollectionData* topic = email.AsCollection();
        if (!topic || topic->FindChildByCaption("From", 2, 1, true))
            return true;
        const int answer = FoundationHost().messages.Get().AskWithButtons(
            "This e-mail does not contain a \"From\" field.\n\nWithout a \"From\" field, you would not be able "
            "to reply to\nincoming e-mail.\n\nWould you like to add a \"From\" field?",
            {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo}, {"&Cancel", Msg::IdCancel}, {"&Help", 0, false, 211}},
            CMessageOptions{});
        if (answer == Msg::IdCancel)
            return false;
        // "No" still lets the item become the model, just without the field; only "Cancel" stops
        // the caller.
        if (answer != Msg::IdYes)
            return true;
        CElementData* from = CreateElementOfType(ET_TEXT_FIELD);
        if (!from)
            return true;
        from->SetCaption("From");
        // Remembers the first field captioned "To"; -1 means none was found. With "To" at index 1
        // the new field is inserted at 2, and without a "To" it goes to the end.
        int to = -1;
        for (int i = 0; i < topic->GetChildCount(2); ++i)
            if (CElementData* child = topic->GetChild(i, 2); child && child->AsField() && child->GetCaption() == "To") {
                to = i;
                break;
            }
        const int placed = to >= 0 ? topic->InsertChildWithClones(to + 1, from) : topic->AppendChildWithClones(from);
        // A negative result means the field found no place, so it still belongs to this function
        // and is deleted here. The model is made all the same.
        if (placed < 0)
            delete from;
        return true;
    }

    void UpdateButton()
    {
        // With no item, or one whose kind takes no part, the button reads "Set" and is disabled.
        CElementData* item = Item();
        const bool takesPart = TakesPartInTemplates(item);
        m_button->SetLabel(takesPart && item->HasDefaultTemplate() ? "&Remove Default Template" : "&Set Default Template");
        m_button->Enable(takesPart);
    }
    // Setting asks first; removing does not.
    void OnButton()
    {
        // Asks for the item again instead of relying on the button's state, which dates from the
        // last UpdateButton.
        CElementData* item = Item();
        if (!TakesPartInTemplates(item))
            return;
        if (item->HasDefaultTemplate()) {
            item->SetDefaultTemplateFlag(false);
            ElementsHost().selector.Get().RefreshSelectorLine(item);
        } else {
            // Comes before MakeDefaultTemplate so that "Cancel" leaves the present model as it is,
            // and so that an added "From" field is already in the e-mail when it becomes the
            // model.
            if (item->GetTypeCode() == ET_EMAIL && !OfferFromField(*item))
                return;
            item->MakeDefaultTemplate();
        }
        // The flag has just been changed, so the same button now offers the opposite action.
        UpdateButton();
    }

    wxButton* m_button;
};

} // namespace

void RegisterDefaultTemplatePage()
{
    // Registers a function that makes the page, not a page, since the page needs its parent
    // window; as a child window it is then destroyed with that parent.
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CDefaultTemplatePage(parent); });
}
