#include "app/Indicators.h"

#include <algorithm>

#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"

namespace {

constexpr int kUnitsPerChar = 2;

std::string Centred(std::string text, int columns)
{
    CenterTextWithBlanks(text, columns, kUnitsPerChar);
    return text;
}

} // namespace

CIndicatorUpdate CIndicators::Position(const CPositionInput& input)
{
    CIndicatorUpdate update;
    update.tip = "Position indicator.";
    if (input.multiSelection) {
        m_rootShown = false;
        m_lastPosition = m_lastCount = -1;
        if (input.selectedLines != m_lastSelected || input.count != m_lastShown) {
            m_lastSelected = input.selectedLines;
            m_lastShown = input.count;
            update.text = Centred("selected " + std::to_string(input.selectedLines) + " of " +
                                      std::to_string(input.count), 34);
            update.fit = true;
        }
        return update;
    }
    m_lastSelected = m_lastShown = -1;
    if (input.root) {
        m_lastPosition = m_lastCount = -1;
        if (!m_rootShown)
            update.text = Centred("Overview", 30);
        m_rootShown = true;
        return update;
    }
    m_rootShown = false;
    if (!input.inTopic)
        return update;
    update.tip = "Position of the current item in a Topic and the total amount of items in a Topic.";
    if (input.position != m_lastPosition || input.count != m_lastCount) {
        m_lastPosition = input.position;
        m_lastCount = input.count;
        update.text = Centred(input.count == 0 ? std::string("Empty")
                                               : std::to_string(input.position) + " of " + std::to_string(input.count),
                              30);
    }
    return update;
}

std::string SizeIndicatorText(const CSizeInput& input)
{
    if (input.size == 0 || input.anySizeZero)
        return "0...";
    std::string text = FormatByteSize(static_cast<double>(input.size));
    if (!input.external)
        return Centred(text, 12);
    text += " (" + FormatByteSize(static_cast<double>(input.externalSize)) + ")";
    return Centred(text, 24);
}

std::optional<std::string> CIndicators::Size(const CSizeInput& input, std::uint64_t nowMs)
{
    if (input.item != m_sizeItem) {
        m_sizeItem = input.item;
        m_sizeTime = nowMs;
        m_sizeComputed = false;
        return SetSize(std::string());
    }
    // The saving thread holds the items' locks: the shown size stands until the save is over.
    if (input.beingSaved)
        return std::nullopt;
    const std::uint64_t wait = SizeWait(input);
    if (m_sizeComputed && nowMs - m_sizeTime < wait)
        return std::nullopt;
    if (!m_sizeComputed && nowMs - m_sizeTime < wait)
        return SetSize(std::string());
    m_sizeTime = nowMs;
    m_sizeComputed = true;
    return SetSize(input.item ? SizeIndicatorText(input) : std::string());
}

bool CIndicators::IsSizeDue(const CSizeInput& input, std::uint64_t nowMs) const
{
    return input.item == m_sizeItem && !input.beingSaved && nowMs - m_sizeTime >= SizeWait(input);
}

std::uint64_t CIndicators::SizeWait(const CSizeInput& input)
{
    if (!input.topic)
        return 10;
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(input.subtreeCount * 10, 10, 2000));
}

std::optional<std::string> CIndicators::SetSize(const std::string& text)
{
    if (text == m_lastSize)
        return std::nullopt;
    m_lastSize = text;
    return text;
}

std::optional<std::string> CIndicators::State(const std::string& word)
{
    if (word == m_lastState)
        return std::nullopt;
    m_lastState = word;
    return Centred(word, 9);
}
