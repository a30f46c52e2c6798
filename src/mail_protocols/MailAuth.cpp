#include "mail_protocols/MailAuth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sasl/sasl.h>
#include <sasl/saslplug.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/AppUtil.h"
#include "mail_protocols/MimeCodecs.h"

namespace {

struct SecurityLibrary {
    std::mutex lock;
    int32_t referenceCount = 0;
    bool initialised = false;
    std::vector<std::string> packages;
};

SecurityLibrary& Library() {
    static SecurityLibrary library;
    return library;
}

// Never through the secure-password path, whatever the library offers.
bool IsRefusedMechanism(std::string_view name) {
    for (std::string_view refused : {"PLAIN", "LOGIN", "ANONYMOUS", "EXTERNAL"}) {
        if (name.size() == refused.size() &&
            std::equal(name.begin(), name.end(), refused.begin(), [](char a, char b) { return (a & ~0x20) == b; }))
            return true;
    }
    return false;
}

void ListPackage(client_sasl_mechanism_t* mechanism, sasl_info_callback_stage_t stage, void* rock) {
    if (stage != SASL_INFO_LIST_MECH || !mechanism || !mechanism->plug || !mechanism->plug->mech_name) return;
    const sasl_client_plug_t* plug = mechanism->plug;
    const std::string name = plug->mech_name;
    const unsigned secure = SASL_SEC_NOPLAINTEXT | SASL_SEC_NOANONYMOUS;
    if ((plug->security_flags & secure) != secure || !(plug->features & SASL_FEAT_WANT_CLIENT_FIRST)) return;
    if (IsRefusedMechanism(name)) return;
    auto* names = static_cast<std::vector<std::string>*>(rock);
    if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
}

// The library's callback table holds every callback as int (*)(void).
template <typename Function>
int (*AsCallback(Function* function))(void) {
    return reinterpret_cast<int (*)(void)>(reinterpret_cast<void (*)(void)>(function));
}

int LogFromLibrary(void*, int level, const char* message) {
    if (level <= SASL_LOG_WARN && message) TraceOut("SASL: %s\n", message);
    return SASL_OK;
}

void* NewMutex() { return new (std::nothrow) std::mutex; }
int LockMutex(void* mutex) {
    static_cast<std::mutex*>(mutex)->lock();
    return SASL_OK;
}
int UnlockMutex(void* mutex) {
    static_cast<std::mutex*>(mutex)->unlock();
    return SASL_OK;
}
void FreeMutex(void* mutex) { delete static_cast<std::mutex*>(mutex); }

const sasl_callback_t kGlobalCallbacks[] = {
    {SASL_CB_LOG, AsCallback(&LogFromLibrary), nullptr},
    {SASL_CB_LIST_END, nullptr, nullptr},
};

// Steps 1 to 3 of the load; the caller holds the lock.
bool LoadLibraryLocked(SecurityLibrary& library) {
    if (!library.initialised) {
        sasl_set_mutex(&NewMutex, &LockMutex, &UnlockMutex, &FreeMutex);
        if (sasl_client_init(kGlobalCallbacks) != SASL_OK) {
            TraceOut("SSPI: Could not initialize the security package\n");
            return false;
        }
        library.initialised = true;
    }
    std::vector<std::string> names;
    if (sasl_client_plugin_info(nullptr, &ListPackage, &names) != SASL_OK) {
        TraceOut("SSPI: Listing the packages failed.\n");
    } else {
        library.packages = std::move(names);
    }
    return true;
}

}  // namespace

void HmacMd5(const unsigned char* text, size_t textLength, const unsigned char* key, size_t keyLength,
             unsigned char digest[16]) {
    static const unsigned char kNoByte = 0;
    unsigned int length = 16;
    if (!HMAC(EVP_md5(), key ? key : &kNoByte, static_cast<int>(keyLength), text ? text : &kNoByte, textLength,
              digest, &length))
        std::memset(digest, 0, 16);
}

std::string CramMd5Answer(std::string_view challenge, std::string_view user, std::string_view password) {
    unsigned char digest[16];
    HmacMd5(reinterpret_cast<const unsigned char*>(challenge.data()), challenge.size(),
            reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest);
    std::string answer(user);
    answer += ' ';
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char byte : digest) {
        answer += kHex[byte >> 4];
        answer += kHex[byte & 15];
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return answer;
}

std::string EncodeAuthLine(std::string_view bytes) {
    std::string text = EncodeBase64(bytes, 1000);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void SplitDomainUser(std::string_view accountUser, std::string& domain, std::string& user) {
    size_t at = accountUser.find('\\');
    if (at == std::string_view::npos) at = accountUser.find('/');
    if (at == std::string_view::npos) {
        domain.clear();
        user = accountUser;
        return;
    }
    domain = accountUser.substr(0, at);
    user = accountUser.substr(at + 1);
}

bool LoadSecurityLibrary(CSspiClient* client) {
    SecurityLibrary& library = Library();
    std::lock_guard<std::mutex> guard(library.lock);
    if (library.referenceCount <= 0) {
        library.referenceCount = 0;
        if (!LoadLibraryLocked(library)) return false;
    }
    if (client) {
        const auto& names = library.packages;
        if (std::find(names.begin(), names.end(), client->m_package) == names.end()) {
            TraceOut("SSPI: Could not query package information.\n");
            return false;
        }
        client->m_maxTokenSize = CSspiClient::kMaxTokenSize;
        client->m_loaded = true;
    }
    ++library.referenceCount;
    return true;
}

bool IsSecurityPackageAvailable(std::string_view name) {
    SecurityLibrary& library = Library();
    {
        std::lock_guard<std::mutex> guard(library.lock);
        if (library.referenceCount > 0)
            return std::find(library.packages.begin(), library.packages.end(), name) != library.packages.end();
    }
    if (!LoadSecurityLibrary(nullptr)) return false;
    std::lock_guard<std::mutex> guard(library.lock);
    return std::find(library.packages.begin(), library.packages.end(), name) != library.packages.end();
}

CSspiClient::CSspiClient(std::string package, TokenSender sender, TokenReader reader)
    : m_package(std::move(package)), m_sender(std::move(sender)), m_reader(std::move(reader)) {
    LoadSecurityLibrary(this);
}

CSspiClient::~CSspiClient() {
    if (m_contextCreated || m_context) sasl_dispose(&m_context);
    WipeIdentity();
    delete[] m_callbacks;
    if (m_loaded) {
        SecurityLibrary& library = Library();
        std::lock_guard<std::mutex> guard(library.lock);
        if (library.referenceCount > 1) --library.referenceCount;
    }
}

void CSspiClient::SetServer(std::string service, std::string host) {
    m_service = std::move(service);
    m_host = std::move(host);
}

void CSspiClient::WipeIdentity() {
    if (m_secret) {
        OPENSSL_cleanse(m_secret->data, m_secret->len);
        std::free(m_secret);
        m_secret = nullptr;
    }
    if (!m_user.empty()) OPENSSL_cleanse(m_user.data(), m_user.size());
    if (!m_domain.empty()) OPENSSL_cleanse(m_domain.data(), m_domain.size());
    m_user.clear();
    m_domain.clear();
}

int CSspiClient::GetSimple(void* context, int id, const char** result, unsigned* length) {
    auto* self = static_cast<CSspiClient*>(context);
    if (!result) return SASL_BADPARAM;
    switch (id) {
    case SASL_CB_AUTHNAME:
        *result = self->m_user.c_str();
        break;
    case SASL_CB_USER:
        *result = "";  // no identity beyond the one that logs in
        break;
    default:
        return SASL_BADPARAM;
    }
    if (length) *length = static_cast<unsigned>(std::strlen(*result));
    return SASL_OK;
}

int CSspiClient::GetSecret(sasl_conn*, void* context, int id, sasl_secret** secret) {
    auto* self = static_cast<CSspiClient*>(context);
    if (id != SASL_CB_PASS || !secret || !self->m_secret) return SASL_BADPARAM;
    *secret = self->m_secret;
    return SASL_OK;
}

int CSspiClient::GetRealm(void* context, int id, const char** availableRealms, const char** result) {
    auto* self = static_cast<CSspiClient*>(context);
    if (id != SASL_CB_GETREALM || !result) return SASL_BADPARAM;
    *result = !self->m_domain.empty() ? self->m_domain.c_str()
                                      : (availableRealms && availableRealms[0] ? availableRealms[0] : "");
    return SASL_OK;
}

bool CSspiClient::Authenticate(CTCPConnection* connection, std::string_view domain, std::string_view user,
                               std::string_view password) {
    if (!m_loaded) return false;
    {
        SecurityLibrary& library = Library();
        std::lock_guard<std::mutex> guard(library.lock);
        if (library.referenceCount < 1) return false;
    }
    WipeIdentity();
    m_domain = domain;
    m_user = user;
    m_secret = static_cast<sasl_secret_t*>(std::calloc(1, sizeof(sasl_secret_t) + password.size() + 1));
    if (!m_secret) return false;
    m_secret->len = password.size();
    std::memcpy(m_secret->data, password.data(), password.size());

    const size_t bufferSize = static_cast<size_t>(m_maxTokenSize) + 512;
    std::vector<unsigned char> output(bufferSize), input(bufferSize);
    size_t outputLength = bufferSize;
    bool done = false;
    if (!Step(nullptr, 0, output.data(), &outputLength, &done)) {
        TraceOut("SSPI: Client context could not be generated.\n");
        return false;
    }
    if (!m_sender || !m_sender(connection, output.data(), outputLength)) {
        TraceOut("SSPI: Message could not be sent.\n");
        return false;
    }
    while (!done) {
        size_t received = 0;
        if (!m_reader || !m_reader(connection, input.data(), m_maxTokenSize, &received) || received > m_maxTokenSize) {
            TraceOut("SSPI: Message not received.\n");
            return false;
        }
        outputLength = bufferSize;
        if (!Step(input.data(), received, output.data(), &outputLength, &done)) return false;
        if (!m_sender(connection, output.data(), outputLength)) {
            TraceOut("SSPI: Message could not be sent.\n");
            return false;
        }
    }
    return true;
}

bool CSspiClient::Step(const unsigned char* input, size_t inputLength, unsigned char* output, size_t* outputLength,
                       bool* done) {
    if (!output || !outputLength || !done) return false;
    const char* token = nullptr;
    unsigned tokenLength = 0;
    sasl_interact_t* interaction = nullptr;
    int result;
    if (m_firstStep) {
        if (!m_callbacks) {
            m_callbacks = new sasl_callback_t[5]{
                {SASL_CB_AUTHNAME, AsCallback(&GetSimple), this},
                {SASL_CB_USER, AsCallback(&GetSimple), this},
                {SASL_CB_PASS, AsCallback(&GetSecret), this},
                {SASL_CB_GETREALM, AsCallback(&GetRealm), this},
                {SASL_CB_LIST_END, nullptr, nullptr},
            };
        }
        if (m_context || sasl_client_new(m_service.c_str(), m_host.c_str(), nullptr, nullptr, m_callbacks, 0,
                                         &m_context) != SASL_OK) {
            TraceOut("SSPI: AcquireCreds failed.\n");
            return false;
        }
        sasl_security_properties_t properties{};
        properties.max_ssf = 0;  // no security layer: the connection carries plain protocol lines
        properties.maxbufsize = 0;
        properties.security_flags = SASL_SEC_NOPLAINTEXT | SASL_SEC_NOANONYMOUS;
        sasl_setprop(m_context, SASL_SEC_PROPS, &properties);
        const char* chosen = nullptr;
        result = sasl_client_start(m_context, m_package.c_str(), &interaction, &token, &tokenLength, &chosen);
        if (result == SASL_OK || result == SASL_CONTINUE) {
            if (!chosen || m_package != chosen) result = SASL_NOMECH;
        }
    } else {
        if (inputLength > UINT32_MAX) return false;
        result = sasl_client_step(m_context, reinterpret_cast<const char*>(input), static_cast<unsigned>(inputLength),
                                  &interaction, &token, &tokenLength);
    }
    if (result != SASL_OK && result != SASL_CONTINUE) {
        TraceOut("SSPI: Init context failed.\n");
        if (m_context) TraceOut("SASL: %s\n", sasl_errdetail(m_context));
        return false;
    }
    m_contextCreated = true;
    if (tokenLength > *outputLength || tokenLength > m_maxTokenSize) {
        TraceOut("SSPI: Init context failed.\n");
        return false;
    }
    if (tokenLength) std::memcpy(output, token, tokenLength);
    *outputLength = tokenLength;
    m_firstStep = false;
    *done = result != SASL_CONTINUE;
    return true;
}
