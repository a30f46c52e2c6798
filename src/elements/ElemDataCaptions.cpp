// Captions and their display forms: plain captions, fill from content, tickler prefixes, grid
// header tabs, external paths, Selector lines, status labels and renaming external files.

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/ColorPalette.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilFiles.h"

namespace {

constexpr const char* kSeparator = " - ";

void CutTo(std::string& text, int maxLength)
{
    if (maxLength >= 0 && size_t(maxLength) < text.size()) text.resize(size_t(maxLength));
}

void AppendPart(std::string& text, const std::string& part)
{
    if (!text.empty()) text += kSeparator;
    text += part;
}

void ReplaceAll(std::string& text, const std::string& marker, const std::string& value, int& count)
{
    if (marker.empty()) return;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
        ++count;
    }
}

// A caption that would take the file out of its folder or name the folder itself.
bool IsUnsafeFileName(const std::string& name)
{
    return name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
           name.find('\0') != std::string::npos;
}

} // namespace

bool IsFillableCaption(const std::string& caption)
{
    if (caption.empty()) return true;
    return caption.size() >= 2 && (caption[0] == '[' || caption[1] == '[') && caption.back() == ']';
}

// ---- The caption ------------------------------------------------------------------------------

std::string CElemSelectorOps::GetCaptionCopy() { return Self()->m_strCaption; }

void CElemIdentityOps::SetCaption(const std::string& text)
{
    auto& self = *Self();
    std::string plain = text;
    MakePlainText(plain);
    if (plain == self.m_strCaption) return;
    const bool windowShowsCaption = self.m_pView && ((self.m_dwLayoutFlags & LayoutFlag::PinnedUp) || self.GetCaptionPosition() != 0);
    std::string old;
    {
        CElementAutoLock lock(&self);
        old.swap(self.m_strCaption);
        self.m_strCaption = plain;
    }
    SetChanged(true, true);
    if (windowShowsCaption) ElementsHost().views.Get().UpdateViewCaption(&self, old);
    if (self.HasAttr(Attr::HotSpot) && self.m_pParent) ElementsHost().selector.Get().RefreshSelectorLine(self.m_pParent);
    if (AsColumn() && self.m_pParent) self.m_pParent->OnChildCaptionChanged(&self);
}

void CElemSelectorOps::GetCaptionPrefix(std::string& out)
{
    out.clear();
    CTime due;
    if (!Self()->GetTicklerTime(due)) return;
    const std::time_t t = std::time_t(due.GetTime());
    CCalDate date;
    date.SetFromTime(t);
    FormatCalDateText(date, out, false);
    struct tm parts {};
    if (due.GetLocalTm(parts) && (parts.tm_hour != 0 || parts.tm_min != 0 || parts.tm_sec != 0))
        out += " " + FormatTimeOfDay(t);
    out += kSeparator;
}

void CElementData::AddGridHeaderTabs(std::string& text)
{
    if (AsEMail() || !m_pParent) return;
    const int tabs = ElementsHost().emailGrid.Get().GetGridHeaderTabs(m_pParent, this);
    if (tabs > 0) text.insert(0, size_t(tabs), '\t');
}

void CElemSelectorOps::GetCaptionText(std::string& out, int maxLength, bool decorated)
{
    out = Self()->m_strCaption;
    if (GetElementOptions().fillCaptionsFromContent && IsFillableCaption(out)) {
        const int limit = maxLength == -1 ? 500 : maxLength;
        if (int(out.size()) < limit) AppendContentCaption(out, limit);
    }
    if (decorated) {
        std::string prefix;
        GetCaptionPrefix(prefix);
        out.insert(0, prefix);
    }
    Self()->AddGridHeaderTabs(out);
    CutTo(out, maxLength);
}

void CElemSelectorOps::GetCaptionWithPath(std::string& out, int maxLength)
{
    auto& self = *Self();
    const ElementOptions& options = GetElementOptions();
    if (options.showExternalPaths) {
        if (self.HasState(State::ExternalInForce) && !self.IsInsideFolderLink()) AppendPart(out, self.m_strExternalPath);
        if (HasSelectorFile()) {
            const std::string source = ElementsHost().selector.Get().GetSelectorFilePath(&self);
            if (!source.empty()) AppendPart(out, source);
        }
    }
    CutTo(out, maxLength);
}

std::string CElemSelectorOps::GetDisplayCaption(int maxLength, bool decorated)
{
    std::string text;
    GetCaptionText(text, maxLength, decorated);
    std::string path;
    GetCaptionWithPath(path, -1);
    if (!path.empty()) AppendPart(text, path);
    CutTo(text, maxLength);
    return text;
}

std::string CElemSelectorOps::GetDisplayCaptionDefault() { return GetDisplayCaption(-1, true); }

std::string CElementData::GetOutlineCaption(int maxLength, bool decorated)
{
    std::string text = GetOutlinePrefix();
    CutTo(text, 255);
    CutTo(text, maxLength);
    const int rest = maxLength < 0 ? -1 : maxLength - int(text.size());
    return text + GetDisplayCaption(rest, decorated);
}

int CElemSelectorOps::CopyCaptionText(char* buffer, int maxLength)
{
    if (!buffer || maxLength <= 0) return 0;
    std::string text;
    GetCaptionText(text, maxLength - 1, true);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    return int(text.size());
}

int CElemSelectorOps::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0) return 0;
    int n = 0;
    int left = room - 1; // the terminating 0 byte always fits
    IElementHost& host = ElementsHost().application.Get();
    const ElementOptions& options = GetElementOptions();
    auto put = [&](const std::string& bytes, int limit) {
        const int count = std::min({int(bytes.size()), limit, left});
        if (count <= 0) return;
        std::memcpy(buffer + n, bytes.data(), size_t(count));
        n += count;
        left -= count;
    };
    if (options.showExternalPaths) {
        const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15 ? GetPaletteColor(options.pathColor)
                                                                                : host.GetSystemColor(options.pathColor);
        const std::string colorCommand{'\x08', char(color & 0xFF), char((color >> 8) & 0xFF), char((color >> 16) & 0xFF)};
        if (Self()->HasState(State::ExternalInForce) && left > 4 && !Self()->IsInsideFolderLink()) {
            const int before = left;
            put(colorCommand, 4);
            put(Self()->m_strExternalPath, before - 4);
            put("\x02", 1);
        }
        const std::string source = HasSelectorFile() ? ElementsHost().selector.Get().GetSelectorFilePath(Self()) : std::string();
        if (!source.empty() && left > 7) {
            if (n > 0) put(kSeparator, 3);
            put(colorCommand, 4);
            put(source, left - 1);
            put("\x02", 1);
        }
    }
    buffer[n] = 0;
    return n;
}

void CElementData::GetDisplayLabel(bool toProgramStatus)
{
    IElementHost& host = ElementsHost().application.Get();
    const std::string caption = GetDisplayCaption(ElementsHost().selector.Get().GetSelectorCaptionLimit(), true);
    std::string label;
    for (char c : caption) {
        if (c == '\t')
            label.append(8, ' ');
        else if (static_cast<unsigned char>(c) >= 32)
            label += c;
    }
    host.SetStatusText(label, toProgramStatus);
}

bool CElementData::RenameExternalFile(const std::string& newName, std::string& path)
{
    bool inFolderLink = false;
    for (CElementData* p = m_pParent; p && !inFolderLink; p = p->m_pParent) inFolderLink = p->AsFolderLink() != nullptr;
    if (!inFolderLink || path.empty()) return true;
    if (IsUnsafeFileName(newName)) {
        TraceOut("RenameExternalFile: refused name \"%s\"\n", newName.c_str());
        return false;
    }
    std::string newPath = GetFolderPart(path);
    if (!newPath.empty() && !IsPathSeparator(newPath.back())) AddBackslash(newPath);
    newPath += newName;
    IElementDiskFiles& host = ElementsHost().diskFiles.Get();
    if (!m_strCaption.empty() && strcasecmp(newPath.c_str(), path.c_str()) != 0) {
        const std::string question =
            "Your disk file will be renamed from " + m_strCaption + " to " + newName + "\nAre you sure?";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdCancel) return false;
    }
    if (!host.RenameDiskFile(path, newPath)) return false;
    path = newPath;
    return true;
}

int CElementData::GetDisplayNumber()
{
    if (!m_pParent) return -1;
    return m_pParent->GetShownChildCount() - m_pParent->IndexOfChild(this);
}

void CElementData::RefreshOutline() { ElementsHost().selector.Get().RefreshOutline(); }

// ---- Caption placement ------------------------------------------------------------------------

bool CElementData::UsesFormLayout()
{
    if (m_dwLayoutFlags & LayoutFlag::PinnedUp) return false;
    return (m_pParent && m_pParent->AsForm()) || AsDocument();
}

bool CElementData::HasCaptionOnTop() const { return (m_dwLayoutFlags & LayoutFlag::PinnedUp) || GetCaptionPosition() == 1; }
bool CElementData::HasCaptionAtLeft() const { return !(m_dwLayoutFlags & LayoutFlag::PinnedUp) && GetCaptionPosition() == 2; }
bool CElementData::HasNoCaptionBand() const { return !(m_dwLayoutFlags & LayoutFlag::PinnedUp) && GetCaptionPosition() == 0; }

int CElementData::GetLeftCaptionWidth()
{
    ASSERT(!(m_dwLayoutFlags & LayoutFlag::PinnedUp));
    ASSERT(GetCaptionPosition() == 2);
    ASSERT(m_pParent != nullptr);
    if (!m_pParent) return 0;
    const bool inForm = m_pParent->AsForm() != nullptr;
    const std::string text = inForm || m_pView ? m_strCaption : GetTitle();
    return ElementsHost().application.Get().MeasureCaptionText(text, inForm) + 4;
}

// ---- Stamp markers ----------------------------------------------------------------------------

void CElemSelectorOps::FillStampMarkers(const CStampValues& values)
{
    const ElementOptions& options = GetElementOptions();
    std::string caption = Self()->m_strCaption;
    int dates = 0, times = 0, counts = 0;
    ReplaceAll(caption, options.stampDateMarker, values.date, dates);
    ReplaceAll(caption, options.stampTimeMarker, values.time, times);
    ReplaceAll(caption, options.stampCountMarker, std::to_string(StampCount), counts);
    SetCaption(caption);
    if (counts > 0) ++StampCount;
    ElementsHost().stampBody.Get().FillBodyMarkers(*Self(), values);
}

CElementData* CElemSelectorOps::AsSelf() { return Self(); }
CElementData* CElemSelectorOps::AsSelfForSelector() { return Self(); }
bool CElemSelectorOps::IsInSelector() const { return Self()->HasState(State::InSelector); }
bool CElemSelectorOps::IsShownInSelector() { return IsInSelector(); }
void CElemSelectorOps::ClearFilterMark() { Self()->SetFilterMark(false); }
