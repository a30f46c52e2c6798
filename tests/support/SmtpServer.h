#pragma once
// An aiosmtpd server on 127.0.0.1 for one test (tests/support/smtp_server.py): plain, TLS from the
// first byte or STARTTLS with the test CA's certificates, AUTH LOGIN and CRAM-MD5, DSN, a refused
// RCPT. Each message it takes is kept with its envelope in a fresh folder, removed at the end.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KvTestPaths.h"
#include "support/PythonServerProcess.h"

#ifndef KV_TEST_SOURCE_DIR
#define KV_TEST_SOURCE_DIR KV_FIXTURES "/.."
#endif

class CSmtpServer
{
public:
    struct Options
    {
        enum Security { Plain, Tls, StartTls } security = Plain;
        std::string certFile, keyFile; // for Tls and StartTls
        bool startTlsInsideTls = false; // Tls that offers STARTTLS all the same
        std::string user, password;    // empty user: nobody logs in
        bool authRequired = false;
        bool cramMd5 = false;
        bool dsn = false;
        int refuseRcpt = 0; // the Nth RCPT of a message is answered 550
        std::string refuseAddress; // every RCPT of this address is answered 550
    };

    bool Start(const Options& options)
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvsmtpXXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        m_folder = pattern;
        std::vector<std::string> args = {m_folder};
        if (options.security != Options::Plain) {
            args.push_back(options.security == Options::Tls ? "--tls" : "--starttls");
            args.push_back(options.certFile);
            args.push_back(options.keyFile);
            if (options.security == Options::Tls && options.startTlsInsideTls) {
                args.push_back("--starttls");
                args.push_back(options.certFile);
                args.push_back(options.keyFile);
            }
        }
        if (!options.user.empty()) {
            args.push_back("--user");
            args.push_back(options.user);
            args.push_back(options.password);
        }
        if (options.authRequired) args.push_back("--auth-required");
        if (options.cramMd5) args.push_back("--cram-md5");
        if (options.dsn) args.push_back("--dsn");
        if (options.refuseRcpt > 0) {
            args.push_back("--refuse-rcpt");
            args.push_back(std::to_string(options.refuseRcpt));
        }
        if (!options.refuseAddress.empty()) {
            args.push_back("--refuse-address");
            args.push_back(options.refuseAddress);
        }
        m_port = m_process.Start(std::string(KV_TEST_SOURCE_DIR) + "/support/smtp_server.py", args);
        return m_port > 0;
    }

    ~CSmtpServer() { Stop(); }

    void Stop()
    {
        m_process.Stop();
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
            m_folder.clear();
        }
    }

    uint16_t Port() const { return static_cast<uint16_t>(m_port); }

    // The command lines received so far, in order ("EHLO host", "MAIL FROM:<a>", ...).
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile("commands.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool HasCommand(const std::string& verb) const
    {
        for (const std::string& line : Commands())
            if (line.compare(0, verb.size(), verb) == 0) return true;
        return false;
    }

    int MessageCount() const
    {
        int count = 0;
        while (std::filesystem::exists(m_folder + "/" + std::to_string(count + 1) + ".env")) ++count;
        return count;
    }
    // Message n (from 1) as the server stored it, and its envelope lines.
    std::string Message(int n) const { return ReadFile(std::to_string(n) + ".eml"); }
    std::vector<std::string> Envelope(int n) const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(std::to_string(n) + ".env"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
    CPythonServerProcess m_process;
    int m_port = 0;
};
