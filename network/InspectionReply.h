#pragma once

// The service's answer document: a document element whose first child holds "code", and a
// "body" whose first child is the one data record. Pure parsing of the reply's UTF-8 bytes.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace network {

struct ServiceReply {
    enum class Form {
        Parsed,      // code and record as found (either may be empty)
        Unparseable, // not XML, or larger than any answer the service gives
        Empty,       // nothing, or no document element
    };
    Form form = Form::Empty;
    QString code; // "1": success
    std::vector<std::pair<QString, QString>> record; // the data fields in document order

    bool succeeded() const { return form == Form::Parsed && code == QLatin1String("1"); }
    // The first field of that name, or an empty text.
    QString field(const QString& name) const;
};

inline constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

ServiceReply parseReply(const QByteArray& utf8);

} // namespace network
