// Phone-number formats, recognition at a caret, canonical forms and the dialer's settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dialogs/PhoneSpec.h"
#include "foundation/IniFile.h"

namespace {

// Each call returns a new list of the six defaults, so a test may change its copy freely.
CPhoneSpecList Defaults()
{
    CPhoneSpecList list;
    list.InstallDefaults();
    return list;
}

// Country code and city code, used to complete numbers that lack them.
const CPhoneLocation kNewJersey{"1", "201"};

} // namespace

TEST(PhoneSpec, DefaultFormatsAreSortedPrefixFirstThenByLength)
{
    const CPhoneSpecList list = Defaults();
    std::vector<std::string> formats;
    for (int i = 0; i < list.GetSize(); ++i)
        formats.push_back(list.At(i).format);
    // After the prefix format the lengths fall: 16, 14, 13, 12 and 8. The short "###-####" is also
    // the tail of the four before it, so it has to stand last.
    EXPECT_EQ(formats, (std::vector<std::string>{"p##+", "C (AAA) ###-####", "(AAA) ###-####", "(AAA)###-####",
                                                 "AAA ###-####", "###-####"}));
    // One character for each format in list order: its prefix letter, or a blank where it has
    // none.
    EXPECT_EQ(list.GetPrefixLetters(), "p     ");
    EXPECT_EQ(list.GetPrefixCount(), 1);
    EXPECT_EQ(CPhoneSpec::FromSetting("Only a name").format, "");
    // Only the first bar separates name and format; later ones belong to the format.
    EXPECT_EQ(CPhoneSpec::FromSetting("Fax|###|#").format, "###|#");
}

TEST(PhoneSpec, FormatPatternsAndRefusedControlCharacters)
{
    // The pattern keeps the length, character for character: C, A, #, ! and digits turn into 0,
    // another letter such as x into A, and brackets, tab and dash into blanks.
    std::string text = "C (AAA) x#!5\t-";
    ASSERT_TRUE(FormatToPattern(text));
    EXPECT_EQ(text, "0  000  A000  ");
    std::string prefix = "p##+";
    // The second argument names characters that stand for themselves, so p and + stay while ##
    // becomes 00.
    ASSERT_TRUE(FormatToPattern(prefix, "p+"));
    EXPECT_EQ(prefix, "p00+");
    std::string bad = "###\x01";
    EXPECT_FALSE(FormatToPattern(bad));
}

struct RecognitionCase
{
    const char* text;
    // An offset into text. The number found has to lie at the caret; -1 means no caret, and the
    // first number in the text is taken.
    int caret;
    // Asks for missing country and city codes to be added from the location.
    bool expand;
    bool found;
    const char* number;
    const char* type;
};

TEST(PhoneSpec, RecognitionTable)
{
    const std::string call = "Call 1 (201) 555-1234 today";
    const int inside = static_cast<int>(call.find("555"));
    const std::string two = "555-1234 and then 555-9876";
    const int between = static_cast<int>(two.find("then"));
    const int onSecond = static_cast<int>(two.find("9876"));
    // The first two rows differ only in expand: a number that has both codes gets its "+" either
    // way. A number glued to a preceding letter is refused, and a caret in one line does not reach
    // a number in the next.
    const RecognitionCase cases[] = {
        {call.c_str(), inside, true, true, "+1 (201) 555-1234", "Long Distance"},
        {call.c_str(), inside, false, true, "+1 (201) 555-1234", "Long Distance"},
        {"555-1234", 3, true, true, "+1 (201) 555-1234", "Local"},
        {"555-1234", 3, false, true, "555-1234", "Local"},
        {two.c_str(), between, false, false, "", ""},
        {two.c_str(), onSecond, false, true, "555-9876", "Local"},
        {two.c_str(), -1, false, true, "555-1234", "Local"},
        // The prefix letter is not dialled; "12 34" then gets the blank rule's "+".
        {"p12 34x", -1, false, true, "+12 34", "Special Number"},
        {"p12 34x", -1, true, true, "+1 (201) 12 34", "Special Number"},
        {"A5551234", -1, false, false, "", ""},
        {"A555-1234", -1, false, false, "", ""},
        {"first line\r555-1234", 2, false, false, "", ""},
        {"first line\r555-1234", 14, false, true, "555-1234", "Local"},
        {"no number here", 3, true, false, "", ""},
        {"", -1, true, false, "", ""},
    };
    for (const RecognitionCase& c : cases) {
        CPhoneMatch match;
        const bool found = RecognizePhoneNumber(Defaults(), c.text, c.caret, c.expand, kNewJersey, match);
        EXPECT_EQ(found, c.found) << c.text << " caret " << c.caret;
        // The match is compared only after a hit, since a failed search promises nothing about its
        // contents.
        if (found && c.found) {
            EXPECT_EQ(match.number, c.number) << c.text << " caret " << c.caret;
            EXPECT_EQ(match.spec.name, c.type) << c.text;
        }
    }
    CPhoneMatch match;
    EXPECT_FALSE(RecognizePhoneNumber(CPhoneSpecList(), "555-1234", 2, false, kNewJersey, match));
    // Without location codes an expanded number stays as found.
    ASSERT_TRUE(RecognizePhoneNumber(Defaults(), "555-1234", 2, true, CPhoneLocation(), match));
    EXPECT_EQ(match.number, "555-1234");
}

TEST(PhoneSpec, CanonicalForms)
{
    // The last group is the local number, the one before it the city code and anything in front
    // the country code. So "44 20 7946-0958" has its 20 wrapped and keeps 44, while "201 555-5555"
    // gets +1 from the location.
    const struct
    {
        const char* number;
        const char* expected;
    } cases[] = {
        {"555-5555", "+1 (201) 555-5555"},          // no group to wrap: the city code goes in front
        {"201 555-5555", "+1 (201) 555-5555"},      // the group before the last one is wrapped
        {"44 20 7946-0958", "+44 (20) 7946-0958"},  // a country code already there is kept
        {"(201)555-5555", "+1 (201) 555-5555"},     // blanks around the parentheses, then the country
        {"  (201)   555", "+1 (201) 555"},
        {"555) 201 (9", "555) 201 (9"},            // ")" before "(" keeps the number
        {"(201 555", "(201 555"},                   // "(" without ")"
        {"555 (201)", "555 (201)"},                 // nothing after ")"
        {"+1 (201) 555-5555", "+1 (201) 555-5555"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalFromLocation(c.number, kNewJersey), c.expected) << c.number;
    // With one of the codes empty the number stays as it is, rather than getting half a prefix.
    EXPECT_EQ(CanonicalFromLocation("555-5555", CPhoneLocation{"1", ""}), "555-5555");
    EXPECT_EQ(CanonicalFromFormat("555-5555", "###-####", kNewJersey), "+1 (201) 555-5555");
    // Here the format says which digits are which: CC takes 49 and AA takes 30, so nothing comes
    // from the location. The format above has neither and gets both.
    EXPECT_EQ(CanonicalFromFormat("49 (30) 1234-5678", "CC (AA) ####-####", kNewJersey), "+49 (30) 1234-5678");
}

TEST(PhoneSpec, TelephoneAddressHoldsOnlyPlusAndDigits)
{
    EXPECT_EQ(PhoneNumberUri("+1 (201) 555-1234"), "tel:+12015551234");
    EXPECT_EQ(PhoneNumberUri("555-1234; rm -rf ~ `x`"), "tel:5551234");
    // A plus counts only at the very front; inside the number it is dropped like other characters.
    EXPECT_EQ(PhoneNumberUri("12+34"), "tel:1234");
    // Without a digit there is no address at all, not a bare "tel:".
    EXPECT_EQ(PhoneNumberUri("--help"), "");
    EXPECT_EQ(PhoneNumberUri(""), "");
}

TEST(PhoneSpec, RecentNumbersKeepOneOfEachAndTwenty)
{
    CRecentPhoneNumbers recent;
    // 21 different numbers for 20 places: the newest goes to the front and 555-1001 falls off the
    // end.
    for (int i = 1; i <= 21; ++i)
        recent.Add("555-" + std::to_string(1000 + i));
    ASSERT_EQ(recent.GetNumbers().size(), 20u);
    EXPECT_EQ(recent.GetNumbers().front(), "555-1021");
    EXPECT_EQ(recent.GetNumbers().back(), "555-1002") << "the oldest was pushed out";
    // A number already present moves to the front instead of being added again.
    recent.Add("555-1010");
    EXPECT_EQ(recent.GetNumbers().size(), 20u);
    EXPECT_EQ(recent.GetNumbers().front(), "555-1010");
    EXPECT_EQ(std::count(recent.GetNumbers().begin(), recent.GetNumbers().end(), "555-1010"), 1);
}

namespace {

class CRecordedLines : public IPhoneSpecLines
{
public:
    // Lines have the same indexes as the formats, so an edit that reached only one side would show
    // in the comparison at the end.
    void InsertLine(int index, const std::string& text) override { lines.insert(lines.begin() + index, text); }
    void RemoveLine(int index) override { lines.erase(lines.begin() + index); }
    void Clear() override { lines.clear(); }
    void SelectLine(int) override {}
    std::vector<std::string> lines;
};

} // namespace

TEST(PhoneSpec, EditingKeepsListLinesAndPrefixLettersInStep)
{
    CPhoneSpecList list = Defaults();
    CRecordedLines lines;
    list.FillListBox(lines);
    EXPECT_EQ(list.InsertSorted(CPhoneSpec("Fax", "f###"), &lines), 0) << "a longer prefix format first";
    // The new office format is as long as the default "###-####" at index 6 and takes its place,
    // moving it to 7.
    EXPECT_EQ(list.InsertSorted(CPhoneSpec("Office", "###-####"), &lines), 6) << "before the equal one";
    EXPECT_EQ(lines.lines[6], "Office\t###-####");
    EXPECT_EQ(list.GetPrefixLetters(), "fp      ");
    list.RemoveAt(1, &lines);
    EXPECT_EQ(list.GetPrefixLetters(), "f      ");
    EXPECT_EQ(list.GetPrefixCount(), 1);
    // Indexes outside the list change neither the formats nor the lines.
    list.RemoveAt(-1, &lines);
    list.RemoveAt(99, &lines);
    ASSERT_EQ(static_cast<int>(lines.lines.size()), list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i)
        EXPECT_EQ(lines.lines[static_cast<size_t>(i)], list.At(i).DisplayLine());
}

TEST(PhoneSpec, SettingsKeepTheOrderOfEqualFormatsAndTheRecentNumbers)
{
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kvdialer" + std::to_string(::getpid()) + ".ini")).string();
    // These objects are shared by the whole program, so the test empties them first and again at
    // its end.
    ThePhoneSpecList().RemoveAll();
    ThePhoneSpecList().InsertSorted(CPhoneSpec("Home", "###-####"));
    ThePhoneSpecList().InsertSorted(CPhoneSpec("Work", "####-###"));
    TheRecentPhoneNumbers().Numbers() = {"555-1234", "+1 (201) 555-9876"};
    ThePhoneLocation() = kNewJersey;
    const CPhoneSpecList before = ThePhoneSpecList();
    ASSERT_EQ(before.At(0).name, "Work");
    // Both formats have eight characters, and an insertion goes before its equals. Loading by
    // plain insertion in file order would therefore swap them. The order is checked in each round,
    // because two swaps would cancel out.
    for (int round = 0; round < 2; ++round) {
        {
            CSettingsIniFile out(true, path.c_str());
            out.SelectSection("Dialer");
            // The same function writes and reads; the file object's first argument decides the
            // direction.
            ExchangeDialerSettings(out);
            ASSERT_TRUE(out.Save());
        }
        // Cleared so that the values checked below can only come from the file.
        ThePhoneSpecList().RemoveAll();
        TheRecentPhoneNumbers().Numbers().clear();
        ThePhoneLocation() = CPhoneLocation();
        CSettingsIniFile in(false, path.c_str());
        ASSERT_GE(in.SelectSection("Dialer"), 0);
        ExchangeDialerSettings(in);
        ASSERT_EQ(ThePhoneSpecList().GetSize(), 2);
        EXPECT_EQ(ThePhoneSpecList().At(0).name, "Work") << "round " << round;
        EXPECT_EQ(ThePhoneSpecList().At(1).name, "Home") << "round " << round;
    }
    EXPECT_EQ(TheRecentPhoneNumbers().GetNumbers(), (std::vector<std::string>{"555-1234", "+1 (201) 555-9876"}));
    EXPECT_EQ(ThePhoneLocation().cityCode, "201");

    // A file without formats gives the defaults.
    std::filesystem::remove(path);
    CSettingsIniFile empty(false, path.c_str());
    empty.SelectSection("Dialer");
    ExchangeDialerSettings(empty);
    // The list still held Work and Home, so 6 also shows that the defaults replace the old
    // formats; added to them they would make 8.
    EXPECT_EQ(ThePhoneSpecList().GetSize(), 6);
    ThePhoneSpecList().RemoveAll();
    TheRecentPhoneNumbers().Numbers().clear();
    ThePhoneLocation() = CPhoneLocation();
}
