/*
 * Turns an outcome into the text for the operator; the switch has no default, so the final return
 * serves only values outside the enumeration.
 */
#include "network/Reply.h"

namespace network {

QString Reply::text() const {
    switch (outcome) {
    case Outcome::Answered:
        return code;
    case Outcome::Unreachable:
        return QStringLiteral("不能连接服务器");
    case Outcome::Unparseable:
        return QStringLiteral("无法解析数据");
    case Outcome::Empty:
        return QStringLiteral("无返回数据");
    case Outcome::NoServiceTime:
        return QStringLiteral("无法获取服务器时间");
    }
    return {};
}

} // namespace network
