/*
 * Cuts the text of a source note into records and merges each into a new copy of the template.
 * Start finds the first separator and leaves its offset in m_position; Next reads the record
 * behind the separator at m_position and moves on to the following one, so Start has to come
 * first. The separator is read afresh from one shared setting at each step, so changing it between
 * calls changes where the records are cut.
 */
#include "document/MailMerge.h"

#include <cstring>
#include <utility>
#include <vector>

#include "document/DocData.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"

namespace {

struct MergeSettings {
    std::string separator;
    bool join = false;
};

MergeSettings& Settings()
{
    // One object serves all merges. GetSeparator returns a reference into it, so a later
    // SetSeparator also changes what an earlier caller holds.
    static MergeSettings settings;
    return settings;
}

// Offset of the separator at or after from (commands stepped over), or npos.
std::size_t FindSeparator(const std::string& text, const std::string& separator, std::size_t from)
{
    if (from >= text.size())
        return std::string::npos;
    const char* found = FindNoCaseSkipCommands(separator.c_str(), text.c_str() + from);
    return found ? std::size_t(found - text.c_str()) : std::string::npos;
}

} // namespace

void CMailMergeContext::SetSeparator(const std::string& separator, bool join)
{
    Settings().separator = separator;
    Settings().join = join;
}

const std::string& CMailMergeContext::GetSeparator() { return Settings().separator; }

bool CMailMergeContext::GetJoin() { return Settings().join; }

CDocumentMergeContext::CDocumentMergeContext(CDocData* templateDoc, CDocData* source)
    : CMailMergeContext(templateDoc), m_source(source)
{
}

bool CDocumentMergeContext::Start()
{
    if (!m_source)
        return false;
    const std::string& separator = GetSeparator();
    if (separator.empty()) {
        // Without a separator, 0 means that the single record is still to come; Next then sets the
        // text's length, which ends the merge.
        m_position = 0;
        return true;
    }
    m_source->EnsureTextLoaded();
    const std::size_t at = FindSeparator(m_source->GetText(), separator, 0);
    m_position = at == std::string::npos ? -1 : int32_t(at);
    return m_position >= 0;
}

CDocData* CDocumentMergeContext::Next(int& outFlag)
{
    outFlag = kRecord;
    if (!m_source || !GetTemplate() || m_position < 0)
        return nullptr;
    m_source->EnsureTextLoaded();
    const std::string text = m_source->GetText();
    const std::size_t length = text.size();
    if (std::size_t(m_position) >= length)
        return nullptr;
    const std::string& separator = GetSeparator();
    std::size_t recordStart = 0, recordEnd = 0;
    bool last = false;
    const std::size_t found = separator.empty() ? std::string::npos : FindSeparator(text, separator, std::size_t(m_position));
    if (found != std::string::npos) {
        // The rest of the separator's line is ignored. With the separator "--", the text
        // "--\rAnn\rBonn\r--" gives recordStart 3 and recordEnd 12, so @1 is Ann, @2 is Bonn, and
        // m_position 12 is where the next call looks.
        const std::size_t cr = text.find('\r', found);
        if (cr == std::string::npos)
            return nullptr;
        recordStart = cr + 1;
        recordEnd = FindSeparator(text, separator, recordStart);
        if (recordEnd == std::string::npos) {
            last = true;
            // No separator follows, so the record runs to the end mark, or to the end of the text
            // without one.
            const std::size_t marker = text.find(kEndMarker, recordStart);
            recordEnd = marker == std::string::npos ? length : marker;
        }
        m_position = int32_t(recordEnd);
        if (recordStart >= length)
            m_position = int32_t(length);
    } else {
        if (!separator.empty() || m_position != 0 || text.empty() || text == std::string(1, kEndMarker)) {
            m_position = int32_t(length);
            return nullptr;
        }
        recordStart = 0;
        recordEnd = length;
        last = true;
        m_position = int32_t(length);
    }

    auto* record = new CDocData(*GetTemplate());
    record->SetCaptionPosition(0);
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t lineStart = recordStart;
    bool filling = true;
    // All nine names are listed even when the record has fewer lines; the names left over are
    // paired with an empty value.
    for (int i = 1; i <= 9; ++i) {
        std::string value;
        if (filling) {
            std::size_t lineEnd = text.find('\r', lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = text.find(kEndMarker, lineStart);
            // A line that ends at or behind the next separator is not part of this record. In the
            // last record such a line is shortened to the record's end instead.
            if (lineEnd == std::string::npos || (!last && lineEnd >= recordEnd) || lineStart > length) {
                filling = false;
            } else {
                if (last && lineEnd > recordEnd)
                    lineEnd = recordEnd;
                value = text.substr(lineStart, lineEnd - lineStart);
                lineStart = lineEnd + 1;
                if (lineStart > recordEnd)
                    filling = false;
            }
        }
        fields.emplace_back("@" + std::to_string(i), value);
    }
    std::string merged = record->GetText();
    SubstituteMergeFields(merged, fields);
    record->SetText(merged, false);
    return record;
}
