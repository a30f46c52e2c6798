/*
 * Envelopes and opens messages through OpenSSL's CMS calls. Both directions read the certificate
 * folder afresh into a CCertificateStore that lives for the one call, so certificate pointers
 * taken from it must not outlive that call. Encrypting picks one certificate for each recipient
 * and gives up if one is missing. Decrypting turns the store's own files into opened identities
 * and tries those the message names, first in the default library context and, after a failure, in
 * a legacy one. Opened identities stay in a shared list under g_identityMutex; g_folderMutex
 * guards only the folder override.
 */
#include "crypto/Smime.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "foundation/AppUtil.h"
#include "platform/TempFolder.h"

namespace {

std::mutex g_folderMutex;
std::string g_folderOverride;

// The free function is a template argument, so the smart pointers below carry no deleter of their
// own beside the pointer.
template <class T, void (*Free)(T*)> struct CFreer {
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, CFreer<BIO, BIO_free_all>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CFreer<CMS_ContentInfo, CMS_ContentInfo_free>>;
using X509Ptr = std::unique_ptr<X509, CFreer<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, CFreer<EVP_PKEY, EVP_PKEY_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, CFreer<PKCS12, PKCS12_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, CFreer<X509_STORE_CTX, X509_STORE_CTX_free>>;
using LibCtxPtr = std::unique_ptr<OSSL_LIB_CTX, CFreer<OSSL_LIB_CTX, OSSL_LIB_CTX_free>>;

// A stack that only lends its certificates.
struct CCertificateList {
    STACK_OF(X509)* list = sk_X509_new_null();
    // Frees the stack but not the certificates in it, which still belong to the store;
    // sk_X509_pop_free here would free them twice. Copying is deleted because two copies would
    // free one stack.
    ~CCertificateList() { sk_X509_free(list); }
    CCertificateList() = default;
    CCertificateList(const CCertificateList&) = delete;
    CCertificateList& operator=(const CCertificateList&) = delete;
};

std::string DefaultFolder()
{
    std::string base;
    // Only an absolute path counts: an empty or relative XDG_DATA_HOME falls through to HOME, and
    // with neither usable the result is empty, which callers take as failure.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/korvane/certificates";
}

bool HasExtension(const std::filesystem::path& path, std::initializer_list<const char*> extensions)
{
    // The extension includes its dot, so the list must too. Case is ignored: "A.PEM" matches
    // ".pem". A file named just ".pem" has no extension and matches nothing.
    const std::string extension = path.extension().string();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return strcasecmp(extension.c_str(), e) == 0; });
}

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For " ab\n" first is 1 and last is 2, so 2 - 1 + 1 = 2 characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

bool HasAddress(X509* certificate, const std::string& address)
{
    // The stack is a new one that must be freed here. It is null for a certificate without an
    // address; the count is then -1 and the loop does not run.
    STACK_OF(OPENSSL_STRING)* addresses = X509_get1_email(certificate);
    bool found = false;
    for (int i = 0; i < sk_OPENSSL_STRING_num(addresses) && !found; ++i)
        found = strcasecmp(sk_OPENSSL_STRING_value(addresses, i), address.c_str()) == 0;
    X509_email_free(addresses);
    return found;
}

bool IsValidNow(X509* certificate)
{
    // The comparison gives a negative number for a past time, a positive one for a future time and
    // 0 for a time it cannot read, so an unreadable date makes the certificate invalid on either
    // side.
    return X509_cmp_current_time(X509_get0_notBefore(certificate)) < 0 &&
           X509_cmp_current_time(X509_get0_notAfter(certificate)) > 0;
}

// Which of two certificates stays valid longer.
bool OutlivesOther(X509* a, X509* b)
{
    int days = 0, seconds = 0;
    // The difference runs from b's end to a's: if a ends 30 days later, days is 30 and the answer
    // is true; the other way round it is -30. Equal ends give false, as does a date that cannot be
    // read.
    return ASN1_TIME_diff(&days, &seconds, X509_get0_notAfter(b), X509_get0_notAfter(a)) && (days > 0 || seconds > 0);
}

// One of the user's own certificates with its key, opened once in a run.
struct COwnIdentity {
    std::string path;
    KeyPtr key;
    X509Ptr certificate;
};

std::mutex g_identityMutex;
using IdentityPtr = std::shared_ptr<const COwnIdentity>;
// Callers hold g_identityMutex while they use the list. Its entries are shared pointers to const,
// so a thread can go on using an identity after letting go of the lock.
std::vector<IdentityPtr>& OwnIdentities()
{
    static std::vector<IdentityPtr> identities;
    return identities;
}

// A password that is zero-filled when it goes.
struct CSecretText {
    std::string text;
    // Runs on each way out of OpenIdentity, a cancelled question or a wrong password included.
    // OPENSSL_cleanse is used because a plain fill just before the memory is freed may be
    // optimised away.
    ~CSecretText() { OPENSSL_cleanse(text.data(), text.size()); }
};

bool ParseIdentity(PKCS12* file, const char* password, COwnIdentity& identity)
{
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* authorities = nullptr;
    const bool parsed = PKCS12_parse(file, password, &key, &certificate, &authorities) == 1;
    sk_X509_pop_free(authorities, X509_free);
    // Both are taken over before the result is judged, so a file that yields only a key or only a
    // certificate is refused without leaking the half it had.
    identity.key.reset(key);
    identity.certificate.reset(certificate);
    return parsed && key && certificate;
}

// The identity of a certificate file, opened with its password; false when it stays closed.
bool OpenIdentity(const std::string& path, COwnIdentity& identity)
{
    BioPtr bio(BIO_new_file(path.c_str(), "rb"));
    Pkcs12Ptr file(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (!file) {
        TraceOut("S/MIME: %s is not a PKCS#12 file\n", path.c_str());
        return false;
    }
    identity.path = path;
    // A file without a password opens without the question.
    for (const char* none : {"", static_cast<const char*>(nullptr)})
        if (PKCS12_verify_mac(file.get(), none, 0) == 1)
            return ParseIdentity(file.get(), none, identity);
    CSecretText password;
    if (!SmimeHost().Get().AskCertificatePassword(path, password.text))
        return false;
    // Checking the checksum first tells a wrong password, which the user is shown, from contents
    // that cannot be read, which are only traced.
    if (PKCS12_verify_mac(file.get(), password.text.c_str(), int(password.text.size())) != 1) {
        SmimeHost().Get().ShowWrongCertificatePassword(path);
        return false;
    }
    // The right password, but a cipher the library no longer offers by default (RC2).
    if (!ParseIdentity(file.get(), password.text.c_str(), identity)) {
        TraceOut("S/MIME: %s cannot be read\n", path.c_str());
        return false;
    }
    return true;
}

// The certificate and key of each of the user's files, asking for the passwords of those not
// yet open. The question is asked without the lock: the user interface may need it meanwhile.
std::vector<IdentityPtr> UnlockOwnIdentities(const CCertificateStore& store)
{
    std::vector<IdentityPtr> unlocked;
    // Must be called with g_identityMutex held, as both calls below do.
    const auto find = [](const std::string& path) {
        for (const IdentityPtr& identity : OwnIdentities())
            if (identity->path == path)
                return identity;
        return IdentityPtr();
    };
    for (const std::string& path : store.GetOwnFiles()) {
        {
            std::lock_guard lock(g_identityMutex);
            if (IdentityPtr known = find(path)) {
                unlocked.push_back(std::move(known));
                continue;
            }
        }
        auto identity = std::make_shared<COwnIdentity>();
        // A file that stays closed is passed over and not remembered, so the next message asks for
        // its password again; the other files still count.
        if (!OpenIdentity(path, *identity))
            continue;
        std::lock_guard lock(g_identityMutex);
        // Another thread may have opened the same file while the question was up. The identity
        // already in the list then wins and this one is dropped, so that a path has one entry.
        IdentityPtr known = find(path);
        if (!known) {
            known = identity;
            OwnIdentities().push_back(known);
        }
        unlocked.push_back(std::move(known));
    }
    return unlocked;
}

bool IsRecipient(CMS_ContentInfo* message, X509* certificate)
{
    STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(message);
    for (int i = 0; i < sk_CMS_RecipientInfo_num(recipients); ++i) {
        CMS_RecipientInfo* info = sk_CMS_RecipientInfo_value(recipients, i);
        // Only recipients by key transport are compared, since the ktri call is defined for that
        // type alone; it gives 0 for a match.
        if (CMS_RecipientInfo_type(info) == CMS_RECIPINFO_TRANS && CMS_RecipientInfo_ktri_cert_cmp(info, certificate) == 0)
            return true;
    }
    return false;
}

// NotForUs means no identity is among the recipients, which another library context could not
// change; only Failed makes SmimeDecrypt try the legacy one.
enum class Opened { Done, NotForUs, Failed };

// Deciphers the message as parsed in the library context (null: the default one) into text; the
// text is set only when the whole message was deciphered.
Opened DecipherIn(OSSL_LIB_CTX* context, const unsigned char* blob, std::size_t length,
                  const std::vector<IdentityPtr>& identities, std::string& text)
{
    BioPtr in(BIO_new_mem_buf(blob, int(length)));
    // Parsing into an object made for the context ties the message, and the ciphers looked up for
    // it, to that context's providers. The raw pointer goes to a CmsPtr only after success,
    // because a failed parse may free the object and clear the pointer; freeing null does nothing.
    CMS_ContentInfo* parsed = CMS_ContentInfo_new_ex(context, nullptr);
    if (!in || !parsed || !d2i_CMS_bio(in.get(), &parsed)) {
        CMS_ContentInfo_free(parsed);
        return Opened::Failed;
    }
    CmsPtr message(parsed);
    if (OBJ_obj2nid(CMS_get0_type(message.get())) != NID_pkcs7_enveloped)
        return Opened::Failed;
    Opened result = Opened::NotForUs;
    for (const IdentityPtr& identity : identities) {
        EVP_PKEY* key = identity->key.get();
        X509* certificate = identity->certificate.get();
        if (!IsRecipient(message.get(), certificate))
            continue;
        BioPtr out(BIO_new(BIO_s_mem()));
        if (out && CMS_decrypt(message.get(), key, certificate, nullptr, out.get(), CMS_BINARY) == 1) {
            char* bytes = nullptr;
            const long size = BIO_get_mem_data(out.get(), &bytes);
            // The bytes belong to the memory BIO, so they are copied out and its own copy is wiped
            // before it is freed.
            text.assign(bytes, size > 0 ? std::size_t(size) : 0);
            OPENSSL_cleanse(bytes, size > 0 ? std::size_t(size) : 0);
            return Opened::Done;
        }
        // A failure does not end the loop: a later identity may also be a recipient and succeed.
        result = Opened::Failed;
    }
    return result;
}

// A library context with the default and the legacy providers, for one message.
struct CLegacyContext {
    // The members are set in this order because the providers load into the context. The
    // destructor's body unloads them before the context member is freed.
    LibCtxPtr context{OSSL_LIB_CTX_new()};
    OSSL_PROVIDER* base = context ? OSSL_PROVIDER_load(context.get(), "default") : nullptr;
    OSSL_PROVIDER* legacy = context ? OSSL_PROVIDER_load(context.get(), "legacy") : nullptr;
    // Each provider is unloaded only if it was loaded, as either load can fail on its own.
    ~CLegacyContext()
    {
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
        if (base)
            OSSL_PROVIDER_unload(base);
    }
    bool Ready() const { return base && legacy; }
};

bool OpenStore(CCertificateStore& store, long& code)
{
    const std::string folder = GetCertificateFolder();
    if (folder.empty()) {
        // An empty folder name carries no reason, so the code comes from errno; EACCES stands in
        // for 0, which would read as success in the error text.
        code = errno ? errno : EACCES;
        return false;
    }
    return store.Open(folder, code);
}

} // namespace

std::string GetCertificateFolder()
{
    std::string folder;
    {
        std::lock_guard lock(g_folderMutex);
        folder = g_folderOverride.empty() ? DefaultFolder() : g_folderOverride;
    }
    // Trailing slashes must go before the parent is taken: the parent of "/a/b/" is "/a/b" itself,
    // and create_directories would then make the last folder with ordinary permissions instead of
    // leaving it to MakeUserOnlyFolder.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
    if (!MakeUserOnlyFolder(folder))
        return {};
    return folder + "/";
}

void SetCertificateFolder(const std::string& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folderOverride = folder;
}

CCertificateStore::CCertificateStore() = default;

CCertificateStore::~CCertificateStore()
{
    for (X509* certificate : m_certificates)
        X509_free(certificate);
    // Null when Open was not called or failed early, which X509_STORE_free accepts.
    X509_STORE_free(m_trusted);
}

// Meant to be called once on a new store: it adds to the lists and sets m_trusted without emptying
// or freeing what was there.
bool CCertificateStore::Open(const std::string& folder, long& errorCode)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec))
            files.push_back(entry.path());
    if (ec) {
        errorCode = ec.value();
        return false;
    }
    // Directory order is arbitrary. Sorting fixes the order in which passwords are asked and which
    // of two equally long-lived certificates FindForAddress keeps.
    std::sort(files.begin(), files.end());
    m_folder = folder;
    m_trusted = X509_STORE_new();
    if (!m_trusted || X509_STORE_set_default_paths(m_trusted) != 1) {
        errorCode = long(ERR_get_error());
        return false;
    }
    for (const auto& path : files) {
        if (HasExtension(path, {".p12", ".pfx"})) {
            m_ownFiles.push_back(path.string());
            continue;
        }
        if (!HasExtension(path, {".pem"}))
            continue;
        BioPtr bio(BIO_new_file(path.c_str(), "r"));
        // One file may hold several certificates, so it is read until none is left. A file that
        // cannot be opened is skipped.
        while (bio) {
            X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
            if (!certificate)
                break;
            m_certificates.push_back(certificate);
            // The trusted store takes a reference of its own, so a CA certificate is rightly
            // released both there and through m_certificates. Certificates that are not CAs become
            // recipients' candidates but no trust anchors.
            if (X509_check_ca(certificate) > 0)
                X509_STORE_add_cert(m_trusted, certificate);
        }
    }
    ERR_clear_error(); // the end of each PEM file reads as an error
    return true;
}

bool CCertificateStore::IsUsableForEncryption(X509* certificate) const
{
    // A certificate without a key usage extension reports all bits set and so passes; one that has
    // it must allow key encipherment.
    if (!IsValidNow(certificate) || (X509_get_key_usage(certificate) & KU_KEY_ENCIPHERMENT) == 0)
        return false;
    StoreCtxPtr context(X509_STORE_CTX_new());
    CCertificateList untrusted;
    // The folder's certificates are offered as untrusted links for building the chain; this gives
    // them no trust, which comes from m_trusted alone.
    for (X509* other : m_certificates)
        sk_X509_push(untrusted.list, other);
    if (!context || X509_STORE_CTX_init(context.get(), m_trusted, certificate, untrusted.list) != 1)
        return false;
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SMIME_ENCRYPT);
    const bool verified = X509_verify_cert(context.get()) == 1;
    if (!verified)
        TraceOut("S/MIME: a certificate is refused: %s\n",
                 X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get())));
    return verified;
}

X509* CCertificateStore::FindForAddress(const std::string& address) const
{
    const std::string wanted = Trimmed(address);
    if (wanted.empty())
        return nullptr;
    X509* best = nullptr;
    // The cheap tests come first, so the chain is verified only for certificates of this address.
    // On equal ends the earlier one stays.
    for (X509* certificate : m_certificates)
        if (X509_check_ca(certificate) <= 0 && HasAddress(certificate, wanted) && IsUsableForEncryption(certificate) &&
            (!best || OutlivesOther(certificate, best)))
            best = certificate;
    return best;
}

bool FindRecipientCertificates(const CCertificateStore& store, const std::vector<std::string>& recipients,
                               std::vector<X509*>& certificates)
{
    certificates.assign(recipients.size(), nullptr);
    bool all = !recipients.empty();
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        // The search goes on after a miss, so the caller sees which recipients lack a certificate:
        // with none for the second of three, the list is {first, null, third} and the result
        // false.
        certificates[i] = store.FindForAddress(recipients[i]);
        all = all && certificates[i] != nullptr;
    }
    return all;
}

bool SmimeEncrypt(const std::vector<std::string>& recipients, const std::string& entity,
                  std::vector<unsigned char>& blob, std::string& errorText)
{
    blob.clear();
    CCertificateStore store;
    long code = 0;
    if (!OpenStore(store, code)) {
        errorText = "Couldn't open certificate storage. Code=" + std::to_string(code) + ".";
        TraceOut("S/MIME: %s\n", errorText.c_str());
        return false;
    }
    std::vector<X509*> found;
    if (!FindRecipientCertificates(store, recipients, found)) {
        errorText = "There are no public certificates for some recipients.";
        return false;
    }
    CCertificateList certificates;
    for (X509* certificate : found)
        sk_X509_push(certificates.list, certificate);
    // Drops errors left over from the certificate search, so that the code reported below belongs
    // to this encryption.
    ERR_clear_error();
    BioPtr in(BIO_new_mem_buf(entity.data(), int(entity.size())));
    // CMS_BINARY keeps the entity's bytes as they are; without it line ends would be translated.
    CmsPtr message(in ? CMS_encrypt(certificates.list, in.get(), EVP_aes_256_cbc(), CMS_BINARY) : nullptr);
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!message || !out || i2d_CMS_bio(out.get(), message.get()) != 1) {
        errorText = "Korvane was unable to encrypt the message. Code=" + std::to_string(ERR_get_error());
        return false;
    }
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out.get(), &bytes);
    blob.assign(bytes, bytes + std::max(size, 0L));
    return true;
}

std::string SmimeDecrypt(const unsigned char* blob, std::size_t length)
{
    CCertificateStore store;
    long code = 0;
    // BIO_new_mem_buf takes an int and reads a negative length as "up to the zero byte", so longer
    // input is refused before the cast.
    if (!blob || length == 0 || length > std::size_t(INT32_MAX))
        return {};
    if (!OpenStore(store, code)) {
        TraceOut("S/MIME: Couldn't open certificate storage. Code=%ld.\n", code);
        return {};
    }
    const auto identities = UnlockOwnIdentities(store);
    std::string text;
    Opened opened = DecipherIn(nullptr, blob, length, identities, text);
    // An older cipher (RC4) is known only to the legacy provider, which no other call sees.
    if (opened == Opened::Failed) {
        CLegacyContext legacy;
        if (legacy.Ready())
            opened = DecipherIn(legacy.context.get(), blob, length, identities, text);
    }
    ERR_clear_error();
    if (opened != Opened::Done)
        return {};
    const auto zero = text.find('\0');
    if (zero != std::string::npos) {
        // The tail is wiped before the cut, because resize only moves the end and leaves the bytes
        // in the buffer. "ab\0cd" becomes "ab".
        OPENSSL_cleanse(text.data() + zero, text.size() - zero);
        text.resize(zero);
    }
    return text;
}

// A decryption under way keeps its identities through its own shared pointers; keys are freed when
// the last holder lets go. The next message asks for the passwords again.
void ForgetCertificateKeys()
{
    std::lock_guard lock(g_identityMutex);
    OwnIdentities().clear();
}

CHostSlot<ISmimeHost>& SmimeHost()
{
    // Made at the first call, so it does not depend on the order in which other globals are set
    // up, and its creation is thread-safe.
    static CHostSlot<ISmimeHost> slot{"crypto: S/MIME"};
    return slot;
}
