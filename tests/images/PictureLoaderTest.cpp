// The picture loader: gdk-pixbuf in a helper program, GIF, TIFF, ICO and WMF, EMF refused, and a
// helper that does not answer killed in time.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "images/Dib.h"
#include "images/ImagesHost.h"
#include "images/PictureLoader.h"
#include "ImageTestPictures.h"

namespace {

// Reads a 32-bit pixel as 0x00RRGGBB with y counted from the top. Rows are stored from the bottom
// up, so y = 0 in a bitmap of height 4 is row 3. The fourth byte is left out, so its value does
// not affect a comparison.
DWORD Rgb32At(const CDIBitmap& bitmap, LONG x, LONG y)
{
    const BYTE* p = bitmap.GetRow(bitmap.GetDimensions().cy - 1 - y) + 4 * x;
    return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// Makes the loader use another helper program for as long as the object lives. It puts the earlier
// environment back when destroyed, so nested objects must end in reverse order.
class CLoaderPath : public IImagesEnvironment
{
public:
    // The path is set before the object installs itself, so it can answer from the first moment.
    // Install hands back the environment that it replaces.
    explicit CLoaderPath(std::string path) : m_path(std::move(path)) { m_previous = ImagesHost().environment.Install(this); }
    ~CLoaderPath() override { ImagesHost().environment.Install(m_previous); }
    std::string GetPictureLoaderPath() override { return m_path; }

private:
    std::string m_path;
    IImagesEnvironment* m_previous;
};

bool Load(const std::vector<BYTE>& bytes, CDIBitmap& bitmap) { return LoadPicture(bitmap, bytes.data(), bytes.size()); }

TEST(PictureLoader, GifTiffAndIcoDecodeToTheScreensFormat)
{
    struct Case { const char* arguments; const char* name; LONG width; LONG height; };
    // The GIF and the TIFF are not square, so a mix-up of width and height would show.
    for (const Case& c : {Case{"-size 7x5 xc:'rgb(255,0,0)'", "red.gif", 7, 5},
                          Case{"-size 9x4 xc:'rgb(255,0,0)' -compress lzw", "red.tiff", 9, 4},
                          Case{"-size 16x16 xc:'rgb(255,0,0)'", "red.ico", 16, 16}}) {
        const std::vector<BYTE> bytes = Convert(c.arguments, c.name);
        ASSERT_FALSE(bytes.empty()) << "convert (imagemagick) is needed for " << c.name;
        CDIBitmap bitmap;
        ASSERT_TRUE(Load(bytes, bitmap)) << c.name;
        EXPECT_EQ(bitmap.GetDepth(), 32) << c.name;
        EXPECT_EQ(bitmap.GetHeader()->biCompression, BI_RGB);
        EXPECT_EQ(bitmap.GetDimensions().cx, c.width) << c.name;
        EXPECT_EQ(bitmap.GetDimensions().cy, c.height) << c.name;
        // The far corner is read because it comes out right only if the whole picture was filled
        // and the row length is correct.
        EXPECT_EQ(Rgb32At(bitmap, c.width - 1, c.height - 1), 0xFF0000u) << c.name;
    }
}

TEST(PictureLoader, AnAnimatedGifGivesItsFirstFrame)
{
    // Each frame has its own colour, so blue can come from the first frame alone.
    const std::vector<BYTE> bytes =
        Convert("-delay 10 -size 6x3 xc:'rgb(0,0,255)' xc:'rgb(0,255,0)' xc:'rgb(255,0,0)'", "frames.gif");
    ASSERT_FALSE(bytes.empty());
    CDIBitmap bitmap;
    ASSERT_TRUE(Load(bytes, bitmap));
    EXPECT_EQ(bitmap.GetDimensions().cx, 6);
    EXPECT_EQ(Rgb32At(bitmap, 2, 1), 0x0000FFu);
}

// A placeable metafile: a blue rectangle filling 100 x 50 units at 100 units an inch.
std::vector<BYTE> BlueRectangleWmf()
{
    std::vector<BYTE> out;
    // Metafile numbers are little-endian: a word is written low byte first, a double word low word
    // first.
    auto word = [&](unsigned v) { out.push_back(BYTE(v)); out.push_back(BYTE(v >> 8)); };
    auto dword = [&](unsigned long v) { word(unsigned(v & 0xFFFF)); word(unsigned(v >> 16)); };
    // Placeable header: key, handle, bounds, units an inch, reserved, checksum.
    dword(0x9AC6CDD7);
    word(0);
    word(0), word(0), word(100), word(50);
    word(100);
    dword(0);
    // The checksum is the exclusive or of the ten words written so far, which is why it is worked
    // out before it is appended. The two values of 100 cancel out, leaving 0xCDD7 ^ 0x9AC6 ^ 50 =
    // 0x5723.
    unsigned checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= unsigned(out[i] | out[i + 1] << 8);
    word(checksum);
    // The first number of an entry is the function, the others are its parameters, one word each.
    // The object selected by index 0 is the brush, the first one created.
    std::vector<std::vector<unsigned>> records = {
        {0x020B, 0, 0},            // SetWindowOrg
        {0x020C, 50, 100},         // SetWindowExt (y, x)
        {0x02FC, 0, 0x0000, 0x00FF, 0}, // CreateBrushIndirect: solid, blue 0x00FF0000
        {0x012D, 0},               // SelectObject
        {0x041B, 50, 100, 0, 0},   // Rectangle (bottom, right, top, left)
        {0x0000},                  // end
    };
    // The header states the sizes, so they are counted before it is written. They are in words: a
    // record takes two for its size, one for its function and one per parameter. Here the records
    // come to 31, with the 9 header words 40, and the largest has 7. The placeable header is not
    // counted.
    std::size_t largest = 0, total = 9;
    for (const auto& r : records) {
        largest = std::max(largest, 3 + (r.size() - 1));
        total += 3 + (r.size() - 1);
    }
    // Header: type 1, header words 9, version 0x300, size in words, objects 1, largest record, 0.
    word(1), word(9), word(0x300);
    dword(total);
    word(1);
    dword(largest);
    word(0);
    for (const auto& r : records) {
        dword(3 + (r.size() - 1));
        word(r[0]);
        for (std::size_t i = 1; i < r.size(); ++i)
            word(r[i]);
    }
    return out;
}

TEST(PictureLoader, AMetafileTheTestWritesIsDrawn)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(Load(BlueRectangleWmf(), bitmap));
    const CSize size = bitmap.GetDimensions();
    EXPECT_GT(size.cx, 0);
    // The proportions of 100 x 50 are checked, with some room for rounding, as the pixel size is
    // left to the loader.
    EXPECT_NEAR(double(size.cx) / size.cy, 2.0, 0.2);
    EXPECT_EQ(Rgb32At(bitmap, size.cx / 2, size.cy / 2), 0x0000FFu);
}

TEST(PictureLoader, EnhancedMetafilesAndUnknownBytesAreRefused)
{
    // A minimal enhanced metafile: record type 1 at the start and the signature at offset 40 are
    // enough to be recognised.
    std::vector<BYTE> emf(120, 0);
    emf[0] = 1;
    std::memcpy(emf.data() + 40, " EMF", 4);
    EXPECT_TRUE(IsEnhancedMetafile(emf.data(), emf.size()));
    CDIBitmap bitmap;
    EXPECT_FALSE(Load(emf, bitmap));
    EXPECT_FALSE(Load({'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'}, bitmap));
    // Neither refusal may leave anything behind in the caller's bitmap.
    EXPECT_TRUE(bitmap.IsEmpty());
    const std::vector<BYTE> svg = {'<', 's', 'v', 'g', ' ', 'x', 'm', 'l', 'n', 's', '=', '"', 'h', 't', 't', 'p', ':',
                                   '/', '/', 'w', 'w', 'w', '.', 'w', '3', '.', 'o', 'r', 'g', '/', '2', '0', '0', '0',
                                   '/', 's', 'v', 'g', '"', ' ', 'w', 'i', 'd', 't', 'h', '=', '"', '4', '"', ' ', 'h',
                                   'e', 'i', 'g', 'h', 't', '=', '"', '4', '"', '/', '>'};
    EXPECT_FALSE(Load(svg, bitmap)) << "SVG is no format of the picture loader";
}

TEST(PictureLoader, AHelperThatDoesNotAnswerIsKilledAndReaped)
{
    // The script notes its process id and then turns into sleep through exec. The id stays the
    // same, so the process in the file is the very one the loader has to kill.
    const std::string script = TestScratchFolder() + "sleeping-loader.sh";
    const std::string pidFile = TestScratchFolder() + "sleeping-loader.pid";
    {
        // The inner block closes the stream before the script is started, as Linux refuses to run
        // a file that is still open for writing.
        std::ofstream out(script);
        out << "#!/bin/sh\necho $$ > '" << pidFile << "'\nexec sleep 30\n";
    }
    chmod(script.c_str(), 0755);
    CLoaderPath sleeping(script);
    // Made before the clock starts, so the time convert takes does not count.
    const std::vector<BYTE> gif = Convert("-size 2x2 xc:white", "white.gif");
    CDIBitmap bitmap;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Load(gif, bitmap));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(3200));
    // The lower bound shows that the loader really waited about three seconds and did not fail at
    // once because the script could not start.
    EXPECT_GE(took, std::chrono::milliseconds(2900));
    std::ifstream in(pidFile);
    pid_t pid = 0;
    in >> pid;
    // Stops the test if no id was read, since kill with 0 would address the whole process group.
    ASSERT_GT(pid, 0);
    // Reaped: no such process, not even a zombie of ours.
    EXPECT_EQ(kill(pid, 0), -1);
    // A child still running would give 0 and an unreaped one its id; -1 means there is no such
    // child left.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    std::remove(script.c_str());
    std::remove(pidFile.c_str());
}

TEST(PictureLoader, AMissingHelperFails)
{
    // Nothing exists at this path, so a helper that cannot be started has to end in a plain false.
    CLoaderPath missing("/nonexistent/korvane-picture-loader");
    CDIBitmap bitmap;
    EXPECT_FALSE(Load(Convert("-size 2x2 xc:white", "white2.gif"), bitmap));
}

} // namespace
