/*
 * Turns the reply's bytes into a form, a code and a flat list of tag and text pairs, which field()
 * then searches in document order.
 */
#include "network/InspectionReply.h"

#include <QDomDocument>

namespace network {

QString ServiceReply::field(const QString& name) const {
    for (const auto& [key, value] : record)
        if (key == name)
            return value;
    return {};
}

ServiceReply parseReply(const QByteArray& utf8) {
    ServiceReply reply;
    if (utf8.trimmed().isEmpty()) {
        reply.form = ServiceReply::Form::Empty;
        return reply;
    }
    QDomDocument document;
    // The size is tested first, so an oversized reply never reaches the XML parser.
    if (utf8.size() > kMaxReplyBytes || !document.setContent(utf8)) {
        reply.form = ServiceReply::Form::Unparseable;
        return reply;
    }
    const QDomElement root = document.documentElement();
    if (root.isNull()) {
        reply.form = ServiceReply::Form::Empty;
        return reply;
    }
    reply.form = ServiceReply::Form::Parsed;
    // A missing element gives a null QDomElement with an empty text, so XML without "code" or
    // "body" still counts as Parsed and fails only in succeeded().
    reply.code = root.firstChildElement().firstChildElement(QStringLiteral("code")).text();
    const QDomElement record = root.firstChildElement(QStringLiteral("body")).firstChildElement();
    for (QDomElement e = record.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        reply.record.emplace_back(e.tagName(), e.text());
    return reply;
}

} // namespace network
