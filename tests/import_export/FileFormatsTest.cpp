// Every import and export format is registered whole: each table of the steps in FileImport.h
// that names a type has its rows in the others, and a failure names the step a type misses.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ExternalRequests.h"
#include "commands/FileFilter.h"
#include "import_export/ExportCommand.h"
#include "import_export/FileImport.h"

namespace {

// Codes beyond every file type the program has; a type past it would need a wider walk.
constexpr int kCodesWalked = 64;

// The extensions of a "Description (*.a;*.b)|*.a;*.b|" text, with their dots.
std::vector<std::string> PatternExtensions(const std::string& text)
{
    // The list stays empty for a text without a complete pattern part, and the callers read that
    // as "no extension" instead of failing here.
    std::vector<std::string> extensions;
    const size_t start = text.find('|');
    const size_t end = text.find('|', start + 1);
    // A text without a bar leaves start at npos, and start + 1 then wraps to 0; the second search
    // finds nothing either, so both cases end here before substr could throw.
    if (start == std::string::npos || end == std::string::npos)
        return extensions;
    std::stringstream patterns(text.substr(start + 1, end - start - 1));
    // For "Text (*.txt;*.asc)|*.txt;*.asc|" this reads "*.txt" and "*.asc" and keeps ".txt" and
    // ".asc". "*.*" is passed over because it names no extension.
    for (std::string pattern; std::getline(patterns, pattern, ';');)
        if (pattern.rfind("*.", 0) == 0 && pattern != "*.*")
            extensions.push_back(pattern.substr(1));
    return extensions;
}

// Used in failure messages, so a type without a row still gets a name there, such as "type 40".
std::string FilterText(int code)
{
    std::string text;
    return GetFileFilterText(code, text) ? text : "type " + std::to_string(code);
}

// The first two loops gather into "offered" what a user can pick, and the walk over the codes then
// checks the readers against it. The walk must come last, because step 4 needs the finished set.
TEST(FileFormatsTest, EveryImportTypeHasItsRowItsReaderAndItsDialogLine)
{
    std::set<int> offered;
    for (int kind : {0, 1, 8, 22}) {
        const CaFileFilter filters = ImportFilters(kind);
        // The "All files" entry is tested first and so stays out of the set. A type that several
        // kinds offer is checked once, since insert reports it as new the first time.
        for (const CFileFilter& entry : filters.Entries())
            if (entry.fileType != FT_ALL_FILES && offered.insert(entry.fileType).second) {
                EXPECT_NE(FindImportReader(entry.fileType), nullptr)
                    << "step 3: file type '" << entry.text
                    << "' is offered by the import dialog but has no reader in kImportReaders";
            }
    }
    for (const CImportListLine& line : ImportListLines()) {
        offered.insert(line.fileType);
        std::string text;
        EXPECT_TRUE(GetFileFilterText(line.fileType, text))
            << "step 1: file type " << line.fileType << " of the list chooser's line '" << line.text
            << "' has no row in kFilterTexts";
        EXPECT_NE(FindImportReader(line.fileType), nullptr)
            << "step 3: file type '" << line.text << "' is offered by the list chooser but has no reader";
    }
    for (int code = 0; code < kCodesWalked; ++code) {
        if (!FindImportReader(code))
            continue;
        std::string text;
        if (!GetFileFilterText(code, text)) {
            ADD_FAILURE() << "step 1: file type " << code << " has a reader but no row in kFilterTexts";
            // Without the row there are no patterns to check; going on with the next code lets one
            // run report the other types too.
            continue;
        }
        // One extension that leads back to the type is enough. A table type may also list "*.txt",
        // which decides FT_TEXT, so a different answer for a single pattern is no failure.
        bool ownExtension = false;
        for (const std::string& extension : PatternExtensions(text)) {
            const int type = GetFileTypeFromExtension("file" + extension);
            EXPECT_NE(type, FT_UNKNOWN) << "step 2: the extension '" << extension << "' of file type '" << text
                                        << "' has no row in GetFileTypeFromExtension";
            ownExtension = ownExtension || type == code;
        }
        EXPECT_TRUE(offered.count(code) || ownExtension)
            << "step 4: file type '" << text
            << "' has a reader but no line in AddImportFilters or ImportListLines, nor an extension of its own";
    }
}

// Checked in both directions: a line of the choice tables needs a writer, and a writer needs a
// line. The second loop relies on the formats gathered by the first.
TEST(FileFormatsTest, EveryExportFormatHasItsWriterItsExtensionAndItsDialogLine)
{
    std::set<int> offered;
    std::set<std::string> seen;
    for (const CExportListLine& line : ExportChoiceLines()) {
        // Each line once: the kinds' tables share most of theirs.
        if (line.format == EXPORT_ASK || !seen.insert(line.text).second)
            continue;
        offered.insert(line.format);
        if (!HasExportWriter(line.format)) {
            ADD_FAILURE() << "step 7: export format " << line.format << " ('" << line.text
                          << "') is in a choice table but has no row in kExportWriters";
            continue;
        }
        const std::vector<std::string> extensions = PatternExtensions(line.text);
        // The empty check must stand first, as front() of an empty vector is undefined. The
        // extensions are compared with their dots.
        EXPECT_TRUE(!extensions.empty() && extensions.front() == DefaultExportExtension(line.format))
            << "step 7: the writer of '" << line.text << "' adds '" << DefaultExportExtension(line.format)
            << "', not the extension of the line's first pattern";
    }
    // Export formats share their numbers with the file types, so the format itself serves as the
    // code for the filter text.
    for (int format = 0; format < kCodesWalked; ++format) {
        if (!HasExportWriter(format))
            continue;
        std::string text;
        EXPECT_TRUE(GetFileFilterText(format, text))
            << "step 6: export format " << format << " is not the number of a file type in kFilterTexts";
        EXPECT_FALSE(DefaultExportExtension(format).empty())
            << "step 7: the writer of export format " << format << " adds no extension";
        EXPECT_TRUE(offered.count(format)) << "step 8: export format " << format << " ('" << FilterText(format)
                                           << "') has a writer but no line in the Export dialog's choice tables";
    }
}

} // namespace
