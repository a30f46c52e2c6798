/*
 * Converts documents by running the office suite's soffice program on copies in a temporary folder
 * of their own, and reads names and visibility of sheets from flat ODS text. A conversion makes a
 * CConversionFolder, checks it with NoFolder, copies the source in, calls RunConverter and then
 * looks for the output file, as ConvertWordToRtf does. The folder's destructor removes everything
 * unless Release passes the path on to the caller. Failures travel upwards as a description in
 * error, and WordBytesAsRtf is the one that shows it to the user. The time limit and the suite's
 * profile folder are shared by all conversions.
 */
#include "import_export/OfficeConversion.h"
#include "import_export/OfficeConverter.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>

#include "foundation/AppServices.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/ProcessRun.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace office_conversion {

// Each text ends with a line break because the description from error is appended directly to it.
const char kWordImportError[] = "Korvane was unable to import a file in MS Word format. Error description:\n";
const char kWordExportError[] = "Korvane was unable to export data to MS Word format. Error description:\n";
const char kExcelImportError[] = "Korvane was unable to import data in MS Excel format. Error description:\n";
const char kExcelExportError[] = "Korvane was unable to export data into MS Excel format. Error description:\n";

const char kCsvImportFilter[] = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
const char kCsvReadFilter[] = "CSV:44,34,76,1,,0";

} // namespace office_conversion

namespace {

// The limit for one converter run, which SetOfficeConversionLimit changes for all later runs.
std::chrono::milliseconds g_limit = std::chrono::seconds(60);

// Macros never run, whatever the document asks.
const char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "</oor:items>\n";

// Makes sure that the suite's settings file exists and holds both macro settings before the
// converter starts.
bool PrepareProfile(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder + "/user", error);
    if (error)
        return false;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    const std::string settings = folder + "/user/registrymodifications.xcu";
    std::string bytes;
    // The suite keeps its own entries in this file too, so it is left alone while both macro
    // settings stand in it exactly as written above. If one is missing or changed, or the file
    // cannot be read, the whole file is replaced.
    if (ReadRegularFile(settings, bytes, 16u << 20, false) == 0 &&
        bytes.find("DisableMacrosExecution\" oor:op=\"fuse\"><value>true") != std::string::npos &&
        bytes.find("MacroSecurityLevel\" oor:op=\"fuse\"><value>3") != std::string::npos)
        return true;
    return WriteWholeFile(settings, kProfileSettings);
}

// The folder as a file URL, every byte but letters, digits and "/-._~" escaped.
std::string FileUrl(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15 for
    // bytes from 0x80 up as well. A space becomes "%20", and the two UTF-8 bytes C3 A9 become
    // "%C3%A9".
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

namespace office_conversion {

// A failure leaves the path empty instead of throwing; NoFolder has to be asked before the folder
// is used.
CConversionFolder::CConversionFolder()
{
    const std::string base = GetPrivateTempFolder();
    if (base.empty())
        return;
    // mkdtemp writes the final name over the six X in place, which is why it gets a string of its
    // own that it may change.
    std::string pattern = base + "KV_TMP-XXXXXX";
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CConversionFolder::~CConversionFolder()
{
    if (!m_path.empty()) {
        // The overload with an error code keeps a file that cannot be removed from throwing out of
        // the destructor.
        std::error_code error;
        fs::remove_all(m_path, error);
    }
}

// Runs the converter on input into the folder with the output filter; false with a description.
bool RunConverter(const CConversionFolder& folder, const std::string& input, const std::string& filter,
                  const std::string& infilter, std::string& error)
{
    const std::string profile = OfficeProfileFolder();
    if (profile.empty() || !PrepareProfile(profile)) {
        error = "The converter's profile folder '" + profile + "' couldn't be created.";
        return false;
    }
    // The profile of its own makes soffice run as a separate instance. Without it the job could go
    // to an office window the user has open, under that profile's macro settings.
    std::vector<std::string> arguments = {"soffice", "-env:UserInstallation=" + FileUrl(profile),
                                          "--headless", "--invisible", "--norestore", "--nologo",
                                          "--nodefault", "--nolockcheck"};
    // Without an input filter the suite detects the file's type itself.
    if (!infilter.empty())
        arguments.push_back("--infilter=" + infilter);
    arguments.insert(arguments.end(), {"--convert-to", filter, "--outdir", folder.Path(), input});
    // The log lies in the conversion folder and disappears with it.
    const std::string log = folder.File("converter.log");
    const CProcessOutcome outcome = RunProgramToEnd(arguments, log, g_limit);
    // The order of the tests matters: the exit status says something only about a program that was
    // started and came to its own end.
    if (!outcome.started) {
        error = "The office suite's converter (soffice) could not be started. Install LibreOffice "
                "(libreoffice-writer-nogui and libreoffice-calc-nogui).";
        return false;
    }
    if (outcome.timedOut) {
        error = "The converter did not finish within " + std::to_string(g_limit.count() / 1000) +
                " seconds and was stopped.";
        return false;
    }
    // The start of the description stands even when the log cannot be read; the text after it is
    // then just empty.
    if (outcome.status != 0) {
        std::string text;
        (void)ReadRegularFile(log, text, 4096, false);
        error = "The converter ended with status " + std::to_string(outcome.status) + ".\n" + text;
        return false;
    }
    // Status 0 does not prove that a file was written, so callers have to look for the output
    // themselves.
    return true;
}

// The source copied into the folder as "kv_import." + extension (so that no name of the user's
// reaches the converter's command line or output names).
bool CopyIntoFolder(const CConversionFolder& folder, const std::string& path, const std::string& extension,
                    std::string& copy, std::string& error)
{
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) {
        error = "The file '" + path + "' does not exist.";
        return false;
    }
    // The fixed name also fixes the output's name, since the converter keeps the part before the
    // extension: kv_import.doc becomes kv_import.rtf.
    copy = folder.File("kv_import." + extension);
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, failure)) {
        error = "The file '" + path + "' couldn't be read: " + failure.message();
        return false;
    }
    return true;
}

// True means failure: there is no folder, error is filled, and the caller should return.
bool NoFolder(const CConversionFolder& folder, std::string& error)
{
    if (!folder.Path().empty())
        return false;
    error = "Directory '" + GetPrivateTempFolder() + "KV_TMP' couldn't be created.";
    return true;
}

// The extension becomes part of a file name on the converter's command line, so only ASCII letters
// and digits are let through. "DOCX" gives "docx"; an empty extension or one with a blank or
// another sign gives the fallback.
std::string LowerExtension(const std::string& path, const char* fallback)
{
    const std::string extension = LowerAscii(GetExtension(path));
    if (extension.empty() || extension.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        return fallback;
    return extension;
}

} // namespace office_conversion

namespace {

// Replaces the five named XML entities and numeric references by their UTF-8 bytes; whatever it
// does not know stays in the text as written.
std::string DecodeEntities(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        // An "&" with no ";" within 12 characters is plain text. Only the "&" is copied here, and
        // the scan goes on with the character after it.
        if (end == std::string::npos || end - i > 12) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        unsigned long code = 0;
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            char* stop = nullptr;
            code = name[1] == 'x' || name[1] == 'X' ? std::strtoul(name.c_str() + 2, &stop, 16)
                                                    : std::strtoul(name.c_str() + 1, &stop, 10);
            // The number has to reach up to the ";". Zero, values above 0x10FFFF and the
            // surrogates 0xD800 to 0xDFFF have no valid UTF-8 form here, so such a reference is
            // copied unchanged.
            if (!stop || *stop || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                out += text.substr(i, end - i + 1);
                i = end;
                continue;
            }
            // Encodes the code point in one to four UTF-8 bytes. For "&#233;" (0xE9) the second
            // branch gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
            if (code < 0x80) {
                out += char(code);
            } else if (code < 0x800) {
                out += char(0xC0 | (code >> 6));
                out += char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += char(0xE0 | (code >> 12));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xF0 | (code >> 18));
                out += char(0x80 | ((code >> 12) & 0x3F));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
        } else {
            out += text.substr(i, end - i + 1);
        }
        // Moves to the ";", which the loop's own step then passes.
        i = end;
    }
    return out;
}

// The attributes of the tag that starts at xml[start] ('<'); end is set past its '>'.
bool ReadTag(const std::string& xml, size_t start, size_t& end, std::string& name,
             std::vector<std::pair<std::string, std::string>>& attributes)
{
    attributes.clear();
    size_t i = start + 1;
    // A closing tag has its "/" right after the "<", so its name is empty and it is refused here;
    // the caller just goes on to the next "<".
    const size_t nameEnd = xml.find_first_of(" \t\r\n/<>", i);
    if (nameEnd == std::string::npos || nameEnd == i || xml[nameEnd] == '<')
        return false;
    name = xml.substr(i, nameEnd - i);
    i = nameEnd;
    // The attributes are walked one by one instead of searching for the next ">", because a quoted
    // value may hold a ">" itself.
    for (;;) {
        i = xml.find_first_not_of(" \t\r\n", i);
        if (i == std::string::npos)
            return false;
        if (xml[i] == '<')
            return false;
        // A "/" outside quotes belongs to a tag that closes itself, so both cases end behind the
        // next ">".
        if (xml[i] == '>' || xml[i] == '/') {
            end = xml.find('>', i);
            if (end == std::string::npos)
                return false;
            ++end;
            return true;
        }
        const size_t equals = xml.find('=', i);
        if (equals == std::string::npos)
            return false;
        std::string key = xml.substr(i, equals - i);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r' || key.back() == '\n'))
            key.pop_back();
        size_t quote = xml.find_first_not_of(" \t\r\n", equals + 1);
        if (quote == std::string::npos || (xml[quote] != '"' && xml[quote] != '\''))
            return false;
        // The value ends at the same kind of quote that opened it, so an apostrophe inside double
        // quotes is kept.
        const size_t close = xml.find(xml[quote], quote + 1);
        if (close == std::string::npos)
            return false;
        attributes.emplace_back(key, DecodeEntities(xml.substr(quote + 1, close - quote - 1)));
        i = close + 1;
    }
}

// A missing attribute and an empty one look the same to the caller: both give an empty string.
std::string Attribute(const std::vector<std::pair<std::string, std::string>>& attributes, const char* key)
{
    for (const auto& [name, value] : attributes)
        if (name == key)
            return value;
    return {};
}

} // namespace

namespace office_conversion {

// A workbook in a binary container is read only as one: the suite would take a damaged one for
// text. Other files (text or markup saved as ".xls") are left to the suite's detection.
std::string WorkbookFilter(const std::string& path)
{
    std::string head;
    std::ifstream in(path, std::ios::binary);
    head.resize(8);
    in.read(head.data(), 8);
    // A file shorter than 8 bytes, or one that could not be opened, leaves a shorter or empty
    // head, which then matches no full signature and ends as an empty filter.
    head.resize(size_t(in.gcount()));
    if (head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return "MS Excel 97";
    if (head.rfind("PK\x03\x04", 0) == 0)
        return "Calc MS Excel 2007 XML";
    return {};
}

} // namespace office_conversion

using namespace office_conversion;

// Gives back the previous limit so that a caller can restore it after a temporary change.
std::chrono::milliseconds SetOfficeConversionLimit(std::chrono::milliseconds limit)
{
    const std::chrono::milliseconds previous = g_limit;
    g_limit = limit;
    return previous;
}

// Relative values are passed over because FileUrl needs an absolute path. XDG_CACHE_HOME set to
// "/tmp/c" gives "/tmp/c/korvane/office-profile"; otherwise "/.cache" below HOME is used. With
// neither, the result is empty and RunConverter reports it as an error.
std::string OfficeProfileFolder()
{
    std::string cache;
    if (const char* value = std::getenv("XDG_CACHE_HOME"); value && value[0] == '/')
        cache = value;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    else
        return {};
    return cache + "/korvane/office-profile";
}

// Goes over the tags once and gathers the hidden table styles and the sheets, in document order.
// It does not check that the text is well-formed XML.
std::vector<COfficeSheet> ParseFlatOdsSheets(const std::string& xml)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::string> hiddenStyles;
    std::vector<std::pair<std::string, std::string>> tables; // name, style
    std::string currentStyle;
    std::string name;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at)) {
        size_t end = 0;
        if (!ReadTag(xml, at, end, name, attributes)) {
            // One step past the "<" is enough, as the next search then finds the following tag.
            ++at;
            continue;
        }
        // The properties tag does not name its style, so the last style opened is remembered for
        // it. A style of another family clears the name, so that its properties cannot hide a
        // sheet.
        if (name == "style:style")
            currentStyle = Attribute(attributes, "style:family") == "table" ? Attribute(attributes, "style:name")
                                                                             : std::string();
        else if (name == "style:table-properties" && !currentStyle.empty() &&
                 Attribute(attributes, "table:display") == "false")
            hiddenStyles.push_back(currentStyle);
        else if (name == "table:table")
            tables.emplace_back(Attribute(attributes, "table:name"), Attribute(attributes, "table:style-name"));
        at = end;
    }
    std::vector<COfficeSheet> sheets;
    // Visibility is worked out only after the whole text was read, so a style may stand before or
    // after the sheets that use it. With "ta1" hidden, a sheet "Costs" of style "ta1" comes out as
    // not visible.
    for (const auto& [sheet, style] : tables) {
        bool visible = true;
        for (const std::string& hidden : hiddenStyles)
            visible = visible && hidden != style;
        sheets.push_back({sheet, visible});
    }
    return sheets;
}

// On success the folder passes to the caller, who has to delete rtfFolder after reading rtfPath.
// On failure it is removed here and only error is of use.
bool ConvertWordToRtf(const std::string& path, std::string& rtfFolder, std::string& rtfPath, std::string& error)
{
    CConversionFolder folder;
    if (NoFolder(folder, error))
        return false;
    std::string copy;
    if (!CopyIntoFolder(folder, path, LowerExtension(path, "doc"), copy, error))
        return false;
    if (!RunConverter(folder, copy, "rtf", std::string(), error))
        return false;
    rtfPath = folder.File("kv_import.rtf");
    std::error_code failure;
    // The converter can end with status 0 and still write nothing, for instance for a file it
    // cannot load, so the output itself is tested.
    if (!fs::is_regular_file(rtfPath, failure)) {
        error = "The converter could not read the file as a document.";
        return false;
    }
    fs::remove(copy, failure);
    rtfFolder = folder.Release();
    return true;
}

// Goes through two temporary folders: source holds the bytes written as a file and cleans up after
// itself, while the second comes from ConvertWordToRtf and is removed here by hand.
bool WordBytesAsRtf(const std::string& bytes, std::string& rtf)
{
    COurWaitCursor wait("Converting a Word document ...");
    CConversionFolder source;
    std::string error;
    bool converted = false;
    if (!NoFolder(source, error)) {
        const std::string path = source.File("kv_import.doc");
        std::string folder, rtfPath;
        if (!WriteWholeFile(path, bytes)) {
            error = "The file '" + path + "' couldn't be written.";
        } else if (ConvertWordToRtf(path, folder, rtfPath, error)) {
            // Reads the result with a limit of 2^31 bytes; a failed read counts as a failed
            // conversion.
            converted = ReadRegularFile(rtfPath, rtf, std::size_t(1) << 31, false) == 0;
            if (!converted)
                error = "The converter wrote no file.";
            std::error_code failure;
            // The folder was released to this function, so it is removed whether or not the read
            // succeeded.
            fs::remove_all(folder, failure);
        }
    }
    // Every failure above ends in this one message, which is why each branch fills error first.
    if (!converted)
        SafeMessageBox(kWordImportError + error, Msg::IconStop);
    return converted;
}
