/*
 * Checks date parsing and formatting, address splitting, comment stripping and news overview lines
 * against tables of input and expected result. The date tests switch the process time zone through
 * a scoped guard, because formatting depends on TZ while parsing must not. Results that may be
 * absent are optionals, which keeps "refused" or "missing" apart from a zero or empty value. The
 * overview test reads the header map back through a helper that turns it into one comparable
 * string.
 */
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimePart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets TZ for the test process and puts the old value back.
class ScopedTimeZone {
public:
    // Copies the old value before setenv, since the pointer from getenv may no longer hold once
    // the environment changes. tzset makes the C library take up the new zone.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was not set is removed again, not set to an empty string, which the C library
    // would read as a zone of its own.
    ~ScopedTimeZone() {
        if (m_old) setenv("TZ", m_old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// UT, a zone with summer time, a half-hour zone and a half-hour zone with summer time.
constexpr const char* kZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30", "NST3:30NDT,M3.2.0,M11.1.0"};

TEST(Rfc822Date, SameMomentUnderEveryTimeZone) {
    struct Case {
        const char* text;
        std::optional<std::time_t> moment;
    };
    // One moment in several spellings: 09:30 EST is five hours behind UT, so 14:30 UT, and 07:30
    // pdt plus seven hours is the same. 31 February 2003 runs three days past the 28th, to 3
    // March, yet days 0 and 32 are refused. The limit of 2147483647 applies after the offset:
    // 04:14:07 +0100 still passes.
    const std::vector<Case> cases = {
        {"Tue, 4 Feb 2003 09:30:00 EST", 1044369000},
        {"Tue, 4 Feb 2003 14:30:00 +0000", 1044369000},
        {"Tue, 4 Feb 2003 15:30:00 +0100", 1044369000},
        {"Tue, 4 Feb 2003 20:00:00 +0530", 1044369000},
        {"Tue, 4 Feb 2003 13:00:00 -0130", 1044369000},
        {"Tue, 4 Feb 2003 07:30:00 pdt", 1044369000},
        {"4 Feb 03 09:30 GMT", 1044351000},           // no weekday, two-digit year, no seconds
        {"Mon, 31 Feb 2003 10:00:00 Z", 1046685600},  // fields roll over: 3 March
        {"4 FEB 2003 10:75:00 UT", 1044357300},       // minute 75 is 11:15
        {"1 Jan 70 00:00:00 GMT", 0},
        {"Tue, 29 Feb 2000 23:59:59 +0000", 951868799},
        {"19 Jan 2038 03:14:07 +0000", 2147483647},
        {"19 Jan 2038 04:14:07 +0100", 2147483647},
        {"19 Jan 2038 03:14:08 +0000", std::nullopt},  // past the 32-bit time
        {"31 Dec 2038 00:00:00 +0000", std::nullopt},
        {"Tue, 4 Feb 2003 09:30:00", std::nullopt},  // no zone
        {"4 February 2003 09:30:00 GMT", std::nullopt},
        {"31 Dec 1969 23:59:59 GMT", std::nullopt},
        {"0 Feb 2003 09:30:00 GMT", std::nullopt},
        {"32 Feb 2003 09:30:00 GMT", std::nullopt},
        {"4 Feb 2039 09:30:00 GMT", std::nullopt},
        {"", std::nullopt},
        {"Tue,", std::nullopt},
    };
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const auto& c : cases) {
            std::time_t moment = -1;
            const bool parsed = ParseRfc822Date(c.text, moment);
            EXPECT_EQ(parsed, c.moment.has_value()) << zone << ": " << c.text;
            if (parsed && c.moment) EXPECT_EQ(moment, *c.moment) << zone << ": " << c.text;
        }
    }
}

TEST(Rfc822Date, FormatsLocalTimeWithItsOffset) {
    struct Case {
        const char* zone;
        std::time_t moment;
        const char* text;
    };
    // POSIX zone strings count west as positive, so IST-5:30 prints as +0530 and NST3:30 as -0330.
    // 13:05 UT less 3:30 is 09:35; in July summer time turns 12:00 UT into 09:30 with -0230.
    const std::vector<Case> cases = {
        {"UTC0", 1044277500, "Mon, 03 Feb 2003 13:05:00 +0000"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1044277500, "Mon, 03 Feb 2003 14:05:00 +0100"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1057060800, "Tue, 01 Jul 2003 14:00:00 +0200"},
        {"IST-5:30", 1044277500, "Mon, 03 Feb 2003 18:35:00 +0530"},
        {"NST3:30NDT,M3.2.0,M11.1.0", 1044277500, "Mon, 03 Feb 2003 09:35:00 -0330"},
        {"NST3:30NDT,M3.2.0,M11.1.0", 1057060800, "Tue, 01 Jul 2003 09:30:00 -0230"},
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.zone);
        const std::string text = FormatRfc822Date(c.moment);
        EXPECT_EQ(text, c.text) << c.zone;
        std::time_t back = 0;
        ASSERT_TRUE(ParseRfc822Date(text, back)) << text;
        EXPECT_EQ(back, c.moment) << text;
    }
    std::time_t now = 0;
    // Without an argument the test cannot know the moment, so it checks only that the text parses,
    // in the process's own zone again.
    EXPECT_TRUE(ParseRfc822Date(FormatRfc822Date(), now));
}

TEST(Addresses, FirstAddressNameAndRest) {
    struct Case {
        const char* text;
        bool strip;
        const char* address;
        const char* name;
        std::optional<std::string> rest;
    };
    // Only the first comma that is neither quoted nor escaped ends the address; the remainder
    // comes back as it stands, with its leading space or further commas. A trailing comma gives an
    // empty rest, no comma gives none at all.
    const std::vector<Case> cases = {
        {"\"Doe, John\" <john@example.com>, jane@example.com", true, "john@example.com", "Doe, John",
         std::string(" jane@example.com")},
        {"  bare@example.com  ", true, "bare@example.com", "", std::nullopt},
        {"bare@example.com (Bare Person)", true, "bare@example.com", "", std::nullopt},
        {"bare@example.com (Bare Person)", false, "bare@example.com (Bare Person)", "", std::nullopt},
        {"\"A \\\"quoted\\\" name\" <a@b.c>", true, "a@b.c", "A \"quoted\" name", std::nullopt},
        {"Name \\, Escaped <x@y.z>,", true, "x@y.z", "Name , Escaped", std::string()},
        {"broken>", true, "", "", std::nullopt},
        {"> odd < ", true, "", "> odd", std::nullopt},  // the last ">" before the last "<": no address
        {"first@a.b,second@c.d,third@e.f", true, "first@a.b", "", std::string("second@c.d,third@e.f")},
        {"Joe <joe(work)@example.com> ", true, "joe@example.com", "Joe", std::nullopt},
        {"", true, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // A value no row expects, so a name left unwritten shows up even where the name should be
        // empty.
        std::string name = "unset";
        std::optional<std::string_view> rest;
        EXPECT_EQ(ParseAddress(c.text, &name, &rest, c.strip), c.address) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        ASSERT_EQ(rest.has_value(), c.rest.has_value()) << c.text;
        if (rest) EXPECT_EQ(std::string(*rest), *c.rest) << c.text;
    }
}

TEST(Addresses, CommentsAreStripped) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    // Spaces on both sides of a removed comment stay, giving two in a row, but are trimmed at the
    // ends. Parentheses within quotes are text, and quotes within a comment go with it.
    const std::vector<Case> cases = {
        {"a@b.c (comment)", "a@b.c"},
        {"(lead) a@b.c", "a@b.c"},
        {"a (one (nested) level) @b.c", "a  @b.c"},
        {"\"(kept)\" a@b.c", "\"(kept)\" a@b.c"},
        {"a@b.c ) stray", "a@b.c ) stray"},
        {"a (\"quote inside\") b", "a  b"},
        {"a (unclosed", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripAddressComments(c.text), c.stripped) << c.text;
}

// The fields stored, as name=value in the order of the names below.
std::string Stored(const CMimeHeaderMap& headers) {
    std::string out;
    // A fixed order makes the string independent of how the map keeps its fields. Find tells a
    // missing field from an empty one, so an empty Date appears as "Date=;". Xref is listed to
    // show that it is not stored.
    for (const char* name : {"Number", "Subject", "From", "Date", "Message-ID", "References", "Xref"}) {
        if (const std::string* value = headers.Find(name)) out += std::string(name) + "=" + *value + ";";
    }
    return out;
}

TEST(OverviewLine, FieldsAndShortLines) {
    struct Case {
        const char* line;
        bool result;
        const char* stored;
    };
    // The result is true once From is reached. A Subject counts only when a tab ends it: 12, tab,
    // Hello stores the number alone, and one more tab at the end stores the subject too. From
    // needs no closing tab.
    const std::vector<Case> cases = {
        {"12345", false, ""},
        {"12\tHello", false, "Number=12;"},
        {"12\tHello\t", false, "Number=12;Subject=Hello;"},
        {"12\t Hello \tjo@x.y", true, "Number=12;Subject=Hello;From=jo@x.y;"},
        {"12\tS\tF\tD\t<id@x>\t<ref@x>\t345\t10\tXref: a", true,
         "Number=12;Subject=S;From=F;Date=D;Message-ID=<id@x>;References=<ref@x>;"},
        {"12\tS\tF\t\t<id@x>", true, "Number=12;Subject=S;From=F;Date=;Message-ID=<id@x>;"},
    };
    for (const auto& c : cases) {
        CMimeHeaderMap headers;
        EXPECT_EQ(ParseOverviewLine(c.line, headers), c.result) << c.line;
        EXPECT_EQ(Stored(headers), c.stored) << c.line;
    }
    CMimeHeaderMap headers;
    // A field already there under another case is replaced: Number, Subject and From make three,
    // where a second Subject would make four.
    headers.Set("subject", "old");
    ParseOverviewLine("1\tnew\tf", headers);
    EXPECT_EQ(headers.InWireOrder().size(), 3u);
    ASSERT_NE(headers.Find("SUBJECT"), nullptr);
    EXPECT_EQ(*headers.Find("SUBJECT"), "new");
}

}  // namespace
