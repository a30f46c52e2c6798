/*
 * Every test starts with two made-up printers and a fresh set of environments. SetUp puts the
 * recording system in place before it creates the environments, and TearDown deletes them before
 * the previous system returns, so they are created and deleted under the same system. The page
 * header settings, the metric display and the abort flag are global, so both ends reset them.
 */
#pragma once
// The sixteen environments on a recording printer system, in a scratch data folder; the messages
// shown are kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/PrintContext.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/RecordingPrinter.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"

class PrintingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvprint"));
        printers.printers = {{"Office", 100, {}, 5, 1}, {"Laser", 600, {}, 0, 9}};
        printers.defaultPrinter = 0;
        m_previous = InstallPrinterSystem(&printers);
        CreatePrintEnvironments();
        ResetPageHeaderSettings();
        SetMetricDisplay(0);
        thePrintAbort = false;
        // Answers each message with 1 at once and keeps its text for the test to compare.
        messageHost.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        DeletePrintEnvironments();
        InstallPrinterSystem(m_previous);
        ResetPageHeaderSettings();
        SetMetricDisplay(-1);
        thePrintAbort = false;
        m_scratch.Remove();
    }

    std::string Path(const char* name = "KV.INI") const { return m_scratch.Path() + name; }
    CPrintEnvironment& Slot(int slot) { return *GetPrintEnvironment(slot); }

    CRecordingPrinterSystem printers;
    CTestMessageHost messageHost;
    std::vector<std::string> messages;

private:
    CScratchDataFolder m_scratch;
    IPrinterSystem* m_previous = nullptr;
};
