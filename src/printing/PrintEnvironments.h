#pragma once
// The sixteen printing environments: their slot defaults, their exchange with the settings file
// (section "Printer Environments"), the printer each one uses and the page metrics it gives the
// text editor. The storage itself is elements' (elements/PrintContext.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/PrintContext.h"
#include "printing/PrinterDevice.h"

class CSettingsIniFile;

constexpr const char* kPrinterEnvironmentsSection = "Printer Environments";

// The storage with every slot's name and defaults; slot 0 current.
void CreatePrintEnvironments();
void DeletePrintEnvironments();

// The default name of a slot ("Default", "A", "Fax", ...).
const char* GetDefaultEnvironmentName(int slot);
// Sets the values of the slot's row of defaults (margins, sharing, captions, images, layout) on
// top of what the environment holds; the name too when withName.
void ApplySlotDefaults(CPrintEnvironment& environment, int slot, bool withName);

// Reads or writes LastPrintingEnvironment and all sixteen environments in the current section.
void ExchangePrintEnvironments(CSettingsIniFile& file);
// One environment's keys against the defaults environment.
void ExchangeEnvironment(int slot, CSettingsIniFile& file, CPrintEnvironment& defaults);
// The settings texts of an environment (the keys "Settings"N and "LabelInfo"N).
std::string FormatEnvironmentSettings(const CPrintEnvironment& environment);
std::string FormatEnvironmentLabelInfo(const CPrintEnvironment& environment);
// Parses a text into the environment; false (environment unchanged) for a damaged text.
bool ParseEnvironmentSettings(const std::string& text, CPrintEnvironment& environment);
bool ParseEnvironmentLabelInfo(const std::string& text, CPrintEnvironment& environment);
// Whether text is a whole device-mode text (as DevModeText writes it).
bool IsValidDevModeText(const std::string& text);

// All sixteen to their defaults on the default printer; slot 5 landscape on envelope #10.
void ResetPrintEnvironments();

// Opens the environment's printer once per run (the default printer when none is named or the
// named one is gone), applies the stored device-mode text and computes the page metrics.
void EnsurePrinter(CPrintEnvironment& environment);
bool LoadDevMode(CPrintEnvironment& environment, bool keepSettings);
bool ResetToDefaultPrinter(CPrintEnvironment& environment, bool keepSettings);
// A printer device for the environment; null when there is no printer.
std::unique_ptr<IPrinterDevice> CreatePrinterContext(CPrintEnvironment& environment);
// The printer names as a DEVNAMES block, and back (null or damaged: all three cleared).
std::vector<std::uint8_t> MakeDevNames(const CPrintEnvironment& environment);
void SetFromDevNames(CPrintEnvironment& environment, const std::vector<std::uint8_t>* block);
void ComputeScreenMetrics(CPrintEnvironment& environment);

// trunc(dpi x inches) in single precision, limited to the int range.
int InchesToDevice(int dpi, float inches);

// The screen's pixels per inch (the program's measuring context; 96 without one).
int ScreenPixelsPerInchX();
int ScreenPixelsPerInchY();
// Lengths are shown in centimetres (the locale measures in metric units). -1 follows the
// locale, 0 and 1 force the answer.
bool IsMetricDisplay();
void SetMetricDisplay(int mode);

// Paper sizes by their DMPAPER numbers.
struct CPaperSize
{
    int number;
    const char* name;
    int widthTenthsMm;
    int heightTenthsMm;
};
constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_ENV_10 = 20;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr std::uint32_t DM_ORIENTATION = 0x1;
constexpr std::uint32_t DM_PAPERSIZE = 0x2;
constexpr std::uint32_t DM_COPIES = 0x100;
constexpr std::uint32_t DM_PRINTQUALITY = 0x400;
constexpr std::uint32_t DM_COLOR = 0x800;
constexpr std::uint32_t DM_DUPLEX = 0x1000;
// Null for a number that is not in the table.
const CPaperSize* FindPaperSize(int number);
// The closest table entry for a size (within 2 mm on each side), else null.
const CPaperSize* FindPaperBySize(int widthTenthsMm, int heightTenthsMm);
const std::vector<CPaperSize>& PaperSizes();
