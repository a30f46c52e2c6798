// Random bytes as a user dictionary (a word, or a word, a tab and its replacement, a line) opened
// the way the speller opens one: read only or for additions (first byte); a damaged one is
// repaired and then opens. A word added is saved at once, and the file opens again with every
// word it held and the new one.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "views/Speller.h"

namespace {

struct CDictionaryFuzz : fuzz::CFuzzProcess
{
    CDictionaryFuzz() : fuzz::CFuzzProcess("kv_dictionary_fuzz") {}
};

CDictionaryFuzz& Process()
{
    static CDictionaryFuzz process;
    return process;
}

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::set<std::pair<std::string, std::string>> Words(const CSpellEngine& engine, uint16_t id)
{
    std::set<std::pair<std::string, std::string>> words;
    std::string word, replacement;
    for (size_t i = 0; engine.WordAt(id, i, &word, &replacement) == SpellCode::Ok; ++i) {
        fuzz::Check(!word.empty() && i < 1000000);
        words.emplace(word, replacement);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, {{"seed-words", Bytes("\x01" "colour\nteh\tthe\r\nKorvane\n")}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDictionaryFuzz& process = Process();
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const bool readOnly = (data[0] & 1) == 0;
    const std::string path = (process.folder / "User.pfw").string();
    fuzz::WriteBytes(path, data + 1, size - 1);
    CSpellEngine engine;
    fuzz::Check(engine.StartInstance(SpellLanguages().front().code) == SpellCode::Ok);
    uint16_t id = 0;
    uint32_t code = engine.OpenDictionary(path, readOnly, &id);
    if (code == SpellCode::Damaged) {
        fuzz::Check(engine.RepairDictionary(path) == SpellCode::Ok);
        code = engine.OpenDictionary(path, readOnly, &id);
    }
    fuzz::Check(code == SpellCode::Ok);
    auto words = Words(engine, id);
    for (const auto& [word, replacement] : words) {
        const uint32_t check = engine.CheckWord(word);
        fuzz::Check(check == SpellCode::Ok || check == SpellCode::AutoReplace);
    }
    if (readOnly)
        return 0;
    fuzz::Check(engine.AddWord(id, "kvfuzzadded", "") == SpellCode::Ok);
    // Adding a word the file already holds gives it the new (empty) replacement.
    std::erase_if(words, [](const auto& entry) { return entry.first == "kvfuzzadded"; });
    words.emplace("kvfuzzadded", "");
    CSpellEngine again;
    again.StartInstance(SpellLanguages().front().code);
    uint16_t reopened = 0;
    fuzz::Check(again.OpenDictionary(path, true, &reopened) == SpellCode::Ok);
    fuzz::Check(Words(again, reopened) == words);
    return 0;
}
