#pragma once

// A service that answers from a script, in order, and keeps what it was sent; an empty script
// answers as a service that cannot be reached.

#include "network/ServiceCall.h"

#include <deque>
#include <vector>

namespace network::fakes {

class ScriptedService : public ServiceCall {
public:
    struct Sent {
        QByteArray operation, jkid, document;
    };
    std::vector<Sent> sent;
    std::deque<CallOutcome> answers;

    CallOutcome queryObjectOut(const QByteArray& jkid, const QByteArray& doc) override {
        return answer("query", jkid, doc);
    }
    CallOutcome writeObjectOut(const QByteArray& jkid, const QByteArray& doc) override {
        return answer("write", jkid, doc);
    }
    CallOutcome getSerTime() override { return answer("time", {}, {}); }

private:
    CallOutcome answer(const char* operation, const QByteArray& jkid, const QByteArray& doc) {
        sent.push_back({operation, jkid, doc});
        if (answers.empty())
            return {28, std::nullopt}; // nothing scripted: the connection failed
        CallOutcome a;
        a.status = answers.front().status;
        if (answers.front().result)
            a.result.emplace(*answers.front().result);
        answers.pop_front();
        return a;
    }
};

inline CallOutcome replying(const QByteArray& body) {
    return {0, body};
}
inline CallOutcome code(const char* c) {
    return replying(QByteArray("<root><head><code>") + c + "</code></head></root>");
}

} // namespace network::fakes
