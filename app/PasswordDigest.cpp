/*
 * Turns passwords into the text stored for an account and checks typed passwords against it. New
 * texts are always PBKDF2 with a random salt; checking also accepts the older MD5 form, told apart
 * by the shape of the stored text. The caller is expected to check with passwordMatches first and,
 * when passwordNeedsRehash agrees, to store a new hashPassword result, since only a successful
 * login supplies the plain password.
 */
#include "app/PasswordDigest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <iterator>
#include <optional>

namespace app {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count above this is refused rather than computed: a damaged or hostile row must not
// make a login hang.
constexpr int kMaxIterations = 10'000'000;

struct Pbkdf2 {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Hashing and checking both come through here, so encoding, hash and key length agree. Changing
// one of them would make the stored keys unmatchable.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

std::optional<Pbkdf2> parsePbkdf2(const QString& stored) {
    const QString prefix = QString::fromLatin1(kPasswordHashPrefix);
    if (!stored.startsWith(prefix))
        return std::nullopt;
    // Base64 does not use "$", so a well-formed text splits into exactly three parts: iteration
    // count, salt and key. A malformed part rejects the whole text.
    const QStringList parts = stored.mid(prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // A key of another length could not equal what derive produces, so it is refused here before
    // the costly derivation.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return std::nullopt;
    return Pbkdf2{iterations, salt.decoded, key.decoded};
}

bool isMd5Digest(const QString& stored) {
    // Lower case only, as toHex writes it; upper-case digits make the text count as neither form.
    static const QRegularExpression md5(QStringLiteral("^[0-9a-f]{32}$"));
    return md5.match(stored).hasMatch();
}

// Compares without stopping at the first difference, so the time taken says nothing about how
// much of the key was right.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString md5PasswordDigest(const QString& password) {
    const QByteArray digest =
        QCryptographicHash::hash(password.toLocal8Bit(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

QString hashPassword(const QString& password) {
    // The generator fills 32-bit words, so the 16 salt bytes are four of them.
    quint32 words[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    const QByteArray salt(reinterpret_cast<const char*>(words), sizeof words);
    const QByteArray key = derive(password, salt, kPasswordHashIterations);
    return QString::fromLatin1(kPasswordHashPrefix) + QString::number(kPasswordHashIterations) +
           QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(key.toBase64());
}

bool passwordMatches(const QString& stored, const QString& password) {
    if (const std::optional<Pbkdf2> p = parsePbkdf2(stored))
        return sameBytes(derive(password, p->salt, p->iterations), p->key);
    // A damaged PBKDF2 text also arrives here, but its prefix cannot pass the MD5 pattern, so it
    // ends in false.
    if (isMd5Digest(stored))
        return sameBytes(md5PasswordDigest(password).toLatin1(), stored.toLatin1());
    return false;
}

bool passwordNeedsRehash(const QString& stored) {
    // A text with 50000 iterations gives true, one with 100000 or 200000 false, so a stronger
    // setting is not lowered.
    if (const std::optional<Pbkdf2> p = parsePbkdf2(stored))
        return p->iterations < kPasswordHashIterations;
    return isMd5Digest(stored);
}

} // namespace app
