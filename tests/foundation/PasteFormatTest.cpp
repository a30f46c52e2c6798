// The format a paste takes from a data object, as a table of offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"

namespace {

// Registering a name again gives the same id, so the offer and the expectation can each look it up
// by name.
UINT Format(const std::string& name) { return name == "text" ? CF_TEXT : name == "dib" ? CF_DIB : RegisterClipboardFormat(name); }

TEST(PasteFormat, TheFirstRuleThatAppliesDecides)
{
    struct Case {
        std::vector<std::string> offered;
        bool plainTextOnly;
        const char* expected; // null: nothing to paste
    };
    // The order of the offers does not decide: text comes first beside dib and still loses. The
    // answer need not be an offered format either, as Embed Source yields Embedded Object. With
    // plainTextOnly, rich text alone gives nothing.
    const Case cases[] = {
        {{"text"}, false, "text"},
        {{"HTML Format", "text"}, false, "HTML Format"},
        {{"HTML Format", "text"}, true, "text"},
        {{"Rich Text Format"}, true, nullptr},
        {{"text", "Korvane Element"}, false, "Korvane Element"},
        {{"Korvane Element", "Multi Selection Format"}, false, "Multi Selection Format"},
        {{"text", "dib"}, false, "dib"},
        {{"FileContents", "UniformResourceLocator"}, false, "UniformResourceLocator"},
        {{"FileContents"}, false, "FileContents"},
        {{"text", "Embed Source"}, false, "Embedded Object"},
        {{"ObjectLink", "text"}, false, "Link Source"},
        {{"Csv"}, false, nullptr},
        {{}, false, nullptr},
    };
    for (const Case& test : cases) {
        COleDataSource data;
        std::string trace;
        for (const std::string& name : test.offered) {
            data.CacheGlobalData(Format(name), {'x', 0});
            trace += name + " ";
        }
        SCOPED_TRACE(trace + (test.plainTextOnly ? "(plain text only)" : ""));
        UINT format = 0;
        const bool found = GetPreferredPasteFormat(data, format, test.plainTextOnly);
        // This has to stop the test: a format found where expected is null would pass that null to
        // Format below.
        ASSERT_EQ(found, test.expected != nullptr);
        if (found) {
            EXPECT_EQ(format, Format(test.expected));
        }
    }
}

TEST(PasteFormat, DataObjectTextEndsAtItsFirstZeroByte)
{
    COleDataSource data;
    // Four bytes with the zero at index 2: the text is "ab", and the 'c' behind it is dropped.
    data.CacheGlobalData(CF_TEXT, {'a', 'b', 0, 'c'});
    data.CacheGlobalData(RegisterClipboardFormat("Korvane Formatted Text"), {});
    std::string text;
    ASSERT_TRUE(GetDataObjectText(data, CF_TEXT, text));
    EXPECT_EQ(text, "ab");
    // A format offered with no bytes fails just like the one below that was never offered.
    EXPECT_FALSE(GetDataObjectText(data, RegisterClipboardFormat("Korvane Formatted Text"), text));
    EXPECT_FALSE(GetDataObjectText(data, RegisterClipboardFormat("HTML Format"), text));
}

} // namespace
