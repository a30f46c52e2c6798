/*
 * Writes settings with CSettingsIniFile, reads them back and compares values or whole files byte
 * for byte. The first constructor argument sets the direction, true for writing and false for
 * reading, and the same Exchange calls then serve both. A writer that was not saved explicitly
 * saves when it is destroyed, so writers sit in inner braces that end before the file is read.
 * Keys belong to the section selected last, so SelectSection comes before the exchanges.
 */
#include "foundation/IniFile.h"

#include <sys/stat.h>

#include <cstring>

#include "HelperFixture.h"
#include "foundation/CalDate.h"
#include "foundation/LogFont.h"
#include "platform/Guid.h"
#include "platform/Time.h"
#include "support/TestMessageHost.h"

namespace {

LOGFONT MakeFont(int height, const char* face, int weight = FW_NORMAL)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters into a zeroed struct, so the name stays terminated
    // and a longer one is cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Every value form, exchanged in both directions by the same code, as the program does.
struct AllValues {
    // The starting values equal the defaults that Exchange passes, where it passes one. A value
    // lost on reading therefore shows up as its default and not as the value written.
    std::string text = "plain";
    std::string escaped;
    int i = 0;
    long l = 0;
    unsigned u = 0;
    std::uint8_t b = 0;
    std::uint16_t w = 0;
    std::uint32_t dw = 0;
    bool flag = false;
    char c = 'a';
    double d = 0;
    float f = 0;
    CTime time;
    std::int64_t span = 0;
    CCalDate date;
    POINT point{0, 0};
    RECT rect{0, 0, 0, 0};
    LOGFONT font = MakeFont(-13, "Arial");
    DEVMODE devmode{};
    GUID guid = GUID_NULL;
    std::vector<std::string> list;
    std::string split;

    void Exchange(CSettingsIniFile& ini)
    {
        static const POINT kPoint{0, 0};
        static const RECT kRect{0, 0, 0, 0};
        static const LOGFONT kFont = MakeFont(-13, "Arial");
        ini.SelectSection("Values");
        ini.ExchangeString("Text", text, "plain");
        ini.ExchangeString("Escaped", escaped, "");
        ini.ExchangeInt("Int", i, 0);
        ini.ExchangeLong("Long", l, 0);
        ini.ExchangeUInt("UInt", u, 0);
        ini.ExchangeByte("Byte", b, 0);
        ini.ExchangeWord("Word", w, 0);
        ini.ExchangeDWord("DWord", dw, 0);
        ini.ExchangeBool("Bool", flag, false);
        ini.ExchangeChar("Char", c, 'a');
        ini.ExchangeDouble("Double", d, 0);
        ini.ExchangeFloat("Float", f, 0);
        ini.ExchangeTime("Time", time, CTime());
        ini.ExchangeTimeSpan("Span", span, 0);
        ini.ExchangeDate("Date", date, CCalDate());
        ini.SelectSection("Geometry");
        ini.ExchangePoint("Point", point, kPoint);
        ini.ExchangeRect("Rect", rect, kRect);
        ini.ExchangeFont("Font", font, kFont);
        ini.ExchangeDevMode("DevMode", devmode, nullptr);
        ini.ExchangeGuid("Guid", guid);
        ini.ExchangeStringList("List", list);
        // The separator must be the same for writing and reading: the parts are stored as separate
        // entries and joined with it again.
        ini.ExchangeSplitString("Split", split, ';', "");
    }
};

class IniFileTest : public ScratchFolderTest
{
protected:
    std::string Path() const { return m_folder + "KV.INI"; }
};

TEST_F(IniFileTest, EveryValueFormRoundTripsByteIdentical)
{
    AllValues v;
    v.text = "changed";
    // The count of 33 takes in the literal's closing zero byte after its 32 characters, so a zero
    // byte makes the round trip too. The literal is split because b and e would be read as further
    // hex digits.
    v.escaped = std::string("tab\tlf\ncr\rback\\slash?q\x1f" "b\x01" "e\x02" "x\x05" "end", 33);
    v.i = -42;
    v.l = -1234567;
    // This value and the byte, word and double word below lie above the signed range of their
    // width, so a signed conversion on the way would show.
    v.u = 4000000000u;
    v.b = 200;
    v.w = 65000;
    v.dw = 0xFFFFFFFFu;
    v.flag = true;
    v.c = 'Z';
    v.d = 3.14159265358979;
    v.f = 1.5f;
    v.time = CTime(1700000000u);
    v.span = 3600;
    v.date = CCalDate(5, 3, 2007);
    v.point = POINT{-10, 20};
    v.rect = RECT{1, 2, 3, 4};
    // The older form ends the face name with a dash, so a name with dashes inside must not be cut
    // at one of them.
    v.font = MakeFont(-133, "Face-With-Dashes", FW_BOLD);
    v.devmode.dmOrientation = 2;
    v.devmode.dmCopies = 3;
    std::strcpy(v.devmode.dmDeviceName, "HP-LaserJet-4");
    v.guid = CreateGuid();
    v.list = {"one", "two"};
    // 9002 characters in all, three parts of 3000 and two separators, to show that long values
    // come back whole.
    v.split = std::string(3000, 'a') + ";" + std::string(3000, 'b') + ";" + std::string(3000, 'c');
    {
        CSettingsIniFile out(true, Path().c_str());
        out.WriteVersion(900, 42);
        v.Exchange(out);
        ASSERT_TRUE(out.Save());
    }
    const std::string first = ReadFile(Path());

    AllValues back;
    {
        CSettingsIniFile in(false, Path().c_str());
        int high = 0, low = 0;
        in.GetVersion(high, low);
        EXPECT_EQ(high, 900);
        EXPECT_EQ(low, 42);
        back.Exchange(in);
    }
    EXPECT_EQ(back.escaped, v.escaped);
    EXPECT_EQ(back.u, v.u);
    EXPECT_EQ(back.dw, v.dw);
    EXPECT_DOUBLE_EQ(back.d, v.d);
    EXPECT_EQ(back.f, 1.5f);
    EXPECT_EQ(back.rect.right, 3);
    EXPECT_EQ(back.rect.top, 2);
    EXPECT_STREQ(back.font.lfFaceName, "Face-With-Dashes");
    EXPECT_EQ(back.font.lfHeight, -133);
    EXPECT_STREQ(back.devmode.dmDeviceName, "HP-LaserJet-4");
    EXPECT_EQ(back.devmode.dmCopies, 3);
    EXPECT_TRUE(back.guid == v.guid);
    EXPECT_EQ(back.list, v.list);
    EXPECT_EQ(back.split, v.split);
    {
        // Writes what was just read to the same path; the save happens at the closing brace.
        CSettingsIniFile again(true, Path().c_str());
        again.WriteVersion(900, 42);
        back.Exchange(again);
    }
    // Covers the values not compared one by one above, such as the time, the span and the date:
    // one that changed in reading would change the file.
    EXPECT_EQ(ReadFile(Path()), first);
}

TEST_F(IniFileTest, WrittenForms)
{
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection("S");
        // Equal to its default, so no line is written for it.
        int atDefault = 7;
        out.ExchangeInt("AtDefault", atDefault, 7);
        // A bare question mark stands for the byte 0x1F in a stored string, so a real one is
        // written as \?.
        std::string question = "why?";
        out.ExchangeString("Question", question, "");
        // The file order is left, right, top, bottom, while the struct has top second: 1,2,3,4 is
        // written as 1,3,2,4.
        RECT rect{1, 2, 3, 4};
        out.ExchangeRect("Rect", rect, RECT{0, 0, 0, 0});
        // Stored as a whole number scaled by 10000, so 1.5 becomes 15000.
        float f = 1.5f;
        out.ExchangeFloat("Float", f, 0);
        std::vector<std::string> list{"a", "b"};
        out.ExchangeStringList("List", list);
        // Unlike a value at its default, an empty list still writes its key with nothing after the
        // equals sign.
        std::vector<std::string> empty;
        out.ExchangeStringList("Empty", empty);
        GUID nil = GUID_NULL;
        out.ExchangeGuid("Nil", nil);
        // A section that gets no lines leaves no header in the file.
        out.SelectSection("NoLines");
    }
    EXPECT_EQ(ReadFile(Path()),
              "\r\n[S]\r\nQuestion=<why\\?>\r\nRect=1,3,2,4\r\nFloat=15000\r\nList=a~b~\r\nEmpty=\r\n");
}

TEST_F(IniFileTest, SavingThroughALinkKeepsTheLinkAndTheMode)
{
    ASSERT_EQ(::mkdir((m_folder + "kept").c_str(), 0700), 0);
    const std::string real = m_folder + "kept/settings.ini";
    WriteFile(real, "\r\n[Old]\r\nA=1\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // The target is relative and is resolved from the folder that holds the link, not from the
    // working directory.
    ASSERT_EQ(::symlink("kept/settings.ini", Path().c_str()), 0);
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection("New");
        int value = 2;
        out.ExchangeInt("B", value, 0);
        ASSERT_TRUE(out.Save());
    }
    struct stat st {};
    // lstat looks at the link itself. A save that renamed its new file over the link would leave a
    // regular file here.
    ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The [Old] section is gone: a writer starts empty and replaces the whole content.
    EXPECT_EQ(ReadFile(real), "\r\n[New]\r\nB=2\r\n");
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits. The mode set before the save
    // must survive the new content.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(IniFileTest, ReadingRules)
{
    // A damaged line, a key only as a prefix of another, text after the last "~", a split
    // string with an empty first part (kept) and a section the later reads must not reach.
    WriteFile(Path(), "\r\n[A]\r\nKey=1\r\n\x01garbage line without equals\r\nOther=2\r\n"
                      "LongKey=9\r\nList=x~y~tail\r\nSplit00=<>\r\nSplit01=<b>\r\nPoint=1,2,3\r\n"
                      "\r\n[B]\r\nKey=5\r\n");
    CSettingsIniFile in(false, Path().c_str());
    EXPECT_TRUE(in.FileExists());
    int high = -1, low = -1;
    in.GetVersion(high, low);
    EXPECT_EQ(high, 3);                            // a file without "Version"
    EXPECT_EQ(in.SelectSection("A"), 0);
    int key = 0, other = 0, missing = 0;
    // Read before Key although it stands after it in the file, so that the next search has to go
    // past the end of the section and start over.
    in.ExchangeInt("Other", other, -1);
    in.ExchangeInt("Key", key, -1);               // found by the wrap-around search
    in.ExchangeInt("Long", missing, -1);          // "LongKey" does not match "Long"
    EXPECT_EQ(other, 2);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(missing, -1);
    std::vector<std::string> list{"kept"};
    in.ExchangeStringList("List", list);
    // Reading appends to what the list already holds, and tail is lost because no "~" ends it.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
    std::string split;
    in.ExchangeSplitString("Split", split, ',', "def");
    // The empty Split00 and the b of Split01 are joined with the comma. The default is not used,
    // since parts were found.
    EXPECT_EQ(split, ",b");
    // 7, 8 and the 1 in the file all differ, so the check below tells an untouched point, the
    // default and a half-read value apart.
    POINT point{7, 7};
    in.ExchangePoint("Point", point, POINT{8, 8});
    EXPECT_EQ(point.x, 8);                         // not exactly two numbers: the default
    EXPECT_EQ(in.SelectSection("Missing"), -1);
    key = 0;
    in.ExchangeInt("Key", key, 99);
    // After a failed SelectSection the reads give defaults; they must not fall back to the Key of
    // [A] or [B].
    EXPECT_EQ(key, 99);
}

// Lines ended by LF alone (a file edited on Linux) or mixed with CR LF read as CR LF lines.
TEST_F(IniFileTest, LineEndsOfLinefeedsAloneReadLikeCarriageReturnLinefeeds)
{
    // The last text mixes both line ends, has blank lines and ends without a line end, so its
    // final key must still be read.
    for (const char* text : {"[Misc]\r\nAutoFileRecovery=1\r\nName=a b\r\n[Other]\r\nKey=5\r\n",
                             "[Misc]\nAutoFileRecovery=1\nName=a b\n[Other]\nKey=5\n",
                             "\n[Misc]\r\nAutoFileRecovery=1\nName=a b\r\n\n[Other]\nKey=5"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        WriteFile(Path(), text);
        CSettingsIniFile in(false, Path().c_str());
        bool recovery = false;
        std::string name;
        int key = 0;
        ASSERT_GE(in.SelectSection("Misc"), 0);
        in.ExchangeBool("AutoFileRecovery", recovery, false);
        in.ExchangeString("Name", name, "");
        ASSERT_GE(in.SelectSection("Other"), 0);
        in.ExchangeInt("Key", key, 0);
        EXPECT_TRUE(recovery);
        EXPECT_EQ(name, "a b");
        EXPECT_EQ(key, 5);
    }
}

TEST_F(IniFileTest, SplitStringsKeepEmptyPartsAtEitherEnd)
{
    for (const std::string value : {",a", ",,a", "a,", ",", "a,,b"}) {
        {
            CSettingsIniFile out(true, Path().c_str());
            out.SelectSection("S");
            // A copy, because the exchange takes a string it may change and value is const.
            std::string v = value;
            out.ExchangeSplitString("Split", v, ',', "");
        }
        CSettingsIniFile in(false, Path().c_str());
        in.SelectSection("S");
        std::string back;
        // def differs from the values tested, so a lost value can't pass for a right one. A lone
        // comma, for instance, must come back as two empty parts.
        in.ExchangeSplitString("Split", back, ',', "def");
        EXPECT_EQ(back, value);
    }
}

TEST_F(IniFileTest, LegacyAndOlderForms)
{
    // Written by an older version: starts with "[", numbers in angle brackets, the old
    // section name, a font face ended by "-".
    WriteFile(Path(), "[Printing Environments]\r\nCount=<12>\r\nFont=-13,0,0,0,700,0,0,0,0,0,0,0,0,Arial-\r\n");
    CSettingsIniFile in(false, Path().c_str());
    EXPECT_TRUE(in.IsLegacy());
    // Asked for by the current name and found under the older one in the file.
    ASSERT_EQ(in.SelectSection("Printer Environments"), 0);
    int count = 0;
    in.ExchangeInt("Count", count, 0);
    EXPECT_EQ(count, 12);
    // Starts from another face and weight, so Arial and 700 can only come from the file. The
    // weight is the fifth number.
    LOGFONT font = MakeFont(-10, "Times");
    in.ExchangeFont("Font", font, MakeFont(-10, "Times"));
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfWeight, 700);
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndVersionZero)
{
    CSettingsIniFile in(false, Path().c_str());
    EXPECT_FALSE(in.FileExists());
    // -1 shows that both numbers are really set. A missing file gives 0, where an existing file
    // without a version gives 3.
    int high = -1, low = -1;
    in.GetVersion(high, low);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 0);
    in.SelectSection("X");
    std::string s;
    in.ExchangeString("S", s, "dflt");
    EXPECT_EQ(s, "dflt");
}

TEST_F(IniFileTest, DefaultPathIsUpperCaseInDataFolder)
{
    CSettingsIniFile in(false);
    EXPECT_EQ(in.GetPath(), m_folder + "KV.INI");
}

TEST_F(IniFileTest, FailedSaveWarnsAndLeavesNoTemporaryFile)
{
    // A folder in place of the file: the rename fails whatever the rights of the test.
    std::filesystem::create_directory(Path());
    // Makes the folder non-empty; its content is checked below to show that the failed save left
    // it alone.
    WriteFile(Path() + "/keep", "x");
    std::string warning;
    {
        // Must be declared before the writer: locals are destroyed in reverse order, and the
        // writer saves and warns in its destructor, when the host still has to be there.
        CTestMessageHost messages;
        messages.showMessage = [&](const std::string& text, unsigned) {
            warning = text;
            return Msg::IdOk;
        };
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection("New");
        int v = 5;
        out.ExchangeInt("B", v, 0);
    }
    EXPECT_EQ(ReadFile(Path() + "/keep"), "x");
    EXPECT_EQ(warning, "Can't save current settings.\nFile: " + Path() +
                           " is read-only or shared by another application.");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().filename() != "ASSERT.TXT") ++entries;
    // The one entry is the folder named KV.INI itself; a leftover temporary file would make it
    // two.
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, SaveLeavesNoTemporaryFile)
{
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection("S");
        int v = 1;
        out.ExchangeInt("V", v, 0);
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().filename() != "ASSERT.TXT") ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, StringEscapesDecodeTable)
{
    // \x takes exactly two hex digits here, so \x4 stays as it is, as do the unknown \q and a
    // backslash at the end. \b and \e stand for the bytes 1 and 2, not for what they mean in C.
    // Text without angle brackets is taken unchanged.
    struct Case {
        const char* stored;
        std::string expected;
    } cases[] = {
        {"<a\\tb>", "a\tb"},       {"<\\x41\\x7a>", "Az"},   {"<\\x4>", "\\x4"},
        {"<\\q>", "\\q"},           {"<end\\>", "end\\"},     {"<?>", "\x1f"},
        {"<\\b\\e>", "\x01\x02"},   {"noBrackets", "noBrackets"},
    };
    std::string file = "\r\n[S]\r\n";
    // Keys run K0, K1 and so on, so the read loop below finds each case by the same index.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file += "K" + std::to_string(i) + "=" + cases[i].stored + "\r\n";
    WriteFile(Path(), file);
    CSettingsIniFile in(false, Path().c_str());
    in.SelectSection("S");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string value;
        in.ExchangeString(("K" + std::to_string(i)).c_str(), value, "");
        EXPECT_EQ(value, cases[i].expected) << cases[i].stored;
    }
}

TEST_F(IniFileTest, AnyLineEndReadsAndASaveKeepsWhatItDidNotExchange)
{
    const std::string crlf = "\r\n[Misc]\r\nKey=7\r\nName=<Ann>\r\n\r\n[Tool]\r\nUnknown=x\r\n";
    for (const char* end : {"\n", "\r", "\r\n"}) {
        std::string text = crlf;
        // The search goes on one past the match. When the replacement is CR LF itself, starting at
        // the same place would find it again for ever.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
            text.replace(at, 2, end);
        SCOPED_TRACE(testing::PrintToString(end));
        WriteFile(Path(), text);
        CSettingsIniFile in(false, Path().c_str());
        int key = 0;
        std::string name;
        ASSERT_GE(in.SelectSection("Misc"), 0);
        in.ExchangeInt("Key", key, 0);
        in.ExchangeString("Name", name, "");
        EXPECT_EQ(key, 7);
        EXPECT_EQ(name, "Ann");
        {
            CSettingsIniFile out(true, Path().c_str());
            out.SelectSection("Misc");
            key = 8;
            out.ExchangeInt("Key", key, 0);
            // Comes after the exchanges, because it copies the lines whose keys this writer has
            // not exchanged. Name was read through in but not written through out, so it is
            // carried over, and so is the section [Tool].
            out.KeepUnexchangedLinesOf(in);
        }
        // Written with CR LF whatever line end was read, and Key holds the new value once.
        EXPECT_EQ(ReadFile(Path()), "\r\n[Misc]\r\nKey=8\r\nName=<Ann>\r\n\r\n[Tool]\r\nUnknown=x\r\n");
    }
}

TEST_F(IniFileTest, KeepLinesOfCarriesTheOtherKeys)
{
    WriteFile(Path(), "\r\n[Misc]\r\nA=1\r\nMine=old\r\n[Other]\r\nB=<two>\r\n");
    {
        CSettingsIniFile before(false, Path().c_str());
        CSettingsIniFile out(true, Path().c_str());
        // Copies the old lines except Mine in [Misc]; without the exception the old value would be
        // carried over as well.
        out.KeepLinesOf(before, {{"Misc", "Mine"}});
        out.SelectSection("Misc");
        // Goes to the end of the copied [Misc] section, and the text is written as given, without
        // angle brackets.
        out.AddLine("Mine", "new");
    }
    EXPECT_EQ(ReadFile(Path()), "\r\n[Misc]\r\nA=1\r\nMine=new\r\n\r\n[Other]\r\nB=<two>\r\n");
}

// Parts of a damaged file that would read back as something else once written are left out.
TEST_F(IniFileTest, KeepLinesOfLeavesOutWhatCannotBeWrittenBack)
{
    // A line right after a section name that starts with "[", and a name with a zero byte.
    const std::string damaged = std::string("\r\n[Misc][X=1\r\nA=1\r\n[Zero") + '\0' + "]\r\nZ=1\r\n";
    WriteFile(Path(), damaged);
    const std::string copy = m_folder + "COPY.INI", again = m_folder + "AGAIN.INI";
    // The source and the target are different files, and an empty exception list asks for
    // everything that can be kept.
    auto rewrite = [](const std::string& from, const std::string& to) {
        CSettingsIniFile read(false, from.c_str());
        CSettingsIniFile write(true, to.c_str());
        write.KeepLinesOf(read, {});
        EXPECT_TRUE(write.Save());
    };
    rewrite(Path(), copy);
    // [X=1 would read back as the start of a section, so it is left out. The section with the zero
    // byte goes together with its line Z=1.
    EXPECT_EQ(ReadFile(copy), "\r\n[Misc]\r\nA=1\r\n");
    rewrite(copy, again);
    // A second rewrite finds nothing more to drop, so the copy is stable.
    EXPECT_EQ(ReadFile(again), ReadFile(copy));
}

} // namespace
