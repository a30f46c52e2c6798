#include "elements/RegularExpression.h"

#include <algorithm>

#include "platform/Archive.h"
#include "platform/CompactInt.h"

namespace {

enum : uint8_t {
    kCaseSensitive = 1,
    kWholeWords = 2,
    kStylesFollow = 4,
    kFaceFollows = 8,
    kColorFollows = 16,
    kTermsFollow = 32,
};

uint8_t OptionBits(bool caseSensitive, bool wholeWords, uint32_t styles, const std::string& face, int32_t color)
{
    uint8_t bits = 0;
    if (caseSensitive) bits |= kCaseSensitive;
    if (wholeWords) bits |= kWholeWords;
    if (styles != 0) bits |= kStylesFollow;
    if (!face.empty()) bits |= kFaceFollows;
    if (color != -1) bits |= kColorFollows;
    return bits;
}

void WriteOptions(CArchive& ar, uint8_t bits, uint32_t styles, const std::string& face, int32_t color)
{
    ar << bits;
    if (bits & kStylesFollow) ar << styles;
    if (bits & kFaceFollows) ar << face;
    if (bits & kColorFollows) ar << color;
}

uint8_t ReadOptions(CArchive& ar, bool& caseSensitive, bool& wholeWords, uint32_t& styles, std::string& face,
                    int32_t& color)
{
    uint8_t bits = 0;
    ar >> bits;
    caseSensitive = (bits & kCaseSensitive) != 0;
    wholeWords = (bits & kWholeWords) != 0;
    styles = 0;
    face.clear();
    color = -1;
    if (bits & kStylesFollow) ar >> styles;
    if (bits & kFaceFollows) ar >> face;
    if (bits & kColorFollows) ar >> color;
    return bits;
}

int32_t OptionsSize(uint32_t styles, const std::string& face, int32_t color)
{
    int64_t size = 1;
    if (styles != 0) size += 4;
    if (!face.empty()) size += int64_t(ArchiveStringSize(face));
    if (color != -1) size += 4;
    return int32_t(size);
}

} // namespace

void CRegularExpression::CTerm::SerializeKey(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteOptions(ar, OptionBits(caseSensitive, wholeWords, styles, fontName, color), styles, fontName, color);
        ar << key;
        return;
    }
    ReadOptions(ar, caseSensitive, wholeWords, styles, fontName, color);
    ar >> key;
    if (key.size() > kMaxKeyLength) key.resize(kMaxKeyLength);
}

void CRegularExpression::Clear()
{
    source.clear();
    terms.clear();
    compiled = false;
    compound = false;
}

void CRegularExpression::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        uint8_t bits = OptionBits(caseSensitive, wholeWords, styles, fontName, color);
        if (!terms.empty()) bits |= kTermsFollow;
        WriteOptions(ar, bits, styles, fontName, color);
        ar << source;
        if (bits & kTermsFollow) {
            const std::size_t count = std::min<std::size_t>(terms.size(), 0xFFFF);
            ar << uint16_t(count);
            for (std::size_t i = 0; i < count; ++i) {
                terms[i].SerializeKey(ar);
                ar << terms[i].nextTrue << terms[i].nextFalse;
            }
        }
        return;
    }
    Clear();
    const uint8_t bits = ReadOptions(ar, caseSensitive, wholeWords, styles, fontName, color);
    ar >> source;
    if (bits & kTermsFollow) {
        uint16_t count = 0;
        ar >> count;
        // A term takes at least six bytes: its flag byte, an empty key and two exits.
        ar.EnsureAvailable(ULONGLONG(count) * 6);
        terms.resize(count);
        for (CTerm& term : terms) {
            term.SerializeKey(ar);
            ar >> term.nextTrue >> term.nextFalse;
        }
    }
    compiled = !terms.empty();
    compound = terms.size() > 1;
}

int32_t CRegularExpression::GetArchiveSize() const
{
    int64_t size = OptionsSize(styles, fontName, color) + int64_t(ArchiveStringSize(source));
    if (!terms.empty()) {
        size += 2;
        for (const CTerm& term : terms)
            size += OptionsSize(term.styles, term.fontName, term.color) + int64_t(ArchiveStringSize(term.key)) + 4;
    }
    return int32_t(size);
}

int32_t CRegularExpression::GetMemorySize(bool countSelf) const
{
    int64_t size = countSelf ? int64_t(sizeof(*this)) : 0;
    size += int64_t(source.size() + fontName.size());
    for (const CTerm& term : terms)
        size += int64_t(sizeof(term) + term.fontName.size() + term.key.size());
    return int32_t(size);
}
