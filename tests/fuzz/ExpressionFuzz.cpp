// Random bytes as a search expression's text (up to the first zero byte) and a text to search
// (after it). A compiled chain only leads forward and ends in -1 or -2, the walk ends, hits lie
// sorted and disjoint inside the text, and the stored form reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "elements/RegularExpression.h"
#include "platform/Archive.h"

namespace {

std::vector<BYTE> Store(CRegularExpression& e)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    e.Serialize(ar);
    ar.Close();
    return file.Detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string source = input.substr(0, zero);
    const std::string text = zero == std::string::npos ? std::string() : input.substr(zero + 1);

    CRegularExpression e;
    e.m_bCaseSensitive = !source.empty() && (source[0] & 1);
    e.m_bWholeWords = !source.empty() && (source[0] & 2);
    const int form = source.empty() ? 0 : source.back() % 3;
    const bool compiled = form == 0 ? e.Compile(source) : form == 1 ? e.CompileAnyWord(source) : e.CompileSingle(source);
    fuzz::Check(compiled == e.IsCompiled());
    fuzz::Check(compiled || e.GetTerms().empty());
    const auto& terms = e.GetTerms();
    for (size_t i = 0; i < terms.size(); ++i)
        for (int32_t exit : {terms[i].m_nNextTrue, terms[i].m_nNextFalse})
            fuzz::Check(exit == -1 || exit == -2 || (exit > int32_t(i) && size_t(exit) < terms.size()));

    const CRegularExpression::CMatch m = e.Match(text.data(), int32_t(text.size()), nullptr);
    fuzz::Check(!m.HasPosition() || m.offset < int32_t(text.size()));
    fuzz::Check(compiled || !m.matched);

    CHitRanges hits;
    e.CollectHits(hits, text.data(), int32_t(text.size()), nullptr);
    for (size_t i = 0; i < hits.size(); ++i) {
        fuzz::Check(hits[i].first < hits[i].second && hits[i].second <= int32_t(text.size()));
        fuzz::Check(i == 0 || hits[i - 1].second < hits[i].first);
    }

    const std::vector<BYTE> bytes = Store(e);
    fuzz::Check(int32_t(bytes.size()) == e.GetArchiveSize());
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CRegularExpression back;
    back.Serialize(ar);
    fuzz::Check(Store(back) == bytes);
    return 0;
}
