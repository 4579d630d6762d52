/*
 * Looks up headers, cookies and form fields in a request held as plain values, and builds the
 * common kinds of answer.
 */
#include "tools/office/HttpExchange.h"

namespace office {

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpRequest::cookie(const QString& name) const {
    const QList<QByteArray> parts = header("Cookie").split(';');
    for (const QByteArray& part : parts) {
        const int eq = part.indexOf('=');
        // The value starts after the first '=', so it may contain more of them; a part without a
        // name is passed over.
        if (eq > 0 && QString::fromLatin1(part.left(eq).trimmed()) == name)
            return QString::fromLatin1(part.mid(eq + 1).trimmed());
    }
    return {};
}

QUrlQuery HttpRequest::form() const {
    // '+' stands for a space in a form body; QUrlQuery leaves it as it is.
    QByteArray b = body;
    // Must come before percent-decoding: "a+b%2Bc" becomes "a b%2Bc" and later "a b+c", which
    // keeps the typed plus.
    b.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(b));
}

HttpResponse HttpResponse::text(int status, const QString& message) {
    return {status, "text/plain; charset=utf-8", message.toUtf8() + '\n', {}};
}

HttpResponse HttpResponse::json(const QByteArray& document) {
    return {200, "application/json", document, {}};
}

HttpResponse HttpResponse::redirect(const QString& location) {
    // 303 makes the browser fetch the target with GET, even after a POST.
    return {303, "text/plain; charset=utf-8", {}, {{"Location", location.toUtf8()}}};
}

} // namespace office
