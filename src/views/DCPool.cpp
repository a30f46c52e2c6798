/*
 * Routes measuring and drawing to one of three contexts and remembers, for each, the font and
 * metrics that SelectFont left in its slot. GetCurrentDC prefers the external context, then the
 * window's while drawing goes to it, then the measuring one. A caller selects a font into the
 * context it was given, and GetTextMetrics then answers from the slot without asking the context
 * again. A valid bit in m_state tells whether the slot's metrics can be used; replacing a context
 * resets its slot and clears that bit, so nothing read from the old context survives.
 */
#include "views/DCPool.h"

#include <cstddef>
#include <cstring>

#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"

namespace {
void CheckFailed(int line)
{
    if (AssertEnabled)
        ReportAssertFailure("DocView", __FILE__, line);
}
} // namespace

CDCPool& TheDCPool()
{
    static CDCPool pool;
    return pool;
}

CDCPool::CDCPool()
{
    m_measuring = std::make_unique<CFixedMetricsContext>();
    m_measure.context = m_measuring.get();
    m_measure.validBit = kMeasuringValid;
    m_window.validBit = kWindowValid;
    m_externalSlot.validBit = kExternalValid;
}

CDCPool::~CDCPool() = default;

void CDCPool::SetMeasuringContext(std::unique_ptr<IMeasureContext> context)
{
    m_measuring = std::move(context);
    m_measure = Slot{};
    m_measure.context = m_measuring.get();
    m_measure.validBit = kMeasuringValid;
    m_state &= ~kMeasuringValid;
}

IMeasureContext* CDCPool::GetCurrentDC()
{
    if (m_external)
        return m_external;
    if (m_state & kDrawingToWindow) {
        if (!m_window.context)
            CheckFailed(__LINE__);
        return m_window.context ? m_window.context : m_measure.context;
    }
    return m_measure.context;
}

void CDCPool::AcquireWindowDC(const void* view, IMeasureContext* context)
{
    // The view that already holds the window context only deepens the nesting, and the context
    // passed in is ignored. Two acquires bring m_nesting to 2, so the slot and its font outlive
    // the first release and are emptied by the second.
    if (m_window.context && m_owner == view) {
        ++m_nesting;
        return;
    }
    if (m_nesting != 0) {
        CheckFailed(__LINE__);
        m_nesting = 0;
    }
    m_window = Slot{};
    m_window.validBit = kWindowValid;
    m_window.context = context;
    m_owner = view;
    m_nesting = 1;
    m_state &= ~kWindowValid;
}

void CDCPool::ReleaseWindowDC(const void* view)
{
    if (!m_window.context || m_owner != view || m_nesting < 1) {
        CheckFailed(__LINE__);
        if (!m_window.context)
            return;
    }
    if (--m_nesting > 0)
        return;
    // The last release also drops kDrawingToWindow, so GetCurrentDC goes back to the measuring
    // context unless an external one is set.
    m_window = Slot{};
    m_window.validBit = kWindowValid;
    m_owner = nullptr;
    m_nesting = 0;
    m_state &= ~(kWindowValid | kDrawingToWindow);
}

void CDCPool::SetDrawingToWindow(bool on)
{
    if (on)
        m_state |= kDrawingToWindow;
    else
        m_state &= ~kDrawingToWindow;
}

void CDCPool::SetExternalDC(IMeasureContext* context)
{
    if (m_external)
        CheckFailed(__LINE__);
    m_external = context;
    m_externalSlot = Slot{};
    m_externalSlot.validBit = kExternalValid;
    m_externalSlot.context = context;
    m_state &= ~kExternalValid;
}

void CDCPool::ReplaceExternalDC(IMeasureContext* context)
{
    if (!m_external)
        CheckFailed(__LINE__);
    m_external = context;
    m_externalSlot = Slot{};
    m_externalSlot.validBit = kExternalValid;
    m_externalSlot.context = context;
    m_state &= ~kExternalValid;
}

void CDCPool::ClearExternalDC(bool restoreFont)
{
    if (!m_external) {
        CheckFailed(__LINE__);
        return;
    }
    if (m_externalSlot.hasFont && restoreFont)
        m_external->RestoreFont();
    m_external = nullptr;
    m_externalSlot = Slot{};
    m_externalSlot.validBit = kExternalValid;
    m_state &= ~kExternalValid;
}

CDCPool::Slot* CDCPool::SlotOf(IMeasureContext* context)
{
    if (!context)
        return nullptr;
    if (context == m_external)
        return &m_externalSlot;
    if (context == m_window.context)
        return &m_window;
    if (context == m_measure.context)
        return &m_measure;
    return nullptr;
}

void CDCPool::SelectFont(IMeasureContext* context, const LOGFONT& font, int rise)
{
    Slot* slot = SlotOf(context);
    if (!slot) {
        CheckFailed(__LINE__);
        return;
    }
    // The rise is no part of LOGFONT, so it is stored before the early return: the same font may
    // be asked for with another rise.
    m_rise = rise;
    if (slot->hasFont && SameLogFont(slot->font, font))
        return;
    // Before the first font goes into an external context its own font is remembered, for
    // ClearExternalDC to restore.
    if (slot == &m_externalSlot && !slot->hasFont)
        context->RememberFont();
    context->SelectFont(font);
    slot->hasFont = true;
    slot->font = font;
    slot->metrics = context->ReadTextMetrics();
    m_state |= slot->validBit;
}

void CDCPool::ForgetFont(IMeasureContext* context)
{
    Slot* slot = SlotOf(context);
    if (!slot) {
        CheckFailed(__LINE__);
        return;
    }
    // hasFont stays true on purpose of the pair of tests in SelectFont: the changed height defeats
    // the early return, while RememberFont is not called a second time for an external context.
    slot->font = LOGFONT{};
    slot->font.lfHeight = 0x7FFFFFFF; // matches no real description
    m_state &= ~slot->validBit;
}

const TEXTMETRIC& CDCPool::GetTextMetrics()
{
    IMeasureContext* context = GetCurrentDC();
    Slot* slot = SlotOf(context);
    if (!slot) {
        CheckFailed(__LINE__);
        return m_measure.metrics;
    }
    if (!(m_state & slot->validBit)) {
        CheckFailed(__LINE__);
        slot->metrics = context->ReadTextMetrics();
        m_state |= slot->validBit;
    }
    return slot->metrics;
}

const LOGFONT* CDCPool::GetSelectedFont(IMeasureContext* context)
{
    Slot* slot = SlotOf(context);
    return slot && slot->hasFont ? &slot->font : nullptr;
}
