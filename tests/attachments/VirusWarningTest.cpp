// Which attachments the virus warning stops before they are opened.
#include <gtest/gtest.h>

#include <string>

#include "attachments/AttachmentOpen.h"

namespace {

const std::string kDefaultPatterns =
    "386;acm;acv;adt;ax;bat;bin;btm;cla;com;cpl;csc;csh;dll;do?;drv;exe;hlp;ht?;js?;jt;mdb;mp?;mso;ob?;ocx;"
    "ov?;pdf;pif;pl;pm;pot;pp?;rtf;scr;sh;sh?;smm;sys;vb?;vsd;vss;vst;vxd;ws?;xl?;";

TEST(VirusWarningTest, PatternsMatchExtensions)
{
    struct Case { const char* name; const char* patterns; bool matches; };
    const Case cases[] = {
        {"Invoice.exe", "exe;", true},
        {"INVOICE.EXE", "exe;", true},
        {"report.docx", "do?;", true},   // a final "?" takes any further characters
        {"report.do", "do?;", false},    // a pattern longer than the extension never matches
        {"page.htm", "ht?;", true},
        {"run.exe1", "exe;", false},     // only a final "?" allows a longer extension
        {"a.exe", "ex?e;", false},
        {"noextension", "exe;", false},
        {"a.exe", "exe", false},         // a last pattern without ";" is ignored
        {"page.html", "ht?;", true},
        {"a.h", "ht?;", false},
        {"a.EXE", "exe;", true},
        {"a.exe", "exe;ht?;pdf", true},
        {"a.pdf", "exe;ht?;pdf", false},
        {"a.docx", "???;", true},         // the line that Add puts in matches three or more
        {"a.ab", "???;", false},
        {"archive.tar.sh", "sh;", true},
        {"dir.exe/readme", "exe;", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesExtensionPatterns(c.name, c.patterns), c.matches) << c.name << " / " << c.patterns;
}

TEST(VirusWarningTest, RunnableFilesAreWarnedAbout)
{
    struct Case { const char* name; bool warned; };
    const Case cases[] = {
        {"Invoice.exe", true}, {"install.sh", true},  {"launcher.desktop", true}, {"tool.py", true},
        {"tool.pl", true},     {"tool.rb", true},     {"app.jar", true},          {"Thing.AppImage", true},
        {"setup.run", true},   {"firmware.bin", true}, {"Report.txt", false},     {"photo.png", false},
        {"notes.odt", false},
    };
    const std::string text = "plain words\n";
    for (const Case& c : cases)
        EXPECT_EQ(CVirusWarningDlg::NeedsWarning(true, kDefaultPatterns, c.name, text.data(), text.size()), c.warned)
            << c.name;
    // Switched off, the user's list is silent; programs by extension or by their bytes still ask.
    EXPECT_FALSE(CVirusWarningDlg::NeedsWarning(false, kDefaultPatterns, "Invoice.exe", nullptr, 0));
    EXPECT_FALSE(CVirusWarningDlg::NeedsWarning(false, kDefaultPatterns, "report.pdf", text.data(), text.size()));
    EXPECT_TRUE(CVirusWarningDlg::NeedsWarning(false, kDefaultPatterns, "install.sh", text.data(), text.size()));
    const std::string script = "#!/bin/sh\necho\n";
    EXPECT_TRUE(CVirusWarningDlg::NeedsWarning(false, kDefaultPatterns, "letter.txt", script.data(), script.size()));
    const std::string entry = "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n";
    EXPECT_TRUE(CVirusWarningDlg::NeedsWarning(false, kDefaultPatterns, "letter.txt", entry.data(), entry.size()));
}

TEST(VirusWarningTest, ProgramBytesAreWarnedAboutWhateverTheName)
{
    // The start of a 64-bit ELF executable.
    std::string elf("\x7f" "ELF\x02\x01\x01\x00", 8);
    elf.append(8, '\0');
    elf += std::string("\x02\x00\x3e\x00\x01\x00\x00\x00", 8);
    elf.append(48, '\0');
    const std::string script = "#!/bin/sh\nrm -rf ~\n";
    const std::string text = "Dear Sir,\nthe invoice is attached.\n";

    EXPECT_TRUE(IsExecutableContent(elf.data(), elf.size()));
    EXPECT_TRUE(IsExecutableContent(script.data(), script.size()));
    EXPECT_FALSE(IsExecutableContent(text.data(), text.size()));
    EXPECT_FALSE(IsExecutableContent(nullptr, 0));
    EXPECT_TRUE(CVirusWarningDlg::NeedsWarning(true, "", "letter.txt", elf.data(), elf.size()));
    EXPECT_FALSE(CVirusWarningDlg::NeedsWarning(true, "", "letter.txt", text.data(), text.size()));
}

} // namespace
