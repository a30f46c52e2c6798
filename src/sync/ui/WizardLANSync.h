#pragma once
// The LAN synchronisation set-up wizard: asks page by page whether this computer keeps the
// master Syncbase or is a workstation, the Syncbase caption, where the master Syncbase is or is to
// be made, and the schedule. It only collects and checks the answers; command 1546 makes what
// they describe.

#include <wx/font.h>
#include <wx/wizard.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRemoteFile;
class CWizardLANSync;

class CLANSyncPage : public wxWizardPage
{
public:
    CLANSyncPage(CWizardLANSync* wizard, int page, int id);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;
    int GetPageNumber() const { return m_page; }

protected:
    CWizardLANSync* m_wizard;

private:
    int m_page;
};

class CWizardLANSync : public wxWizard
{
public:
    // In the order the pages are added.
    enum Page { PageWelcome, PageKind, PageCaption, PageMasterFile, PageSchedule, PageInterval, PageFinish,
                PageMasterPlace, PageNewMasterFile, PageCount };
    enum {
        IDC_TITLE = 1343, IDC_WELCOME_TEXT = 1344, IDC_SERVER = 1546, IDC_WORKSTATION = 1547, IDC_CAPTION = 1345,
        IDC_PATH = 1346, IDC_BROWSE = 1129, IDC_MANUAL = 1347, IDC_AUTOMATIC = 1218, IDC_INTERVAL = 1351,
        IDC_MINUTES = 1348, IDC_HOURS = 1349, IDC_DAYS = 1350, IDC_SYNC_ON_CLOSE = 1338, IDC_CURRENT_FILE = 1581,
        IDC_NEW_FILE = 1582
    };
    enum Flags : uint32_t { kAutomatic = 0x1, kSyncOnClose = 0x2, kFinished = 0x4, kServer = 0x8, kAskKind = 0x10 };

    explicit CWizardLANSync(wxWindow* parent);
    ~CWizardLANSync() override;

    // Runs the pages from the first; the answers are read afterwards (Finished tells OK).
    void Run();
    CLANSyncPage* GetPage(int page) const;
    const wxFont& GetTitleFont() const { return m_titleFont; }
    // Where Next and Back go from page, by the answers.
    int NextPage(int page) const;
    int PreviousPage(int page) const;

    bool Has(uint32_t flag) const { return (m_flags & flag) != 0; }
    void Set(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool IsServer() const { return Has(kServer); }
    bool IsAutomatic() const { return Has(kAutomatic); }
    bool SyncsOnClose() const { return Has(kSyncOnClose); }
    bool IsFinished() const { return Has(kFinished); }

    std::string caption;
    std::string masterPath;
    std::unique_ptr<CRemoteFile> masterRemote;
    int32_t interval = 1;
    int32_t intervalUnit = 0;
    bool masterInCurrentFile = true;
    std::string newMasterPath;
    std::unique_ptr<CRemoteFile> newMasterRemote;

private:
    // The pages, each with its controls and what it does on being shown and left.
    void AddWelcomePage();
    void AddKindPage();
    void AddCaptionPage();
    void AddMasterFilePage();
    void AddSchedulePage();
    void AddIntervalPage();
    void AddFinishPage();
    void AddMasterPlacePage();
    void AddNewMasterFilePage();
    void OnChanging(wxWizardEvent& event);
    void OnChanged(wxWizardEvent& event);

    wxFont m_titleFont;
    uint32_t m_flags = kServer | kAskKind;
    std::vector<CLANSyncPage*> m_pages;
};

// The stored form of the interval edit as the page leaves: the absolute value, 0 becomes 1, an
// empty edit 0.
int32_t StoredLANSyncInterval(const std::string& text);
