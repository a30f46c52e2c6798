/*
 * Stands in for real printers by keeping every page as a recording drawing context. The system
 * makes a device from one of its listed printers; the device then expects StartDoc, a StartPage
 * and EndPage pair for each page, and EndDoc, which copies the page texts into the system's
 * documents. The device holds a reference to its system, so the system must outlive it.
 */
#include "printing/RecordingPrinter.h"

#include <cstring>

#include "elements/PrintContext.h"

CRecordingPrinterDevice::CRecordingPrinterDevice(CRecordingPrinterSystem& system, const CPrinterMetrics& metrics,
                                                 const DEVMODE& mode)
    : m_system(system), m_metrics(metrics), m_mode(mode), m_measure(metrics.dpiX)
{
}

int CRecordingPrinterDevice::StartDoc(const std::string& documentName)
{
    m_name = documentName;
    m_pages.clear();
    return 1;
}

int CRecordingPrinterDevice::StartPage()
{
    // Pages are held by pointer, so m_page stays valid while the vector grows.
    m_pages.push_back(std::make_unique<CRecordingDrawContext>(m_metrics.dpiX));
    m_page = m_pages.back().get();
    return 1;
}

int CRecordingPrinterDevice::EndPage()
{
    m_page = nullptr;
    // The failing page is chosen by failEndPageAt alone: with 2, the second page answers
    // endPageResult if that is negative, else SP_ERROR. The page itself stays recorded.
    if (m_system.failEndPageAt > 0 && static_cast<int>(m_pages.size()) == m_system.failEndPageAt)
        return m_system.endPageResult < 0 ? m_system.endPageResult : SP_ERROR;
    return 1;
}

int CRecordingPrinterDevice::EndDoc()
{
    // A failed document is not added to the system's list.
    if (m_system.endDocResult < 0)
        return m_system.endDocResult;
    CRecordingPrinterSystem::Document document;
    document.name = m_name;
    document.mode = m_mode;
    // DefaultModeOf leaves flag 0x100 unset, so a printer's default settings count as one copy
    // until the flag is set, whatever dmCopies holds.
    document.copies = (m_mode.dmFields & 0x100) ? m_mode.dmCopies : 1;
    for (const auto& page : m_pages)
        document.pageTexts.push_back(page->Texts());
    m_system.documents.push_back(std::move(document));
    return 1;
}

const CRecordingPrinterSystem::Printer* CRecordingPrinterSystem::Find(const std::string& device) const
{
    for (const Printer& printer : printers)
        if (printer.device == device)
            return &printer;
    return nullptr;
}

DEVMODE CRecordingPrinterSystem::DefaultModeOf(const Printer& printer)
{
    DEVMODE mode{};
    std::strncpy(mode.dmDeviceName, printer.device.c_str(), sizeof mode.dmDeviceName - 1);
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields = 0x1 | 0x2 | 0x400;
    mode.dmOrientation = 1;
    mode.dmPaperSize = printer.paper;
    mode.dmCopies = 1;
    mode.dmPrintQuality = static_cast<SHORT>(printer.dpi);
    mode.dmYResolution = static_cast<SHORT>(printer.dpi);
    return mode;
}

bool CRecordingPrinterSystem::GetDefaultPrinter(std::string& driver, std::string& device, std::string& port,
                                                DEVMODE& mode)
{
    if (defaultPrinter < 0 || defaultPrinter >= static_cast<int>(printers.size()))
        return false;
    const Printer& printer = printers[static_cast<size_t>(defaultPrinter)];
    driver = "Recording";
    device = printer.device;
    port = "memory";
    mode = DefaultModeOf(printer);
    return true;
}

bool CRecordingPrinterSystem::LoadDevMode(const std::string& device, DEVMODE& mode)
{
    const Printer* printer = Find(device);
    if (!printer)
        return false;
    mode = DefaultModeOf(*printer);
    return true;
}

int CRecordingPrinterSystem::MaxCopies(const std::string& device)
{
    const Printer* printer = Find(device);
    return printer ? printer->maxCopies : 0;
}

std::unique_ptr<IPrinterDevice> CRecordingPrinterSystem::CreateDevice(const CPrintEnvironment& environment)
{
    // Each refused call uses up one failure: with 2, two calls answer null and the third goes on.
    // Refused calls do not count in devicesMade.
    if (failCreate > 0) {
        --failCreate;
        return nullptr;
    }
    const Printer* printer = Find(environment.deviceName);
    if (!printer || !environment.devMode)
        return nullptr;
    ++devicesMade;
    return std::make_unique<CRecordingPrinterDevice>(
        *this, ComputePrinterMetrics(*environment.devMode, printer->dpi, printer->margins), *environment.devMode);
}
