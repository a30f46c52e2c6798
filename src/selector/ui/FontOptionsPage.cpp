/*
 * Builds the font page of the options and gives the selector its font from the settings. A
 * button's id leads through OnButton to a chooser, which copies the present font and colour, runs
 * the font dialog on the copies and writes them back when it is accepted. Notes and fields are
 * stored twice, in the document defaults and in theAppSettings, and the two must stay equal. After
 * storing, a chooser brings what is open up to date: the active view's child windows, the window
 * captions or the main selector.
 */
#include "selector/ui/FontOptionsPage.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <cstring>

#include "app/AppSettings.h"
#include "app/ui/ItemWindowHost.h"
#include "app/ui/OptionsDlg.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/Messages.h"
#include "foundation/ui/FontDialog.h"
#include "platform/ui/WxColour.h"
#include "selector/SelectorHost.h"
#include "selector/ui/Selector.h"
#include "views/ui/ElemView.h"

namespace {

constexpr int kGap = 8;
constexpr int kPageNumber = 27;

bool ChooseFont(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow* parent)
{
    return SelectorHost().fontChooser.Get().ChooseFont(font, color, flags, parent);
}

// The buffer is one byte longer than the face name and starts zeroed, so a name that fills all
// LF_FACESIZE bytes still ends in a null.
bool IsTrueTypeFace(const LOGFONT& font)
{
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    return IsTrueTypeFamily(face);
}

// A topic's view closes its child items' windows, which open again in the new fonts; other views
// have nothing to redo.
void NotifyActiveViewOfFonts()
{
    // There may be no active item, or one without a view. IsLiveView is asked before the view is
    // used, so a view that is no longer live is left alone.
    CElementData* active = CElementData::CurrentElement;
    if (auto* view = active ? static_cast<CElementView*>(active->GetView()) : nullptr)
        if (CElementView::IsLiveView(view))
            view->CloseChildViews(0);
}

// One row of the button table: the id picks the chooser in OnButton, the label is the button's
// text with its access key, and the subject completes the tooltip's sentence.
struct CFontButton {
    int id;
    const char* label;
    const char* subject;
};
const CFontButton kButtons[] = {
    {FontPageId::Notes, "&Notes, Documents, Grids", "Notes, Documents and Grids"},
    {FontPageId::Fields, "&Fields, Shortcuts", "Fields and Shortcuts"},
    {FontPageId::Captions, "&Window Captions", "Window Captions"},
    {FontPageId::Selector, "&Selector and Folders", "Selector and Folders"},
    {FontPageId::Mapper, "&Mapper", "Mapper"},
};

class CFontPage : public COptionsPage
{
public:
    explicit CFontPage(wxWindow* parent) : COptionsPage(parent, FontPageId::Page, "Font")
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (const CFontButton& entry : kButtons) {
            auto* button = new wxButton(this, entry.id, entry.label, wxDefaultPosition, wxSize(220, -1));
            button->SetToolTip(wxString("Click this button to change the default Font for ") + entry.subject +
                               ". For more information, press Help.");
            // The id is captured by value, so the handler doesn't depend on the loop's variable
            // after the constructor has ended.
            button->Bind(wxEVT_BUTTON, [this, id = entry.id](wxCommandEvent&) { OnButton(id); });
            column->Add(button, 0, wxALL, kGap);
        }
        SetSizerAndFit(column);
    }

private:
    void OnButton(int id)
    {
        switch (id) {
        case FontPageId::Notes: ChooseNotesFont(); break;
        case FontPageId::Fields:
            LogUserAction("Options - Fonts - Fields, Shortcuts");
            ChooseFieldsFont();
            break;
        case FontPageId::Captions: ChooseCaptionsFont(); break;
        case FontPageId::Selector: ChooseSelectorFont(); break;
        case FontPageId::Mapper: ChooseMapperFont(); break;
        }
    }

    // The dialog works on copies: a refused face leaves the font and its colour as they were.
    void ChooseNotesFont()
    {
        CDocDefaultFonts& fonts = DocumentDefaultFonts();
        LOGFONT font = fonts.note;
        COLORREF color = fonts.noteColor;
        if (!ChooseFont(font, color, CF_EFFECTS, this))
            return;
        // The question is asked for a face that isn't TrueType, and an answer other than OK
        // returns before anything is stored.
        if (!IsTrueTypeFace(font) &&
            SafeMessageBox("Non True-Type fonts may not be printed as seen on your screen. Proceed anyway?",
                           Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        // The document defaults and the settings take the same value in one statement; setting
        // just one would leave new documents and the saved choice apart.
        fonts.note = theAppSettings.defaultLogFont = font;
        fonts.noteColor = theAppSettings.defaultFontColor = color;
        NotifyActiveViewOfFonts();
    }

    void ChooseFieldsFont()
    {
        CDocDefaultFonts& fonts = DocumentDefaultFonts();
        LOGFONT font = fonts.form;
        COLORREF color = fonts.formColor;
        if (!ChooseFont(font, color, CF_EFFECTS, this))
            return;
        fonts.form = theAppSettings.formsLogFont = font;
        fonts.formColor = theAppSettings.formsFontColor = color;
        NotifyActiveViewOfFonts();
    }

    // Captions have no copy in the document defaults, so the settings alone are written. They must
    // hold the new values before ApplyWindowCaptionSettings runs, because it takes no arguments.
    void ChooseCaptionsFont()
    {
        LOGFONT font = theAppSettings.windowCaptionsFont;
        COLORREF color = theAppSettings.windowCaptionsColor;
        if (!ChooseFont(font, color, CF_EFFECTS, this))
            return;
        theAppSettings.windowCaptionsFont = font;
        theAppSettings.windowCaptionsColor = color;
        ApplyWindowCaptionSettings();
        NotifyActiveViewOfFonts();
    }

    void ChooseSelectorFont()
    {
        LOGFONT font = theAppSettings.appFont;
        // The selector takes its colours from the colour set, so the dialog runs without
        // CF_EFFECTS and the colour it wants as an argument is dropped.
        COLORREF unused = 0;
        if (!ChooseFont(font, unused, 0, this))
            return;
        theAppSettings.appFont = font;
        // The setting is stored even when no main selector exists; one created later picks it up
        // through SelectorFontFromSettings.
        if (CSelectorBox* box = GetMainSelectorBox()) {
            // Every line is measured again in the new font when it is drawn next.
            box->Selector().SetListFont(FontFromLogFont(font, GetScreenPixelsPerInch()));
            box->RequestRebuild();
            box->Selector().Refresh();
        }
    }

    void ChooseMapperFont()
    {
        LOGFONT font = theAppSettings.mapperFont;
        COLORREF color = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        if (ChooseFont(font, color, CF_EFFECTS, this))
            theAppSettings.mapperFont = font;
    }
};

} // namespace


// The built-in default, Arial at 9 points, counts as "nothing chosen" and yields the desktop's
// font. Other settings are scaled to the screen's resolution.
wxFont SelectorFontFromSettings()
{
    const LOGFONT& font = theAppSettings.appFont;
    if (IsBuiltInFont(font, "Arial", 9))
        return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return FontFromLogFont(font, GetScreenPixelsPerInch());
}

// Registers a factory rather than a page: it makes a new page at each call, as a child of the
// window it is given.
void RegisterFontOptionsPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CFontPage(parent); });
}
