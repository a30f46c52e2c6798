#include "views/ui/WxMeasureContext.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <typeinfo>

#include <wx/dcmemory.h>

#include "platform/ui/WxText.h"
#include "views/DCPool.h"
#include "views/DocLayout.h"

namespace {

bool SameFace(const char* face, const char* name) { return strcasecmp(face, name) == 0; }

// Glyphs of the symbol faces for the bytes the program uses (bullets, Greek letters).
wchar_t SymbolGlyph(unsigned char c)
{
    static const wchar_t greekUpper[] = L"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    static const wchar_t greekLower[] = L"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
    if (c >= 'A' && c <= 'Z')
        return greekUpper[c - 'A'];
    if (c >= 'a' && c <= 'z')
        return greekLower[c - 'a'];
    switch (c) {
    case 0xB7: return L'\u2022';
    case 0xB0: return L'\u00B0';
    case 0xAE: return L'\u2192';
    case 0xAC: return L'\u2190';
    case 0xD7: return L'\u22C5';
    case 0xA5: return L'\u221E';
    default: return static_cast<wchar_t>(c);
    }
}

wchar_t WingDingsGlyph(unsigned char c)
{
    switch (c) {
    case 0x57: return L'\u271E';
    case 0x6C: return L'\u25CF';
    case 0x6E: return L'\u25A0';
    case 0x71: return L'\u2751';
    case 0x76: return L'\u2756';
    case 0x9F: return L'\u2022';
    case 0xA7: return L'\u25AA';
    case 0xD8: return L'\u27A2';
    case 0xFC: return L'\u2714';
    default: return L'\u25CF';
    }
}

} // namespace

wxString TextForFace(const char* text, int length, const char* face)
{
    const bool symbol = SameFace(face, "Symbol");
    const bool wingdings = SameFace(face, "WingDings");
    if (!symbol && !wingdings)
        return CodePageToWx(std::string_view(text, static_cast<size_t>(length)));
    wxString out;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += symbol ? SymbolGlyph(c) : WingDingsGlyph(c);
    }
    return out;
}

CWxMeasureContext::CWxMeasureContext(wxDC* dc, bool printer) : m_dc(dc), m_printer(printer)
{
    m_ppi = dc->GetPPI();
    if (m_ppi.x <= 0 || m_ppi.y <= 0)
        m_ppi = wxSize(96, 96);
}

CWxMeasureContext::~CWxMeasureContext() = default;

std::unique_ptr<IMeasureContext> CWxMeasureContext::ForScreen()
{
    auto bitmap = std::make_unique<wxBitmap>(1, 1);
    auto dc = std::make_unique<wxMemoryDC>(*bitmap);
    auto context = std::make_unique<CWxMeasureContext>(dc.get());
    context->m_bitmap = std::move(bitmap);
    context->m_owned = std::move(dc);
    return context;
}

void InstallWxMeasuring()
{
    std::unique_ptr<IMeasureContext> context = CWxMeasureContext::ForScreen();
    CDocLayout::SetSideMarginFromResolution(context->PixelsPerInchX());
    TheDCPool().SetMeasuringContext(std::move(context));
}

// Fonts are made once per description, resolution and kind of context, with their metrics and
// byte widths; a context sets the wx font only when it draws.
struct CWxMeasureContext::FontEntry
{
    wxFont font;
    TEXTMETRIC metrics;
    std::array<int, 256> widths{};
};

namespace {

std::string FontKey(const LOGFONT& font, const wxSize& ppi, const wxDC& dc)
{
    std::string key(reinterpret_cast<const char*>(&font), offsetof(LOGFONT, lfFaceName));
    key += font.lfFaceName;
    key += '/' + std::to_string(ppi.x) + 'x' + std::to_string(ppi.y) + '/';
    key += typeid(*dc.GetImpl()).name();
    return key;
}

} // namespace

void CWxMeasureContext::SelectFont(const LOGFONT& font)
{
    m_font = font;
    static std::map<std::string, std::unique_ptr<FontEntry>> cache;
    std::unique_ptr<FontEntry>& entry = cache[FontKey(font, m_ppi, *m_dc)];
    if (!entry) {
        entry = std::make_unique<FontEntry>();
        entry->font = FontFromLogFont(font, m_ppi.y);
        m_dc->SetFont(entry->font);
        m_entry = entry.get();
        m_fontSet = true;
        entry->metrics = MeasureMetrics();
        for (int i = 0; i < 256; ++i) {
            const char byte = static_cast<char>(i < 32 ? ' ' : i);
            wxString one = TextForFace(&byte, 1, m_font.lfFaceName);
            if (one.empty())
                one = " ";
            entry->widths[static_cast<size_t>(i)] = m_dc->GetTextExtent(one).x;
        }
        return;
    }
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

TEXTMETRIC CWxMeasureContext::ReadTextMetrics() { return m_entry ? m_entry->metrics : MeasureMetrics(); }

const int* CWxMeasureContext::CharWidths()
{
    if (!m_entry) {
        LOGFONT font{};
        font.lfHeight = -(10 * m_ppi.y / 72);
        SelectFont(font);
    }
    return m_entry->widths.data();
}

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
    tm.underscoreSize = std::max(1, fm.height / 14);
    tm.superscriptSize = fm.height * 2 / 3;
    tm.superscriptOffset = fm.ascent / 3;
    tm.subscriptSize = fm.height * 2 / 3;
    tm.subscriptOffset = fm.descent;
    return tm;
}
