/*
 * Builds the title as a static text and reworks its own font; a zero step keeps the size, a
 * negative one shrinks it.
 */
#include "grid/ui/WizardPageTitle.h"

#include <wx/stattext.h>

#include "platform/ui/WxText.h"

wxStaticText* NewWizardPageTitle(wxWindow* parent, const char* text, int sizeStep)
{
    auto* title = new wxStaticText(parent, wxID_ANY, CodePageToWx(text));
    wxFont font = title->GetFont().Bold();
    if (sizeStep)
        font.SetPointSize(font.GetPointSize() + sizeStep);
    title->SetFont(font);
    return title;
}
