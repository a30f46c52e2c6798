/*
 * Supplies the desktop's printers through GTK and delivers recorded pages to them. Printers are
 * enumerated into plain records, from which device modes and metrics are made. A job draws on a
 * CPageRecorder, which is given a function that either writes a PDF or replays the pages in a GTK
 * print operation. PrintDataOf and TakePrintData translate between an environment's device mode
 * and wxPrintData, while CAbortDlg blocks the main window during a job. InstallGtkPrinting puts
 * the printer system and the cancel dialog in place.
 */
#include "printing/ui/GtkPrinters.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/weakref.h>

#include "foundation/AppUtil.h"
#include "foundation/FileChooserRules.h"
#include "foundation/ui/FileDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/ui/WxText.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintHost.h"
#include "printing/PrintJob.h"
#include "printing/ui/PageRecorder.h"

namespace {

// Searched in both directions by WxPaperOf and DmPaperOf, so a number and a wx paper should each
// appear once. Numbers without an entry, such as 48, are handled as papers with their own width
// and length.
const std::pair<int, wxPaperSize> kPapers[] = {
    {1, wxPAPER_LETTER},       {2, wxPAPER_LETTERSMALL},    {3, wxPAPER_TABLOID},
    {4, wxPAPER_LEDGER},       {5, wxPAPER_LEGAL},          {6, wxPAPER_STATEMENT},
    {7, wxPAPER_EXECUTIVE},    {8, wxPAPER_A3},             {9, wxPAPER_A4},
    {10, wxPAPER_A4SMALL},     {11, wxPAPER_A5},            {12, wxPAPER_B4},
    {13, wxPAPER_B5},          {14, wxPAPER_FOLIO},         {15, wxPAPER_QUARTO},
    {16, wxPAPER_10X14},       {17, wxPAPER_11X17},         {18, wxPAPER_NOTE},
    {19, wxPAPER_ENV_9},       {20, wxPAPER_ENV_10},        {21, wxPAPER_ENV_11},
    {22, wxPAPER_ENV_12},      {23, wxPAPER_ENV_14},        {24, wxPAPER_CSHEET},
    {25, wxPAPER_DSHEET},      {26, wxPAPER_ESHEET},        {27, wxPAPER_ENV_DL},
    {28, wxPAPER_ENV_C5},      {29, wxPAPER_ENV_C3},        {30, wxPAPER_ENV_C4},
    {31, wxPAPER_ENV_C6},      {32, wxPAPER_ENV_C65},       {33, wxPAPER_ENV_B4},
    {34, wxPAPER_ENV_B5},      {35, wxPAPER_ENV_B6},        {36, wxPAPER_ENV_ITALY},
    {37, wxPAPER_ENV_MONARCH}, {38, wxPAPER_ENV_PERSONAL},  {39, wxPAPER_FANFOLD_US},
    {40, wxPAPER_FANFOLD_STD_GERMAN}, {41, wxPAPER_FANFOLD_LGL_GERMAN}, {42, wxPAPER_ISO_B4},
    {43, wxPAPER_JAPANESE_POSTCARD}, {44, wxPAPER_9X11},    {45, wxPAPER_10X11},
    {46, wxPAPER_15X11},       {47, wxPAPER_ENV_INVITE},    {66, wxPAPER_A2},
    {70, wxPAPER_A6},
};

// Windows' quality codes (draft -1 ... high -4) and wx's (high -1 ... draft -4) mirror each other.
int WxQualityOf(int quality) { return quality < 0 && quality >= -4 ? -5 - quality : quality; }
// The mapping is its own inverse: -1 becomes -4 and -4 becomes -1. Zero and positive values, which
// are dots per inch, pass through unchanged.
int DmQualityOf(int quality) { return quality < 0 && quality >= -4 ? -5 - quality : quality; }

constexpr std::uint32_t DM_YRESOLUTION = 0x2000;
// Both the resolution written into a printer's default mode and the fallback for a mode whose
// quality names none.
constexpr int kDefaultDpi = 600;

// User-interface thread only.
std::string g_printToFile;

// A copy of what is needed from a GtkPrinter, so no GTK object has to be kept after the
// enumeration.
struct CGtkPrinter
{
    std::string name;
    bool isDefault = false;
    bool isVirtual = false;
    CHardMargins margins;
    // Zero when the size matches no table entry; paperWidth and paperLength then carry it.
    int paper = DMPAPER_LETTER;
    int paperWidth = 0, paperLength = 0; // tenths of a millimetre when not in the table
};

// Called by gtk_enumerate_printers for each printer; data is the vector to fill.
gboolean CollectPrinter(GtkPrinter* printer, gpointer data)
{
    auto* list = static_cast<std::vector<CGtkPrinter>*>(data);
    CGtkPrinter p;
    p.name = gtk_printer_get_name(printer);
    p.isDefault = gtk_printer_is_default(printer);
    p.isVirtual = gtk_printer_is_virtual(printer);
    double top = 0, bottom = 0, left = 0, right = 0;
    // Margins stay zero for virtual printers and for those whose details are not loaded, which
    // makes the whole sheet printable. GTK gives points: 18 points become 63.5 and round to 64
    // tenths of a millimetre.
    if (!p.isVirtual && gtk_printer_has_details(printer) &&
        gtk_printer_get_hard_margins(printer, &top, &bottom, &left, &right)) {
        // Points to tenths of a millimetre.
        auto tenths = [](double points) { return static_cast<int>(points * 254.0 / 72.0 + 0.5); };
        p.margins = CHardMargins{tenths(left), tenths(top), tenths(right), tenths(bottom)};
    }
    GtkPageSetup* setup = gtk_printer_get_default_page_size(printer);
    // With a page setup the size belongs to the setup; without one, GTK's default paper is made
    // here and is ours. That is why the setup may be released only after the size has been read,
    // and why just one of the two is freed below.
    GtkPaperSize* size = setup ? gtk_page_setup_get_paper_size(setup) : gtk_paper_size_new(nullptr);
    // Adding 0.5 rounds instead of cutting off: 215.9 mm must give 2159 even if the product comes
    // out slightly below it, or the table lookup could miss.
    const int width = static_cast<int>(gtk_paper_size_get_width(size, GTK_UNIT_MM) * 10 + 0.5);
    const int height = static_cast<int>(gtk_paper_size_get_height(size, GTK_UNIT_MM) * 10 + 0.5);
    if (const CPaperSize* known = FindPaperBySize(width, height)) {
        p.paper = known->number;
    } else {
        p.paper = 0;
        p.paperWidth = width;
        p.paperLength = height;
    }
    if (setup)
        g_object_unref(setup);
    else
        gtk_paper_size_free(size);
    list->push_back(std::move(p));
    // FALSE tells GTK to go on to the next printer.
    return FALSE;
}

// The job's file, asked with the save dialog; the job's name proposed in the folder chosen last
// (at first the documents folder, else the home folder). An existing file is replaced only once
// the user said so.
bool ChoosePrintFile(const std::string& documentName, std::string& path)
{
    constexpr int kFolderKind = 6;
    std::string folder = GetFileChooserStart(kFolderKind, std::string()).folder;
    if (folder.empty()) {
        // GLib answers null when no documents folder is configured, and the configured one may not
        // exist; either way the home folder is used. The error code keeps is_directory from
        // throwing.
        const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        std::error_code ec;
        folder = documents && std::filesystem::is_directory(documents, ec) ? documents : g_get_home_dir();
    }
    // A job's title is free text and may hold characters that a file name cannot, such as a slash.
    std::string name = SanitiseFileName(documentName.empty() ? std::string("Korvane") : documentName);
    CFileChooser chooser("Print to File", true, wxFD_OVERWRITE_PROMPT, kFolderKind);
    chooser.SetFilter("PDF (*.pdf)|*.pdf|");
    chooser.m_path = folder + "/" + name + ".pdf";
    chooser.m_defaultExtension = "pdf";
    // A cancelled dialog leaves path as the caller passed it.
    if (chooser.DoModal() <= 0 || chooser.m_path.empty())
        return false;
    path = chooser.m_path;
    return true;
}

// The PDF beside the target first, then in its place: a failed write leaves an old file as it was.
bool WritePdfWhole(const CPageRecorder& pages, const std::string& path, int copies)
{
    CSafeFile file(path);
    if (!file.Create())
        return false;
    try {
        file.File().Close(); // cairo writes the file by its path
    } catch (const CFileException&) {
        // A failed close becomes an ordinary false, so the caller can turn it into SP_ERROR like
        // any other write failure.
        return false;
    }
    if (!pages.WritePdf(file.GetTempPath(), copies))
        return false;
    return file.Commit();
}

// Answers from a printer list loaded at the first question and kept until Refresh. Pointers from
// Find and references from Printers lead into that list, so use them at once and do not keep them:
// the next reload clears it.
class CGtkPrinterSystem : public IPrinterSystem
{
public:
    bool GetDefaultPrinter(std::string& driver, std::string& device, std::string& port, DEVMODE& mode) override
    {
        const std::vector<CGtkPrinter>& printers = Printers();
        const CGtkPrinter* chosen = nullptr;
        // The three loops are in order of preference. The later ones test chosen on every round,
        // so they take the first match and never override an earlier choice.
        for (const CGtkPrinter& p : printers)
            if (p.isDefault)
                chosen = &p;
        // Without a default: the first real printer, else printing to a file.
        for (const CGtkPrinter& p : printers)
            if (!chosen && !p.isVirtual)
                chosen = &p;
        for (const CGtkPrinter& p : printers)
            if (!chosen && p.name == kPrintToFileName)
                chosen = &p;
        if (!chosen)
            return false;
        driver = kGtkPrinterDriver;
        device = chosen->name;
        port = PortOf(*chosen);
        mode = ModeOf(*chosen);
        return true;
    }
    bool LoadDevMode(const std::string& device, DEVMODE& mode) override
    {
        const CGtkPrinter* printer = Find(device);
        if (!printer)
            return false;
        mode = ModeOf(*printer);
        return true;
    }
    int MaxCopies(const std::string& device) override { return Find(device) ? 999 : 0; }
    std::unique_ptr<IPrinterDevice> CreateDevice(const CPrintEnvironment& environment) override
    {
        const CGtkPrinter* printer = Find(environment.deviceName);
        if (!printer || !environment.devMode)
            return nullptr;
        const CPrinterMetrics metrics = ComputePrinterMetrics(*environment.devMode, kDefaultDpi, printer->margins);
        if (printer->name == kPrintToFileName) {
            const int copies = (environment.devMode->dmFields & DM_COPIES) ? environment.devMode->dmCopies : 1;
            // The copies are captured by value, because the function runs after this call has
            // returned and must not depend on the environment still being there. A path set
            // beforehand skips the save dialog. A negative answer is a spooler result.
            return std::make_unique<CPageRecorder>(metrics, [copies](const CPageRecorder& pages) {
                std::string path = GetPrintToFilePath();
                if (path.empty() && !ChoosePrintFile(pages.GetDocumentName(), path))
                    return int(SP_APPABORT); // cancelled: nothing written, nothing to report
                TraceOut("Print to file: %s\n", path.c_str());
                return WritePdfWhole(pages, path, copies) ? 1 : int(SP_ERROR);
            });
        }
        // Also captured by value, so later changes to the environment do not affect a job already
        // begun.
        wxPrintData data = PrintDataOf(environment);
        return std::make_unique<CPageRecorder>(
            metrics, [data](const CPageRecorder& pages) { return PrintPagesThroughGtk(pages, data); });
    }

    // Only marks the list as stale; the printers are enumerated again at the next question.
    void Refresh() override { m_loaded = false; }

private:
    const std::vector<CGtkPrinter>& Printers()
    {
        if (!m_loaded) {
            m_printers.clear();
            // The last argument makes GTK wait until all printers have been reported, so the list
            // is complete when the call returns. This can block for a while.
            gtk_enumerate_printers(CollectPrinter, &m_printers, nullptr, TRUE);
            m_loaded = true;
        }
        return m_printers;
    }
    // Matches the full name exactly, case included; null when the printer is not in the list.
    const CGtkPrinter* Find(const std::string& name)
    {
        for (const CGtkPrinter& p : Printers())
            if (p.name == name)
                return &p;
        return nullptr;
    }
    static std::string PortOf(const CGtkPrinter& printer) { return printer.isVirtual ? kPrintToFilePort : "CUPS:"; }
    static DEVMODE ModeOf(const CGtkPrinter& printer)
    {
        DEVMODE mode{};
        // The mode starts zeroed and one byte less than the field is copied, so the name stays
        // terminated. Longer names are cut here, which is why printers are looked up by the
        // environment's deviceName and not by this field.
        std::strncpy(mode.dmDeviceName, printer.name.c_str(), CCHDEVICENAME - 1);
        mode.dmSize = sizeof(DEVMODE);
        mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX |
                        DM_YRESOLUTION;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        // A paper of 0 makes ComputePrinterMetrics go on to the width and length set next.
        mode.dmPaperSize = static_cast<SHORT>(printer.paper);
        mode.dmPaperWidth = static_cast<SHORT>(printer.paperWidth);
        mode.dmPaperLength = static_cast<SHORT>(printer.paperLength);
        mode.dmScale = 100;
        mode.dmCopies = 1;
        mode.dmPrintQuality = kDefaultDpi;
        mode.dmYResolution = kDefaultDpi;
        mode.dmColor = 2;
        mode.dmDuplex = 1;
        return mode;
    }

    bool m_loaded = false;
    std::vector<CGtkPrinter> m_printers;
};

CGtkPrinterSystem& GtkPrinters()
{
    static CGtkPrinterSystem system;
    return system;
}

// The modeless "printing..." dialog of a real job: it disables the main window, and Cancel
// asks the job to stop. At its end the control that had the keys before gets them back: a
// disabled window loses its focused control, and one activated while disabled keeps none.
class CAbortDlg : public ICancelDialog
{
public:
    // The focus is noted before the dialog exists, since showing it moves the focus. The owner may
    // be null; then nothing is disabled and no focus is restored.
    explicit CAbortDlg(wxWindow* owner) : m_owner(owner), m_focus(wxWindow::FindFocus())
    {
        m_dialog = new wxDialog(owner, wxID_ANY, "Korvane", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(m_dialog, wxID_ANY, "printing..."), 0, wxALL, 10);
        sizer->Add(new wxStaticText(m_dialog, wxID_ANY, ""), 0, wxLEFT | wxRIGHT, 10);
        auto* cancel = new wxButton(m_dialog, wxID_CANCEL, "Cancel");
        sizer->Add(cancel, 0, wxALL | wxALIGN_CENTER, 10);
        m_dialog->SetSizerAndFit(sizer);
        cancel->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { PrintCancelled = true; });
        // Closing only sets the flag, as Cancel does. The event is not passed on, so the dialog
        // stays up until this object is destroyed.
        m_dialog->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { PrintCancelled = true; });
        if (m_owner)
            m_owner->Disable();
        m_dialog->CentreOnParent();
        m_dialog->Show();
    }
    ~CAbortDlg() override
    {
        // The owner is enabled before the dialog goes, so that it can become active and take the
        // focus again.
        if (m_owner)
            m_owner->Enable();
        m_dialog->Destroy();
        // The weak reference is null if the control was destroyed during the job. A control in
        // another top-level window, hidden or disabled is left alone too.
        if (m_owner && m_focus && wxGetTopLevelParent(m_focus.get()) == m_owner && m_focus->IsShownOnScreen() &&
            m_focus->IsEnabled()) {
            // An entry selects all its text when it takes the focus: its caret and selection stay.
            auto* entry = dynamic_cast<wxTextEntry*>(m_focus.get());
            long from = 0, to = 0;
            if (entry)
                entry->GetSelection(&from, &to);
            const long caret = entry ? entry->GetInsertionPoint() : 0;
            m_focus->SetFocus();
            if (entry && from != to)
                entry->SetSelection(from, to);
            else if (entry)
                entry->SetInsertionPoint(caret);
        }
    }

private:
    wxWindow* m_owner;
    wxWeakRef<wxWindow> m_focus;
    wxDialog* m_dialog;
};

} // namespace

// Answers wxPAPER_NONE for a number outside the table; PrintDataOf then uses the mode's own width
// and length.
wxPaperSize WxPaperOf(int dmPaper)
{
    for (const auto& [number, paper] : kPapers)
        if (number == dmPaper)
            return paper;
    return wxPAPER_NONE;
}

// Answers 0 for a paper outside the table, which TakePrintData takes as the sign to store the size
// itself.
int DmPaperOf(wxPaperSize paper)
{
    for (const auto& [number, wx] : kPapers)
        if (wx == paper)
            return number;
    return 0;
}

wxPrintData PrintDataOf(const CPrintEnvironment& environment)
{
    wxPrintData data;
    data.SetPrinterName(CodePageToWx(environment.deviceName));
    // Without settings only the printer name is passed on; the rest keeps wx's defaults.
    if (!environment.devMode)
        return data;
    const DEVMODE& mode = *environment.devMode;
    data.SetOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
    const wxPaperSize paper = WxPaperOf(mode.dmPaperSize);
    if (paper != wxPAPER_NONE) {
        data.SetPaperId(paper);
    } else if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0) {
        data.SetPaperId(wxPAPER_NONE);
        // wx takes whole millimetres, so a width of 2105 tenths is passed as 210.
        data.SetPaperSize(wxSize(mode.dmPaperWidth / 10, mode.dmPaperLength / 10));
    }
    data.SetNoCopies((mode.dmFields & DM_COPIES) && mode.dmCopies > 1 ? mode.dmCopies : 1);
    data.SetDuplex(mode.dmDuplex == 2 ? wxDUPLEX_VERTICAL : mode.dmDuplex == 3 ? wxDUPLEX_HORIZONTAL : wxDUPLEX_SIMPLEX);
    data.SetColour(mode.dmColor != 1);
    if (mode.dmPrintQuality != 0)
        data.SetQuality(WxQualityOf(mode.dmPrintQuality));
    return data;
}

// Takes over the choices made in wx. An empty printer name or a quality of 0 leaves the
// environment's value as it was, and driver and port are filled in only when they are empty.
void TakePrintData(CPrintEnvironment& environment, const wxPrintData& data)
{
    const std::string name = WxToCodePage(data.GetPrinterName());
    if (!name.empty())
        environment.deviceName = name;
    if (!environment.devMode)
        environment.devMode = DEVMODE{};
    DEVMODE& mode = *environment.devMode;
    // The field is cleared first, so no end of a longer old name remains and the last byte stays
    // zero.
    std::memset(mode.dmDeviceName, 0, sizeof mode.dmDeviceName);
    std::strncpy(mode.dmDeviceName, environment.deviceName.c_str(), CCHDEVICENAME - 1);
    mode.dmOrientation = data.GetOrientation() == wxLANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const int paper = DmPaperOf(data.GetPaperId());
    mode.dmPaperSize = static_cast<SHORT>(paper);
    if (paper == 0) {
        const wxSize size = data.GetPaperSize(); // millimetres
        mode.dmPaperWidth = static_cast<SHORT>(size.x * 10);
        mode.dmPaperLength = static_cast<SHORT>(size.y * 10);
    }
    mode.dmCopies = static_cast<SHORT>(std::max(1, data.GetNoCopies()));
    mode.dmDuplex = data.GetDuplex() == wxDUPLEX_VERTICAL ? 2 : data.GetDuplex() == wxDUPLEX_HORIZONTAL ? 3 : 1;
    mode.dmColor = data.GetColour() ? 2 : 1;
    if (data.GetQuality() != 0)
        mode.dmPrintQuality = static_cast<SHORT>(DmQualityOf(data.GetQuality()));
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_DUPLEX | DM_COLOR;
    if (environment.driverName.empty())
        environment.driverName = kGtkPrinterDriver;
    if (environment.portName.empty())
        environment.portName = environment.deviceName == kPrintToFileName ? kPrintToFilePort : "CUPS:";
}

namespace {

// What the draw-page signal gets as its data; the pages are borrowed from the caller.
struct CGtkJob
{
    const CPageRecorder* pages;
};

void DrawRecordedPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data)
{
    const CPageRecorder& pages = *static_cast<CGtkJob*>(data)->pages;
    const CPrinterMetrics& m = pages.Metrics();
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    // On the full page, turned by GTK for landscape: the printable area at its offsets.
    const double scaleX = gtk_print_context_get_dpi_x(context) / m.dpiX;
    // The recorded pages are in printer pixels. With 600 dpi metrics and a context of 72 dpi the
    // scale is 0.12, so an offset of 150 pixels puts the printable area 18 points from the edge.
    const double scaleY = gtk_print_context_get_dpi_y(context) / m.dpiY;
    cairo_save(cr);
    cairo_translate(cr, m.offsetX * scaleX, m.offsetY * scaleY);
    pages.ReplayPage(page, cr, scaleX);
    cairo_restore(cr);
}

// The caller owns the setup and must unref it. Width and height are those of the upright sheet;
// the orientation set on the setup does the turning.
GtkPageSetup* PageSetupOf(const wxPrintData& data)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, data.GetOrientation() == wxLANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                                : GTK_PAGE_ORIENTATION_PORTRAIT);
    const int number = DmPaperOf(data.GetPaperId());
    const CPaperSize* paper = FindPaperSize(number);
    const double width = paper ? paper->widthTenthsMm / 10.0 : data.GetPaperSize().x;
    const double height = paper ? paper->heightTenthsMm / 10.0 : data.GetPaperSize().y;
    if (width > 0 && height > 0) {
        GtkPaperSize* size = gtk_paper_size_new_custom("korvane", paper ? paper->name : "Custom", width, height,
                                                       GTK_UNIT_MM);
        // The setup keeps its own copy, so the size can be freed straight away.
        gtk_page_setup_set_paper_size(setup, size);
        gtk_paper_size_free(size);
    }
    return setup;
}

} // namespace

// Runs one print operation over the recorded pages without showing a print dialog and answers 1 or
// a negative spooler result. A non-empty exportPath sends the same pages to a file instead of the
// printer.
int PrintPagesThroughGtk(const CPageRecorder& pages, const wxPrintData& data, const std::string& exportPath)
{
    GtkPrintOperation* operation = gtk_print_operation_new();
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, data.GetPrinterName().utf8_str());
    gtk_print_settings_set_n_copies(settings, std::max(1, data.GetNoCopies()));
    gtk_print_settings_set_use_color(settings, data.GetColour());
    gtk_print_settings_set_duplex(settings, data.GetDuplex() == wxDUPLEX_VERTICAL     ? GTK_PRINT_DUPLEX_VERTICAL
                                            : data.GetDuplex() == wxDUPLEX_HORIZONTAL ? GTK_PRINT_DUPLEX_HORIZONTAL
                                                                                      : GTK_PRINT_DUPLEX_SIMPLEX);
    GtkPageSetup* setup = PageSetupOf(data);
    gtk_print_operation_set_print_settings(operation, settings);
    gtk_print_operation_set_default_page_setup(operation, setup);
    // Puts the origin at the corner of the sheet. DrawRecordedPage adds the unprintable offsets
    // itself and would shift the page twice if GTK started inside the margins.
    gtk_print_operation_set_use_full_page(operation, TRUE);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    // GTK requires a positive page count, so an empty document is passed as one page.
    gtk_print_operation_set_n_pages(operation, std::max(1, pages.GetPageCount()));
    gtk_print_operation_set_job_name(operation, pages.GetDocumentName().c_str());
    // A local is enough: the operation is not asynchronous, so the draw-page signals arrive before
    // gtk_print_operation_run returns.
    CGtkJob job{&pages};
    g_signal_connect(operation, "draw-page", G_CALLBACK(DrawRecordedPage), &job);
    GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT;
    if (!exportPath.empty()) {
        gtk_print_operation_set_export_filename(operation, exportPath.c_str());
        action = GTK_PRINT_OPERATION_ACTION_EXPORT;
    }
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(operation, action, nullptr, &error);
    if (error) {
        TraceOut("Printing failed: %s\n", error->message);
        g_error_free(error);
    }
    // The operation holds its own references to setup and settings, and these release ours.
    g_object_unref(setup);
    g_object_unref(settings);
    g_object_unref(operation);
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY)
        return 1;
    // A cancelled operation stays distinct from a failed one; results other than apply and cancel
    // count as SP_ERROR.
    return result == GTK_PRINT_OPERATION_RESULT_CANCEL ? int(SP_USERABORT) : int(SP_ERROR);
}

// The print-to-file device reads the path without clearing it, so it serves later jobs too until
// another is set. An empty path brings the save dialog back.
void SetPrintToFilePath(const std::string& path) { g_printToFile = path; }

std::string GetPrintToFilePath() { return g_printToFile; }

namespace {

class CAbortDialogMaker final : public ICancelDialogMaker
{
public:
    std::unique_ptr<ICancelDialog> NewCancelDialog() override
    {
        // Without a wx application or a top window the dialog gets no owner.
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        return std::make_unique<CAbortDlg>(main);
    }
};

} // namespace

// Both objects are static because they are installed by address. The printers are not enumerated
// here but when the first question about them comes.
void InstallGtkPrinting()
{
    static CAbortDialogMaker cancelDialogs;
    InstallPrinterSystem(&GtkPrinters());
    PrintHost().cancelDialog.Install(&cancelDialogs);
}
