// A data file that came by mail (a mail-transport file) opens with the password it came with,
// and never asks or tells anyone when that password is missing or wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FilePasswords.h"
#include "platform/PlatformHost.h"
#include "support/TestMessageHost.h"

namespace fs = std::filesystem;

namespace {

// SetUp leaves an encrypted file on disk and no remembered password, so a load has only what
// LoadAsMail gives it. Both host callbacks record their calls, which turns silence into something
// to assert: asked stays 0 and told stays empty.
class MailTransportPasswordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        m_folder = datafile_test::MakeTestDataFolder("kvb_mail_");
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            told.push_back(text);
            return Msg::IdCancel;
        };
        // The answer is the right password, so a load that did ask would leave its mark in asked
        // even if it then succeeded.
        m_host.askPassword = [this](const std::string&, std::string& password) {
            ++asked;
            password = "SECRET";
            return true;
        };
        ForgetAllPasswords();
        const std::string path = (m_folder / "sent.kvb").string();
        CFileData file;
        file.SetCaption("Data");
        ASSERT_EQ(file.CreateNew(true, path), 0);
        file.SetFileFlag(FDF_ENCRYPTED, true);
        file.SetPassword("SECRET");
        auto* topic = new CCollectionData;
        topic->SetCaption("Sent along");
        file.AppendChild(topic);
        file.SetModified(false);
        ASSERT_EQ(file.Save(true), 0);
        file.Close(false);
        ForgetAllPasswords();
        m_path = path;
    }
    void TearDown() override
    {
        // This runs while the fixture's members still live, since gtest destroys the fixture only
        // after TearDown.
        PlatformHost().uiPoster.Uninstall();
        ForgetAllPasswords();
        fs::remove_all(m_folder);
    }

    // The result of loading the file as a data part of mail, with password kept (null: none).
    FileResult LoadAsMail(const char* password, std::string* firstCaption = nullptr)
    {
        // A fresh object for each call keeps the password of one case from reaching the next.
        CFileData data;
        data.SetPath(m_path);
        data.SetFileFlag(FDF_MAIL_TRANSPORT, true);
        // Null leaves the password unset, which is a different case from setting a wrong one.
        if (password)
            data.SetPassword(password);
        const FileResult code = data.LoadWithProgress(OF_NO_CREATE);
        // The caption stays untouched when the load fails or brings no children, so callers clear
        // it before using it again.
        if (code >= 0 && firstCaption && data.GetChildCount() > 0)
            *firstCaption = data.GetChildAt(0)->GetCaption();
        data.Close(false);
        return code;
    }

    // Declared before the hosts, so the callbacks that write here are destroyed first.
    std::vector<std::string> told;
    int asked = 0;

private:
    std::unique_ptr<CTestUiLoop> m_ui;
    fs::path m_folder;
    std::string m_path;
    CTestMessageHost m_messages;
    datafile_test::CTestDataFileHost m_host;
};

TEST_F(MailTransportPasswordTest, TheKeptPasswordOpensTheFileWithoutAQuestion)
{
    std::string caption;
    EXPECT_GE(LoadAsMail("SECRET", &caption), 0);
    EXPECT_EQ(caption, "Sent along");
    // The password is compared in capitals, as typed ones are.
    caption.clear();
    EXPECT_GE(LoadAsMail("secret", &caption), 0);
    EXPECT_EQ(caption, "Sent along");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(told.empty());
}

TEST_F(MailTransportPasswordTest, AMissingOrWrongPasswordRefusesInSilence)
{
    struct Case {
        const char* password;
    } cases[] = {{nullptr}, {"WRONG"}, {"MUCHTOOLONGFORAPASSWORDTOBE"}};
    // Neither asked nor told is reset between cases, so one question or message also fails the
    // cases after it.
    for (const Case& c : cases) {
        EXPECT_LT(LoadAsMail(c.password), 0) << (c.password ? c.password : "(none)");
        EXPECT_EQ(asked, 0) << "a data part of mail never asks";
        EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told.front());
    }
}

} // namespace
