#pragma once

#include <QString>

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

} // namespace network
