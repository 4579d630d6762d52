/*
 * Checks adding, deleting and modifying accounts directly through their functions, without a page,
 * against the fixture's three accounts 1001, 1004 and 1005. Tables of cases feed parameterised
 * tests: each passes typed text to the function, compares the outcome, then reads USERS back to
 * see what was really changed. Refused adds and modifies are compared with rows read before the
 * call. Modified accounts are also logged in through checkPassword, which proves that the stored
 * password works with the new name.
 */
#include "ui/login/UserAccounts.h"
#include "ui/login/PasswordCheck.h"

#include "app/PasswordDigest.h"

#include "LoginFixture.h"

#include <ostream>

namespace {

using ui::login::AccountInput;
using ui::login::AccountOutcome;

// Arguments follow the member order of AccountInput, because the braces fill it by position; two
// swapped members of the same type would still compile. The literals hold Chinese role texts,
// hence fromUtf8 rather than fromLatin1.
AccountInput account(const char* id, const char* name, const char* password,
                     const char* confirmation, const char* role) {
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(password),
            QString::fromUtf8(confirmation), QString::fromUtf8(role)};
}

struct AddCase {
    const char* label;
    AccountInput in;
    AccountOutcome outcome;
};

// Names the case in test output and in CTest.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.label;
}

// The database fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AddAccountTest : public fixture::LoginDatabaseTest,
                       public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddAccountTest, typedAccount_isAddedOnlyWhenValidAndNew) {
    const AddCase& c = GetParam();
    // Read before the call: both "existing id" cases aim at 1004, and an insert that replaced the
    // row would leave the count at 3 and show only here.
    const std::optional<fixture::UserRow> before1004 = userRow(1004);
    EXPECT_EQ(ui::login::addAccount(c.in), c.outcome) << c.label;
    if (c.outcome == AccountOutcome::Done) {
        EXPECT_EQ(userCount(), 4) << c.label;
        const std::optional<fixture::UserRow> row = userRow(c.in.idText.toInt());
        ASSERT_TRUE(row.has_value()) << c.label;
        EXPECT_EQ(row->name, c.in.name);
        // The table must hold a prefixed hash, not the typed text; passwordMatches then confirms
        // that the hash belongs to that password.
        EXPECT_TRUE(row->password.startsWith(QString::fromLatin1(app::kPasswordHashPrefix)));
        EXPECT_TRUE(app::passwordMatches(row->password, c.in.password));
        EXPECT_EQ(row->permission, c.in.permission);
    } else {
        EXPECT_EQ(userCount(), 3) << c.label;
        EXPECT_EQ(userRow(1004)->name, before1004->name) << c.label;
        EXPECT_EQ(userRow(1004)->password, before1004->password) << c.label;
    }
}

// Each refused row has one thing wrong, so the outcome names one cause: "empty id" has matching
// passwords, and "no password" has two equal empty ones and a free id. "01004" must be found to
// exist because ids count as numbers, 01004 being 1004; compared as text it would look new.
INSTANTIATE_TEST_SUITE_P(
    Adds, AddAccountTest,
    ::testing::Values(
        AddCase{"new account", account("2001", "zhang", "pw1", "pw1", "用户"),
                AccountOutcome::Done},
        AddCase{"new administrator", account("2002", "li", "pw2", "pw2", "管理员"),
                AccountOutcome::Done},
        AddCase{"passwords differ", account("2003", "wang", "pw1", "pw2", "用户"),
                AccountOutcome::PasswordsDiffer},
        AddCase{"existing id", account("1004", "intruder", "x", "x", "管理员"),
                AccountOutcome::IdExists},
        AddCase{"existing id, leading zero", account("01004", "intruder", "x", "x", "管理员"),
                AccountOutcome::IdExists},
        AddCase{"empty id", account("", "nobody", "x", "x", "用户"), AccountOutcome::IdNotNumber},
        AddCase{"no password", account("2004", "zhou", "", "", "用户"),
                AccountOutcome::PasswordMissing},
        AddCase{"letters", account("abc", "nobody", "x", "x", "用户"), AccountOutcome::IdNotNumber},
        AddCase{"SQL as id", account("1; DROP TABLE USERS", "n", "x", "x", "用户"),
                AccountOutcome::IdNotNumber}),
    fixture::CaseName());

struct DeleteCase {
    const char* label;
    const char* id;
    AccountOutcome outcome;
    int removedId; // 0 when nothing is removed
};

// Names the case in test output and in CTest.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.label;
}

class DeleteAccountTest : public fixture::LoginDatabaseTest,
                          public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAccountTest, typedId_removesOnlyThatOrdinaryAccount) {
    const DeleteCase& c = GetParam();
    EXPECT_EQ(ui::login::deleteAccount(QString::fromUtf8(c.id)), c.outcome) << c.label;
    EXPECT_EQ(userCount(), c.removedId == 0 ? 3 : 2) << c.label;
    // Expects each account to exist unless it is the removed one. For "1004" that means 1001 and
    // 1005 present and 1004 gone; with removedId 0 no id matches, so all three must remain.
    for (int id : {1001, 1004, 1005})
        EXPECT_EQ(userRow(id).has_value(), id != c.removedId) << c.label << " " << id;
}

// Text that is no number ends as NoSuchId here, while adding answers IdNotNumber. "01001" must hit
// the same protection as "1001", and "1004 OR 1=1" would empty the table if the text were pasted
// into the statement.
INSTANTIATE_TEST_SUITE_P(
    Deletes, DeleteAccountTest,
    ::testing::Values(DeleteCase{"ordinary account", "1004", AccountOutcome::Done, 1004},
                      DeleteCase{"administrator", "1001", AccountOutcome::AdministratorProtected,
                                 0},
                      DeleteCase{"administrator, leading zero", "01001",
                                 AccountOutcome::AdministratorProtected, 0},
                      DeleteCase{"unknown id", "9999", AccountOutcome::NoSuchId, 0},
                      DeleteCase{"empty id", "", AccountOutcome::NoSuchId, 0},
                      DeleteCase{"letters", "abc", AccountOutcome::NoSuchId, 0},
                      DeleteCase{"SQL as id", "1004 OR 1=1", AccountOutcome::NoSuchId, 0}),
    fixture::CaseName());

class AccountChangeTest : public fixture::LoginDatabaseTest {};

TEST_F(AccountChangeTest, administratorRowMissing_deleteIsStillRefused) {
    // With the row gone, a lookup would answer NoSuchId; the refusal therefore has to come from
    // the id itself, not from the role stored in the table.
    ASSERT_TRUE(exec(QStringLiteral("delete from USERS where id = 1001")));
    EXPECT_EQ(ui::login::deleteAccount(QStringLiteral("1001")),
              AccountOutcome::AdministratorProtected);
}

struct ModifyCase {
    const char* label;
    AccountInput in;
    const char* acceptedPassword; // logs in with the new name afterwards
    const char* refusedPassword;
};

// Names the case in test output and in CTest.
void PrintTo(const ModifyCase& c, std::ostream* os) {
    *os << c.label;
}

class ModifyAccountTest : public fixture::LoginDatabaseTest,
                          public ::testing::WithParamInterface<ModifyCase> {};

// Name and role are replaced; the password only when one is typed, so empty password fields
// never leave an account open with an empty password.
TEST_P(ModifyAccountTest, modify_replacesNameRoleAndTypedPassword) {
    const ModifyCase& c = GetParam();
    ASSERT_EQ(ui::login::modifyAccount(c.in), AccountOutcome::Done);
    const std::optional<fixture::UserRow> row = userRow(c.in.idText.toInt());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name, c.in.name);
    EXPECT_EQ(row->permission, c.in.permission);
    EXPECT_EQ(ui::login::checkPassword(c.in.name, QString::fromUtf8(c.acceptedPassword)).verdict,
              ui::login::PasswordVerdict::Accepted);
    // WrongPassword, not just any refusal, shows that the account was found and its password
    // compared.
    EXPECT_EQ(ui::login::checkPassword(c.in.name, QString::fromUtf8(c.refusedPassword)).verdict,
              ui::login::PasswordVerdict::WrongPassword);
    // The other account with the same old password keeps it.
    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("testg"), fixture::kUserPassword).verdict,
              ui::login::PasswordVerdict::Accepted);
}

// The refused password is the old one when a new one is typed, and the empty one when the fields
// are left empty. The third row covers 1001, whose name may change as long as the role stays.
INSTANTIATE_TEST_SUITE_P(
    Modifies, ModifyAccountTest,
    ::testing::Values(ModifyCase{"new password",
                                 account("1004", "zhao", "newPw", "newPw", "管理员"), "newPw",
                                 "userSecret"},
                      ModifyCase{"empty passwords keep the old one",
                                 account("1004", "zhao", "", "", "用户"), "userSecret", ""},
                      ModifyCase{"administrator renamed, empty passwords",
                                 account("1001", "root", "", "", "管理员"), "adminSecret", ""}),
    fixture::CaseName());

struct RefusedModifyCase {
    const char* label;
    AccountInput in;
    AccountOutcome outcome;
};

// Names the case in test output and in CTest.
void PrintTo(const RefusedModifyCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusedModifyTest : public fixture::LoginDatabaseTest,
                          public ::testing::WithParamInterface<RefusedModifyCase> {};

TEST_P(RefusedModifyTest, refusedModify_leavesEveryRow) {
    const RefusedModifyCase& c = GetParam();
    const int ids[] = {1001, 1004};
    // Copies taken before the call, of the two existing accounts that the cases name.
    const std::optional<fixture::UserRow> before[] = {userRow(ids[0]), userRow(ids[1])};
    EXPECT_EQ(ui::login::modifyAccount(c.in), c.outcome) << c.label;
    EXPECT_EQ(userCount(), 3);
    for (int i = 0; i < 2; ++i) {
        const std::optional<fixture::UserRow> after = userRow(ids[i]);
        ASSERT_TRUE(after.has_value()) << ids[i];
        EXPECT_EQ(after->name, before[i]->name) << c.label;
        EXPECT_EQ(after->password, before[i]->password) << c.label;
        EXPECT_EQ(after->permission, before[i]->permission) << c.label;
    }
}

// An empty id is NoSuchId here, as in deleting. Both administrator rows pass the password rules,
// one with empty fields and one with equal text, so only the role can be refused; "01001" shows
// again that the id is read as a number.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedModifyTest,
    ::testing::Values(RefusedModifyCase{"passwords differ",
                                        account("1004", "zhao", "a", "b", "用户"),
                                        AccountOutcome::PasswordsDiffer},
                      RefusedModifyCase{"unknown id", account("9999", "zhao", "a", "a", "用户"),
                                        AccountOutcome::NoSuchId},
                      RefusedModifyCase{"empty id", account("", "zhao", "a", "a", "用户"),
                                        AccountOutcome::NoSuchId},
                      RefusedModifyCase{"administrator demoted",
                                        account("1001", "admin", "", "", "用户"),
                                        AccountOutcome::AdministratorRoleKept},
                      RefusedModifyCase{"administrator given the blank role",
                                        account("01001", "admin", "x", "x", " "),
                                        AccountOutcome::AdministratorRoleKept}),
    fixture::CaseName());

} // namespace
