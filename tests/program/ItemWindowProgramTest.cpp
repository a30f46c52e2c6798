// The running program opens the window of the item made current in the selector inside the
// workspace; Return from the selector or a click into a note's window lets typed keys into the
// note, saved with the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Count of dark pixels in a rectangle of the window: text drawn there shows as dark pixels.
int DarkPixels(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int dark = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const int sum = int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
            if (sum < 200)
                ++dark;
        }
    XDestroyImage(image);
    return dark;
}

// The most rows in a row of the rectangle that hold a pixel near red: the height of red letters.
int TallestRedRun(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int tallest = 0, run = 0;
    for (int row = 0; row < height; ++row) {
        bool red = false;
        for (int column = 0; column < width && !red; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            red = ((pixel >> 16) & 0xFF) > 190 && ((pixel >> 8) & 0xFF) < 90 && (pixel & 0xFF) < 90;
        }
        run = red ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    XDestroyImage(image);
    return tallest;
}


bool Click(Window window, int x, int y)
{
    return XDo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
               " click 1");
}


// Control bytes as \xNN, for readable failures.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void TakeShot()
{
    if (const char* shot = std::getenv("KV_SHOT"))
        std::system(("xwd -root -silent > " + std::string(shot)).c_str());
}

// The program on a root file that a first run made and the test then filled.
class ProgramItemWindow : public testing::Test
{
protected:
    // The desktop has maximised the main window and the program has laid it out so.
    bool WaitUntilMaximised()
    {
        for (int wait = 0; wait < 100; ++wait) {
            if (WindowHasAtom(run.display, run.window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"))
                return WaitForQuiet();
            Pause(100);
        }
        return false;
    }

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_NE(display, nullptr);
    }

    // Runs the program once to make the root file, lets fill add to the file, starts the
    // program again and waits for its window; false when a window did not appear.
    bool StartOnFilledFile(const std::function<bool(const std::string& file)>& fill)
    {
        if (!run.Start() || !run.Close())
            return false;
        if (!fill(file) || !run.Start())
            return false;
        WaitForQuiet();
        return true;
    }
    // Opens the root's first note from the selector and clicks into its window below the text,
    // which puts the caret at its end.
    void ClickBelowTheFirstNotesText()
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        const int left = attributes.width / 3 + 20, top = 50;
        const int width = attributes.width - left - 20, height = attributes.height - top - 40;
        EXPECT_TRUE(Click(window, 60, 100));
        WaitForQuiet();
        EXPECT_TRUE(Click(window, left + width / 2, top + height / 2));
        WaitForQuiet();
    }
    // The first topic's expand mark, then its first note; the pointer leaves the icons between
    // the clicks so that no tip stands in the way.
    void OpenTheTopicsFirstNote()
    {
        EXPECT_TRUE(Click(window, 13, 100));
        EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 650 600"));
        WaitForQuiet();
        EXPECT_TRUE(Click(window, 70, 118));
        WaitForQuiet();
    }
    // Closes the program by its window; false when it did not end well.
    bool QuitProgram() { return run.Close(); }

    CProgramSession run{"kv-itemwindow-"};
    Display* const display = run.display;
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const Window& window = run.window;
};

}  // namespace

TEST_F(ProgramItemWindow, ANoteChosenInTheSelectorOpensAndTakesTypedText)
{
    ASSERT_TRUE(StartOnFilledFile([](const std::string& path) {
        return AppendNoteToFile(path, "Shopping list", "milk and bread and butter and cheese");
    })) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    // The workspace: right of the selector, below the bars, above the status bar.
    const int left = attributes.width / 3 + 20, top = 50;
    const int width = attributes.width - left - 20, height = attributes.height - top - 40;
    const int before = DarkPixels(display, window, left, top, width, height);

    // The note is the root's first child: the second line of the selector.
    EXPECT_TRUE(Click(window, 60, 100));
    WaitForQuiet();
    const int opened = DarkPixels(display, window, left, top, width, height);

    // Return edits the caption in the selector, a second Return goes on in the note's text.
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(XDo("type --delay 40 ' fresh'"));
    WaitForQuiet();
    // A click into the note's window below the text, then more keys.
    EXPECT_TRUE(Click(window, left + width / 2, top + height / 2));
    WaitForQuiet();
    EXPECT_TRUE(XDo("type --delay 40 ' zebra'"));
    WaitForQuiet();
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";

    EXPECT_GT(opened - before, 50) << "the note's text is drawn in the workspace after the click";
    // The keys went in at the note's caret (the end of its first line); the click below the text
    // put the caret at the very end.
    const std::string text = ReadNoteText(file, "Shopping list");
    EXPECT_EQ(text.rfind("milk and bread and butter and cheese fresh", 0), 0u) << text;
    EXPECT_NE(text.find(" zebra"), std::string::npos) << text;
}

TEST_F(ProgramItemWindow, TheNotesOfATopicOpenSideBySideAndKeepTheirPlaces)
{
    const std::vector<std::string> notes{"Tickets", "Hotel", "Packing"};
    // Framed notes, all at the same stored place.
    ASSERT_TRUE(StartOnFilledFile([&](const std::string& path) {
        return AppendTopicToFile(path, "Trip", {{notes[0], "train at nine"}, {notes[1], "room with a view"},
                                                {notes[2], "socks and shoes"}});
    })) << "the main window did not appear";
    OpenTheTopicsFirstNote();
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";

    // The windows were tiled: each note's stored place is its own, and none overlaps another.
    std::vector<RECT> places;
    for (const std::string& caption : notes) {
        RECT place{};
        ASSERT_TRUE(ReadNoteRect(file, "Trip", caption, place)) << caption;
        places.push_back(place);
    }
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b) {
            const bool apart = places[a].right <= places[b].left || places[b].right <= places[a].left ||
                               places[a].bottom <= places[b].top || places[b].bottom <= places[a].top;
            EXPECT_TRUE(apart) << notes[a] << " and " << notes[b] << " overlap";
        }
}

TEST_F(ProgramItemWindow, ANoteKeepsItsAttachmentAndTakesCountStampsThroughTheMenuKeys)
{
    const std::string bytes("PNG\r\n\x1A\n\0\x01\xFF tail", 16);
    ASSERT_TRUE(StartOnFilledFile([&](const std::string& path) {
        return AppendNoteWithAttachmentToFile(path, "Photo", "see ", "picture.png", bytes, " here");
    })) << "the main window did not appear";
    ClickBelowTheFirstNotesText();
    EXPECT_TRUE(XDo("type --delay 40 ' n'"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key --delay 200 ctrl+k ctrl+k"));
    WaitForQuiet();
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";

    const std::string text = ReadNoteText(file, "Photo");
    // The attachment's command stays where it was; the keys went in at the caret.
    EXPECT_EQ(text.rfind("see \x01" "A01\x02 here", 0), 0u) << Escaped(text);
    EXPECT_NE(text.find(" n1 2"), std::string::npos) << Escaped(text);
    std::string name, saved;
    ASSERT_TRUE(ReadNoteAttachment(file, "Photo", 1, name, saved)) << "the attachment was saved with the note";
    EXPECT_EQ(name, "picture.png");
    EXPECT_EQ(saved, bytes);
}

// A note shown maximised in the workspace has no frame: the restore button at the workspace's
// top right gives it back, and the button goes.
TEST_F(ProgramItemWindow, TheRestoreButtonGivesAMaximisedNoteItsFrameBack)
{
    bool maximized = false;
    ASSERT_TRUE(StartOnFilledFile([&](const std::string& path) {
        return AppendNoteToFile(path, "Shopping list", "milk and bread") &&
               ReadNoteMaximized(path, "Shopping list", maximized);
    })) << "the main window did not appear";
    ASSERT_TRUE(maximized) << "a new note fills its topic's view";
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    // The button: 20 pixels, 2 in from the workspace's top right corner (the workspace ends at
    // the window's right edge, below the bars and labels).
    // The bars above the workspace depend on the item shown, so the button is looked for down the
    // right edge: the 20-pixel square that gained the most dark pixels.
    const int buttonLeft = attributes.width - 22;
    std::vector<int> before;
    for (int top = 30; top < 200; top += 2)
        before.push_back(DarkPixels(display, window, buttonLeft, top, 20, 20));
    EXPECT_TRUE(Click(window, 60, 100));
    WaitForQuiet();
    int buttonTop = 30, gained = 0;
    for (int top = 30, i = 0; top < 200; top += 2, ++i)
        if (const int more = DarkPixels(display, window, buttonLeft, top, 20, 20) - before[size_t(i)]; more > gained) {
            gained = more;
            buttonTop = top;
        }
    EXPECT_GT(gained, 10) << "the restore button stands at the workspace's top right";
    EXPECT_TRUE(Click(window, buttonLeft + 10, buttonTop + 10));
    WaitForQuiet();
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";
    ASSERT_TRUE(ReadNoteMaximized(file, "Shopping list", maximized));
    EXPECT_FALSE(maximized) << "the click gave the note its frame back";
}

TEST_F(ProgramItemWindow, ANoteNamedAfterASourceFileIndentsTheCodeTypedIntoIt)
{
    ASSERT_TRUE(StartOnFilledFile([](const std::string& path) {
        return AppendNoteToFile(path, "//src/main.cpp", "int main()");
    })) << "the main window did not appear";
    // The click below the text adds empty lines up to it, the caret on the last.
    ClickBelowTheFirstNotesText();
    EXPECT_TRUE(XDo("key --delay 100 Return braceleft Return"));
    EXPECT_TRUE(XDo("type --delay 40 'if (x)'"));
    EXPECT_TRUE(XDo("key --delay 100 Return"));
    EXPECT_TRUE(XDo("type --delay 40 'y();'"));
    EXPECT_TRUE(XDo("key --delay 100 Return braceright"));
    WaitForQuiet();
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";

    const std::string text = ReadNoteText(file, "//src/main.cpp");
    EXPECT_EQ(text.rfind("int main()\r", 0), 0u) << Escaped(text);
    EXPECT_NE(text.find("\r{\r    if (x)\r        y();\r}\x17"), std::string::npos) << Escaped(text);
}

// Bold red captions of 27 pixels from the settings: the notes' captions show in that font and
// colour, in a caption band as tall as the font.
TEST_F(ProgramItemWindow, ItemCaptionsDrawInTheWindowCaptionsFontAndColourOfTheSettings)
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[Misc]\r\n"
           "lfWindowCaptions=-27,0,0,0,700,0,0,0,0,0,0,0,0,DejaVu Sans@\r\ncrWindowCaptions=255\r\n";
    ASSERT_TRUE(StartOnFilledFile([](const std::string& path) {
        return AppendTopicToFile(path, "Trip", {{"Tickets", "train at nine"}, {"Hotel", "room with a view"}});
    })) << "the main window did not appear";
    OpenTheTopicsFirstNote();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const int left = attributes.width / 3 + 20, top = 50;
    const int width = attributes.width - left - 20, height = attributes.height - top - 40;
    SaveWindowPicture("KV_SHOT_CAPTIONS", display, window);
    const int tallest = TallestRedRun(display, window, left, top, width, height);
    EXPECT_GE(tallest, 14) << "the captions' letters in red and as tall as the font";
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";
}

namespace {

// A whole-number key of the settings file, or `missing` without it.
int IniNumber(const std::string& ini, const std::string& key, int missing = -1)
{
    const auto at = ini.find("\n" + key + "=");
    return at == std::string::npos ? missing : std::atoi(ini.c_str() + at + key.size() + 2);
}

std::string ReadSettingsFile(const CProgramFolders& folders)
{
    std::ifstream file(folders.Data() / "KV.INI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// A fresh folder in a maximised window, the selector following the current item as it does by
// default: the first topic and its first note (F11, F7), then typed text shows in the note; the
// selector's widths stay within the window and come back unchanged at the next start, where the
// note takes more text in sight.
TEST_F(ProgramItemWindow, TheFirstNoteOfAFreshFolderShowsItsTextBesideAFollowingSelector)
{
    run.placeWindow = false;
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(WaitUntilMaximised()) << "the first start's window was not maximised";
    EXPECT_TRUE(XDo("key F11"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("type --delay 40 Trip"));
    EXPECT_TRUE(XDo("key Return"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key F7"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("type --delay 40 Tickets"));
    EXPECT_TRUE(XDo("key Return"));
    WaitForQuiet();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    // The top of the note's page, right of the selector's short width and below the note's bars.
    const int left = attributes.width * 3 / 10, top = 100, width = attributes.width - left - 30, height = 160;
    const int before = DarkPixels(display, window, left, top, width, height);
    EXPECT_TRUE(XDo("type --delay 40 'train at nine from the main station'"));
    WaitForQuiet();
    const int typed = DarkPixels(display, window, left, top, width, height);
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";
    EXPECT_GT(typed - before, 60) << "the typed text is drawn on the note's page";
    EXPECT_EQ(ReadNoteText(file, "Tickets").rfind("train at nine from the main station", 0), 0u);

    const std::string first = ReadSettingsFile(run.folders);
    const char* const widths[] = {"SelectorWidth", "StillSelectorWidth", "ShortSelectorWidth", "LongSelectorWidth"};
    for (const char* key : widths) {
        const int value = IniNumber(first, key);
        EXPECT_GT(value, 0) << key;
        EXPECT_LT(value, attributes.width) << key;
    }

    // The new start has the root topic current: the note is chosen on the selector's third line;
    // Return edits its caption, a second Return goes on in its text.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    ASSERT_TRUE(WaitUntilMaximised()) << "the window did not come back maximised";
    EXPECT_TRUE(Click(window, 60, 111));
    WaitForQuiet();
    const int shown = DarkPixels(display, window, left, top, width, height);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(XDo("type --delay 40 ' and back on sunday evening'"));
    WaitForQuiet();
    const int more = DarkPixels(display, window, left, top, width, height);
    TakeShot();
    EXPECT_TRUE(QuitProgram()) << "the program ended by its window";
    EXPECT_GT(more - shown, 60) << "the note's page shows the text typed after the new start";
    EXPECT_NE(ReadNoteText(file, "Tickets").find(" and back on sunday evening"), std::string::npos);
    const std::string second = ReadSettingsFile(run.folders);
    for (const char* key : {"StillSelectorWidth", "ShortSelectorWidth", "LongSelectorWidth"})
        EXPECT_EQ(IniNumber(second, key), IniNumber(first, key)) << key;
}
