// Import Image from a remote site: the file fetched from a real FTP or HTTP server on loopback
// into a temporary file, loaded, and the temporary file removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "datafiles/DataFilesHost.h"
#include "datafiles/RemoteFile.h"
#include "foundation/Threads.h"
#include "images/ImageItemFixture.h"
#include "platform/UiBridge.h"
#include "support/LoopbackServer.h"
#include "support/RemoteTransferTestHost.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a private temporary folder, a server and a loop for posted work, then checks
// what LoadRemoteImageFile returns, appends to m_images and leaves on disk. TMPDIR points at the
// private folder for the length of a test, so a listing of that folder shows what an import left
// there. A test starts the server for one scheme, writes its files, builds a record from the
// server's address and port, runs the import and stops the server before the next case. TearDown
// undoes the setup, finishing pending work while the loop and transfer host are still installed.
class ImageRemoteImportTest : public ImageItemTest
{
protected:
    void SetUp() override
    {
        // A temporary folder of this test's own, so that tests running beside it leave nothing in
        // the folder the import's leftovers are looked for in.
        std::string folder = (fs::temp_directory_path() / "kv-remoteimport-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string's own buffer, so folder holds the real
        // path only after this call.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_temporary = folder;
        // The optional keeps an unset TMPDIR apart from one set to an empty value, so TearDown can
        // restore either state.
        if (const char* previous = std::getenv("TMPDIR"))
            m_previousTmpdir = previous;
        setenv("TMPDIR", m_temporary.c_str(), 1);
        ImageItemTest::SetUp();
        PlatformHost().uiPoster.Install(&m_loop);
        m_transfers.loop = &m_loop;
        m_previousTransfers = DataFilesHost().remoteTransfers.Install(&m_transfers);
    }
    void TearDown() override
    {
        // Workers are joined before the loop is drained: anything they posted is then already
        // queued, and RunPending can deliver it.
        JoinAdoptedWorkers();
        m_loop.RunPending();
        DataFilesHost().remoteTransfers.Install(m_previousTransfers);
        PlatformHost().uiPoster.Uninstall();
        // Images are still here only when a test ended early on a failed ASSERT; the normal path
        // deletes and clears them itself.
        for (CImageData* image : m_images)
            delete image;
        ImageItemTest::TearDown();
        if (m_previousTmpdir)
            setenv("TMPDIR", m_previousTmpdir->c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code error;
        // With an error_code, a folder that can't be removed doesn't throw out of TearDown.
        fs::remove_all(m_temporary, error);
    }

    // The temporary folders the import leaves behind.
    std::set<std::string> ImportFolders() const
    {
        std::set<std::string> found;
        // Looks at direct entries only; rfind with position 0 matches just names that begin with
        // kvimg.
        for (const auto& entry : fs::directory_iterator(m_temporary))
            if (entry.path().filename().string().rfind("kvimg", 0) == 0)
                found.insert(entry.path().string());
        return found;
    }

    CRemoteFile Record(const std::string& scheme, const std::string& path, bool anonymous)
    {
        CRemoteFile record;
        EXPECT_TRUE(record.ParseUrl(m_server.Url(scheme, path)));
        // Set after ParseUrl so that the port is the one the running server listens on, whatever
        // the parse stored.
        record.m_nPort = uint16_t(m_server.Port());
        record.m_bPassiveMode = 1;
        record.m_bAnonymousLogin = anonymous ? 1 : 0;
        if (!anonymous)
            record.m_strUserID = "kvuser";
        record.m_bConfirmed = 1;
        return record;
    }

    CTestUiLoop m_loop;
    CTestRemoteHost m_transfers;
    IRemoteTransferHost* m_previousTransfers = nullptr;
    CLoopbackServer m_server;
    std::vector<CImageData*> m_images;
    std::string m_temporary;
    std::optional<std::string> m_previousTmpdir;
};

TEST_F(ImageRemoteImportTest, APictureOnASiteIsFetchedLoadedAndItsCopyRemoved)
{
    const std::vector<BYTE> png = PngBytes(31, 17, 0x00A0FF);
    const std::vector<BYTE> jpeg = JpegBytes(40, 30, 0x2040C0);
    // Captions are the last part of the path with its case kept, as in Dock.JPG. Only the row that
    // isn't anonymous expects a login.
    const struct {
        const char* scheme;
        const char* onSite;
        const char* address;
        bool anonymous;
        bool isPng;
        const char* caption;
        int logins;
    } cases[] = {
        {"ftp", "/pics/Harbour.png", "/pics/Harbour.png", true, true, "Harbour.png", 0},
        {"ftp", "/pics/Dock.JPG", "/pics/Dock.JPG", false, false, "Dock.JPG", 1},
        {"http", "/Bay.jpg", "/Bay.jpg", true, false, "Bay.jpg", 0},
        {"http", "/a/b/Cove.png", "/a/b/Cove.png", true, true, "Cove.png", 0},
    };
    // Taken once, so a folder left by one case also fails the comparison in the cases after it.
    const std::set<std::string> before = ImportFolders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(m_server.Start(c.scheme));
        const std::vector<BYTE>& bytes = c.isPng ? png : jpeg;
        m_server.Write(c.onSite, std::string(bytes.begin(), bytes.end()));
        m_transfers.logins = 0;
        CRemoteFile record = Record(c.scheme, c.address, c.anonymous);
        EXPECT_TRUE(LoadRemoteImageFile(record, m_images));
        ASSERT_EQ(m_images.size(), 1u);
        CImageData* image = m_images.front();
        EXPECT_EQ(image->GetCaption(), c.caption);
        EXPECT_EQ(image->GetCompressedImage().GetKind(), c.isPng ? CCompressedImage::CI_PNG : CCompressedImage::CI_JPEG);
        // Equality with the served bytes means the picture is stored as it came, not encoded
        // again.
        EXPECT_EQ(image->GetCompressedImage().GetBytes(), bytes);
        EXPECT_EQ(m_transfers.logins, c.logins);
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(ImportFolders(), before);
        // The caller owns the loaded images. Clearing the list keeps TearDown from deleting this
        // one again and lets the next case expect exactly one.
        delete image;
        m_images.clear();
        m_server.Stop();
    }
}

// A damaged picture is fetched but not loaded, and told as the local import tells it; a missing
// or cut-off file is not fetched, so nothing is loaded. No temporary copy stays in any case.
TEST_F(ImageRemoteImportTest, AFileThatIsMissingCutOffOrDamagedGivesNoPicture)
{
    std::vector<BYTE> png = PngBytes(64, 64, 0xFF0000);
    const std::set<std::string> before = ImportFolders();
    const struct {
        const char* scheme;
        const char* address;
        // Serves as the expected return value and as whether the unreadable message appears: a
        // damaged file returns true although it adds no image.
        bool fetched;
    } cases[] = {
        {"ftp", "/damaged.png", true},
        {"http", "/damaged.png", true},
        {"ftp", "/missing.png", false},
        {"http", "/missing.png", false},
        {"http", "/short/whole.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + c.address);
        ASSERT_TRUE(m_server.Start(c.scheme));
        // Sixty bytes cover the PNG signature (8) and header chunk (25) but break off before the
        // end of the file.
        m_server.Write("/damaged.png", std::string(png.begin(), png.begin() + 60));
        m_server.Write("/whole.png", std::string(png.begin(), png.end()));
        // Messages pile up over the cases; without this, the one from a damaged file would still
        // be found in the missing-file cases.
        shown.clear();
        CRemoteFile record = Record(c.scheme, c.address, true);
        EXPECT_EQ(LoadRemoteImageFile(record, m_images), c.fetched);
        EXPECT_TRUE(m_images.empty());
        const bool toldUnreadable =
            std::find(shown.begin(), shown.end(),
                      "Could not open selected file(s). Make sure they\nare not used by an other program or person\n"
                      "and try again.") != shown.end();
        EXPECT_EQ(toldUnreadable, c.fetched);
        EXPECT_EQ(ImportFolders(), before);
        m_server.Stop();
    }
}

} // namespace
