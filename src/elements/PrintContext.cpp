/*
 * Keeps the printing environments in one heap array together with a pointer to the current one,
 * and supplies the fallback answers of the printing host. The array has to be allocated before any
 * slot can be looked up or made current; until then the lookups answer null, -1 or 0. The current
 * pointer aims into the array, so both are set and dropped together. The host's rendering switches
 * read whichever environment is current at the time of the call.
 */
#include "elements/PrintContext.h"

#include <cstring>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"

namespace {

std::unique_ptr<std::array<CPrintEnvironment, kPrintEnvironmentCount>> g_environments;
CPrintEnvironment* g_current = nullptr;

} // namespace

void CPrintEnvironment::SetDefaults()
{
    // The kept strings are moved into a fresh object first, because the assignment below
    // overwrites every member. opened and metricsValid fall back to false with the rest.
    CPrintEnvironment fresh;
    fresh.name = std::move(name);
    fresh.devModeText = std::move(devModeText);
    fresh.deviceName = std::move(deviceName);
    fresh.driverName = std::move(driverName);
    fresh.portName = std::move(portName);
    *this = std::move(fresh);
}

bool CPrintEnvironment::EnsurePrinter() { return ElementsHost().printing.Get().EnsurePrinter(*this); }

bool HavePrintEnvironments() { return g_environments != nullptr; }

void AllocatePrintEnvironments()
{
    ASSERT(!g_environments);
    // Replacing the array here would leave pointers from GetPrintEnvironment dangling.
    if (g_environments)
        return;
    g_environments = std::make_unique<std::array<CPrintEnvironment, kPrintEnvironmentCount>>();
    g_current = &(*g_environments)[0];
}

void FreePrintEnvironments()
{
    // The pointer goes first, so that it does not outlive the array it points into.
    g_current = nullptr;
    g_environments.reset();
}

CPrintEnvironment* GetPrintEnvironment(int slot)
{
    if (!g_environments || slot < 0 || slot >= kPrintEnvironmentCount)
        return nullptr;
    return &(*g_environments)[static_cast<size_t>(slot)];
}

CPrintEnvironment* GetCurrentEnvironment() { return g_current; }

int SlotOfEnvironment(const CPrintEnvironment* environment)
{
    // Identity is decided by address: a copy of an environment gives -1 even when its contents are
    // equal.
    if (!g_environments || !environment || environment < g_environments->data() ||
        environment >= g_environments->data() + kPrintEnvironmentCount)
        return -1;
    return static_cast<int>(environment - g_environments->data());
}

int GetCurrentEnvironmentIndex()
{
    if (!g_environments || !g_current)
        return 0;
    return static_cast<int>(g_current - g_environments->data());
}

void SetCurrentEnvironment(CPrintEnvironment* environment)
{
    if (environment) {
        const bool inside = g_environments && environment >= g_environments->data() &&
                            environment < g_environments->data() + kPrintEnvironmentCount;
        ASSERT(inside);
        if (!inside)
            return;
    }
    g_current = environment;
}

void SetCurrentEnvironment(int slot)
{
    // A slot out of range leaves the current environment as it was, unlike the pointer overload,
    // where null clears it.
    if (CPrintEnvironment* environment = GetPrintEnvironment(slot))
        g_current = environment;
}

LOGFONT IPrintingHost::GetCaptionPrintFont(int pixelsPerInchY)
{
    LOGFONT font{};
    // A point is 1/72 inch, and a negative height asks for character height: at 600 pixels per
    // inch, 6000 / 72 gives -83.
    font.lfHeight = -(10 * pixelsPerInchY / 72);
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

bool IPrintingHost::PrintCaptions()
{
    const CPrintEnvironment* environment = GetCurrentEnvironment();
    return environment && environment->printCaptions;
}

bool IPrintingHost::PrintColorsAsBlack()
{
    const CPrintEnvironment* environment = GetCurrentEnvironment();
    return !environment || environment->colorsAsBlack;
}

bool IPrintingHost::PrintTextBackground()
{
    const CPrintEnvironment* environment = GetCurrentEnvironment();
    return !environment || environment->printTextBackground;
}

void IPrintingHost::ExchangePrintSettings(CSettingsIniFile& file) { file.SelectSection("Printer Environments"); }
