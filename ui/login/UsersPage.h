#pragma once

#include "ui/login/LoginState.h"
#include "ui/login/UserAccounts.h"

#include <QModelIndex>
#include <QWidget>

#include <memory>

namespace Ui {
class UsersPage;
}

namespace ui::login {

class OperatorMessages;
class UserTableModel;

inline constexpr const char* kNoticeTitle = "提示";
inline constexpr const char* kIdExistsText = "用户id已存在，请填写其他id";
inline constexpr const char* kAdministratorUndeletableText = "admin用户不能删除";
// The id field only takes digits, so this is left for an empty id when adding.
inline constexpr const char* kIdNotNumberText = "请填写数字用户ID";
inline constexpr const char* kPasswordMissingText = "请填写密码";
inline constexpr const char* kAdministratorRoleKeptText = "admin用户必须保留管理员权限";
inline constexpr const char* kCachedTableTitle = "Cached Table";
inline constexpr const char* kCachedTableText = "The database reported an error: %1";

// The status codes of this page's saves. The main window's status carries them to the controlling
// host beside the station's own (station/StatusCodes.h), whose 1 is a remote window's creation:
// the host reads 1 as either, as it always has.
enum UserTableStatus : int {
    kStatusUsersSaved = 1,
    kStatusUsersSaveFailed = 4,
};

// The user management page (add, delete, modify and query accounts) over the USERS table of
// the default connection. The main window embeds it and forwards statusCodeChanged.
class UsersPage : public QWidget {
    Q_OBJECT
public:
    // messages == nullptr: message boxes over this page.
    explicit UsersPage(LoginState& state = LoginState::process(),
                       OperatorMessages* messages = nullptr, QWidget* parent = nullptr);
    ~UsersPage() override;

    UserTableModel* model() const { return model_; }
    // Reads USERS into the list when the current user is an administrator; the list of an
    // ordinary user stays empty.
    void loadIfAdministrator();

public slots:
    void combox_change(const QString& select);
    void combox_changeFind(const QString& select);
    void userinfosubmit();
    void rowclick(const QModelIndex& index);

signals:
    void statusCodeChanged(int code); // a UserTableStatus

private:
    AccountInput input() const;
    void submitAdd();
    void submitDelete();
    void submitModify();
    void clearFields();
    void saveModel();
    // A statement on USERS failed: the list shows the table as it is, and the failure is
    // reported like a failed save.
    void reportFailure(const QString& error);
    void notice(const char* text);

    std::unique_ptr<Ui::UsersPage> form_;
    LoginState& state_;
    std::unique_ptr<OperatorMessages> ownMessages_;
    OperatorMessages* messages_;
    UserTableModel* model_;
};

} // namespace ui::login
