// Tools | Options | Images: scanning on or off, the dialog after each scan, the JPEG quality of
// scanned pictures and the thumbnails of pictures pasted into notes and e-mails.
#include "images/ui/ImagesOptionsPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cstdlib>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "images/ImagesOptions.h"
#include "images/ScanEngine.h"
#include "images/ui/ScanCommands.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kImagesPage = 55;

// Works on a copy of the settings, m_values: the constructor reads and shows it, ReadValues fills
// it from the controls, and OnOK stores it back once both numbers are accepted. The scanning
// switch is the exception, as ReadValues writes it to the settings and loads or unloads the scan
// engine at once.
class CImagePage : public COptionsPage
{
public:
    // These ids also key the tips set in the constructor, so a control and its SetTip call must
    // use the same one.
    enum {
        IDD = 1276, IDC_RESTORE = 1242, IDC_SHOW_AFTER_SCAN = 1243, IDC_COMPRESSION = 1244, IDC_THUMBNAIL_SIZE = 1245,
        IDC_DISABLE_SCANNING = 1247, IDC_USE_THUMBNAIL = 1248, IDC_THUMBNAIL_LABEL = 1624, IDC_COMPRESSION_LABEL = 1625,
        IDC_TIP = CTipBoxHelper::kTipTextId
    };

    explicit CImagePage(wxWindow* parent, CAppSettings& settings)
        : COptionsPage(parent, IDD, "Images"), m_settings(settings), m_tipBox(this, IDC_TIP)
    {
        m_values = CImagesPageValues::Read(settings);
        // The same limits as the number check on OK, so a stored value that passes here can be
        // shown and accepted unchanged.
        ASSERT(m_values.compression >= 10 && m_values.compression <= 100);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_disable = AddBoldCheck(sizer, IDC_DISABLE_SCANNING,
                                 "Disable Scanning and loading of scanner modules on startup", !m_values.scanningEnabled);
        m_showAfterScan = AddBoldCheck(sizer, IDC_SHOW_AFTER_SCAN, "Show image size/quality dialog after each scan",
                                       m_values.showUiAfterScan);
        auto* compressionRow = new wxBoxSizer(wxHORIZONTAL);
        auto* compressionLabel = new wxStaticText(this, IDC_COMPRESSION_LABEL, "Default compression ratio (%)");
        MakeLabelBold(compressionLabel);
        m_compression = new wxTextCtrl(this, IDC_COMPRESSION, wxString(), wxDefaultPosition, wxSize(60, -1));
        compressionRow->Add(compressionLabel, 0, wxALIGN_CENTER_VERTICAL);
        compressionRow->Add(m_compression, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(compressionRow, 0, wxALL, kGap);
        m_useThumbnail = AddBoldCheck(sizer, IDC_USE_THUMBNAIL, "Use Thumbnail when pasting Image into a Note or E-mail",
                                      m_values.useThumbnail);
        auto* thumbnailRow = new wxBoxSizer(wxHORIZONTAL);
        auto* thumbnailLabel = new wxStaticText(this, IDC_THUMBNAIL_LABEL, "Thumbnail dimensions (inches)");
        MakeLabelBold(thumbnailLabel);
        m_thumbnailSize = new wxTextCtrl(this, IDC_THUMBNAIL_SIZE, wxString(), wxDefaultPosition, wxSize(60, -1));
        thumbnailRow->Add(thumbnailLabel, 0, wxALIGN_CENTER_VERTICAL);
        thumbnailRow->Add(m_thumbnailSize, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(thumbnailRow, 0, wxALL, kGap);
        auto* restore = new wxButton(this, IDC_RESTORE, "Restore &default settings");
        sizer->Add(restore, 0, wxALL, kGap);
        auto* tip = new wxStaticText(this, IDC_TIP, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->AddStretchSpacer();
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);

        ShowValues();
        // Must match the checkbox just shown, because the click handler flips this flag instead of
        // reading the control. ShowValues does not touch the enabled state of the next two
        // controls, so it is set here.
        m_scanningWasEnabled = m_values.scanningEnabled;
        m_showAfterScan->Enable(m_scanningWasEnabled);
        m_compression->Enable(m_scanningWasEnabled);

        // With scanning on at opening, the first click ticks the box: both controls are disabled
        // and the flag becomes false. The second click enables them and sets the flag back to
        // true.
        m_disable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // Enabled when scanning was off before the click.
            m_showAfterScan->Enable(!m_scanningWasEnabled);
            m_compression->Enable(!m_scanningWasEnabled);
            m_scanningWasEnabled = !m_scanningWasEnabled;
        });
        m_useThumbnail->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // Takes in the other controls too, without complaint about a half-typed number. A
            // pending change of the scanning box is therefore applied here, before OK.
            ReadValues(false);
            m_thumbnailSize->Enable(m_useThumbnail->GetValue());
        });
        restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Picks up a click on the scanning box that no exchange has read yet, since ShowValues
            // writes the values back over the controls.
            m_values.scanningEnabled = !m_disable->GetValue();
            m_values.RestoreDefaults();
            m_thumbnailSize->Enable(true);
            ShowValues();
        });

        m_tipBox.SetTip(IDC_DISABLE_SCANNING,
                        "Check this option to disable scanning and stop loading the scanner modules on Korvane startup");
        m_tipBox.SetTip(IDC_SHOW_AFTER_SCAN,
                        "Check this option to display the image size/quality selection dialog for each scanned image");
        m_tipBox.SetTip(IDC_COMPRESSION,
                        "Enter the default compression ratio for the images scanned into Korvane (here \"compression\" "
                        "means the quality of the JPEG file where the scanned image will be stored).");
        m_tipBox.SetTip(IDC_RESTORE, "Click to restore Default settings");
        m_tipBox.SetTip(IDC_USE_THUMBNAIL,
                        "Check this option to use the Image Thumbnail when pasting an Image into Note or E-mail.");
        m_tipBox.SetTip(IDC_THUMBNAIL_SIZE, "Set Thumbnail dimensions here.");
        m_tipBox.Attach();
    }

    bool OnValidate() override { return CheckNumbers(); }
    bool OnOK() override
    {
        // CheckNumbers goes first because ReadValues switches the scan engine before it looks at
        // the numbers; a bad number must be refused while nothing has changed.
        if (!CheckNumbers() || !ReadValues(true))
            return false;
        m_values.Store(m_settings);
        return true;
    }

private:
    // SetValue on a checkbox and ChangeValue on a text field send no events, so filling the page
    // does not run the click handlers.
    void ShowValues()
    {
        m_disable->SetValue(!m_values.scanningEnabled);
        m_showAfterScan->SetValue(m_values.showUiAfterScan);
        m_compression->ChangeValue(wxString::Format("%d", m_values.compression));
        m_useThumbnail->SetValue(m_values.useThumbnail);
        // Written with a decimal point in any locale, as ToCDouble reads it back: 1.5 shows as 1.5
        // even where a comma is usual.
        m_thumbnailSize->ChangeValue(wxString::FromCDouble(m_values.thumbnailSize));
        m_thumbnailSize->Enable(m_values.useThumbnail);
    }

    // Whether both numbers can be read, with the message and the field when one cannot; nothing
    // is taken or switched.
    bool CheckNumbers()
    {
        // Parsed for the check and then dropped; ReadValues parses the field again when it takes
        // the value.
        int compression = 0;
        if (!ReadIntegerField(m_compression, 10, 100, compression))
            return false;
        double size = 0;
        // False for an empty field or for text after the number, such as "2 in". The field is
        // checked even while it is disabled.
        if (m_thumbnailSize->GetValue().ToCDouble(&size))
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter a number.", Msg::Ok | Msg::IconExclamation);
        m_thumbnailSize->SetFocus();
        m_thumbnailSize->SelectAll();
        SetRefusedField(m_thumbnailSize);
        return false;
    }

    // The controls into the values; with validate a field that does not hold its number is
    // reported and keeps the page open. The scanning switch takes effect at each exchange.
    bool ReadValues(bool validate)
    {
        m_values.scanningEnabled = !m_disable->GetValue();
        m_settings.scannerEnable = m_values.scanningEnabled;
        // Null when the main window has no engine; then just the setting changes. The IsLoaded
        // tests keep a repeated exchange from creating or unloading twice.
        if (CScanEngine* engine = GetMainScanEngine()) {
            if (m_values.scanningEnabled && !engine->IsLoaded())
                engine->Create();
            else if (!m_values.scanningEnabled && engine->IsLoaded())
                engine->Unload();
        }
        m_values.showUiAfterScan = m_showAfterScan->GetValue();
        m_values.useThumbnail = m_useThumbnail->GetValue();
        // Without validate the compression text is not read, and the value keeps its last number.
        int compression = m_values.compression;
        if (validate) {
            if (!ReadIntegerField(m_compression, 10, 100, compression))
                return false;
            m_values.compression = compression;
        }
        double size = 0;
        // An unreadable size leaves the previous one in place; with validate it is also reported.
        if (m_thumbnailSize->GetValue().ToCDouble(&size)) {
            m_values.thumbnailSize = size;
        } else if (validate) {
            FoundationHost().messages.Get().ShowMessage("Please enter a number.", Msg::Ok | Msg::IconExclamation);
            m_thumbnailSize->SetFocus();
            m_thumbnailSize->SelectAll();
            return false;
        }
        return true;
    }

    CAppSettings& m_settings;
    CImagesPageValues m_values;
    CTipBoxHelper m_tipBox;
    // Whether scanning was on before the next click on the box; that click's handler flips it.
    bool m_scanningWasEnabled = true;
    // Child windows of the page, which wx destroys with it; nothing here deletes them.
    wxCheckBox *m_disable, *m_showAfterScan, *m_useThumbnail;
    wxTextCtrl *m_compression, *m_thumbnailSize;
};

} // namespace

void RegisterImagesOptionsPage()
{
    // Passes a factory, so no window is made at registration. The page keeps a reference to
    // theAppSettings, not a copy.
    RegisterOptionsPage(kImagesPage, [](wxWindow* parent) { return new CImagePage(parent, theAppSettings); });
}
