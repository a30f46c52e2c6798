#pragma once
// How to add a protocol
// 1. Derive a struct from CProtocolOps<Endpoint>, where Endpoint is what a connection needs to
//    open and log in (host, port, user, password, TLS). It inherits four slots: connect (MUST),
//    login (MAY: the default succeeds, for a protocol that logs in while it connects), done (MAY:
//    the default succeeds; the end of a conversation, such as QUIT) and disconnect (MUST).
// 2. Add one slot per step of the protocol, CMust<...> or CMay<...>, as a member initialised with
//    {this, "name"}. A step answers a CProtocolReply: success or failure and the server's reply.
//    Mark a step MAY only where its default (success, nothing done) is right for a server that
//    lacks it; every other step is MUST.
// 3. Fill the slots with lambdas over the protocol's connection: a CLineSession
//    (foundation/LineSession.h) for the line protocols, libcurl for FTP and HTTP (see the downloads
//    in datafiles/RemoteTransfer.cpp).
// 4. Run a conversation through CProtocolRun: Open refuses a struct whose MUST slots are not all
//    answered and names them, and the run disconnects on every path once connected.
//
// The shape itself: a struct of operations over one connection, each step a checked result.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What one step answers: success or failure, with the server's reply (or the local failure's text).
struct [[nodiscard]] CProtocolReply
{
    bool ok = false;
    int code = 0;     // the server's status number (226, 250, 404, ...); 0 when it gave none
    std::string text; // the server's reply text, or why the step failed here

    explicit operator bool() const { return ok; }
    static CProtocolReply Success(int code = 0, std::string text = {}) { return {true, code, std::move(text)}; }
    static CProtocolReply Failure(std::string text, int code = 0) { return {false, code, std::move(text)}; }
};

class CProtocolSlots
{
public:
    CProtocolSlots() = default;
    CProtocolSlots(const CProtocolSlots&) = delete;
    CProtocolSlots& operator=(const CProtocolSlots&) = delete;

    // The names of the MUST slots that no operation answers.
    std::vector<std::string> Unanswered() const
    {
        std::vector<std::string> names;
        for (const Entry& entry : m_slots)
            if (entry.must && !entry.answered()) names.push_back(entry.name);
        return names;
    }

protected:
    ~CProtocolSlots() = default;

private:
    template <class>
    friend class CMust;
    template <class>
    friend class CMay;
    struct Entry
    {
        const char* name;
        bool must;
        std::function<bool()> answered;
    };
    void Enlist(const char* name, bool must, std::function<bool()> answered)
    {
        m_slots.push_back({name, must, std::move(answered)});
    }
    std::vector<Entry> m_slots;
};

// A slot the protocol must answer; calling it unanswered is a failure, never a silent success.
template <class Signature>
class CMust;
template <class Result, class... Args>
class CMust<Result(Args...)>
{
public:
    CMust(CProtocolSlots* owner, const char* name) : m_name(name)
    {
        owner->Enlist(name, true, [this] { return bool(m_operation); });
    }
    CMust(const CMust&) = delete;
    CMust& operator=(const CMust&) = delete;
    CMust& operator=(std::function<Result(Args...)> operation)
    {
        m_operation = std::move(operation);
        return *this;
    }
    Result operator()(Args... args) const
    {
        if (!m_operation) {
            if constexpr (std::is_same_v<Result, CProtocolReply>)
                return CProtocolReply::Failure(std::string("The protocol has no step ") + m_name);
            else
                return Result();
        }
        return m_operation(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return bool(m_operation); }

private:
    const char* m_name;
    std::function<Result(Args...)> m_operation;
};

// A slot whose default (success, nothing done) is right for a protocol that leaves it out.
template <class Signature>
class CMay;
template <class Result, class... Args>
class CMay<Result(Args...)>
{
public:
    CMay(CProtocolSlots* owner, const char* name) { owner->Enlist(name, false, [this] { return bool(m_operation); }); }
    CMay(const CMay&) = delete;
    CMay& operator=(const CMay&) = delete;
    CMay& operator=(std::function<Result(Args...)> operation)
    {
        m_operation = std::move(operation);
        return *this;
    }
    Result operator()(Args... args) const
    {
        if (!m_operation) {
            if constexpr (std::is_same_v<Result, CProtocolReply>)
                return CProtocolReply::Success();
            else
                return Result();
        }
        return m_operation(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return bool(m_operation); }

private:
    std::function<Result(Args...)> m_operation;
};

template <class Endpoint>
struct CProtocolOps : CProtocolSlots
{
    CMust<CProtocolReply(const Endpoint&)> connect{this, "connect"};
    CMay<CProtocolReply(const Endpoint&)> login{this, "login"};
    CMay<CProtocolReply()> done{this, "done"};
    CMust<void()> disconnect{this, "disconnect"};
};

// One conversation: Open connects and logs in; the destructor disconnects on every path.
template <class Ops>
class CProtocolRun
{
public:
    explicit CProtocolRun(Ops& ops) : m_ops(ops) {}
    ~CProtocolRun()
    {
        if (m_connected) m_ops.disconnect();
    }
    CProtocolRun(const CProtocolRun&) = delete;
    CProtocolRun& operator=(const CProtocolRun&) = delete;

    template <class Endpoint>
    CProtocolReply Open(const Endpoint& endpoint)
    {
        if (const std::vector<std::string> missing = m_ops.Unanswered(); !missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
            return CProtocolReply::Failure("The protocol does not answer: " + names);
        }
        CProtocolReply reply = m_ops.connect(endpoint);
        if (!reply) return reply;
        m_connected = true;
        return m_ops.login(endpoint);
    }
    // The protocol's own end of the conversation, then the disconnect.
    CProtocolReply Finish()
    {
        if (!m_connected) return CProtocolReply::Failure("Not connected");
        CProtocolReply reply = m_ops.done();
        m_ops.disconnect();
        m_connected = false;
        return reply;
    }

private:
    Ops& m_ops;
    bool m_connected = false;
};
