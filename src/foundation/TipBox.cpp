/*
 * Answers references into the object's own strings, with hit true only when a stored tip was
 * found.
 */
#include "foundation/TipBox.h"

const std::string& CTipBoxTips::TextFor(bool isOwner, bool visible, int controlId, bool& hit) const
{
    hit = false;
    if (isOwner || !visible)
        return m_generalHint;
    const auto found = m_tips.find(controlId);
    if (found == m_tips.end())
        return m_fallbackHint;
    hit = true;
    return found->second;
}
