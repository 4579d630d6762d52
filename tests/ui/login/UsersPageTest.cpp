/*
 * Drives the user management page through its child widgets, as an operator would, and checks the
 * result in the widgets, the list model, the USERS table, the recorded message boxes and the
 * status codes. The fixture logs an administrator in but builds the page only when a test first
 * asks for it, so a test can change the login or control mode before that. Typical flow: choose a
 * mode, fill the fields or click a row, submit, then compare. Refused input must leave the table
 * alone and tell why in a box or a hint.
 */
#include "ui/login/UsersPage.h"
#include "ui/login/PasswordCheck.h"
#include "ui/login/UserPageModes.h"
#include "ui/login/UserTableModel.h"

#include "LoginFixture.h"
#include "RecordingMessages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

#include <iterator>

#include <ostream>

namespace {

using ui::login::LoginState;
using ui::login::UserPageMode;
using ui::login::UsersPage;
using ui::login::UserTableModel;

// The page of a logged-in administrator in local control mode, with recorded message boxes
// and status codes.
class UsersPageTest : public fixture::LoginDatabaseTest {
protected:
    void SetUp() override {
        fixture::LoginDatabaseTest::SetUp();
        state_.setUser({1001, QStringLiteral("admin"), QStringLiteral("管理员")});
    }
    void TearDown() override {
        // The page holds a model on the test database, so it has to go before the base class tears
        // its own part down.
        page_.reset();
        fixture::LoginDatabaseTest::TearDown();
    }
    // Builds the page on first use and returns the same one afterwards. A test that needs another
    // user or remote control must set state_ before its first call, which may be hidden in
    // child(), fill() or listedIds(). codes_ is connected after construction, so a code sent by
    // the constructor isn't recorded.
    UsersPage& page() {
        if (!page_) {
            page_ = std::make_unique<UsersPage>(state_, &messages_);
            QObject::connect(page_.get(), &UsersPage::statusCodeChanged,
                             [this](int code) { codes_.append(code); });
        }
        return *page_;
    }
    // Finds a widget by type and object name, so the names in the page are part of what these
    // tests rely on. A missing widget is reported with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    template <typename T> T* child(const char* name) {
        T* w = page().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    // isHidden() and not !isVisible(): these tests never show the page, and a child of an unshown
    // window isn't visible even when nobody hid it.
    bool hintShown(const char* name) { return !child<QLabel>(name)->isHidden(); }
    // Takes the enum value as the list position, so the order of UserPageMode and of the mode
    // texts must agree. Setting the index that is already current emits no change signal.
    void chooseMode(UserPageMode mode) {
        child<QComboBox>("combox_select")->setCurrentIndex(static_cast<int>(mode));
    }
    // Fills all fields whatever the mode: setText() also works on a disabled field, as the id
    // field is in Modify mode, and it doesn't ask the validator. That is why tests can put text
    // there that a user couldn't type.
    void fill(const char* id, const char* name, const char* password, const char* confirmation,
              const char* role) {
        edit("edit_userid")->setText(QString::fromUtf8(id));
        edit("edit_username")->setText(QString::fromUtf8(name));
        edit("edit_pwd")->setText(QString::fromUtf8(password));
        edit("edit_pwdconfirm")->setText(QString::fromUtf8(confirmation));
        QComboBox* roles = child<QComboBox>("combox_permission");
        // A role that isn't in the list gives -1 from findText(), which leaves the box without a
        // selection.
        roles->setCurrentIndex(roles->findText(QString::fromUtf8(role)));
    }
    void submit() { child<QPushButton>("btn_submit")->click(); }
    // Ids the list shows, in its order.
    QList<int> listedIds() {
        QList<int> ids;
        // Read from the page's model, not from the table, so comparing with userRow() shows
        // whether the list was refreshed after a save.
        UserTableModel* m = page().model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids.append(m->index(r, UserTableModel::Id).data().toInt());
        return ids;
    }
    int rowOf(int id) { return static_cast<int>(listedIds().indexOf(id)); }

    LoginState state_;
    fixture::RecordingMessages messages_;
    QList<int> codes_;
    std::unique_ptr<UsersPage> page_;
};

TEST_F(UsersPageTest, administrator_seesEveryAccountWithoutPasswords) {
    EXPECT_EQ(listedIds(), (QList<int>{1001, 1004, 1005}));
    UserTableModel* m = page().model();
    const char* titles[] = {"ID", "用户名", "密码", "权限"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c]));
    EXPECT_EQ(m->index(rowOf(1004), UserTableModel::Name).data().toString(),
              QStringLiteral("test"));
    EXPECT_EQ(m->index(rowOf(1001), UserTableModel::Permission).data().toString(),
              QStringLiteral("管理员"));
    // Edits wait in the model until they are submitted; SaveFailureTest needs that to park a row
    // that the table will refuse.
    EXPECT_EQ(m->editStrategy(), QSqlTableModel::OnManualSubmit);
    auto* list = child<QTableView>("userList");
    EXPECT_EQ(list->model(), m);
    // The password column stays in the model, so hiding it in the view is what keeps it out of the
    // list.
    EXPECT_TRUE(list->isColumnHidden(UserTableModel::Password));
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(UsersPageTest, ordinaryUser_seesAnEmptyList) {
    // Replaces the administrator before listedIds() builds the page, so the page starts as account
    // 1004.
    state_.setUser({1004, QStringLiteral("test"), QStringLiteral("用户")});
    EXPECT_TRUE(listedIds().isEmpty());
}

TEST_F(UsersPageTest, construction_startsInAddModeWithTheStationLists) {
    // Counts are spelled out because the texts are bare pointers without a length; a text added to
    // a list needs its count here changed too.
    const struct {
        const char* combo;
        const char* const* texts;
        int count;
    } combos[] = {{"combox_select", ui::login::kModeTexts, 4},
                  {"combox_find", ui::login::kFindTexts, 4},
                  {"combox_permission", ui::login::kRoleTexts, 3}};
    for (const auto& c : combos) {
        QComboBox* box = child<QComboBox>(c.combo);
        ASSERT_EQ(box->count(), c.count) << c.combo;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(box->itemText(i), QString::fromUtf8(c.texts[i])) << c.combo << i;
    }
    EXPECT_EQ(child<QComboBox>("combox_select")->currentIndex(), 0);
    EXPECT_EQ(child<QPushButton>("btn_submit")->text(), QStringLiteral("提交"));
    for (const char* e : {"edit_userid", "edit_username", "edit_pwd", "edit_pwdconfirm"})
        EXPECT_TRUE(edit(e)->isEnabled()) << e;
    EXPECT_TRUE(child<QComboBox>("combox_permission")->isEnabled());
    EXPECT_TRUE(child<QComboBox>("combox_find")->isHidden());
    EXPECT_TRUE(child<QLabel>("label_findtext")->isHidden());
    EXPECT_FALSE(hintShown("pwdinfo"));
    EXPECT_FALSE(hintShown("useridInfo"));
    // Typed passwords are never readable on the screen.
    EXPECT_EQ(edit("edit_pwd")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("edit_pwdconfirm")->echoMode(), QLineEdit::Password);
}

struct ModeCase {
    UserPageMode mode;
    bool id;
    bool details;
    bool search;
};

// Names the case in test output and in CTest.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "mode" << static_cast<int>(c.mode);
}

class UsersPageModeTest : public UsersPageTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(UsersPageModeTest, chosenMode_setsTheFields) {
    const ModeCase& c = GetParam();
    // Start from another mode so that every state is actually switched.
    chooseMode(c.mode == UserPageMode::Query ? UserPageMode::Modify : UserPageMode::Query);
    chooseMode(c.mode);
    EXPECT_EQ(edit("edit_userid")->isEnabled(), c.id);
    for (const char* e : {"edit_username", "edit_pwd", "edit_pwdconfirm"})
        EXPECT_EQ(edit(e)->isEnabled(), c.details) << e;
    EXPECT_EQ(child<QComboBox>("combox_permission")->isEnabled(), c.details);
    EXPECT_EQ(!child<QComboBox>("combox_find")->isHidden(), c.search);
    EXPECT_EQ(!child<QLabel>("label_findtext")->isHidden(), c.search);
}

INSTANTIATE_TEST_SUITE_P(Modes, UsersPageModeTest,
                         ::testing::Values(ModeCase{UserPageMode::Add, true, true, false},
                                           ModeCase{UserPageMode::Delete, true, false, false},
                                           ModeCase{UserPageMode::Modify, false, true, false},
                                           ModeCase{UserPageMode::Query, true, false, true}),
                         fixture::CaseName());

TEST_F(UsersPageTest, searchChoice_enablesOnlyItsField) {
    chooseMode(UserPageMode::Query);
    QComboBox* find = child<QComboBox>("combox_find");
    // The order 1, 2, 0, 3 changes the index at every step; starting with 0 could repeat the
    // current index, which emits no signal and tests nothing.
    const struct {
        int choice;
        bool id, name, role;
    } cases[] = {{1, false, true, false},
                 {2, false, false, true},
                 {0, true, false, false},
                 {3, false, false, true}};
    for (const auto& c : cases) {
        find->setCurrentIndex(c.choice);
        EXPECT_EQ(edit("edit_userid")->isEnabled(), c.id) << c.choice;
        EXPECT_EQ(edit("edit_username")->isEnabled(), c.name) << c.choice;
        EXPECT_EQ(child<QComboBox>("combox_permission")->isEnabled(), c.role) << c.choice;
    }
}

TEST_F(UsersPageTest, idField_takesOnlyDigits) {
    QLineEdit* id = edit("edit_userid");
    id->setFocus();
    // The texts go in one character at a time, so each is judged against what is already there: in
    // "12a3" the letter must be refused, whatever happens to the digits around it.
    for (const char* typed : {"12a3", "1' OR 1=1", "-5"}) {
        id->clear();
        for (QChar ch : QString::fromUtf8(typed))
            id->insert(QString(ch)); // insert() goes through the validator like typing
        for (QChar ch : id->text())
            EXPECT_TRUE(ch.isDigit()) << typed;
    }
}

TEST_F(UsersPageTest, add_insertsTheAccountAndRefreshesTheList) {
    fill("2001", "zhang", "pw", "pw", "用户");
    submit();
    // The table proves the insert and rowOf() the refreshed list; each could be right without the
    // other.
    EXPECT_EQ(userRow(2001)->name, QStringLiteral("zhang"));
    EXPECT_GE(rowOf(2001), 0);
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaved});
    EXPECT_TRUE(messages_.shown.isEmpty());
}

struct RefusedAddCase {
    const char* label;
    const char* id;
    const char* password;
    const char* confirmation;
    const char* message; // nullptr: no box
    bool pwdHint;
};

// Names the case in test output and in CTest.
void PrintTo(const RefusedAddCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusedAddTest : public UsersPageTest,
                       public ::testing::WithParamInterface<RefusedAddCase> {};

// Only differing passwords are told by the hint; the other refusals use one box each. No status
// code is sent for these cases, since nothing was saved.
TEST_P(RefusedAddTest, refusedAdd_tellsWhyAndLeavesTheTable) {
    const RefusedAddCase& c = GetParam();
    fill(c.id, "someone", c.password, c.confirmation, "管理员");
    submit();
    EXPECT_EQ(userCount(), 3) << c.label;
    EXPECT_EQ(listedIds().size(), 3) << c.label;
    EXPECT_EQ(userRow(1004)->name, QStringLiteral("test")) << c.label;
    EXPECT_EQ(hintShown("pwdinfo"), c.pwdHint) << c.label;
    EXPECT_TRUE(codes_.isEmpty()) << c.label;
    if (c.message == nullptr) {
        EXPECT_TRUE(messages_.shown.isEmpty()) << c.label;
    } else {
        ASSERT_EQ(messages_.shown.size(), 1) << c.label;
        EXPECT_EQ(messages_.shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.message));
    }
}

// "pw" against "pW" differs only in case, so the comparison must be case-sensitive. The empty id
// and the missing password come with otherwise valid fields, which ties each message to one cause.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedAddTest,
    ::testing::Values(
        RefusedAddCase{"existing id", "1004", "pw", "pw", "用户id已存在，请填写其他id", false},
        RefusedAddCase{"passwords differ", "2001", "pw", "pW", nullptr, true},
        RefusedAddCase{"empty id", "", "pw", "pw", ui::login::kIdNotNumberText, false},
        RefusedAddCase{"no password", "2001", "", "", ui::login::kPasswordMissingText, false}),
    fixture::CaseName());

TEST_F(UsersPageTest, deleteAdministrator_isRefusedWithItsBox) {
    chooseMode(UserPageMode::Delete);
    edit("edit_userid")->setText(QStringLiteral("1001"));
    submit();
    ASSERT_EQ(messages_.shown.size(), 1);
    EXPECT_EQ(messages_.shown[0].title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("admin用户不能删除"));
    EXPECT_TRUE(userRow(1001).has_value());
    EXPECT_EQ(listedIds().size(), 3);
}

TEST_F(UsersPageTest, deleteClickedRow_removesItAndClearsTheFields) {
    chooseMode(UserPageMode::Delete);
    // The slot is called directly with an index, and the column needn't be Id: here it is Name.
    // With the fixture's order rowOf(1005) is 2.
    page().rowclick(page().model()->index(rowOf(1005), UserTableModel::Name));
    ASSERT_EQ(edit("edit_userid")->text(), QStringLiteral("1005"));
    submit();
    EXPECT_FALSE(userRow(1005).has_value());
    EXPECT_EQ(listedIds(), (QList<int>{1001, 1004}));
    EXPECT_TRUE(edit("edit_userid")->text().isEmpty());
    EXPECT_TRUE(edit("edit_username")->text().isEmpty());
    EXPECT_EQ(child<QComboBox>("combox_permission")->currentIndex(), 0);
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaved});
}

TEST_F(UsersPageTest, deleteUnknownId_showsTheHint) {
    chooseMode(UserPageMode::Delete);
    edit("edit_userid")->setText(QStringLiteral("9999"));
    submit();
    // An unknown id is told by a hint alone, while the protected administrator gets a box.
    EXPECT_TRUE(hintShown("useridInfo"));
    EXPECT_EQ(userCount(), 3);
    EXPECT_TRUE(messages_.shown.isEmpty());
}

TEST_F(UsersPageTest, rowClick_fillsIdRoleAndName) {
    page().rowclick(page().model()->index(rowOf(1001), UserTableModel::Id));
    EXPECT_EQ(edit("edit_userid")->text(), QStringLiteral("1001"));
    EXPECT_EQ(edit("edit_username")->text(), QStringLiteral("admin"));
    EXPECT_EQ(child<QComboBox>("combox_permission")->currentText(), QStringLiteral("管理员"));
    // An invalid index must be ignored: the fields keep the account of the click before.
    page().rowclick(QModelIndex());
    EXPECT_EQ(edit("edit_userid")->text(), QStringLiteral("1001"));
}

TEST_F(UsersPageTest, modifyClickedRow_changesTheAccount) {
    chooseMode(UserPageMode::Modify);
    page().rowclick(page().model()->index(rowOf(1004), UserTableModel::Id));
    // The click has filled id, name and role; fill() then types over them with the new values,
    // keeping the id that says which row to change.
    fill("1004", "zhao", "newPw", "newPw", "管理员");
    submit();
    const std::optional<fixture::UserRow> row = userRow(1004);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name, QStringLiteral("zhao"));
    EXPECT_EQ(row->permission, QStringLiteral("管理员"));
    const int r = rowOf(1004);
    ASSERT_GE(r, 0);
    EXPECT_EQ(page().model()->index(r, UserTableModel::Name).data().toString(),
              QStringLiteral("zhao"));
    EXPECT_TRUE(edit("edit_userid")->text().isEmpty());
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaved});
}

TEST_F(UsersPageTest, modifyWithDifferentPasswords_showsTheHintOnly) {
    chooseMode(UserPageMode::Modify);
    fill("1004", "zhao", "a", "b", "用户");
    submit();
    EXPECT_TRUE(hintShown("pwdinfo"));
    EXPECT_EQ(userRow(1004)->name, QStringLiteral("test"));
    // A correct second attempt takes the stale hint away.
    fill("1004", "zhao", "a", "a", "用户");
    submit();
    EXPECT_FALSE(hintShown("pwdinfo"));
    EXPECT_EQ(userRow(1004)->name, QStringLiteral("zhao"));
}

// Renaming the administrator without typing a password keeps the password: the account does
// not open with an empty one.
TEST_F(UsersPageTest, modifyWithEmptyPasswords_keepsTheLoginWithTheOldPassword) {
    chooseMode(UserPageMode::Modify);
    fill("1001", "root", "", "", "管理员");
    submit();
    EXPECT_EQ(userRow(1001)->name, QStringLiteral("root"));
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaved});
    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("root"), fixture::kAdminPassword).verdict,
              ui::login::PasswordVerdict::Accepted);
    EXPECT_EQ(ui::login::checkPassword(QStringLiteral("root"), QString()).verdict,
              ui::login::PasswordVerdict::WrongPassword);
}

TEST_F(UsersPageTest, modifyAdministratorToAnotherRole_isRefusedWithItsBox) {
    chooseMode(UserPageMode::Modify);
    for (const char* role : {"用户", " "}) {
        // Cleared so that the size checked below counts this round's box alone; codes_ is left to
        // run on, since it must stay empty through both rounds.
        messages_.shown.clear();
        // Empty passwords are allowed when modifying, so the role is the one thing to refuse.
        fill("1001", "admin", "", "", role);
        submit();
        ASSERT_EQ(messages_.shown.size(), 1) << role;
        EXPECT_EQ(messages_.shown[0].text,
                  QString::fromUtf8(ui::login::kAdministratorRoleKeptText));
        EXPECT_EQ(userRow(1001)->permission, QStringLiteral("管理员")) << role;
        EXPECT_TRUE(codes_.isEmpty()) << role;
    }
}

// A statement that fails is a failed save (code 4), never "saved" (code 1).
TEST_F(UsersPageTest, failingStatement_reportsCode4AndTheDatabaseError) {
    // The input is valid, so the refusal comes from SQLite itself: the trigger aborts any insert
    // into USERS with the text "no room", which must reach the box.
    ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on USERS "
                                    "begin select raise(abort, 'no room'); end")));
    fill("2001", "zhang", "pw", "pw", "用户");
    submit();
    EXPECT_FALSE(userRow(2001).has_value());
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaveFailed});
    ASSERT_EQ(messages_.shown.size(), 1);
    EXPECT_EQ(messages_.shown[0].title, QStringLiteral("Cached Table"));
    EXPECT_TRUE(messages_.shown[0].text.contains(QStringLiteral("no room")))
        << messages_.shown[0].text.toStdString();
    EXPECT_EQ(listedIds().size(), 3);
}

TEST_F(UsersPageTest, queryMode_changesNothing) {
    chooseMode(UserPageMode::Query);
    // An existing id, so a submit that deleted or changed by mistake would have a row to hit.
    edit("edit_userid")->setText(QStringLiteral("1004"));
    submit();
    EXPECT_EQ(userCount(), 3);
    EXPECT_TRUE(codes_.isEmpty());
    EXPECT_TRUE(messages_.shown.isEmpty());
}

struct SaveFailureCase {
    bool remote;
};

// Names the case in test output and in CTest.
void PrintTo(const SaveFailureCase& c, std::ostream* os) {
    *os << (c.remote ? "remote" : "local");
}

class SaveFailureTest : public UsersPageTest,
                        public ::testing::WithParamInterface<SaveFailureCase> {};

// A pending row with an id that USERS already holds makes the model's submit fail.
TEST_P(SaveFailureTest, failedSave_reportsCode4AndWarnsOnlyInLocalControl) {
    // Set before page() is first called on the next line.
    state_.setRemoteControlMode(GetParam().remote);
    QSqlRecord duplicate = page().model()->record();
    duplicate.setValue(UserTableModel::Id, 1001);
    duplicate.setValue(UserTableModel::Name, QStringLiteral("dup"));
    // -1 appends. With manual submit the row only waits in the model, so this succeeds although
    // 1001 exists; the clash comes when submit() saves. The typed account 2001 is valid in itself,
    // which leaves the pending row as the cause of the failure.
    ASSERT_TRUE(page().model()->insertRecord(-1, duplicate));
    fill("2001", "zhang", "pw", "pw", "用户");
    submit();
    EXPECT_EQ(codes_, QList<int>{ui::login::kStatusUsersSaveFailed});
    EXPECT_EQ(userRow(1001)->name, QStringLiteral("admin"));
    if (GetParam().remote) {
        EXPECT_TRUE(messages_.shown.isEmpty());
    } else {
        ASSERT_EQ(messages_.shown.size(), 1);
        EXPECT_EQ(messages_.shown[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(messages_.shown[0].title, QStringLiteral("Cached Table"));
        EXPECT_TRUE(
            messages_.shown[0].text.startsWith(QStringLiteral("The database reported an error: ")));
        // Longer than the fixed prefix, so some database text must follow it; its wording belongs
        // to SQLite and isn't pinned.
        EXPECT_GT(messages_.shown[0].text.size(),
                  QStringLiteral("The database reported an error: ").size());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveFailureTest,
                         ::testing::Values(SaveFailureCase{false}, SaveFailureCase{true}),
                         fixture::CaseName());

} // namespace
