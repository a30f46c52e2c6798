/*
 * Builds a small certificate hierarchy in memory with OpenSSL and mirrors it as PEM files. All the
 * work happens in the constructor, which the first Get() runs: it makes the scratch folder, then
 * two self-signed CAs, then one key and certificate per Server value, signed by one of the two
 * CAs. Make() builds and signs, Write() and WriteKey() store the results. Afterwards the accessors
 * only hand out paths and pointers that remain the object's own. The second CA gets no file, so
 * CaFile() covers the first one alone.
 */
#pragma once
// A test certificate authority and server certificates made once per test program with OpenSSL:
// one for "localhost", one for another name, an expired one, and one from a CA nobody trusts. The
// CA, each certificate and each key are written as PEM to a scratch folder (for servers such as
// dovecot), removed when the program ends. Trust the CA with CaFile() (SSL_CERT_FILE or a
// session's trust file).

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class CTestCertificates
{
public:
    // The values index both m_servers and the plans table in the constructor. ServerCount must
    // stay last, as it sizes both arrays.
    enum Server { Localhost, WrongName, Expired, UnknownCa, ServerCount };

    static const CTestCertificates& Get()
    {
        // A function-local static is built once even when several threads call at the same time,
        // and its destructor runs at normal program exit.
        static const CTestCertificates certificates;
        return certificates;
    }

    const std::string& CaFile() const { return m_caFile; }
    // Makes every TLS client of this process trust the test CA (besides nothing else).
    void TrustInThisProcess() const { setenv("SSL_CERT_FILE", m_caFile.c_str(), 1); }
    const std::string& CertFile(Server which) const { return m_servers[which].certFile; }
    const std::string& KeyFile(Server which) const { return m_servers[which].keyFile; }
    // Borrowed pointers: the destructor frees them, so a caller must not.
    X509* Cert(Server which) const { return m_servers[which].cert; }
    EVP_PKEY* Key(Server which) const { return m_servers[which].key; }

    // A server context with one of the certificates, for scripted TLS servers; the caller frees it.
    SSL_CTX* NewServerContext(Server which) const
    {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to certificate and key, so freeing it leaves this
        // object's copies intact.
        SSL_CTX_use_certificate(context, Cert(which));
        SSL_CTX_use_PrivateKey(context, Key(which));
        return context;
    }

    ~CTestCertificates()
    {
        for (Entry& entry : m_servers) {
            X509_free(entry.cert);
            EVP_PKEY_free(entry.key);
        }
        X509_free(m_caCert);
        EVP_PKEY_free(m_caKey);
        X509_free(m_otherCaCert);
        EVP_PKEY_free(m_otherCaKey);
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    struct Entry
    {
        X509* cert = nullptr;
        EVP_PKEY* key = nullptr;
        std::string certFile, keyFile;
    };

    CTestCertificates()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvcertsXXXXXX").string();
        // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the folder
        // made.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder for certificates");
        m_folder = pattern;
        m_caKey = EVP_EC_gen("P-256");
        // A null issuer makes the CA self-signed, so its own key signs it. Times are seconds from
        // now: valid since a minute ago, for 30 days.
        m_caCert = Make("Korvane Test CA", nullptr, m_caKey, nullptr, m_caKey, 1, -60, 30 * 24 * 3600, true);
        m_otherCaKey = EVP_EC_gen("P-256");
        m_otherCaCert =
            Make("Unknown Test CA", nullptr, m_otherCaKey, nullptr, m_otherCaKey, 2, -60, 30 * 24 * 3600, true);
        m_caFile = Write("ca.pem", m_caCert);
        struct Plan
        {
            const char* name;
            const char* altNames;
            bool otherCa;
            long notBefore, notAfter;
        };
        // Rows follow the order of Server. The third is valid from 30 days ago until one day ago,
        // hence expired; the fourth differs from the first only in its CA.
        const Plan plans[ServerCount] = {
            {"localhost", "DNS:localhost,IP:127.0.0.1", false, -60, 30 * 24 * 3600},
            {"mail.elsewhere.test", "DNS:mail.elsewhere.test", false, -60, 30 * 24 * 3600},
            {"localhost", "DNS:localhost,IP:127.0.0.1", false, -30 * 24 * 3600, -24 * 3600},
            {"localhost", "DNS:localhost,IP:127.0.0.1", true, -60, 30 * 24 * 3600},
        };
        for (int i = 0; i < ServerCount; ++i) {
            Entry& entry = m_servers[i];
            const Plan& plan = plans[i];
            entry.key = EVP_EC_gen("P-256");
            // Serials run from 10 to 13, apart from the CAs' 1 and 2.
            entry.cert = Make(plan.name, plan.altNames, entry.key, plan.otherCa ? m_otherCaCert : m_caCert,
                              plan.otherCa ? m_otherCaKey : m_caKey, 10 + i, plan.notBefore, plan.notAfter, false);
            entry.certFile = Write("server" + std::to_string(i) + ".pem", entry.cert);
            entry.keyFile = WriteKey("server" + std::to_string(i) + ".key", entry.key);
        }
    }

    static X509* Make(const char* commonName, const char* altNames, EVP_PKEY* key, X509* issuer,
                      EVP_PKEY* issuerKey, long serial, long notBefore, long notAfter, bool isCa)
    {
        X509* cert = X509_new();
        // The field counts from zero: 2 means X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        X509_gmtime_adj(X509_getm_notBefore(cert), notBefore);
        X509_gmtime_adj(X509_getm_notAfter(cert), notAfter);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                   -1, 0);
        // Copies the name, so the subject must be complete by now; a self-signed certificate
        // repeats its own.
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // Extension values that depend on a certificate are worked out from this context.
        X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        auto add = [&](int nid, const char* value) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            if (!extension) throw std::runtime_error("bad certificate extension");
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        };
        add(NID_basic_constraints, isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
        // "hash" derives the identifier from the subject's public key, so X509_set_pubkey has to
        // come earlier.
        add(NID_subject_key_identifier, "hash");
        if (isCa) add(NID_key_usage, "critical,keyCertSign,cRLSign");
        if (altNames) add(NID_subject_alt_name, altNames);
        // The signature covers all fields and extensions, so it comes last. X509_sign returns the
        // signature's size, or 0 on failure.
        if (X509_sign(cert, issuerKey, EVP_sha256()) <= 0) throw std::runtime_error("cannot sign a certificate");
        return cert;
    }

    std::string Write(const std::string& name, X509* cert) const
    {
        const std::string path = m_folder + "/" + name;
        FILE* out = fopen(path.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + path);
        PEM_write_X509(out, cert);
        fclose(out);
        return path;
    }

    std::string WriteKey(const std::string& name, EVP_PKEY* key) const
    {
        const std::string path = m_folder + "/" + name;
        FILE* out = fopen(path.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + path);
        // No cipher is given, so the key is stored unencrypted and a server can load it without a
        // passphrase.
        PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        fclose(out);
        return path;
    }

    std::string m_folder, m_caFile;
    X509* m_caCert = nullptr;
    EVP_PKEY* m_caKey = nullptr;
    X509* m_otherCaCert = nullptr;
    EVP_PKEY* m_otherCaKey = nullptr;
    Entry m_servers[ServerCount];
};
