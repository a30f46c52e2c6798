#pragma once
// The tips of a tip box: one text per control id, and which text shows over which window.

#include <map>
#include <string>

class CTipBoxTips
{
public:
    static constexpr const char* kGeneralHint = "Place mouse over the control to see tip";

    // A later text for the same control replaces the earlier one.
    void SetTip(int controlId, const std::string& text) { m_tips[controlId] = text; }
    // The text over a window: the general hint over the owner's background or a hidden control;
    // over a visible control its tip (hit) or the fallback hint.
    const std::string& TextFor(bool isOwner, bool visible, int controlId, bool& hit) const;

private:
    std::map<int, std::string> m_tips;
    std::string m_generalHint = kGeneralHint;
    std::string m_fallbackHint = kGeneralHint;
};
