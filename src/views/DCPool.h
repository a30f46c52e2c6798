#pragma once
// CDCPool: the one place through which the editor measures and draws text. It holds the
// measuring context, the window context of the view that draws (lent for one drawing phase)
// and an external context (printer or target), the one font selected into each and its
// cached metrics. A font is made only when the requested description changes.

#include <memory>

#include "foundation/FontMetrics.h"

class CDCPool
{
public:
    enum { kDrawingToWindow = 0x1, kMeasuringValid = 0x4, kWindowValid = 0x8, kExternalValid = 0x10 };

    CDCPool();
    ~CDCPool();

    // The window code installs its measuring context at start-up (fixed metrics until then).
    void SetMeasuringContext(std::unique_ptr<IMeasureContext> context);
    IMeasureContext* GetMeasuringContext() { return m_measuring.get(); }

    IMeasureContext* GetCurrentDC();

    // A drawing phase of a view; the view lends the context it draws into.
    void AcquireWindowDC(const void* view, IMeasureContext* context);
    void ReleaseWindowDC(const void* view);
    void SetDrawingToWindow(bool on);
    bool IsDrawingToWindow() const { return (m_state & kDrawingToWindow) != 0; }
    int GetNestingCount() const { return m_nesting; }
    const void* GetOwningView() const { return m_owner; }

    void SetExternalDC(IMeasureContext* context);
    // Without restoreFont the context is not touched (a printer's page that went away).
    void ClearExternalDC(bool restoreFont = true);
    // The external context continues in another object (a printer's next page); the old one
    // is not touched.
    void ReplaceExternalDC(IMeasureContext* context);
    IMeasureContext* GetExternalDC() const { return m_external; }

    void SelectFont(IMeasureContext* context, const LOGFONT& font, int rise);
    void ForgetFont(IMeasureContext* context);
    const TEXTMETRIC& GetTextMetrics();
    int GetTextRise() const { return m_rise; }
    const LOGFONT* GetSelectedFont(IMeasureContext* context);

private:
    struct Slot
    {
        IMeasureContext* context = nullptr;
        LOGFONT font{};
        bool hasFont = false;
        TEXTMETRIC metrics;
        unsigned validBit = 0;
    };
    Slot* SlotOf(IMeasureContext* context);

    unsigned m_state = 0;
    int m_nesting = 0;
    const void* m_owner = nullptr;
    std::unique_ptr<IMeasureContext> m_measuring;
    Slot m_window;
    Slot m_measure;
    Slot m_externalSlot;
    IMeasureContext* m_external = nullptr;
    int m_rise = 0;
};

CDCPool& TheDCPool();
