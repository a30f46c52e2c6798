#pragma once
// Printers that keep what is printed in memory: every page as the list of its drawing calls, on
// fixed metrics. Tests print through them without a display; a test can make a printer vanish
// or a spooler step fail.

#include <memory>
#include <string>
#include <vector>

#include "printing/PrinterDevice.h"

class CRecordingPrinterSystem;

class CRecordingPrinterDevice : public IPrinterDevice
{
public:
    CRecordingPrinterDevice(CRecordingPrinterSystem& system, const CPrinterMetrics& metrics, const DEVMODE& mode);

    const CPrinterMetrics& Metrics() const override { return m_metrics; }
    IDrawContext& DC() override { return m_page ? *m_page : m_measure; }
    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int GetPageCount() const override { return static_cast<int>(m_pages.size()); }

    const std::vector<std::unique_ptr<CRecordingDrawContext>>& Pages() const { return m_pages; }

private:
    CRecordingPrinterSystem& m_system;
    CPrinterMetrics m_metrics;
    DEVMODE m_mode;
    std::string m_name;
    CRecordingDrawContext m_measure;
    CRecordingDrawContext* m_page = nullptr;
    std::vector<std::unique_ptr<CRecordingDrawContext>> m_pages;
};

class CRecordingPrinterSystem : public IPrinterSystem
{
public:
    struct Printer
    {
        std::string device;
        int dpi = 600;
        CHardMargins margins;
        int maxCopies = 0;
        short paper = 1; // DMPAPER number of its default settings
    };
    // A document that reached EndDoc: its name, copies from the device mode, its pages' texts.
    struct Document
    {
        std::string name;
        int copies = 1;
        DEVMODE mode{};
        std::vector<std::vector<std::string>> pageTexts;
    };

    std::vector<Printer> printers;
    int defaultPrinter = 0;          // index, -1: no default printer
    std::vector<Document> documents;
    int devicesMade = 0;
    // Failures to inject: the next device cannot be made this many times; a page or document
    // step answers this spooler result.
    int failCreate = 0;
    int endPageResult = 0;
    int endDocResult = 0;
    int failEndPageAt = 0;           // 1-based page whose EndPage fails, 0: none

    bool GetDefaultPrinter(std::string& driver, std::string& device, std::string& port, DEVMODE& mode) override;
    bool LoadDevMode(const std::string& device, DEVMODE& mode) override;
    int MaxCopies(const std::string& device) override;
    std::unique_ptr<IPrinterDevice> CreateDevice(const CPrintEnvironment& environment) override;

    const Printer* Find(const std::string& device) const;
    static DEVMODE DefaultModeOf(const Printer& printer);
};
