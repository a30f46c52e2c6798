#pragma once
// The Remote Sync Wizard: opens or creates a data file on an FTP or HTTP site, chooses or makes
// the master Syncbase in it and, when asked, a Workgroup Syncbase in the root data file bound to
// that remote master with a schedule.

#include <wx/font.h>
#include <wx/wizard.h>

#include <memory>
#include <string>
#include <vector>

class CCollectionData;
class CFileData;
class CRemoteFile;
class CRemoteSyncWizard;
class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// One page: its place in the order, a header band (title and subtitle) or none.
class CRemoteSyncPage : public wxWizardPage
{
public:
    CRemoteSyncPage(CRemoteSyncWizard* wizard, int order, int id);
    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;
    virtual void OnShown() {}
    virtual bool OnLeaving(bool /*forward*/) { return true; }
    int GetOrder() const { return m_order; }

protected:
    void AddHeader(wxSizer* sizer, const char* title, const char* subtitle);
    void AddTitle(wxSizer* sizer, const char* text);
    CRemoteSyncWizard* m_wizard;

private:
    int m_order;
};

class CRemoteSyncWizard : public wxWizard
{
public:
    enum Page { PageWelcome, PageRemoteFile, PageMaster, PageCreate, PageSchedule, PageDone, PageCount };
    enum {
        IDC_TITLE = 1343, IDC_OPEN_EXISTING = 1614, IDC_CREATE_NEW = 1130, IDC_URL = 1346, IDC_SYNCBASES = 1615,
        IDC_CAPTION = 1616, IDC_CREATE_WORKGROUP = 1618, IDC_MANUAL = 1347, IDC_AUTOMATIC = 1218,
        IDC_AUTOMATIC_GROUP = 1619, IDC_INTERVAL_LABEL = 1621, IDC_INTERVAL = 1351, IDC_MINUTES = 1348,
        IDC_HOURS = 1349, IDC_DAYS = 1350, IDC_SYNC_ON_CLOSE = 1338
    };
    static constexpr const char* kTemporaryCaption = "Remote Sync Wizard temporary data storage";

    explicit CRemoteSyncWizard(wxWindow* parent);
    ~CRemoteSyncWizard() override;

    // Runs the pages from the first; true when Finish set everything up.
    bool Run();

    CRemoteSyncPage* GetPage(int page) const;
    const wxFont& GetTitleFont() const { return m_titleFont; }

    // The steps behind the buttons.
    void OpenExistingRemoteFile();
    void CreateNewRemoteFile();
    bool PrepareTemporaryTopic();
    bool Apply();
    bool CreateWorkgroupSyncbase();

    bool m_bApplied = false;
    CCollectionData* m_pTemporaryTopic = nullptr;
    CFileData* m_pMasterFile = nullptr;
    std::unique_ptr<CRemoteFile> m_pRemote;
    std::string m_strCaption;
    bool m_bAutomatic = false;
    bool m_bSyncOnClose = false;
    int m_nInterval = 1;
    int m_nUnit = 1;
    bool m_bCreateWorkgroup = true;

private:
    void ChooseRemoteFile(bool create);
    // The master file saved and sent to its site; false when either failed (reported).
    bool SaveMasterFile();
    void RemoveTemporaryTopic();
    void OnChanging(wxWizardEvent& event);
    void OnChanged(wxWizardEvent& event);
    void OnFinished(wxWizardEvent& event);

    wxFont m_titleFont;
    std::vector<CRemoteSyncPage*> m_pages;
};

// The Captions of every Syncbase below start, collapsed topics too, in tree order.
std::vector<std::string> CollectSyncbaseCaptions(CCollectionData* start);
