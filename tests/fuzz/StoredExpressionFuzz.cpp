// Random bytes as a stored search expression, as context-id records keep it. Reading keeps a
// chain that only leads forward, whatever the exits and counts say; the walk over the rest of
// the input ends; what was read stores and reads back unchanged.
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
    CMemFile in(data, size);
    CArchive ar(&in, CArchive::load);
    CRegularExpression e;
    try {
        e.Serialize(ar);
    } catch (const CException&) {
    }
    const auto& terms = e.GetTerms();
    for (size_t i = 0; i < terms.size(); ++i)
        for (int32_t exit : {terms[i].m_nNextTrue, terms[i].m_nNextFalse})
            fuzz::Check(exit == -1 || exit == -2 || (exit > int32_t(i) && size_t(exit) < terms.size()));
    fuzz::Check(e.IsCompiled() == !terms.empty());

    const std::string text(reinterpret_cast<const char*>(data), size);
    e.Match(text.data(), int32_t(text.size()), nullptr);

    const std::vector<BYTE> bytes = Store(e);
    fuzz::Check(int32_t(bytes.size()) == e.GetArchiveSize());
    CMemFile again(bytes.data(), bytes.size());
    CArchive load(&again, CArchive::load);
    CRegularExpression back;
    back.Serialize(load);
    fuzz::Check(Store(back) == bytes);
    return 0;
}
