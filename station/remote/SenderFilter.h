#pragma once

#include <QSet>
#include <QString>

namespace station::remote {

// Commands count only from the controlling host's address ("V1.0/ServerIP"); anyone else on
// the network could otherwise switch the lane's devices or close the station. A refused sender
// is worth one log line, not one per datagram.
class SenderFilter {
public:
    enum class Verdict {
        Accepted,
        RefusedFirstTime, // log it
        RefusedAgain,     // already logged
    };

    explicit SenderFilter(QString controllerAddress);

    Verdict check(const QString& senderAddress);
    const QString& controllerAddress() const { return controller_; }

    // The senders remembered as logged are bounded, so a flood of forged addresses cannot grow
    // the set without end; past the bound a new sender is refused without a log line.
    static constexpr int kRememberedSenders = 256;

private:
    QString controller_;
    QSet<QString> logged_;
};

} // namespace station::remote
