// The unattended start: the configured account logged in for remote control mode, and each
// reason to refuse it.

#include "LoginFixture.h"

#include "ui/login/LoginState.h"
#include "ui/login/LoginDialog.h"
#include "ui/login/UnattendedLogin.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace ui::login;
using P = QFileDevice::Permission;

// The permission set the login accepts; the refusal cases add one foreign bit at a time to it.
constexpr QFileDevice::Permissions kOwnerOnly = P::ReadOwner | P::WriteOwner;

class UnattendedLogin : public fixture::LoginDatabaseTest {
protected:
    // The settings file gets a temporary directory of its own, separate from the private one in
    // which the base keeps the database.
    void SetUp() override {
        LoginDatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<QSettings>(dir_.filePath("Profilon.conf"), QSettings::IniFormat);
    }
    // Sets both keys on each call, so a case in a loop inherits nothing from the one before.
    void configure(const QString& user, const QString& password) {
        store_->setValue(QStringLiteral("V1.0/RemoteLoginUser"), user);
        store_->setValue(QStringLiteral("V1.0/RemoteLoginPassword"), password);
    }
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> store_;
    LoginState state_;
};

TEST_F(UnattendedLogin, configuredAccount_isLoggedInForRemoteControl) {
    configure("admin", fixture::kAdminPassword);
    // Permissions are passed in as a value, so the test does not depend on the mode the ini file
    // really has on disk.
    const UnattendedLoginResult r = loginUnattended(*store_, kOwnerOnly, state_);
    EXPECT_TRUE(r.configured);
    ASSERT_TRUE(r.loggedIn) << r.reason.toStdString();
    EXPECT_TRUE(state_.loggedIn());
    EXPECT_TRUE(state_.remoteControlMode());
    EXPECT_EQ(state_.user().id, 1001);
    EXPECT_EQ(state_.user().name, QStringLiteral("admin"));
    EXPECT_TRUE(state_.isAdministrator());
    // "0" is remote control, the same value the login dialog stores when its box is unchecked.
    EXPECT_EQ(store_->value(QStringLiteral("V1.0/Netmode")).toString(), QStringLiteral("0"));
}

// The permission cases use the right account and password, so the file's permissions are the sole
// ground for refusing them. A foreign write bit is refused with the same text as a read bit. A
// user name of two spaces counts as not configured, unlike an unknown name, which is configured
// but refused.
TEST_F(UnattendedLogin, refusals_leaveNobodyLoggedInAndSayWhy) {
    struct Case {
        const char* what;
        QString user, password;
        QFileDevice::Permissions permissions;
        bool configured;
        const char* reasonPart;
    } cases[] = {
        {"no user named", "", "x", kOwnerOnly, false, ""},
        {"a blank user", "  ", "x", kOwnerOnly, false, ""},
        {"group may read", "admin", fixture::kAdminPassword, kOwnerOnly | P::ReadGroup, true, "readable by others"},
        {"anyone may read", "admin", fixture::kAdminPassword, kOwnerOnly | P::ReadOther, true, "readable by others"},
        {"anyone may write", "admin", fixture::kAdminPassword, kOwnerOnly | P::WriteOther, true, "readable by others"},
        {"wrong password", "admin", fixture::kUserPassword, kOwnerOnly, true, "does not match"},
        {"no such account", "nobody", "x", kOwnerOnly, true, "no account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case, so a login that wrongly succeeded could not carry over into
        // the next one.
        LoginState state;
        configure(c.user, c.password);
        const UnattendedLoginResult r = loginUnattended(*store_, c.permissions, state);
        EXPECT_EQ(r.configured, c.configured);
        EXPECT_FALSE(r.loggedIn);
        EXPECT_FALSE(state.loggedIn());
        EXPECT_FALSE(state.remoteControlMode());
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(c.reasonPart))) << r.reason.toStdString();
        // Matters in the three permission cases, where this is the configured password.
        EXPECT_FALSE(r.reason.contains(fixture::kAdminPassword)) << "the password is never told";
    }
}

// The User bits describe the current user and so do not count as others, nor does the owner's
// execute bit. Any single group or other bit is enough, execute included.
TEST(SettingsFilePermissions, onlyOwnerBitsCountAsOwnerOnly) {
    EXPECT_FALSE(openToOthers(kOwnerOnly));
    EXPECT_FALSE(openToOthers(kOwnerOnly | P::ExeOwner | P::ReadUser | P::WriteUser));
    for (P bit : {P::ReadGroup, P::WriteGroup, P::ExeGroup, P::ReadOther, P::WriteOther, P::ExeOther})
        EXPECT_TRUE(openToOthers(kOwnerOnly | bit)) << int(bit);
}

} // namespace
