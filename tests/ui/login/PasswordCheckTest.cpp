/*
 * Tests the check of a typed name and password against the USERS table, without any widget. The
 * table-driven part runs each login on a newly seeded database and compares the verdict, and for
 * accepted ones the id and role. The remaining tests change the table first, by adding an account,
 * storing an older digest or dropping the table, and then look at the verdict and at what the
 * check left in the row.
 */
#include "ui/login/PasswordCheck.h"
#include "ui/login/UserAccounts.h"

#include "app/PasswordDigest.h"

#include "LoginFixture.h"

#include <ostream>

namespace {

using fixture::kAdminPassword;
using fixture::kUserPassword;
using ui::login::PasswordVerdict;

// One typed login and its expected outcome. The refused cases fill id and role with 0 and an empty
// text, which the test does not compare.
struct CheckCase {
    const char* label;
    QString name;
    QString password;
    PasswordVerdict verdict;
    int id;           // when accepted
    const char* role; // when accepted
};

// Names the case in test output and in CTest.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.label;
}

class PasswordCheckTest : public fixture::LoginDatabaseTest,
                          public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PasswordCheckTest, typedNameAndPassword_giveTheVerdictOfTheStoredDigest) {
    const CheckCase& c = GetParam();
    const ui::login::PasswordCheckResult r = ui::login::checkPassword(c.name, c.password);
    EXPECT_EQ(r.verdict, c.verdict) << c.label;
    // Id and permission are compared for accepted logins only; for a refused one the test makes no
    // demand on them.
    if (c.verdict == PasswordVerdict::Accepted) {
        EXPECT_EQ(r.id, c.id) << c.label;
        EXPECT_EQ(r.permission, QString::fromUtf8(c.role)) << c.label;
    }
    // Whatever was typed, the table is as it was created.
    EXPECT_EQ(userCount(), 3) << c.label;
}

// Names and passwords are both case-sensitive: "ADMIN" is an unknown name, while the upper-case
// password is a wrong password. Quotes and SQL fragments in the name count as part of the name, so
// they end as UnknownName and not as DatabaseError. An empty name is likewise unknown, whereas an
// empty password for an existing name is a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Logins, PasswordCheckTest,
    ::testing::Values(CheckCase{"admin", QStringLiteral("admin"), kAdminPassword,
                                PasswordVerdict::Accepted, 1001, "管理员"},
                      CheckCase{"test", QStringLiteral("test"), kUserPassword,
                                PasswordVerdict::Accepted, 1004, "用户"},
                      CheckCase{"testg", QStringLiteral("testg"), kUserPassword,
                                PasswordVerdict::Accepted, 1005, "用户"},
                      CheckCase{"another account's password", QStringLiteral("admin"),
                                kUserPassword, PasswordVerdict::WrongPassword, 0, ""},
                      CheckCase{"password in other case", QStringLiteral("admin"),
                                kAdminPassword.toUpper(), PasswordVerdict::WrongPassword, 0, ""},
                      CheckCase{"empty password", QStringLiteral("admin"), QString(),
                                PasswordVerdict::WrongPassword, 0, ""},
                      CheckCase{"the digest typed as password", QStringLiteral("test"),
                                QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                                PasswordVerdict::WrongPassword, 0, ""},
                      CheckCase{"unknown name", QStringLiteral("nobody"), kAdminPassword,
                                PasswordVerdict::UnknownName, 0, ""},
                      CheckCase{"name in other case", QStringLiteral("ADMIN"), kAdminPassword,
                                PasswordVerdict::UnknownName, 0, ""},
                      CheckCase{"empty name", QString(), QString(), PasswordVerdict::UnknownName, 0,
                                ""},
                      CheckCase{"comment injection", QStringLiteral("admin' --"), QString(),
                                PasswordVerdict::UnknownName, 0, ""},
                      CheckCase{"always-true injection", QStringLiteral("' OR '1'='1"),
                                QStringLiteral("' OR '1'='1"), PasswordVerdict::UnknownName, 0, ""},
                      CheckCase{"statement injection", QStringLiteral("x'; DROP TABLE USERS; --"),
                                kAdminPassword, PasswordVerdict::UnknownName, 0, ""},
                      CheckCase{"double quotes", QStringLiteral("\"admin\""), kAdminPassword,
                                PasswordVerdict::UnknownName, 0, ""}),
    fixture::CaseName());

class PasswordCheckDatabaseTest : public fixture::LoginDatabaseTest {};

// The name holds both kinds of quotes and the password a quote and a comment mark, so adding the
// account and checking it must both carry such text through unchanged.
TEST_F(PasswordCheckDatabaseTest, nameWithQuotes_logsInWithItsOwnPassword) {
    const QString name = QStringLiteral("O'Brien \"Lu\"");
    // The password is given twice, as entry and repetition, and the id as text; the check later
    // returns it as the number 2001.
    ASSERT_EQ(ui::login::addAccount({QStringLiteral("2001"), name, QStringLiteral("pw'; --"),
                                     QStringLiteral("pw'; --"), QStringLiteral("用户")}),
              ui::login::AccountOutcome::Done);
    const ui::login::PasswordCheckResult r =
        ui::login::checkPassword(name, QStringLiteral("pw'; --"));
    EXPECT_EQ(r.verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(r.id, 2001);
    // A second check with another password shows that the name alone does not let the user in.
    EXPECT_EQ(ui::login::checkPassword(name, kUserPassword).verdict,
              PasswordVerdict::WrongPassword);
}

// Rows of an existing database hold unsalted MD5 digests. They keep logging in, and the first
// successful login replaces the digest by the salted form, so a copied database file no longer
// gives that password away. A failed attempt leaves the row as it was.
TEST_F(PasswordCheckDatabaseTest, md5Row_logsInAndGetsTheSaltedFormAtTheFirstSuccess) {
    // The new database already holds its own digest for 1004, so the test overwrites it to get a
    // row in the older form.
    const QString md5 = app::md5PasswordDigest(kUserPassword);
    QSqlQuery q;
    q.prepare(QStringLiteral("update USERS set password = ? where id = 1004"));
    q.addBindValue(md5);
    ASSERT_TRUE(q.exec());

    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("test"), kAdminPassword).verdict,
              PasswordVerdict::WrongPassword);
    // The row must still equal the MD5 text here; replacing it after a wrong password would lock
    // the user out of the account.
    EXPECT_EQ(userRow(1004)->password, md5);

    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("test"), kUserPassword).verdict,
              PasswordVerdict::Accepted);
    const QString upgraded = userRow(1004)->password;
    // The prefix marks the salted form, but it alone does not prove that the right password was
    // hashed, so the stored value is also matched against the password below.
    EXPECT_TRUE(upgraded.startsWith(QString::fromLatin1(app::kPasswordHashPrefix)))
        << upgraded.toStdString();
    EXPECT_TRUE(app::passwordMatches(upgraded, kUserPassword));

    // Logging in again works and leaves the salted row alone.
    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("test"), kUserPassword).verdict,
              PasswordVerdict::Accepted);
    // Comparing the whole text also catches a row that is hashed again with a new salt at each
    // login, which would still accept the password.
    EXPECT_EQ(userRow(1004)->password, upgraded);
}

TEST_F(PasswordCheckDatabaseTest, missingUsersTable_isADatabaseError) {
    // Dropping the table makes the query itself fail, which has to stay distinct from a query that
    // finds no row and gives UnknownName.
    ASSERT_TRUE(exec(QStringLiteral("drop table USERS")));
    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("admin"), kAdminPassword).verdict,
              PasswordVerdict::DatabaseError);
}

} // namespace
