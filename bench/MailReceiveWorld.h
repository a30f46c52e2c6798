// The program's side of a receive bench: the e-mail kinds, a data file with an InBox in a temporary
// folder, an application and one POP3 account on a loopback server, and a watch on the receive's end.
// Everything is taken down again, and the folder removed, when the world goes.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "email/EMailInstall.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "platform/Registry.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"

// A plain-text message of about `bytes` bytes, its headers numbered by `n`.
inline std::string BenchMailMessage(int n, size_t bytes)
{
    std::string text = "From: Sender " + std::to_string(n) + " <sender" + std::to_string(n % 50) +
                       "@example.org>\nTo: alice@example.org\nSubject: Message number " + std::to_string(n) +
                       "\nMessage-Id: <" + std::to_string(n) + "@bench.example.org>\n"
                       "Date: Tue, 29 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=us-ascii\n\n";
    const std::string line = "The quick brown fox jumps over the lazy dog, line after line of a plain body.\n";
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}

class CReceiveEndWatch final : public IMailReceiveEvents
{
public:
    void ReceiveEnded(bool error) override
    {
        failed = error;
        ended = true;
    }
    void AccountDownloadsEnded() override {}
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
};

class CMailReceiveWorld
{
public:
    // `folderPattern` names the temporary folder (mkdtemp's pattern, without a path).
    CMailReceiveWorld(const char* folderPattern, const std::string& pop3Host, int pop3Port)
    {
        static CGlobalData context;
        SetThreadContext(&context);
        loop.emplace();
        RegisterDocumentModel();
        RegisterForms();
        RegisterDataFileKinds();
        InstallEMail();
        folder = (std::filesystem::temp_directory_path() / folderPattern).string();
        if (!mkdtemp(folder.data()))
            return;
        folder += "/";
        SetDataFolder(folder);
        // The application's crash record goes to a registry store of the run's own.
        SetRegistryStorePath(folder + "registry");
        m_app = std::make_unique<CApp>(m_ui, m_registry);
        SetApp(m_app.get());
        root = new CFileData;
        root->SetCaption("Overview");
        if (root->CreateNew(true, folder + "Overview.kvb") != 0)
            return;
        CElementModel::SetRootFile(root);
        inBox = new CCollectionData;
        inBox->SetCaption("InBox");
        root->AppendChild(inBox);
        CCollectionData::g_pInBox = inBox;

        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Bench";
        account->m_strPOP3Server = pop3Host;
        account->m_nPOP3Port = pop3Port;
        account->m_strPOP3ServerUser = "alice";
        account->m_strPOP3ServerPassword = "secret";
        account->m_nPOP3RememberPassword = 1;
        account->m_nTimeout = 30000;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
        MailProtocolsHost().receiveEvents.Install(&watch);
        m_ready = true;
    }

    ~CMailReceiveWorld()
    {
        MailProtocolsHost().receiveEvents.Uninstall();
        g_pMailAccounts.Clear();
        CCollectionData::g_pInBox = nullptr;
        SetApp(nullptr);
        CElementModel::SetRootFile(nullptr);
        delete root;
        if (!folder.empty() && folder.back() == '/')
            std::filesystem::remove_all(folder);
    }

    CMailReceiveWorld(const CMailReceiveWorld&) = delete;
    CMailReceiveWorld& operator=(const CMailReceiveWorld&) = delete;

    bool Ready() const { return m_ready; }

    std::optional<CTestUiLoop> loop; // first made, last gone
    std::string folder;
    CFileData* root = nullptr;
    CCollectionData* inBox = nullptr;
    CReceiveEndWatch watch;

private:
    CRegistryAppValues m_registry;
    IAppUi m_ui;
    std::unique_ptr<CApp> m_app;
    bool m_ready = false;
};
