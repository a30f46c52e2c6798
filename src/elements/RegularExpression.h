#pragma once
// The stored form of a search expression: its options, its text and the chain of terms with
// their exits. Context-id records keep one as the search-filter state; the search compiles and
// runs expressions on top of it.

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

class CRegularExpression
{
public:
    // One term's search key and where the walk goes after a match and after a miss.
    struct CTerm
    {
        bool caseSensitive = false;
        bool wholeWords = false;
        uint32_t styles = 0;
        std::string fontName;
        int32_t color = -1;
        std::string key; // at most 255 bytes
        int16_t nextTrue = -1;
        int16_t nextFalse = -2;

        void SerializeKey(CArchive& ar);
        bool operator==(const CTerm&) const = default;
    };

    static constexpr std::size_t kMaxKeyLength = 255;

    void Clear();
    // Flag byte, the optional style word, face name and colour, the source text, then the terms
    // when there are any. Reading marks the expression compiled when it has terms.
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize(bool countSelf) const;
    bool operator==(const CRegularExpression&) const = default;

    std::string source;
    std::vector<CTerm> terms;
    bool compiled = false;
    bool compound = false;
    bool caseSensitive = false;
    bool wholeWords = false;
    uint32_t styles = 0;
    std::string fontName;
    int32_t color = -1;
};
