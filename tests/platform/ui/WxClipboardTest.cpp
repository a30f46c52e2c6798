// The desktop's clipboard behind the clipboard host.
#include "platform/ui/WxClipboard.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/CodePage.h"
#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"

namespace {

class WxClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = PlatformHost().clipboard.Install(&host); }
    void TearDown() override
    {
        // What a test offered goes with it.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        PlatformHost().clipboard.Install(m_previous);
    }

    CWxClipboardHost host;
    UINT element = RegisterClipboardFormat("Korvane Element");
    UINT type = RegisterClipboardFormat("Korvane Type");

private:
    IClipboardHost* m_previous = nullptr;
};

TEST_F(WxClipboardTest, DataSourceReachesTheDesktopAndComesBack) {
    const std::string text = std::string("caf") + Utf8ToCodePage("\xC3\xA9") + "\r\nline two";
    const std::vector<BYTE> block{0x00, 0x01, 0xFF, 0x7E, 0x5B, 0x00};
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(element, block);
    std::vector<BYTE> textBytes(text.begin(), text.end());
    textBytes.push_back(0);
    source->CacheGlobalData(CF_TEXT, textBytes);
    source->CacheGlobalData(CF_DIB, {1, 2, 3});  // no desktop counterpart: left out
    ASSERT_TRUE(COleDataSource::SetClipboard(std::move(source)));

    // What another program sees.
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTextDataObject desktopText;
        ASSERT_TRUE(wxTheClipboard->GetData(desktopText));
        EXPECT_EQ(desktopText.GetText().utf8_string(), "caf\xC3\xA9\nline two");
        wxCustomDataObject custom(wxDataFormat("Korvane Element"));
        ASSERT_TRUE(wxTheClipboard->GetData(custom));
        const BYTE* bytes = static_cast<const BYTE*>(custom.GetData());
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + custom.GetSize()), block);
    }

    // What the program reads back.
    std::vector<BYTE> data;
    ASSERT_TRUE(host.GetClipboardData(element, data));
    EXPECT_EQ(data, block);
    ASSERT_TRUE(host.GetClipboardData(CF_TEXT, data));
    EXPECT_EQ(data, textBytes);
    EXPECT_TRUE(host.IsClipboardFormatAvailable(element));
    EXPECT_FALSE(host.IsClipboardFormatAvailable(type));
    EXPECT_FALSE(host.GetClipboardData(type, data));
}

TEST_F(WxClipboardTest, OtherProgramsTextArrivesWithTheProgramsLineEnds) {
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("one\ntwo\r\nthree"))));
    }
    std::vector<BYTE> data;
    ASSERT_TRUE(host.GetClipboardData(CF_TEXT, data));
    const std::string expected("one\r\ntwo\r\nthree");
    EXPECT_EQ(std::string(data.begin(), data.end()), expected + '\0');
    EXPECT_FALSE(host.IsClipboardFormatAvailable(element));
}

TEST_F(WxClipboardTest, FilesCopiedInTheFileManagerArriveAsAFileDrop) {
    const UINT preferred = RegisterClipboardFormat("Preferred DropEffect");
    const auto offer = [](const std::string& text) {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        auto* custom = new wxCustomDataObject(wxDataFormat("x-special/gnome-copied-files"));
        custom->SetData(text.size(), text.data());
        ASSERT_TRUE(wxTheClipboard->SetData(custom));
    };
    std::vector<BYTE> data;
    std::vector<std::string> paths;
    std::string cause;

    offer("copy\nfile:///tmp/one%20two.txt\nfile:///tmp/three");
    ASSERT_TRUE(host.IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(host.GetClipboardData(CF_HDROP, data));
    ASSERT_TRUE(ReadDropFilesBlock(data, paths, cause)) << cause;
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/one two.txt", "/tmp/three"}));
    EXPECT_FALSE(host.IsClipboardFormatAvailable(preferred));

    offer("cut\nfile:///tmp/four");
    ASSERT_TRUE(host.GetClipboardData(CF_HDROP, data));
    ASSERT_TRUE(ReadDropFilesBlock(data, paths, cause)) << cause;
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/four"}));
    ASSERT_TRUE(host.IsClipboardFormatAvailable(preferred));
    ASSERT_TRUE(host.GetClipboardData(preferred, data));
    EXPECT_EQ(data, (std::vector<BYTE>{2, 0, 0, 0}));

    // Neither a word the file manager writes nor a local file: no files at all.
    for (const std::string text : {"paste\nfile:///tmp/five", "copy\nhttps://example.org/"}) {
        offer(text);
        EXPECT_FALSE(host.IsClipboardFormatAvailable(CF_HDROP)) << text;
        EXPECT_FALSE(host.GetClipboardData(CF_HDROP, data)) << text;
        EXPECT_FALSE(host.IsClipboardFormatAvailable(preferred)) << text;
    }
}

}  // namespace
