#include "app/Transporter.h"

#include "app/AppSettings.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/DataSource.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "foundation/UtilText.h"

namespace {

constexpr int kCaptureSeconds = 5;
constexpr int kUndoInsertNote = 57;
constexpr int kUndoSnapshot = 5;
constexpr int kUndoTransportedItem = 87;
constexpr char kTextEnd = 0x17;
const char* const kTransportedCaption = "Transported Data";
const char* const kReadOnlyRefusal = "Can't transport to a Read-Only Topic";


// The note's text without its end mark.
int ContentLength(const std::string& text)
{
    return !text.empty() && text.back() == kTextEnd ? int(text.size()) - 1 : int(text.size());
}

CCollectionData* RootTopic() { return dynamic_cast<CCollectionData*>(CElementModel::GetRootFile()); }

} // namespace

COleDataSource ITransporterUi::ReadClipboard() { return ReadClipboardDataObject(); }

CInsertionSeparators ChooseInsertionSeparators(const std::string& text, int start, int length)
{
    CInsertionSeparators separators;
    if (length <= 0 || start < 0 || start + length > int(text.size()))
        return separators;
    const int end = start + length;
    const bool lines = text.find('\r', start) < size_t(end);
    const char first = text[start], last = text[end - 1];
    if (start > 0) {
        const char before = text[start - 1];
        if (lines ? (first != '\r' && before != '\r') : (!IsBlankOrLineBreak(first) && !IsBlankOrLineBreak(before)))
            separators.before = lines ? '\r' : ' ';
    }
    const char after = end < int(text.size()) ? text[end] : kTextEnd;
    if (lines ? (after != kTextEnd && after != '\r' && last != '\r') : (!IsBlankOrLineBreak(after) && !IsBlankOrLineBreak(last)))
        separators.after = lines ? '\r' : ' ';
    return separators;
}

CTransporter::CTransporter(ITransporterDesktop& desktop, ITransporterUi& ui, CAppSettings& settings)
    : m_desktop(desktop), m_ui(ui), m_settings(settings)
{
}

void CTransporter::RememberSource() { SetSource(m_desktop.GetActiveWindow(), m_desktop.GetFocusWindow()); }

void CTransporter::SetSource(unsigned long window, unsigned long focus)
{
    m_source = window;
    m_sourceFocus = focus;
}

void CTransporter::StartCapture(time_t now)
{
    if (!m_source || !m_desktop.IsValidWindow(m_source)) {
        m_ui.Beep();
        return;
    }
    m_desktop.TakeClipboardChange(); // what came before the capture does not count
    if (m_desktop.IsOwnWindow(m_source)) {
        if (!CElementData::CurrentElement)
            return;
        m_arrived = false;
        m_waiting = true;
        m_ui.CopyOwnSelection();
        return;
    }
    m_desktop.ActivateWindow(m_source, m_sourceFocus);
    if (m_sourceFocus)
        TraceOut("Focus!\n");
    m_ui.SetLook(TransporterLook::Waiting);
    m_deadline = now + kCaptureSeconds;
    m_arrived = false;
    m_waiting = true;
    m_desktop.SendCopyKeys();
}

void CTransporter::OnClipboardChanged()
{
    if (m_waiting && !m_arrived)
        m_arrived = true;
}

void CTransporter::EndCaptureWait(time_t now)
{
    if (!m_waiting)
        return;
    if (m_desktop.TakeClipboardChange())
        OnClipboardChanged();
    if (!m_arrived && now <= m_deadline)
        return;
    m_waiting = false;
    if (m_arrived)
        Transport(m_ui.ReadClipboard());
    else
        FoundationHost().messages.Get().ShowMessage("No application has put any data on the Windows Clipboard in 5 seconds.\n\n"
                                     "Make sure the current application supports clipboard operations and that a "
                                     "selection exists to put onto the Windows Clipboard.",
                                     Msg::IconInformation);
    m_ui.SetLook(TransporterLook::Normal);
}

bool CTransporter::Refuse(const char* text)
{
    m_ui.BringMainWindowToFront();
    FoundationHost().messages.Get().ShowMessage(text, Msg::IconInformation);
    TraceOut("Transporter failed\n");
    return false;
}

bool CTransporter::Transport(const COleDataSource& data)
{
    COurWaitCursor wait("Transporting...");
    const int mode = m_settings.transporterMode;
    if (m_ui.IsKeyboardInWorkspace() && mode != 0) {
        if (CElementData* current = CElementData::CurrentElement)
            current->ExitEditMode();
        m_ui.ClearRememberedFocus();
    }
    return mode == 0 || mode == 1 ? TransportIntoNote(data, mode) : TransportAsItems(data, mode);
}

bool CTransporter::TransportIntoNote(const COleDataSource& data, int mode)
{
    const UINT format = m_settings.shooterPasteAsPlainText ? CF_TEXT : 0;
    CElementData* current = CElementData::CurrentElement;
    auto* note = current ? dynamic_cast<CDocData*>(current) : nullptr;
    if (!note) {
        CCollectionData* target = current ? GetInsertionTarget() : nullptr;
        int index = target ? target->GetCurrentChildIndex(1) : -1;
        if (!target) {
            target = RootTopic();
            index = -1;
        }
        if (!target || target->IsReadOnly())
            return Refuse(kReadOnlyRefusal);
        note = new CDocData;
        note->SetCaption(kTransportedCaption);
        if (m_settings.setToDoToTransportedItems)
            note->SetTodo(true);
        target->InsertChildWithClones(index < 0 ? target->GetChildCount() : index, note);
        RecordUndo(note, kUndoInsertNote);
    }
    if (note->IsReadOnly())
        return Refuse(kReadOnlyRefusal);

    bool inserted = false;
    if (mode == 1) {
        note->ExitEditMode();
        RecordUndoSnapshot(note, kUndoSnapshot);
        // The old text ends in an empty line.
        for (int i = 0; i < 2; ++i) {
            const std::string& text = note->GetTextRef();
            const int length = ContentLength(text);
            const int at = length - 1 - i;
            if (at < 0 || text[at] != '\r')
                note->InsertTextAt(length, "\r");
        }
        inserted = note->InsertDataObject(&data, format, ContentLength(note->GetTextRef()), false);
    } else {
        if (note != CElementData::CurrentElement || !m_ui.IsKeyboardInWorkspace()) {
            m_ui.ClearRememberedFocus();
            note->EnterEditMode();
        }
        const int position = std::max(0, int(note->GetCaret()));
        const int before = ContentLength(note->GetTextRef());
        inserted = note->InsertDataObject(&data, format, position, false);
        const int length = ContentLength(note->GetTextRef()) - before;
        if (inserted && length > 0) {
            const CInsertionSeparators separators = ChooseInsertionSeparators(note->GetTextRef(), position, length);
            int end = position + length;
            if (separators.after)
                note->InsertTextAt(end, std::string(1, separators.after));
            if (separators.before) {
                note->InsertTextAt(position, std::string(1, separators.before));
                ++end;
            }
            note->SetCaret(end + (separators.after ? 1 : 0));
        }
    }
    if (!inserted) {
        TraceOut("Transporter failed\n");
        return false;
    }
    m_ui.SetLook(TransporterLook::Done);
    return true;
}

bool CTransporter::TransportAsItems(const COleDataSource& data, int mode)
{
    const UINT format = m_settings.shooterPasteAsPlainText ? CF_TEXT : 0;
    CCollectionData* root = RootTopic();
    CCollectionData* target = CElementData::CurrentElement ? GetInsertionTarget() : nullptr;
    int index = target ? target->GetCurrentChildIndex(1) : -1;
    if (!target || mode == 3) {
        target = root;
        index = -1;
    }
    if (mode == 4) {
        if (!CCollectionData::g_pTransportedData) {
            if (!root || root->IsReadOnly())
                return Refuse(kReadOnlyRefusal);
            auto* topic = new CCollectionData;
            topic->SetCaption(kTransportedCaption);
            root->AppendChildWithClones(topic);
            CCollectionData::g_pTransportedData = topic;
        }
        target = CCollectionData::g_pTransportedData;
        index = -1;
    }
    if (!target || target->IsReadOnly())
        return Refuse(kReadOnlyRefusal);

    CElementData* created = nullptr;
    {
        CElementAutoLock lock(target);
        BeginUndoStep();
        created = target->CreateItemsFromData(data, index, format);
        if (created) {
            RecordUndo(created, kUndoTransportedItem);
            if (m_settings.setToDoToTransportedItems)
                created->SetTodo(true);
        }
        EndUndoStep();
    }
    if (!created) {
        m_ui.BringMainWindowToFront();
        FoundationHost().messages.Get().ShowMessage("Transporter failed", Msg::IconInformation);
        TraceOut("Transporter failed\n");
        return false;
    }
    if (target->IsExpandedInCurrentMode())
        created->MakeCurrent(false, false, 0);
    m_ui.SetLook(TransporterLook::Done);
    return true;
}
