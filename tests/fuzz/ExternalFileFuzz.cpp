// Random bytes as a file opened as an item, the first byte picking the kind: a text note (.txt), an
// RTF note (.rtf) or a comma-delimited database (.csv). Text or delimited bytes with a NUL are never
// shown, a made item is bound and read, a refused one has a reason, and reading never changes the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "commands/ExternalFileItems.h"
#include "elements/ElemTypes.h"
#include "import_export/ImportExportInstall.h"

namespace {

struct CExternalFileFuzz : fuzz::CFuzzProcess
{
    CExternalFileFuzz() : fuzz::CFuzzProcess("kv_externalfile_fuzz")
    {
        fuzz::RegisterEveryKind();
        InstallImportExport();
    }
};

CExternalFileFuzz& Process()
{
    static CExternalFileFuzz process;
    return process;
}

std::vector<char> Bytes(char kind, const std::string& text)
{
    std::vector<char> out{kind};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    return {{"seed-txt", Bytes('\0', "first line\r\nsecond line\r\n")},
            {"seed-txt-utf8", Bytes('\0', "\xEF\xBB\xBF" "caf\xC3\xA9\n")},
            {"seed-rtf", Bytes('\1', "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} end\\par}")},
            {"seed-rtf-table", Bytes('\1', "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row}")},
            {"seed-csv", Bytes('\2', "Name,Age\r\n\"Ann \"\"A\"\"\",42\r\n\"two\nlines\",7\r\n,,\r\n")}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    static const char* const names[] = {"file.txt", "file.rtf", "file.csv"};
    const int kind = data[0] % 3;
    const fuzz::fs::path path = Process().folder / names[kind];
    fuzz::WriteBytes(path, data + 1, size - 1);
    const std::vector<char> before = fuzz::ReadBytes(path);

    std::string reason;
    CElementData* item = MakeItemForExternalFile(path.string(), -2, true, &reason);
    const bool binary = std::find(before.begin(), before.end(), '\0') != before.end();
    if (item) {
        fuzz::Check(!binary || kind == 1);
        const uint32_t state = item->GetStateWord();
        fuzz::Check((state & State::ExternalInForce) != 0 && (state & State::ExternalOpen) != 0);
        fuzz::Check((state & (State::ExternalState23 | State::ExternalState24 | State::ExternalWriteBack)) == 0);
        delete item;
    } else {
        fuzz::Check(!reason.empty());
    }
    fuzz::Check(fuzz::ReadBytes(path) == before);
    return 0;
}
