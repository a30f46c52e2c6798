/*
 * Round-trips the privacy state through a temporary settings file and checks what may reach the
 * disk: the choices are saved, while the remembered password is replaced by the encoded form of an
 * empty one. The fixture writes and reads through the same exchange function, or puts hand-made
 * text in the file to act as older or damaged settings. The state is one process-wide object, so
 * the fixture resets it before and after each test.
 */
#include "crypto/PrivacySettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "foundation/IniFile.h"

namespace {

namespace fs = std::filesystem;

// "Pwd" as a version that stored the password wrote it.
std::string StoredPasswordValue(const std::string& password)
{
    // Two DES blocks: the check block, then the password padded with spaces, so "OLD" is followed
    // by five of them. A password given here must fit in 8 characters, the room left in the
    // buffer.
    std::vector<std::uint8_t> plain(16, ' ');
    std::memcpy(plain.data(), CipherCheckBlock, 8);
    std::memcpy(plain.data() + 8, password.data(), password.size());
    DesEncryptBuffer(plain.data(), plain.data(), plain.size(), kPrivacyProtectionPassword);
    std::string text;
    EncodeCipherText(plain.data(), plain.size(), text);
    return text;
}

class PrivacySettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side from sharing a file.
        m_path = (fs::path(testing::TempDir()) / ("privacy_" + std::to_string(::getpid()) + ".ini")).string();
        GetPrivacyState() = CPrivacyState();
    }
    void TearDown() override
    {
        ForgetNotePasswords();
        GetPrivacyState() = CPrivacyState();
        fs::remove(m_path);
    }
    void Write()
    {
        CSettingsIniFile file(true, m_path.c_str());
        ExchangePrivacySettings(file);
        ASSERT_TRUE(file.Save());
    }
    void WriteText(const std::string& text)
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    void Read()
    {
        CSettingsIniFile file(false, m_path.c_str());
        ExchangePrivacySettings(file);
    }
    std::string FileText() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_path;
};

TEST_F(PrivacySettingsTest, ThePasswordIsNeverWrittenButTheChoicesAre)
{
    CPrivacyState& state = GetPrivacyState();
    state.savePermanently = true;
    state.rememberedPassword = "HIDDEN7";
    state.usePgp = true;
    state.pgpSign = true;
    Write();
    const std::string text = FileText();
    EXPECT_NE(text.find("UsePermanentPwd=1"), std::string::npos) << text;
    EXPECT_NE(text.find(StoredPasswordValue("")), std::string::npos) << text;
    EXPECT_EQ(text.find(StoredPasswordValue("HIDDEN7")), std::string::npos);
    EXPECT_EQ(state.rememberedPassword, "HIDDEN7") << "kept for this run";

    // state is a reference, so this resets the shared object; otherwise the checks on the choices
    // would pass on values left from before the write.
    state = CPrivacyState();
    Read();
    EXPECT_TRUE(state.savePermanently);
    EXPECT_EQ(state.rememberedPassword, "");
    EXPECT_TRUE(state.usePgp);
    EXPECT_TRUE(state.pgpSign);
}

TEST_F(PrivacySettingsTest, AStoredPasswordIsReadOnceAndADamagedOneKeepsThePgpChoices)
{
    WriteText("[Privacy]\r\nUsePermanentPwd=1\r\nPwd=" + StoredPasswordValue("OLD") + "\r\nPGPEncrypt=0\r\n");
    Read();
    CPrivacyState& state = GetPrivacyState();
    EXPECT_EQ(state.rememberedPassword, "OLD");
    EXPECT_FALSE(state.pgpEncrypt);
    Write();
    EXPECT_EQ(FileText().find(StoredPasswordValue("OLD")), std::string::npos) << "replaced by the empty form";

    state = CPrivacyState();
    // Both PGP values are the opposite of the defaults, so a value taken from the file would show
    // in the checks.
    WriteText("[Privacy]\r\nUsePermanentPwd=1\r\nPwd=ABC\r\nPGPEncrypt=0\r\nUsePGP=1\r\n");
    Read();
    EXPECT_EQ(state.rememberedPassword, "");
    EXPECT_TRUE(state.pgpEncrypt) << "a damaged password leaves the choices as they were";
    EXPECT_FALSE(state.usePgp);

    // Without the permanent choice, reading and writing forget the password.
    state.savePermanently = false;
    state.rememberedPassword = "TODAY";
    Write();
    EXPECT_EQ(state.rememberedPassword, "");
}

} // namespace
