/*
 * Moves the dialog's values to and from the environment in use and keeps that environment the
 * current one. Opening or choosing an environment first readies its printer and then copies its
 * values in, while a report's environment takes over without that copy. Only a pointer to the
 * environment is held, so the environments must outlive this object.
 */
#include "printing/PrintChoices.h"

#include <cstring>

#include "elements/PrintContext.h"

namespace {

// The environment at index, or the first when there is none there, with its printer.
CPrintEnvironment* ReadyEnvironment(int index)
{
    CPrintEnvironment* chosen = GetPrintEnvironment(index);
    if (!chosen)
        chosen = GetPrintEnvironment(0);
    if (chosen)
        chosen->EnsurePrinter();
    return chosen;
}

} // namespace

CPrintChoices::CPrintChoices(CPrintEnvironment& environment) : m_environment(&environment)
{
    m_environment->EnsurePrinter();
    TakeFromEnvironment();
}

void CPrintChoices::TakeFromEnvironment()
{
    range = m_environment->printRange;
    printCaptions = m_environment->printCaptions;
    fitImageToPage = m_environment->fitImageToPage;
    SetCurrentEnvironment(m_environment);
}

void CPrintChoices::Open(bool selectionAvailable)
{
    m_environment->EnsurePrinter();
    TakeFromEnvironment();
    // Judged by the environment's own range, so it has to come after the values are taken and
    // before a text selection replaces the range.
    m_selectionEnabled = range != PRINT_RANGE_ITEMS;
    if (selectionAvailable) {
        m_selectionEnabled = true;
        range = PRINT_RANGE_SELECTION;
    }
}

void CPrintChoices::ChooseEnvironment(int index)
{
    // Must come first: m_environment still points to the previous environment, and later the new
    // one would be overwritten with the old values.
    StoreIntoEnvironment();
    CPrintEnvironment* chosen = ReadyEnvironment(index);
    if (!chosen)
        return;
    m_environment = chosen;
    TakeFromEnvironment();
}

void CPrintChoices::UseEnvironment(int index)
{
    CPrintEnvironment* chosen = ReadyEnvironment(index);
    if (!chosen)
        return;
    m_environment = chosen;
    SetCurrentEnvironment(m_environment);
}

void CPrintChoices::StoreIntoEnvironment()
{
    m_environment->printRange = range;
    m_environment->copies = copies;
    m_environment->printCaptions = printCaptions;
    m_environment->fitImageToPage = fitImageToPage;
}

int CPrintChoices::EnvironmentIndex() const
{
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
        if (GetPrintEnvironment(slot) == m_environment)
            return slot;
    return 0;
}

std::string CPrintChoices::PrinterName() const
{
    // The device mode keeps 31 characters of a name; the desktop's printer names are longer.
    if (!m_environment->deviceName.empty())
        return m_environment->deviceName;
    if (!m_environment->devMode)
        return {};
    // A name that fills the whole array has no closing zero, so the length is bounded by the
    // array.
    const char* name = m_environment->devMode->dmDeviceName;
    return std::string(name, strnlen(name, sizeof m_environment->devMode->dmDeviceName));
}
