#include "document/DocEncryption.h"

#include <algorithm>
#include <atomic>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {

std::atomic<bool> g_ownKeyCheck{true};

// The attachment commands of text, in their order.
std::string AttachmentCommandsOf(const std::string& text)
{
    std::string commands;
    for (size_t at = text.find(kCmdStart); at != std::string::npos; at = text.find(kCmdStart, at + 1))
        if (const int number = ParseAttachmentCommand(text.c_str() + at, text.size() - at); number > 0)
            commands += FormatAttachmentCommand(number);
    return commands;
}

} // namespace

void SetPgpOwnKeyCheck(bool on) { g_ownKeyCheck = on; }
bool GetPgpOwnKeyCheck() { return g_ownKeyCheck; }

CNoteKey::~CNoteKey() { std::fill(m_password.begin(), m_password.end(), '\0'); }


bool CDocData::EncryptNote()
{
    LogUserAction("encrypting note ...");
    const bool done = DocumentHost().cipher.Get().Encrypt(*this);
    // A note shown decrypted stays sealed on disk until it really is encrypted again.
    if (done)
        SetShownDecrypted(std::string());
    return done;
}

bool CDocData::DecryptNote() { return DocumentHost().cipher.Get().Decrypt(*this); }

void CDocData::SetShownDecrypted(const std::string& password)
{
    SetShownDecrypted(password.empty() ? nullptr : std::make_shared<CNoteKey>(password));
}

void CDocData::SetShownDecrypted(std::shared_ptr<CNoteKey> key)
{
    m_pShownKey = std::move(key);
    if (m_pShownKey)
        m_dwFlags |= DOCF_SHOWN_DECRYPTED;
    else
        m_dwFlags &= ~DOCF_SHOWN_DECRYPTED;
}

void CDocData::OnSelected()
{
    CElementData::OnSelected();
    if (!IsShownDecrypted())
        return;
    CElementData* parent = GetParentElement();
    if (parent && (parent->AsForm() || parent->AsDatabase() || parent->AsReport() || parent->AsEMail()))
        return;
    if (!DocumentHost().questions.Get().AskReencryption()) {
        SetShownDecrypted(std::string());
        return;
    }
    // While a topic removes a child no dialog can be shown: the note's own password serves.
    if (IsTopicRemovingChild()) {
        const std::shared_ptr<CNoteKey> key = m_pShownKey;
        if (DocumentHost().cipher.Get().EncryptWith(*this, *key))
            SetShownDecrypted(std::string());
        return;
    }
    EncryptNote();
}

bool CDocData::GetSealedText(std::string& sealed)
{
    if (!IsShownDecrypted())
        return false;
    std::string body = m_strText;
    std::string commands;
    if (m_pAttachments) {
        commands = AttachmentCommandsOf(body);
        RemoveAttachmentCommandsFrom(body);
    }
    // PGP seals the text as it is shown, without its commands.
    if (m_pShownKey->IsPgp())
        body = GetText(TF_WHOLE | TF_DISPLAY | TF_CLEAN, -1);
    const bool made = DocumentHost().cipher.Get().Seal(body, *m_pShownKey, sealed);
    std::fill(body.begin(), body.end(), '\0');
    if (!made)
        return false;
    if (!commands.empty())
        sealed += commands + '\r';
    sealed += kEndMarker;
    return true;
}
