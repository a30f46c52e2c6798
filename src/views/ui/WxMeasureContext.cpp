/*
 * Measures and draws byte text on a wxDC. SelectFont finds or builds a FontEntry in a cache shared
 * by the contexts, and the reading methods answer from that entry without touching the wxDC again,
 * apart from two-byte characters met for the first time. DrawText has two paths: on a cairo target
 * it draws shaped text from a second shared cache, keyed by font entry and bytes; elsewhere it
 * sets the wx font and lets wx draw. Font entries are not removed while the program runs, so their
 * addresses can serve as keys.
 */
#include "views/ui/WxMeasureContext.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <fribidi.h>
#include <pango/pangocairo.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include "foundation/FontUtil.h"
#include "platform/CodePage.h"
#include "platform/ui/WxText.h"
#include "views/DCPool.h"
#include "views/DocLayout.h"

wxString TextForFace(const char* text, int length, const char* face, int charset)
{
    // Code page text is decoded as a whole so that two-byte characters stay together; symbol faces
    // give one glyph per byte. length must not be negative, as it is cast to size_t.
    if (!IsSymbolFace(face))
        return CodePageToWx(std::string_view(text, static_cast<size_t>(length)),
                            static_cast<UINT>(CodePageOfFontCharset(charset)));
    wxString out;
    for (int i = 0; i < length; ++i)
        out += wxUniChar(static_cast<wxUint32>(SymbolFaceGlyph(face, static_cast<unsigned char>(text[i]))));
    return out;
}

CWxMeasureContext::CWxMeasureContext(wxDC* dc, bool printer, wxSize ppi) : m_dc(dc), m_printer(printer)
{
    // A ppi with both sides positive wins over the device's own. With 600 by 600 passed in,
    // PixelsPerInchX answers 600 while fonts are made for 96.
    m_ppi = ppi.x > 0 && ppi.y > 0 ? ppi : dc->GetPPI();
    if (m_ppi.x <= 0 || m_ppi.y <= 0)
        m_ppi = wxSize(96, 96);
    // Pango lays text out at 96 dots per inch of the context's units.
    m_fontPpi = ppi.x > 0 && ppi.y > 0 ? 96 : m_ppi.y;
}

CWxMeasureContext::~CWxMeasureContext() = default;

std::unique_ptr<IMeasureContext> CWxMeasureContext::ForScreen()
{
    auto bitmap = std::make_unique<wxBitmap>(1, 1);
    auto dc = std::make_unique<wxMemoryDC>(*bitmap);
    auto context = std::make_unique<CWxMeasureContext>(dc.get());
    // The context was built on a plain pointer to dc, so it takes over dc and the bitmap selected
    // into it to keep both alive.
    context->m_bitmap = std::move(bitmap);
    context->m_owned = std::move(dc);
    return context;
}

void InstallWxMeasuring()
{
    std::unique_ptr<IMeasureContext> context = CWxMeasureContext::ForScreen();
    // The resolution is read before the move below, which leaves context null.
    CDocLayout::SetSideMarginFromResolution(context->PixelsPerInchX());
    TheDCPool().SetMeasuringContext(std::move(context));
}

// Fonts are made once per description, resolution and kind of context, with their metrics and
// byte widths; a context sets the wx font only when it draws.
struct CWxMeasureContext::FontEntry
{
    wxFont font;
    TEXTMETRIC metrics;
    // Indexed by the unsigned value of the byte.
    std::array<int, 256> widths{};
    UINT doubleByte = 0;                         // the code page of two-byte characters
    std::unordered_map<uint16_t, int> pairWidths; // two-byte characters measured so far
};

namespace {

std::string FontKey(const LOGFONT& font, const wxSize& ppi, const wxDC& dc)
{
    // The fields before the face name go in as raw bytes. The name is added only up to its
    // terminator, so leftover bytes behind it do not make equal fonts look different.
    std::string key(reinterpret_cast<const char*>(&font), offsetof(LOGFONT, lfFaceName));
    key += font.lfFaceName;
    key += '/' + std::to_string(ppi.x) + 'x' + std::to_string(ppi.y) + '/';
    // The class of the wxDC's implementation is part of the key, so a memory context and another
    // kind do not share measurements.
    key += typeid(*dc.GetImpl()).name();
    return key;
}

} // namespace

void CWxMeasureContext::SelectFont(const LOGFONT& font)
{
    m_font = font;
    static std::map<std::string, std::unique_ptr<FontEntry>> cache;
    // The map holds pointers, so an entry keeps its address when others are added; m_entry and the
    // shaped-text keys rely on that.
    std::unique_ptr<FontEntry>& entry = cache[FontKey(font, m_ppi, *m_dc)];
    if (!entry) {
        entry = std::make_unique<FontEntry>();
        entry->font = FontFromLogFont(font, m_fontPpi);
        // MeasureMetrics and GetTextExtent measure whatever font the wxDC holds, so the new one
        // must be set before them.
        m_dc->SetFont(entry->font);
        m_entry = entry.get();
        m_fontSet = true;
        entry->metrics = MeasureMetrics();
        const UINT codePage = static_cast<UINT>(CodePageOfFontCharset(font.lfCharSet));
        // Zero in doubleByte means the font has no two-byte characters, so a code page of 0 is
        // replaced by the system's number.
        if (!IsSymbolFace(font.lfFaceName) && IsDoubleByteCodePage(codePage))
            entry->doubleByte = codePage ? codePage : GetSystemCodePage();
        for (int i = 0; i < 256; ++i) {
            // Control bytes 0 to 31 get the width of a blank.
            const char byte = static_cast<char>(i < 32 ? ' ' : i);
            wxString one = entry->doubleByte && IsLeadByte(byte, entry->doubleByte)
                               ? wxString(wxUniChar(0x3000)) // a lead byte alone: a wide blank
                               : TextForFace(&byte, 1, m_font.lfFaceName, font.lfCharSet);
            // A byte that decodes to nothing is measured as a blank too.
            if (one.empty())
                one = " ";
            entry->widths[static_cast<size_t>(i)] = m_dc->GetTextExtent(one).x;
        }
        return;
    }
    // A known font costs no wxDC call here; clearing m_fontSet makes ApplyFont set it when it is
    // needed.
    m_entry = entry.get();
    m_fontSet = false;
}

void CWxMeasureContext::ApplyFont()
{
    if (m_entry && !m_fontSet) {
        m_dc->SetFont(m_entry->font);
        m_fontSet = true;
    }
}

namespace {

// Shaped text by font and bytes. Shaping in Pango is most of what drawing a run costs, and a
// repaint draws the same runs again. When the cache is full, entries the current paint has not
// used go. Drawing happens on the UI thread only.
class CShapedTextCache
{
public:
    ~CShapedTextCache()
    {
        Clear();
        for (auto& face : m_faces)
            if (face.second.font)
                g_object_unref(face.second.font);
        if (m_context)
            g_object_unref(m_context);
    }

    // A new paint on a cairo target: its font options and scale apply to every layout.
    void BeginPaint(cairo_t* cr)
    {
        if (!m_context)
            m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_update_context(cr, m_context);
        // Entries stamped with an earlier number now count as unused until Find meets them again.
        ++m_paint;
    }

    // A run's shaped text: glyphs of the font's own face where every character is in it (one
    // direction, one script, no lines through the text), else a whole Pango layout.
    struct Shaped
    {
        PangoLayout* layout = nullptr;
        PangoGlyphString* glyphs = nullptr;
        PangoFont* font = nullptr;
        int baseline = 0; // Pango units below the run's top
    };

    // Returns borrowed pointers, with either layout or glyphs set. Draw before calling Find again:
    // a miss on a full cache may free them.
    Shaped Find(const void* font, const wxFont& wxfont, const char* face, int charset, const char* text, int length)
    {
        // The key is the font's address followed by the text bytes. The address has a fixed size,
        // so no separator is needed, and reusing m_probe spares a new string on each lookup.
        m_probe.assign(reinterpret_cast<const char*>(&font), sizeof font);
        m_probe.append(text, static_cast<size_t>(length));
        auto it = m_entries.find(m_probe);
        if (it == m_entries.end()) {
            // Room is made before the new entry goes in, so the entry returned below cannot be
            // dropped by its own call.
            if (m_entries.size() >= kMaxEntries)
                DropUnused();
            // The buffer points into the string, which must outlive it.
            const wxString shown = TextForFace(text, length, face, charset);
            const wxScopedCharBuffer utf8 = shown.utf8_str();
            Entry entry;
            if (!ShapeAlone(font, wxfont, shown, utf8, entry)) {
                entry.layout = pango_layout_new(m_context);
                pango_layout_set_font_description(entry.layout, wxfont.GetNativeFontInfo()->description);
                pango_layout_set_text(entry.layout, utf8.data(), static_cast<int>(utf8.length()));
                // Adds underline and strikethrough, which the font description does not carry.
                wxfont.GTKSetPangoAttrs(entry.layout);
            }
            // The map now owns the layout or glyphs; Free releases them.
            it = m_entries.emplace(m_probe, entry).first;
            ++m_shaped;
        }
        it->second.paint = m_paint;
        Shaped shaped{it->second.layout, it->second.glyphs, nullptr, 0};
        if (shaped.glyphs) {
            // The face is already there, because ShapeAlone filled it through FaceOf before making
            // glyphs, and Clear leaves m_faces alone.
            const Face& f = m_faces[font];
            shaped.font = f.font;
            shaped.baseline = f.baseline;
        }
        return shaped;
    }

    ShapedTextCounts Counts() const { return {m_entries.size(), m_shaped}; }

private:
    static constexpr size_t kMaxEntries = 2048;
    struct Entry
    {
        PangoLayout* layout = nullptr;
        PangoGlyphString* glyphs = nullptr;
        unsigned paint = 0;
    };
    // The font a description gives, as a layout would pick it for its first character.
    struct Face
    {
        PangoFont* font = nullptr;
        int baseline = 0;
        bool plain = false; // neither underlined nor struck out
    };

    static void Free(Entry& entry)
    {
        if (entry.layout)
            g_object_unref(entry.layout);
        if (entry.glyphs)
            pango_glyph_string_free(entry.glyphs);
    }

    // Lays out a single "x" and keeps the font of its first run with the baseline. If no font
    // comes out, the next call tries again.
    const Face& FaceOf(const void* key, const wxFont& wxfont)
    {
        Face& face = m_faces[key];
        if (face.font || !m_context)
            return face;
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_font_description(layout, wxfont.GetNativeFontInfo()->description);
        pango_layout_set_text(layout, "x", 1);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (line && line->runs) {
            auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
            // The extra reference keeps the font alive after the layout is released.
            face.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
            face.baseline = pango_layout_get_baseline(layout);
        }
        g_object_unref(layout);
        face.plain = !wxfont.GetUnderlined() && !wxfont.GetStrikethrough();
        return face;
    }

    // Shapes the run as the layout would, without one, where that is the layout's answer: most
    // of a layout's cost is its own making, and a grid's page scroll brings a new run per cell.
    bool ShapeAlone(const void* key, const wxFont& wxfont, const wxString& shown, const wxScopedCharBuffer& utf8,
                    Entry& entry)
    {
        const Face& face = FaceOf(key, wxfont);
        // Empty, underlined or struck-out text is left to a layout.
        if (!face.font || !face.plain || utf8.length() == 0)
            return false;
        // COMMON stands for "no script met yet". Digits, blanks and punctuation do not change it,
        // so "a 1" is Latin, while a Latin and a Cyrillic letter in one run need a layout.
        PangoScript script = PANGO_SCRIPT_COMMON;
        for (const wxUniChar c : shown) {
            const gunichar ch = c.GetValue();
            // Tabs and other control characters, combining marks and characters the face lacks
            // need a layout's tab stops, clusters or fallback fonts.
            if (ch < 0x20 || ch == 0x7F || g_unichar_ismark(ch) || !pango_font_has_char(face.font, ch))
                return false;
            const FriBidiCharType bidi = fribidi_get_bidi_type(ch);
            // Right-to-left letters and Arabic numbers need reordering, which shaping at level 0
            // does not do.
            if (bidi == FRIBIDI_TYPE_RTL || bidi == FRIBIDI_TYPE_AL || bidi == FRIBIDI_TYPE_AN)
                return false;
            const PangoScript own = PangoScript(g_unichar_get_script(ch));
            if (own == PANGO_SCRIPT_COMMON || own == PANGO_SCRIPT_INHERITED || own == script)
                continue;
            if (script != PANGO_SCRIPT_COMMON)
                return false;
            script = own;
        }
        PangoAnalysis analysis{};
        analysis.font = face.font;
        analysis.level = 0;
        analysis.gravity = PANGO_GRAVITY_SOUTH;
        // A run with no script of its own, such as "12.5", is shaped as Latin.
        analysis.script = script == PANGO_SCRIPT_COMMON ? PANGO_SCRIPT_LATIN : script;
        analysis.language = pango_context_get_language(m_context);
        // Made only after the checks have passed, so a false return leaves entry empty for the
        // layout path.
        entry.glyphs = pango_glyph_string_new();
        const int bytes = static_cast<int>(utf8.length());
        // Rounding follows the context's setting, to space glyphs as a layout would.
        pango_shape_with_flags(utf8.data(), bytes, utf8.data(), bytes, &analysis, entry.glyphs,
                               pango_context_get_round_glyph_positions(m_context) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                                  : PANGO_SHAPE_NONE);
        return true;
    }

    void DropUnused()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.paint != m_paint) {
                Free(it->second);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        // When the current paint alone has filled the cache, everything goes, which keeps it at
        // 2048 entries or fewer.
        if (m_entries.size() >= kMaxEntries)
            Clear();
    }
    void Clear()
    {
        for (auto& entry : m_entries)
            Free(entry.second);
        m_entries.clear();
    }

    PangoContext* m_context = nullptr;
    std::unordered_map<std::string, Entry> m_entries;
    std::unordered_map<const void*, Face> m_faces;
    std::string m_probe;
    unsigned m_paint = 0;
    size_t m_shaped = 0;
};

CShapedTextCache& ShapedTexts()
{
    static CShapedTextCache cache;
    return cache;
}

// Gives null when the wxDC has no graphics context or one of another renderer; DrawText then draws
// through wx.
cairo_t* CairoTarget(const wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

} // namespace

ShapedTextCounts GetShapedTextCounts() { return ShapedTexts().Counts(); }

void CWxMeasureContext::DrawText(const char* text, int length, int x, int y, const wxColour& colour)
{
    if (length <= 0)
        return;
    cairo_t* cr = m_entry ? CairoTarget(*m_dc) : nullptr;
    if (!cr) {
        ApplyFont();
        m_dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        m_dc->SetTextForeground(colour);
        m_dc->DrawText(TextForFace(text, length, m_font.lfFaceName, m_font.lfCharSet), x, y);
        return;
    }
    CShapedTextCache& cache = ShapedTexts();
    // BeginPaint runs once per context object, so everything one context draws counts as the same
    // paint.
    if (!m_drawing) {
        cache.BeginPaint(cr);
        m_drawing = true;
    }
    const CShapedTextCache::Shaped shaped = cache.Find(m_entry, m_entry->font, m_font.lfFaceName, m_font.lfCharSet, text, length);
    // Saving and restoring puts back the source colour the wxDC had set.
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    if (shaped.glyphs) {
        // Glyph strings are placed by their baseline, layouts by their top left. With y 100 and a
        // baseline of 12288 Pango units, at 1024 to the unit, the glyphs go to 112.
        cairo_move_to(cr, x, y + shaped.baseline / double(PANGO_SCALE));
        pango_cairo_show_glyph_string(cr, shaped.font, shaped.glyphs);
    } else {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, shaped.layout);
    }
    cairo_restore(cr);
}

// With no font selected, the wxDC's current font is measured on each call.
TEXTMETRIC CWxMeasureContext::ReadTextMetrics() { return m_entry ? m_entry->metrics : MeasureMetrics(); }

const int* CWxMeasureContext::CharWidths()
{
    if (!m_entry) {
        LOGFONT font{};
        // Without a selection a 10 point font is chosen, and it stays selected: at 96 dots per
        // inch the height is -(960 / 72) = -13.
        font.lfHeight = -(10 * m_ppi.y / 72);
        SelectFont(font);
    }
    return m_entry->widths.data();
}

UINT CWxMeasureContext::DoubleByteCodePage() { return m_entry ? m_entry->doubleByte : 0; }

// Reads two bytes from text whenever the font has two-byte characters; otherwise the base class
// answers.
int CWxMeasureContext::DoubleByteWidth(const char* text)
{
    if (!m_entry || !m_entry->doubleByte)
        return IMeasureContext::DoubleByteWidth(text);
    // The first byte is the high one: 0x81 and 0x40 give 0x8140.
    const auto key = static_cast<uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]));
    auto it = m_entry->pairWidths.find(key);
    if (it == m_entry->pairWidths.end()) {
        // SelectFont may have left another font in the wxDC, so the selected one is set before
        // measuring.
        ApplyFont();
        wxString shown = TextForFace(text, 2, m_font.lfFaceName, m_font.lfCharSet);
        if (shown.empty())
            shown = " ";
        it = m_entry->pairWidths.emplace(key, m_dc->GetTextExtent(shown).x).first;
    }
    return it->second;
}

// Heights and widths come from the font set in the wxDC, but weight, italic and underline from
// m_font, so both must describe the same font.
TEXTMETRIC CWxMeasureContext::MeasureMetrics()
{
    const wxFontMetrics fm = m_dc->GetFontMetrics();
    TEXTMETRIC tm;
    tm.tmHeight = fm.height;
    tm.tmAscent = fm.ascent;
    tm.tmDescent = fm.descent;
    tm.tmInternalLeading = fm.internalLeading;
    tm.tmExternalLeading = fm.externalLeading;
    tm.tmAveCharWidth = fm.averageWidth > 0 ? fm.averageWidth : 1;
    tm.tmOverhang = 0;
    tm.tmWeight = m_font.lfWeight ? m_font.lfWeight : FW_NORMAL;
    tm.tmItalic = m_font.lfItalic != 0;
    tm.tmUnderlined = m_font.lfUnderline != 0;
    // One pixel up to a height of 27, two from 28.
    tm.underscoreSize = std::max(1, fm.height / 14);
    // A height of 18 gives a size of 12, and an ascent of 15 an offset of 5.
    tm.superscriptSize = fm.height * 2 / 3;
    tm.superscriptOffset = fm.ascent / 3;
    tm.subscriptSize = fm.height * 2 / 3;
    tm.subscriptOffset = fm.descent;
    return tm;
}
