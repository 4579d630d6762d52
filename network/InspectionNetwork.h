#pragma once

// The inspection-supervision service as the measuring cycle uses it: the service's clock and
// the start of the inspection item. Every call answers through its callback on the caller's
// thread, within the link's time-outs, so the window never waits on the network; a station
// without the service gets "cannot connect".

#include "network/InspectionMessages.h"

#include <QString>

#include <functional>
#include <optional>

namespace network {

// The answer to a write: the service's code, or why there is none.
struct Reply {
    enum class Outcome {
        Answered,      // code holds the service's code ("1": accepted)
        Unreachable,   // "不能连接服务器"
        Unparseable,   // "无法解析数据"
        Empty,         // "无返回数据"
        NoServiceTime, // "无法获取服务器时间"
    };
    Outcome outcome = Outcome::Unreachable;
    QString code;

    bool accepted() const { return outcome == Outcome::Answered && code == QLatin1String("1"); }
    // The code, or the operator text of the failure.
    QString text() const;
};

class InspectionNetwork {
public:
    virtual ~InspectionNetwork() = default;

    // The service's time as "yyyy-MM-dd hh:mm:ss"; nullopt when the call failed, an empty text
    // when the reply was unusable.
    virtual void queryServerTime(const QString& requester,
                                 std::function<void(std::optional<QString> time)> done) = 0;
    virtual void announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) = 0;
};

// A station without the service: every call answers at once as if the service could not be
// reached, and what was asked is kept for whoever wants to see it.
class UnreachableInspectionNetwork : public InspectionNetwork {
public:
    void queryServerTime(const QString& requester, std::function<void(std::optional<QString>)> done) override;
    void announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) override;

    int calls() const { return calls_; }

private:
    int calls_ = 0;
};

} // namespace network
