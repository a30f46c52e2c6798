// Attributes, appearance and folder lists of elements.

#include <string_view>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"

namespace {

constexpr char kFolderSeparator = '\x01';

// Calls visit(begin, length) for every entry of a 0x01-separated list; stops when it answers true.
template <class Visit>
bool ForEachFolder(std::string_view list, Visit&& visit)
{
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(kFolderSeparator, begin);
        if (end == std::string_view::npos) end = list.size();
        if (visit(begin, end - begin)) return true;
        begin = end + 1;
    }
    return false;
}

size_t FindFolderEntry(std::string_view list, std::string_view name, size_t& length)
{
    size_t found = std::string_view::npos;
    if (list.empty()) return found;
    ForEachFolder(list, [&](size_t begin, size_t len) {
        if (list.substr(begin, len) != name) return false;
        found = begin;
        length = len;
        return true;
    });
    return found;
}

bool IsRecycleBinElement(const CElementData* e) { return e->GetTypeCode() == ET_RECYCLE_BIN; }

} // namespace

// ---- Styles and window bars ------------------------------------------------------------------

void CElementData::SetStyleBit(uint32_t bit, bool on)
{
    if (HasAttr(bit) == on) return;
    if (on)
        m_dwAttributes |= bit;
    else
        m_dwAttributes &= ~bit;
    SetModified(true);
}

uint32_t CElemWindowOps::SetHorzScrollBar(bool on)
{
    Self()->SetStateBits(State::HorzScrollBar, on);
    return Self()->m_dwState.load();
}

uint32_t CElemWindowOps::SetVertScrollBar(bool on)
{
    Self()->SetStateBits(State::VertScrollBar, on);
    return Self()->m_dwState.load();
}

void CElemKindAnswers::SetLayoutFlag6(bool on)
{
    if (on)
        Self()->m_dwLayoutFlags |= LayoutFlag::Flag6;
    else
        Self()->m_dwLayoutFlags &= ~LayoutFlag::Flag6;
}

bool CElementData::ToggleStyle(bool (CElementData::*getter)() const, void (CElementData::*setter)(bool), bool on,
                               const char* what, int undoKind)
{
    (void)getter;
    std::string text = std::string("Set/unset ") + what + " Attribute for " + GetTypeName();
    LogUserAction(text.c_str(), true);
    ElementsHost().undo.Get().RecordUndo(undoKind, this);
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    (this->*setter)(on);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    ElementsHost().selector.Get().LockSelectorRedraw(false);
    return true;
}

bool CElementData::ToggleBold(bool on)
{
    return ToggleStyle(&CElementData::IsBold, &CElementData::SetBold, on, "Bold", 122);
}
bool CElementData::ToggleItalic(bool on)
{
    return ToggleStyle(&CElementData::IsItalic, &CElementData::SetItalic, on, "Italic", 123);
}
bool CElementData::ToggleUnderline(bool on)
{
    return ToggleStyle(&CElementData::IsUnderline, &CElementData::SetUnderline, on, "Underline", 125);
}
bool CElementData::ToggleStrikeout(bool on)
{
    return ToggleStyle(&CElementData::IsStrikeout, &CElementData::SetStrikeout, on, "Strikeout", 124);
}

// ---- Colours, caption and checkmark -------------------------------------------------------------

uint32_t CElementData::GetBackgroundColor()
{
    int index = GetBackgroundColorIndex();
    if (index < 16) return GetPaletteColor(index);
    return GetCustomColor();
}

void CElemIdentityOps::SetBackgroundColor(int index)
{
    auto& self = *Self();
    ASSERT(index >= 0 && index <= 16);
    uint32_t value = uint32_t(index) & Attr::BackgroundMask;
    if (value == (self.m_dwAttributes & Attr::BackgroundMask)) return;
    self.m_dwAttributes = (self.m_dwAttributes & ~Attr::BackgroundMask) | value;
    self.SetModified(true);
    self.RedrawView();
}

void CElementData::SetCaptionColorIndex(int index)
{
    if (index < 0 || index > 17) {
        ASSERT_FAILED();
        return;
    }
    if (index == GetCaptionColorIndex()) return;
    m_dwAttributes = (m_dwAttributes & ~Attr::CaptionColorMask) | (uint32_t(index) << Attr::CaptionColorShift);
    IElementHost& host = ElementsHost().application.Get();
    if (host.IsFilterModeOn()) m_dwLayoutFlags |= LayoutFlag::Flag6;
    SetModified(true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    if (HasAttr(Attr::HotSpot) && m_pParent) ElementsHost().selector.Get().RefreshSelectorLine(m_pParent);
    RedrawView();
}

void CElementData::SetHotSpot(bool on)
{
    if (HasAttr(Attr::HotSpot) == on || IsReadOnly(true)) return;
    if (!m_pParent) {
        ASSERT_FAILED();
        return;
    }
    if (on)
        m_pParent->AddHotSpot(this);
    else
        m_pParent->RemoveHotSpot(this);
    m_dwAttributes = on ? (m_dwAttributes | Attr::HotSpot) : (m_dwAttributes & ~Attr::HotSpot);
    ElementsHost().selector.Get().RefreshSelectorLine(m_pParent);
    m_pParent->SetModified(false);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    SetChanged(true, true);
}

void CElementData::SetCaptionPosition(int position)
{
    uint32_t value = (uint32_t(position) & 3u) << Attr::CaptionPosShift;
    if (value == (m_dwAttributes & Attr::CaptionPosMask)) return;
    m_dwAttributes = (m_dwAttributes & ~Attr::CaptionPosMask) | value;
    CloseView(1);
    SetModified(true);
}

void CElemIdentityOps::SetCheckmark(bool shown)
{
    auto& self = *Self();
    if (self.IsReadOnly(true)) return;
    {
        CElementAutoLock lock(&self);
        if (shown)
            self.m_dwAttributes |= Attr::CheckmarkShown;
        else
            self.m_dwAttributes &= ~Attr::CheckmarkShown;
        self.m_dwAttributes &= ~Attr::CheckmarkChecked;
    }
    SetChanged(true, true);
}

// ---- Folders ------------------------------------------------------------------------------------

bool CElementData::IsInForeignRecycleBin() const
{
    for (const CElementData* p = m_pParent; p; p = p->m_pParent)
        if (IsRecycleBinElement(p)) return p != ElementsHost().recycleBin.Get().GetRecycleBin();
    return false;
}

bool CElementData::IsParentFormField() { return m_pParent && m_pParent->AsForm() && IsFieldLike(); }

bool CElementData::AddFolderName(const std::string& name)
{
    size_t length = 0;
    if (FindFolderEntry(m_strFolders, name, length) != std::string::npos) return false;
    if (!m_strFolders.empty()) m_strFolders += kFolderSeparator;
    m_strFolders += name;
    return true;
}

bool CElementData::RemoveFolderName(const std::string& name)
{
    size_t length = 0;
    size_t at = FindFolderEntry(m_strFolders, name, length);
    if (at == std::string::npos) return false;
    if (at + length < m_strFolders.size())
        m_strFolders.erase(at, length + 1); // with the separator after it
    else if (at > 0)
        m_strFolders.erase(at - 1, length + 1); // the last entry, with the separator before it
    else
        m_strFolders.clear();
    return true;
}

void CElemFolderOps::AddToFolder(const std::string& name)
{
    auto& self = *Self();
    if (self.IsInForeignRecycleBin() || self.IsParentFormField()) return;
    bool added;
    {
        CElementAutoLock lock(&self);
        added = self.AddFolderName(name);
    }
    if (added) SetChanged(false, true);
}

void CElemFolderOps::RemoveFromFolder(const std::string& name)
{
    auto& self = *Self();
    if (self.IsInForeignRecycleBin()) return;
    bool removed;
    {
        CElementAutoLock lock(&self);
        removed = self.RemoveFolderName(name);
    }
    if (removed) SetChanged(false, true);
}

void CElemFolderOps::ToggleFolder(const std::string& name, int mode)
{
    auto& self = *Self();
    if (self.IsInForeignRecycleBin()) return;
    if (self.IsParentFormField()) {
        self.m_pParent->ToggleFolder(name, mode);
        return;
    }
    bool add;
    {
        CElementAutoLock lock(&self);
        size_t length = 0;
        add = mode >= 0 ? mode != 0 : FindFolderEntry(self.m_strFolders, name, length) == std::string::npos;
        bool changed = add ? self.AddFolderName(name) : self.RemoveFolderName(name);
        if (!changed) return;
    }
    SetChanged(false, true);
}

void CElemFolderOps::RemoveFromFolders(const std::string& list)
{
    std::string_view names(list);
    if (!names.empty() && names.back() == kFolderSeparator) names.remove_suffix(1);
    if (names.empty()) return;
    ForEachFolder(names, [&](size_t begin, size_t len) {
        if (len == 0) {
            ASSERT_FAILED();
            return false;
        }
        bool removed;
        {
            CElementAutoLock lock(Self());
            removed = Self()->RemoveFolderName(std::string(names.substr(begin, len)));
        }
        if (removed) SetChanged(false, true);
        return false;
    });
}

void CElemFolderOps::CollectUnknownFolders(std::string& list)
{
    if (Self()->m_strFolders.empty()) return;
    std::string_view own(Self()->m_strFolders);
    ForEachFolder(own, [&](size_t begin, size_t len) {
        if (len == 0) return false;
        std::string name(own.substr(begin, len));
        bool listed = false;
        ForEachFolder(list, [&](size_t b, size_t l) { return listed = (list.compare(b, l, name) == 0 && l == name.size()); });
        if (!listed && ElementsHost().selector.Get().FindFolderByName(name) < 0) {
            list += name;
            list += kFolderSeparator;
        }
        return false;
    });
}

void CElemFolderOps::RenameFolder(const std::string& oldName, const std::string& newName)
{
    auto& self = *Self();
    size_t length = 0;
    bool changed = false;
    {
        CElementAutoLock lock(&self);
        size_t at = FindFolderEntry(self.m_strFolders, oldName, length);
        if (at == std::string::npos) return;
        size_t dummy = 0;
        if (FindFolderEntry(self.m_strFolders, newName, dummy) != std::string::npos)
            changed = self.RemoveFolderName(oldName);
        else {
            self.m_strFolders.replace(at, length, newName);
            changed = true;
        }
    }
    if (changed) SetChanged(false, true);
}

void CElemFolderOps::CollectFolders(std::string& list)
{
    std::string_view own(Self()->m_strFolders);
    if (own.empty()) return;
    ForEachFolder(own, [&](size_t begin, size_t len) {
        if (len == 0) return false;
        std::string name(own.substr(begin, len));
        size_t dummy = 0;
        std::string_view known(list);
        if (!known.empty() && known.back() == kFolderSeparator) known.remove_suffix(1);
        if (FindFolderEntry(known, name, dummy) == std::string::npos) {
            list += name;
            list += kFolderSeparator;
        }
        return false;
    });
}

bool CElemFolderOps::HasFolderIn(const std::string& list)
{
    std::string_view names(list);
    if (!names.empty() && names.back() == kFolderSeparator) names.remove_suffix(1);
    if (names.empty() || Self()->m_strFolders.empty()) return false;
    return ForEachFolder(names, [&](size_t begin, size_t len) {
        size_t dummy = 0;
        return len > 0 && FindFolderEntry(Self()->m_strFolders, names.substr(begin, len), dummy) != std::string::npos;
    });
}

bool CElementData::IsInFolder(const std::string& name) const
{
    if (m_strFolders.empty() || IsInForeignRecycleBin()) return false;
    size_t length = 0;
    return FindFolderEntry(m_strFolders, name, length) != std::string::npos;
}

bool CElemFolderOps::HasFolders() const { return !Self()->m_strFolders.empty(); }
