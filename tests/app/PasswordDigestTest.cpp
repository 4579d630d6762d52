/*
 * Pins down how passwords are stored and checked. Two stored forms are accepted: a bare MD5 digest
 * in lower-case hex, and a salted text made of a prefix, an iteration count, the salt and the
 * derived key, the last three parted by "$" and the last two in Base64. passwordMatches answers
 * for both, and passwordNeedsRehash tells which matching rows should be written again by
 * hashPassword. Damaged texts must fail both questions.
 */
#include "app/PasswordDigest.h"

#include <gtest/gtest.h>

namespace {

struct Md5Case {
    const char* text;
    const char* md5Hex; // RFC 1321 test suite
};

// The form existing station databases hold.
TEST(Md5PasswordDigest, knownTexts_giveLowerCaseHexMd5) {
    // The empty text is included because it has a digest of its own, not an empty result.
    const Md5Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                             {"a", "0cc175b9c0f1b6a831c399e269772661"},
                             {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                             {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
    for (const Md5Case& c : cases)
        EXPECT_EQ(app::md5PasswordDigest(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.md5Hex))
            << c.text;
}

// The published PBKDF2-HMAC-SHA256 vector P = "password", S = "salt", c = 1, dkLen = 32 pins
// the key derivation the stored form relies on (one iteration keeps the test fast).
TEST(HashPassword, storedFormOfAKnownVector_matchesOnlyItsPassword) {
    // Builds the stored text by hand: the prefix, then "1$", then "c2FsdA==" for the salt, "$",
    // and the 32 key bytes in Base64. The check must take the count and salt from this text, since
    // neither equals what hashPassword would choose today.
    const QString stored = QString::fromLatin1(app::kPasswordHashPrefix) + QStringLiteral("1$") +
                           QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$') +
                           QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f8"
                                                                   "37a86548c92ccc35480805987cb70b"
                                                                   "e17b")
                                                   .toBase64());
    EXPECT_TRUE(app::passwordMatches(stored, QStringLiteral("password")));
    EXPECT_FALSE(app::passwordMatches(stored, QStringLiteral("Password")));
    // Fewer iterations than the station uses now: replaced at the next login.
    EXPECT_TRUE(app::passwordNeedsRehash(stored));
}

TEST(HashPassword, samePasswordTwice_givesDifferentSaltedTextsThatBothMatch) {
    // Characters outside Latin-1 show that the text is encoded without loss before it is hashed.
    const QString password = QStringLiteral("口令 secret");
    const QString first = app::hashPassword(password);
    const QString second = app::hashPassword(password);
    EXPECT_NE(first, second);
    for (const QString& stored : {first, second}) {
        // The count in use is written into the text, so raising kPasswordHashIterations later
        // leaves older rows readable and lets passwordNeedsRehash pick them out.
        EXPECT_TRUE(stored.startsWith(QString::fromLatin1(app::kPasswordHashPrefix) +
                                      QString::number(app::kPasswordHashIterations) +
                                      QLatin1Char('$')))
            << stored.toStdString();
        EXPECT_TRUE(app::passwordMatches(stored, password));
        EXPECT_FALSE(app::passwordMatches(stored, QStringLiteral("口令 Secret")));
        EXPECT_FALSE(app::passwordMatches(stored, QString()));
        EXPECT_FALSE(app::passwordNeedsRehash(stored));
        // Nothing of the password is readable from the stored text.
        EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    }
}

TEST(PasswordMatches, md5Rows_matchTheirPasswordAndWantTheNewForm) {
    const QString stored = QStringLiteral("900150983cd24fb0d6963f7d28e17f72"); // "abc"
    EXPECT_TRUE(app::passwordMatches(stored, QStringLiteral("abc")));
    EXPECT_FALSE(app::passwordMatches(stored, QStringLiteral("abd")));
    // The row still opens, but it has no salt and no iteration count, so it is reported for
    // replacement.
    EXPECT_TRUE(app::passwordNeedsRehash(stored));
}

// A damaged or hand-edited row opens to no password, and never makes the check compute for
// long.
TEST(PasswordMatches, malformedStoredTexts_matchNothing) {
    // This key and salt are well formed, so each prefixed case below is refused for the one part
    // it spoils: a missing key, a bad count, broken Base64, an empty salt or a 16-byte key.
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const QString salt = QString::fromLatin1(QByteArray("0123456789abcdef").toBase64());
    const QString prefix = QString::fromLatin1(app::kPasswordHashPrefix);
    const QString cases[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("900150983CD24FB0D6963F7D28E17F72"), // MD5 never had capitals
        QStringLiteral("900150983cd24fb0d6963f7d28e17f7"),  // 31 digits
        prefix + QStringLiteral("1000$") + salt,
        prefix + QStringLiteral("0$") + salt + QLatin1Char('$') + key,
        prefix + QStringLiteral("-5$") + salt + QLatin1Char('$') + key,
        prefix + QStringLiteral("2000000000$") + salt + QLatin1Char('$') + key,
        prefix + QStringLiteral("x$") + salt + QLatin1Char('$') + key,
        prefix + QStringLiteral("1000$") + salt + QLatin1Char('$') + QStringLiteral("%%%"),
        prefix + QStringLiteral("1000$$") + key,
        prefix + QStringLiteral("1000$") + salt + QLatin1Char('$') +
            QString::fromLatin1(QByteArray(16, 'k').toBase64()),
    };
    for (const QString& stored : cases) {
        // An empty password must not match even the empty stored text, where a plain comparison of
        // the two would succeed.
        EXPECT_FALSE(app::passwordMatches(stored, QString())) << stored.toStdString();
        // "abc" is chosen on purpose: it equals the second case as plain text, and the third is
        // its MD5 digest in capitals, so a plain or case-blind comparison would let it in.
        EXPECT_FALSE(app::passwordMatches(stored, QStringLiteral("abc"))) << stored.toStdString();
        EXPECT_FALSE(app::passwordNeedsRehash(stored)) << stored.toStdString();
    }
}

} // namespace
