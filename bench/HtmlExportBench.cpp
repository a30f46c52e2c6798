// A tree of 10,000 notes in 500 topics exported as a folder of HTML pages, as the Export command
// writes it, beside CherryTree's export (-x) of the same notes made as a CherryTree document:
// pairs in turn on one core, the median of each and of the pairs' ratios. The goal is at most
// 0.35 of CherryTree's time; exits non-zero when it is missed. CherryTree needs a display:
//   DISPLAY=:N ./html_export_bench [pairs]
// Without cherrytree or a display only the export is timed.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCherryTree.h"
#include "PinToOneCore.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "html/HtmlExport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTopics = 500;
constexpr int kNotesPerTopic = 20;
constexpr double kGoal = 0.35;

std::string Caption(int number) { return "Note " + std::to_string(number) + " <of the tree>"; }
std::string Heading(int n) { return "Heading " + std::to_string(n); }
const std::string kBody = " and more words to fill a line or two of an ordinary note. " + std::string(200, 'x');

void FillTree(CCollectionData& root)
{
    root.SetCaption("Notes");
    for (int t = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        for (int n = 0; n < kNotesPerTopic; ++n) {
            auto* note = new CDocData;
            note->SetCaption(Caption(t * kNotesPerTopic + n));
            note->SetText("\x01" "F12-B:Arial\x02" + Heading(n) + "\r\x01" "F---:-\x02" +
                              "Some text with a link \x01" "CH:site\x03" "example.org\x02" + kBody,
                          false);
            topic->AppendChild(note);
        }
        root.AppendChild(topic);
    }
}

// The same notes as a CherryTree document: a bold heading, the text and the link.
void WriteCherryTreeDocument(const fs::path& path)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n";
    int id = 1;
    xml += CherryTreeNode("Notes", id++) + "\n";
    for (int t = 0; t < kTopics; ++t) {
        xml += CherryTreeNode("Topic " + std::to_string(t), id++) + "\n";
        for (int n = 0; n < kNotesPerTopic; ++n) {
            xml += CherryTreeNode(Caption(t * kNotesPerTopic + n), id++) + "<rich_text weight=\"heavy\" family=\"Arial\">" + Heading(n) +
                   "\n</rich_text><rich_text>Some text with a link </rich_text>"
                   "<rich_text link=\"webs http://example.org\">example.org</rich_text><rich_text>" +
                   CherryTreeXml(kBody) + "</rich_text></node>\n";
        }
        xml += "</node>\n";
    }
    xml += "</node>\n</cherrytree>\n";
    std::ofstream(path, std::ios::binary) << xml;
}

// Seconds of one CherryTree export of the document into out; negative when it failed.
double RunCherryTree(const fs::path& document, const fs::path& out)
{
    return TimedCommand({"cherrytree", document.string(), "-x", out.string(), "-w"});
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    PinToOneCore(-1);
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    CCollectionData root;
    FillTree(root);

    const fs::path folder = fs::temp_directory_path() / ("kv-html-export-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path document = folder / "notes.ctd";
    const bool anchor = HaveCherryTree();
    if (anchor) {
        WriteCherryTreeDocument(document);
        // CherryTree's settings stay in the benchmark's folder.
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    } else {
        std::printf("no cherrytree or no DISPLAY: the export alone is timed\n");
    }

    std::vector<double> ours, theirs, ratios;
    bool failed = false;
    for (int i = 0; i < pairs + 1 && !failed; ++i) { // the first pair warms up
        double cherry = 0;
        if (anchor) {
            cherry = RunCherryTree(document, folder / "ct");
            fs::remove_all(folder / "ct");
            if (cherry < 0) {
                std::printf("cherrytree's export failed\n");
                failed = true;
                break;
            }
        }
        const Clock::time_point start = Clock::now();
        CHTMLExport exporter(&root, (folder / "My notes.htm").string(), nullptr);
        if (!exporter.ExportToFile()) {
            std::printf("the export failed\n");
            failed = true;
            break;
        }
        const double own = std::chrono::duration<double>(Clock::now() - start).count();
        fs::remove_all(folder / "My_notes_htm_files");
        if (i == 0)
            continue;
        ours.push_back(own);
        if (anchor) {
            theirs.push_back(cherry);
            ratios.push_back(own / cherry);
        }
    }
    fs::remove_all(folder);
    root.DeleteAllChildren();
    SetThreadContext(nullptr);
    if (failed)
        return 2;

    std::printf("HTML export of %d notes, %d pairs on one core\n", kTopics * kNotesPerTopic, pairs);
    std::printf("  export           median %.3f s\n", Median(ours));
    if (!anchor)
        return 0;
    const double ratio = Median(ratios);
    std::printf("  cherrytree -x    median %.3f s\n", Median(theirs));
    std::printf("  ratio            median %.3f (goal at most %.2f): %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
    return ratio <= kGoal ? 0 : 1;
}
