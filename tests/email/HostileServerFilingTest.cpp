// A receive into the InBox of a real data file from a scripted POP3 server whose first session
// cuts the message off: nothing is filed, the server copy stays, the data file and the
// received-mail backup read back whole, and the next receive files the message once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EMailFixture.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "email/HeaderVisibility.h"
#include "email/ReceivedFiling.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/ScriptServer.h"
#include "support/TestMessageHost.h"

namespace {

// Ends after the last header's line end, without the blank line; each reply that uses it adds
// "\r\n" to close the header.
const std::string kHead = "From: Ann <a@example.org>\r\nSubject: cut off\r\n";

// Two sessions: the first ends inside the message, the second sends it whole. DELE is counted.
class CCuttingPop3
{
public:
    CCuttingPop3() : m_server([this](int fd) { Serve(fd); }, 2) {}
    uint16_t Port() const { return m_server.Port(); }
    int Deletes(int session)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_deletes[session];
    }

private:
    void Serve(int fd)
    {
        // Counts from 0 and serves as index into m_deletes, which has two entries, so the server
        // must not be given more than two sessions.
        const int session = m_session++;
        const std::string whole = kHead + "\r\nthe whole text\r\n";
        CScriptServer::SendText(fd, "+OK ready\r\n");
        // An empty line from the client ends the session.
        for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
            // The plain answer serves every command without a case of its own, such as the login,
            // DELE and QUIT.
            std::string reply = "+OK\r\n";
            if (line == "CAPA") reply = "+OK\r\nUSER\r\n.\r\n";
            if (line == "STAT") reply = "+OK 1 " + std::to_string(whole.size()) + "\r\n";
            if (line == "UIDL") reply = "+OK\r\n1 cut-1\r\n.\r\n";
            if (line == "LIST") reply = "+OK\r\n1 " + std::to_string(whole.size()) + "\r\n.\r\n";
            if (line.rfind("TOP 1 ", 0) == 0) reply = "+OK\r\n" + kHead + "\r\n.\r\n";
            if (line == "RETR 1") {
                if (session == 0) {
                    // The header, the blank line and six characters of the text go out, then the
                    // session ends without the line with a single dot that closes a POP3 reply.
                    // The client can tell from that missing line that the message is incomplete.
                    CScriptServer::SendText(fd, "+OK\r\n" + kHead + "\r\nthe wh");
                    return;
                }
                reply = "+OK\r\n" + whole + ".\r\n";
            }
            // Counted before the reply is sent, so a client that has its answer to DELE is already
            // in the count.
            if (line.rfind("DELE ", 0) == 0) {
                std::lock_guard<std::mutex> hold(m_lock);
                ++m_deletes[session];
            }
            if (!CScriptServer::SendText(fd, reply) || line == "QUIT") return;
        }
    }
    std::atomic<int> m_session{0};
    std::mutex m_lock;
    int m_deletes[2] = {0, 0};
    // Declared last because it calls Serve: the counters and the lock are built before it and
    // destroyed after it.
    CScriptServer m_server;
};

class HostileServerFiling : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDataFileKinds();
        m_loop = std::make_unique<CTestUiLoop>();
        // The base fixture's root gives way to a real data file on disk. Both root and host.root
        // must name the new file, as the old element is gone.
        delete root;
        auto* file = new CFileData;
        file->SetCaption("Overview");
        ASSERT_EQ(file->CreateNew(true, m_folder + "Overview.kvb"), 0);
        root = file;
        host.root = file;
        m_inBox = NewTopic("InBox");
        ASSERT_GE(root->AppendChild(m_inBox), 0);
        CCollectionData::g_pInBox = m_inBox;
        m_savedSettings = theAppSettings;
        // Messages are collected and answered with OK at once, so a failed receive does not wait
        // for a user and its text can be checked.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return Msg::IdOk;
        };
        m_unsavedBefore = UnsavedReceivedCount().load();
    }
    void TearDown() override
    {
        // The thread is joined first, so that it cannot be using the accounts and settings while
        // they are cleared and restored.
        JoinReceiveThread();
        g_pMailAccounts.Clear();
        theAppSettings = m_savedSettings;
        UnsavedReceivedCount() = m_unsavedBefore;
        CEMailData::NewestUnread = nullptr;
        m_loop.reset();
        EMailTest::TearDown();
    }
    void Receive()
    {
        // Reset before the start; otherwise the second receive of a test would see the first one's
        // end and stop waiting at once. The final RunPending lets the loop work off what was still
        // queued when the thread ended. A failed ASSERT leaves only this helper, not the calling
        // test.
        m_events.ended = false;
        StartReceiveMessages(kReceiveFirstAccount, false, false);
        ASSERT_TRUE(m_loop->RunUntil([&] { return m_events.ended.load(); }, 60000));
        JoinReceiveThread();
        m_loop->RunPending();
    }
    // The InBox of the root file as saved and read back from a copy.
    int SavedInBoxCount(const std::string& name)
    {
        root->SetModified(true);
        EXPECT_EQ(static_cast<CFileData*>(root)->Save(true), 0);
        // copy_file fails when the target exists, so each call needs a new name. Reading the copy
        // leaves the file that root stands for alone.
        std::filesystem::copy_file(m_folder + "Overview.kvb", m_folder + name);
        CFileData copy;
        copy.SetPath(m_folder + name);
        EXPECT_EQ(copy.LoadWithProgress(OF_NO_CREATE), 0);
        CElementData* inBox = copy.FindChildByCaption("InBox", 0, 1, true);
        // -1 means that no InBox topic was found, which keeps it apart from 0, an InBox that is
        // there but empty.
        const int count = inBox && inBox->AsCollection() ? inBox->AsCollection()->GetChildCount() : -1;
        copy.Close(false);
        return count;
    }
    // The e-mails in the received-mail backup; 0 when there is none.
    int BackupCount()
    {
        const std::string path = GetLocalMailFilePath();
        if (!std::filesystem::exists(path))
            return 0;
        CFileData backup;
        backup.SetPath(path);
        EXPECT_EQ(backup.LoadWithProgress(OF_NO_CREATE), 0);
        const int count = backup.GetChildCount();
        backup.Close(false);
        return count;
    }

    struct CReceiveEvents : IMailReceiveEvents
    {
        void ReceiveEnded(bool error) override
        {
            // The error flag is set before ended, because Receive waits for ended and the test
            // reads the error flag right after.
            endedWithError = error;
            ended = true;
        }
        void AccountDownloadsEnded() override {}
        std::atomic<bool> ended{false};
        std::atomic<bool> endedWithError{false};
    };

    std::unique_ptr<CTestUiLoop> m_loop;
    CCollectionData* m_inBox = nullptr;
    CAppSettings m_savedSettings;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    CReceiveEvents m_events;
    // Declared after m_events, so the hook is taken out again before the object it points to is
    // destroyed.
    CScopedHost<IMailReceiveEvents> m_eventsScope{MailProtocolsHost().receiveEvents, &m_events};
    int32_t m_unsavedBefore = 0;
};

TEST_F(HostileServerFiling, AMessageCutOffIsNeverFiledAndComesWholeNextTime)
{
    CCuttingPop3 server;
    auto account = std::make_unique<CMailAccount>();
    account->m_strName = "Cut";
    account->m_strPOP3Server = "127.0.0.1";
    account->m_nPOProtocol = 0;
    account->m_nPOP3Port = server.Port();
    account->m_strPOP3ServerUser = "u";
    account->m_strPOP3ServerPassword = "p";
    account->m_nPOP3RememberPassword = 1;
    account->m_nTimeout = 5000;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    g_pMailAccounts.Replace(std::move(accounts), 0);

    Receive();
    EXPECT_TRUE(m_events.endedWithError);
    EXPECT_EQ(m_inBox->GetChildCount(), 0) << "nothing half-filed";
    EXPECT_EQ(server.Deletes(0), 0) << "the server copy stays";
    ASSERT_EQ(m_shown.size(), 1u);
    // The number comes from the server's list, the sender and subject from the header. The
    // expected text stops before the amount received, so that part is left open.
    EXPECT_NE(m_shown[0].find("Can't receive message.\nMessage 1 on the server, from Ann <a@example.org>, subject "
                              "\"cut off\":\nThe server stopped sending after "),
              std::string::npos)
        << m_shown[0];
    EXPECT_EQ(BackupCount(), 0);
    EXPECT_EQ(SavedInBoxCount("After-cut.kvb"), 0);

    Receive();
    // The first receive has already left one message in m_shown; only a second entry can explain a
    // failure here.
    EXPECT_FALSE(m_events.endedWithError) << (m_shown.size() > 1 ? m_shown.back() : std::string());
    ASSERT_EQ(m_inBox->GetChildCount(), 1);
    EXPECT_EQ(GetFieldTextByCaption(m_inBox->GetChildAt(0), "Subject", true), "cut off");
    // Index 1 is the second session: the server copy is deleted once, after the message has come
    // whole.
    EXPECT_EQ(server.Deletes(1), 1);
    EXPECT_EQ(BackupCount(), 1);
    EXPECT_EQ(SavedInBoxCount("After-whole.kvb"), 1);
}

} // namespace
