// A Web Page item of the running program, driven by real X input against a loopback HTTP server:
// an address typed into its address box, Back and Forward, Make Available Offline, and the page
// shown from its copy once the server has gone.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/LoopbackServer.h"
#include "support/PdfText.h"

using namespace program_test;

namespace {

// A 2 x 2 PNG picture, red.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0xF0, 0x1F, 0x88, 0x61, 0x00, 0x00, 0x1E, 0xF2, 0x02,
    0xFE, 0x7C, 0x0B, 0x89, 0xDD, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Where the view's controls lie in the main window (the item window fills the workspace): one
// row of buttons up to "Copy This URL To Selector", then the chevron, whose menu holds "Open This
// URL In External Browser" and "Save the Webpage".
constexpr int kButtonsY = 87, kBackX = 290, kForwardX = 336, kChevronX = 790;
constexpr int kAddressY = 118;

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The chevron's menu opened by a click, once shown its entry chosen with the keys (0: the first),
// and the program's work on it done.
bool ChooseChevronEntry(CProgramSession& run, const std::string& chevron, int entry)
{
    if (!RunXDo(chevron + " click 1") ||
        !WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); }))
        return false;
    std::string keys = "key";
    for (int i = 0; i <= entry; ++i)
        keys += " Down";
    return RunXDo(keys + " Return") && WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); }) &&
           WaitForQuiet(run.pid);
}

// The page's part of the main window (below the item's buttons and address box) as shown.
std::vector<unsigned long> PagePixels(const CProgramSession& run)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(run.display, run.window, 280, 140, 600, 300, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int row = 0; row < 300; ++row)
        for (int column = 0; column < 600; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// Whether the pixels show text: some nearly black.
bool ShowsText(const std::vector<unsigned long>& pixels)
{
    int dark = 0;
    for (unsigned long pixel : pixels)
        dark += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 150;
    return dark > 50;
}

// Waits until the page shows text other than before and stays as it is over two looks; answers
// what it shows (empty when that did not happen within 30 seconds).
std::vector<unsigned long> WaitForOtherPage(const CProgramSession& run, const std::vector<unsigned long>& before)
{
    std::vector<unsigned long> shown;
    WaitForState(
        [&] {
            std::vector<unsigned long> now = PagePixels(run);
            const bool settled = now != before && ShowsText(now) && now == shown;
            shown = std::move(now);
            return settled;
        },
        std::chrono::seconds(30));
    return shown != before && ShowsText(shown) ? shown : std::vector<unsigned long>();
}

// Whether the pixels show page two's picture (red and green squares).
bool ShowsPicture(const std::vector<unsigned long>& pixels)
{
    return std::count(pixels.begin(), pixels.end(), 0xFF0000ul) > 200 &&
           std::count(pixels.begin(), pixels.end(), 0x00FF00ul) > 200;
}

// Whether the button around x on the buttons' row is enabled: its label in the text colour.
bool ButtonEnabled(const CProgramSession& run, int x)
{
    return CountPixels(run.display, run.window, x - 24, kButtonsY - 7, 48, 14, 0x2E3436, 24) > 15;
}

// Whether the item's window shows its address box (the "Address" label beside it).
bool AddressBoxShown(const CProgramSession& run)
{
    return CountPixels(run.display, run.window, 276, 110, 54, 16, 0x000000, 90) > 20;
}

// The program started again on its data file with a Web Page item of the address appended; `ini`,
// when given, is the settings file that start reads.
bool StartOnWebPage(CProgramSession& run, const std::string& address, const std::string& caption,
                    const std::string& ini = {})
{
    PrepareWebKitEnvironment();
    if (!run.Start() || !run.Close())
        return false;
    if (!ini.empty())
        std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << ini;
    if (!AppendWebPageToFile((run.folders.Data() / "Overview.kvb").string(), address, caption) || !run.Start())
        return false;
    WaitForQuiet(run.pid);
    return true;
}

// An xdotool pointer move to a point of the program's main window.
std::string At(const CProgramSession& run, int x, int y)
{
    return "mousemove --window " + std::to_string(run.window) + " " + std::to_string(x) + " " + std::to_string(y);
}

} // namespace

TEST(ProgramWebPage, AddressHistoryAndOfflineCopy)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/one.html", "<html><head><title>One</title></head><body><h1>Page one</h1></body></html>");
    server.Write("/two.html", "<html><head><title>Two</title></head><body><h1>Page two</h1>"
                              "<img src=\"pic.png\" width=\"60\" height=\"60\"></body></html>");
    server.Write("/pic.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    const std::string one = server.Url("http", "/one.html");
    const std::string two = server.Url("http", "/two.html");

    CProgramSession run("kv-webpage-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartOnWebPage(run, one, "Web"));
    auto at = [&](int x, int y) { return At(run, x, y); };
    // The item's window fills the workspace: its buttons in rows, then the address box, then
    // the page.
    const std::vector<unsigned long> blank = PagePixels(run);
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    const std::vector<unsigned long> pageOne = WaitForOtherPage(run, blank);
    ASSERT_FALSE(pageOne.empty()) << "page one was not shown";
    SaveWindowShot("KV_SHOT_WEB_OPEN", run.window);
    // An address typed into the box and entered.
    EXPECT_TRUE(RunXDo(at(600, kAddressY) + " click --repeat 3 1"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + two + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    const auto showsPageTwo = [&] {
        const std::vector<unsigned long> now = PagePixels(run);
        return now != pageOne && ShowsText(now) && ShowsPicture(now);
    };
    const bool pageTwoShown = WaitForState(showsPageTwo, std::chrono::seconds(30));
    SaveWindowShot("KV_SHOT_WEB_TWO", run.window);
    ASSERT_TRUE(pageTwoShown) << "page two was not shown";
    EXPECT_TRUE(WaitForState([&] { return ButtonEnabled(run, kBackX); })) << "Back stays disabled";
    EXPECT_TRUE(RunXDo(at(kBackX, kButtonsY) + " click 1")); // Back: page one
    EXPECT_TRUE(WaitForState([&] { return PagePixels(run) == pageOne; }, std::chrono::seconds(30)))
        << "Back did not show page one";
    SaveWindowShot("KV_SHOT_WEB_BACK", run.window);
    EXPECT_TRUE(WaitForState([&] { return ButtonEnabled(run, kForwardX); })) << "Forward stays disabled";
    EXPECT_TRUE(RunXDo(at(kForwardX, kButtonsY) + " click 1")); // Forward: page two again
    // (a page brought back from the history may show its picture only later)
    EXPECT_FALSE(WaitForOtherPage(run, pageOne).empty()) << "Forward did not show page two";
    EXPECT_TRUE(ChooseChevronEntry(run, at(kChevronX, kButtonsY), 1)); // Make Available Offline
    SaveWindowShot("KV_SHOT_WEB_OFFLINE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CWebPageFacts facts;
    ASSERT_TRUE(ReadWebPage(file, "Web", facts));
    EXPECT_EQ(facts.history, (std::vector<std::string>{two, one}));
    ASSERT_EQ(facts.offline, (std::vector<std::string>{two}));
    EXPECT_NE(facts.offlineHtml[0].find("Page two"), std::string::npos);
    EXPECT_EQ(facts.offlinePictures[0], 1);

    // Without the server the page shows from its copy, with its picture.
    server.Stop();
    ASSERT_TRUE(run.Start());
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    EXPECT_FALSE(WaitForOtherPage(run, blank).empty()) << "the copy of page two was not shown";
    SaveWindowShot("KV_SHOT_WEB_FROM_COPY", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramWebPage, PageScriptsDoNotRunWithScriptsOff)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/one.html", "<html><head><title>One</title></head><body><h1>Page one</h1></body></html>");
    // Run, the script would rename the page and leave it for page one.
    server.Write("/script.html", "<html><head><title>Static</title></head><body><h1>Script page</h1>"
                                 "<script>document.title = 'Scripted'; location.replace('one.html');</script>"
                                 "</body></html>");
    const std::string page = server.Url("http", "/script.html");

    CProgramSession run("kv-webscript-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartOnWebPage(run, page, "Scripted page", "[Misc]\r\nAllowJScript=0\r\n"));
    auto at = [&](int x, int y) { return At(run, x, y); };
    const std::vector<unsigned long> blank = PagePixels(run);
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    ASSERT_FALSE(WaitForOtherPage(run, blank).empty()) << "the page was not shown";
    SaveWindowShot("KV_SHOT_WEB_SCRIPT", run.window);
    // The copy is taken of the page still shown, under its own address and title.
    EXPECT_TRUE(ChooseChevronEntry(run, at(kChevronX, kButtonsY), 1));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CWebPageFacts facts;
    ASSERT_TRUE(ReadWebPage(file, "Scripted page", facts));
    ASSERT_EQ(facts.offline, (std::vector<std::string>{page}));
    EXPECT_NE(facts.offlineHtml[0].find("<title>Static</title>"), std::string::npos) << facts.offlineHtml[0];
}

// A new Web Page item inserted from the Insert menu into a fresh data file asks nothing (its
// caption is no address), and a local file's address typed into it shows the page in the item.
TEST(ProgramWebPage, ANewItemAsksNothingAndShowsALocalFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-weblocal-");
    const std::filesystem::path page = run.folders.Data() / "local page.html";
    std::ofstream(page, std::ios::binary) << "<html><head><title>Local</title></head>"
                                             "<body style=\"margin:0; background:#1E8C3C\"><h1>Local page</h1>"
                                             "<div style=\"height:2000px\"></div></body></html>";
    const std::string address = "file://" + page.string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    PrepareWebKitEnvironment();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    auto at = [&](int x, int y) { return At(run, x, y); };

    // Insert | Web page on the root's line.
    EXPECT_TRUE(RunXDo(at(60, 80) + " click 1"));
    EXPECT_TRUE(RunXDo("key alt+i"));
    EXPECT_TRUE(WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); })) << "no Insert menu";
    EXPECT_TRUE(RunXDo("key w"));
    EXPECT_TRUE(WaitForState([&] { return AddressBoxShown(run); })) << "the new item's window did not come";
    SaveWindowShot("KV_SHOT_WEB_NEW", run.window);

    // A click into the address box ends the caption's editing (the item then goes to its address,
    // here its caption) and the local file's address is typed there.
    EXPECT_TRUE(RunXDo(at(600, kAddressY) + " click --repeat 3 1"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + address + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    int shown = 0;
    for (int i = 0; i < 100 && shown < 20000; ++i, Wait(200))
        shown = CountPixels(run.display, run.window, 300, 200, 500, 300, 0x1E8C3C, 8);
    SaveWindowShot("KV_SHOT_WEB_LOCAL", run.window);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u)
        << "a question came up (the caption or the file's address to be opened outside)";
    EXPECT_GE(shown, 20000) << "the local page is not shown in the item";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CWebPageFacts facts;
    ASSERT_TRUE(ReadWebPage((run.folders.Data() / "Overview.kvb").string(), "Web Page", facts));
    ASSERT_FALSE(facts.history.empty());
    EXPECT_EQ(facts.history[0], address);
}

namespace {

std::string ClipboardText()
{
    std::string text = CommandOutput("xclip -o -selection clipboard 2>/dev/null");
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The chevron's menu, the clipboard commands in the page (Ctrl+C and Edit | Copy), and the Print
// command printing the page through the browser's print dialog into a PDF.
TEST(ProgramWebPage, TheViewsChevronClipboardAndPrint)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/print.html", "<html><head><title>Print</title></head><body>"
                                "<h1>Printed words here</h1><p>Second line</p></body></html>");
    const std::string page = server.Url("http", "/print.html");

    CProgramSession run("kv-webprint-");
    // The desktop's print to file writes "output.pdf" into the working folder or the home folder.
    CScopedHome home(run.folders.Data());
    const std::filesystem::path pdf = run.folders.Data() / "output.pdf";
    ASSERT_TRUE(StartOnWebPage(run, page, "Printed page"));
    auto at = [&](int x, int y) { return At(run, x, y); };
    const std::vector<unsigned long> blank = PagePixels(run);
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    const std::vector<unsigned long> shown = WaitForOtherPage(run, blank);
    ASSERT_FALSE(shown.empty()) << "the page was not shown";

    // The buttons that do not fit are in the chevron's menu.
    EXPECT_TRUE(RunXDo(at(kChevronX, kButtonsY) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); })) << "no chevron menu";
    SaveWindowShot("KV_SHOT_WEB_CHEVRON", DefaultRootWindow(run.display));
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); }));

    // A word chosen in the page goes to the clipboard with Ctrl+C, another one with Edit | Copy.
    // A double click chooses the word; the page shows it chosen before the keys come.
    const auto chosen = [&] { return WaitForState([&] { return PagePixels(run) != shown; }); };
    EXPECT_TRUE(RunXDo(at(320, 165) + " click --repeat 2 1"));
    EXPECT_TRUE(chosen()) << "no word chosen";
    EXPECT_TRUE(RunXDo("key ctrl+c"));
    EXPECT_TRUE(WaitForState([] { return ClipboardText() == "Printed"; })) << ClipboardText();
    EXPECT_TRUE(RunXDo(at(300, 216) + " click --repeat 2 1"));
    EXPECT_TRUE(chosen()) << "no word chosen";
    EXPECT_TRUE(RunXDo("key alt+e"));
    EXPECT_TRUE(WaitForState([&] { return !OpenPopups(run.display, run.pid).empty(); })) << "no Edit menu";
    EXPECT_TRUE(RunXDo("key c"));
    EXPECT_TRUE(WaitForState([] { return ClipboardText() == "Second"; })) << ClipboardText();
    SaveWindowShot("KV_SHOT_WEB_COPIED", run.window);
    // With the focus in the Selector, Copy is the main window's own: the item goes.
    EXPECT_TRUE(RunXDo(at(100, 400) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return CountPixels(run.display, run.window, 24, 96, 240, 9, 0x3584E4, 8) > 100; }))
        << "the Selector did not take the keys";
    EXPECT_TRUE(RunXDo("key ctrl+c"));
    EXPECT_TRUE(WaitForState([] { return ClipboardText() == "Printed page"; })) << ClipboardText();

    // Print: the browser's print dialog on the desktop's "Print to File" printer.
    EXPECT_TRUE(RunXDo("key ctrl+p"));
    const Window dialog = run.WaitFor("Print");
    ASSERT_NE(dialog, 0u) << "the browser's print dialog did not open";
    // The printer's line, once the dialog has listed it (its name dark, or white on the chosen
    // line's colour), is chosen by a click.
    const auto printerChosen = [&] { return CountPixels(run.display, dialog, 150, 82, 300, 9, 0x3584E4, 8) > 1000; };
    EXPECT_TRUE(WaitForState([&] {
        return printerChosen() || CountPixels(run.display, dialog, 40, 80, 100, 12, 0x000000, 90) > 20;
    }, std::chrono::seconds(20))) << "the dialog listed no printer";
    const std::string d = "mousemove --window " + std::to_string(dialog) + " ";
    EXPECT_TRUE(RunXDo(d + "80 86 click 1"));
    EXPECT_TRUE(WaitForState(printerChosen)) << "Print to File was not chosen";
    SaveWindowShot("KV_SHOT_WEB_PRINT_DIALOG", dialog);
    EXPECT_TRUE(RunXDo(d + "580 486 click 1"));
    for (int i = 0; i < 100 && PdfPages(pdf.string()) == 0; ++i)
        Wait(200);
    ASSERT_GT(PdfPages(pdf.string()), 0) << "no PDF at " << pdf;
    const std::string text = CommandOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Printed words here"), std::string::npos) << text;
    EXPECT_NE(text.find("Second line"), std::string::npos) << text;
    const std::string trace = FileText(run.folders.Data() / "Printer.log");
    EXPECT_NE(trace.find("HTML data printing started @ "), std::string::npos) << trace;
    EXPECT_NE(trace.find("HTML data printing finished @ "), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Calling dialog"), std::string::npos) << "no job of the program's own: " << trace;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
