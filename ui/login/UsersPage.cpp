/*
 * Lists the accounts and lets the operator add, delete or modify them. The chosen mode decides
 * which fields are enabled; submitting sends their contents to the account functions, and the
 * outcome ends in a hint label, a notice, a failure report or a saved model. Changes reach the
 * database through separate SQL statements, not through the table model, so saveModel() has to
 * follow a successful one for the list to show it.
 */
#include "ui/login/UsersPage.h"

#include "ui/login/OperatorMessages.h"
#include "ui/login/UserPageModes.h"
#include "ui/login/UserTableModel.h"
#include "ui_UsersPage.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QSqlError>

namespace ui::login {

UsersPage::UsersPage(LoginState& state, OperatorMessages* messages, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::UsersPage>()), state_(state), messages_(messages),
      model_(new UserTableModel(this)) {
    form_->setupUi(this);
    // A text of a single blank does not survive the form file, so the "no role" entry is set
    // here.
    form_->combox_permission->setItemText(0, QString::fromUtf8(kRoleTexts[0]));
    // Without an object from the caller the page creates and owns one. An object passed in stays
    // the caller's and must outlive the page.
    if (messages_ == nullptr) {
        ownMessages_ = std::make_unique<MessageBoxMessages>(this);
        messages_ = ownMessages_.get();
    }
    // USERS.id is an int column: digits only, few enough to fit an int.
    form_->edit_userid->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,9}")), form_->edit_userid));

    form_->userList->setModel(model_);
    // Must follow setModel(), because before it the view has no columns to hide. The model itself
    // still holds the stored digests.
    form_->userList->setColumnHidden(UserTableModel::Password, true);
    loadIfAdministrator();

    form_->pwdinfo->hide();
    form_->useridInfo->hide();
    form_->combox_select->setCurrentIndex(static_cast<int>(UserPageMode::Add));
    // Called by hand because the signals are connected further down, and setCurrentIndex() would
    // emit nothing anyway if Add were already selected.
    combox_change(form_->combox_select->currentText());

    connect(form_->combox_select, &QComboBox::currentTextChanged, this, &UsersPage::combox_change);
    connect(form_->combox_find, &QComboBox::currentTextChanged, this,
            &UsersPage::combox_changeFind);
    connect(form_->btn_submit, &QPushButton::clicked, this, &UsersPage::userinfosubmit);
    connect(form_->userList, &QTableView::clicked, this, &UsersPage::rowclick);
}

UsersPage::~UsersPage() = default;

// The role is read when this is called: a user who becomes administrator later gets the list from
// a new call, not from the change of state itself.
void UsersPage::loadIfAdministrator() {
    if (!state_.isAdministrator())
        return;
    model_->select();
    form_->userList->resizeColumnsToContents();
}

void UsersPage::combox_change(const QString& select) {
    const std::optional<UserPageMode> mode = userPageModeFromText(select);
    if (!mode)
        return;
    // For Delete the states are {true, false, false}: the id can be typed, the other four inputs
    // are locked and the search controls are hidden.
    const ModeFieldStates s = fieldStatesFor(*mode);
    form_->edit_userid->setEnabled(s.id);
    form_->combox_permission->setEnabled(s.details);
    form_->edit_username->setEnabled(s.details);
    form_->edit_pwd->setEnabled(s.details);
    form_->edit_pwdconfirm->setEnabled(s.details);
    form_->label_findtext->setVisible(s.searchVisible);
    form_->combox_find->setVisible(s.searchVisible);
}

void UsersPage::combox_changeFind(const QString& select) {
    const std::optional<FindFieldStates> s = findFieldStatesFor(select);
    if (!s)
        return;
    // A known search choice sets exactly one of the three to true; the password fields stay as the
    // mode left them.
    form_->edit_userid->setEnabled(s->id);
    form_->edit_username->setEnabled(s->name);
    form_->combox_permission->setEnabled(s->role);
}

// Modify mode disables the id field, so there the id comes from a clicked row or from what the
// field already held.
void UsersPage::rowclick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int row = index.row();
    form_->edit_userid->setText(model_->index(row, UserTableModel::Id).data().toString());
    const int role = form_->combox_permission->findText(
        model_->index(row, UserTableModel::Permission).data().toString());
    // findText() gives -1 for a role the combo box does not list, and setting that index would
    // clear the selection.
    if (role >= 0)
        form_->combox_permission->setCurrentIndex(role);
    // The password fields are not filled: the table holds only a digest, and leaving both empty
    // makes a modify keep it.
    form_->edit_username->setText(model_->index(row, UserTableModel::Name).data().toString());
}

void UsersPage::userinfosubmit() {
    // A hint from an earlier attempt would otherwise stay beside a correct entry.
    form_->pwdinfo->hide();
    form_->useridInfo->hide();
    // The index alone selects the action, so the combo box entries must stand in the enum's order:
    // index 2 runs submitModify() whatever its label says.
    switch (static_cast<UserPageMode>(form_->combox_select->currentIndex())) {
    case UserPageMode::Add:
        submitAdd();
        break;
    case UserPageMode::Delete:
        submitDelete();
        break;
    case UserPageMode::Modify:
        submitModify();
        break;
    case UserPageMode::Query:
        break; // the query mode only narrows the fields
    }
}

AccountInput UsersPage::input() const {
    // The values are matched by position with the members of AccountInput. All five are strings,
    // so a swapped pair would still compile.
    return {form_->edit_userid->text(), form_->edit_username->text(), form_->edit_pwd->text(),
            form_->edit_pwdconfirm->text(), form_->combox_permission->currentText()};
}

void UsersPage::notice(const char* text) {
    messages_->information(QString::fromUtf8(kNoticeTitle), QString::fromUtf8(text));
}

void UsersPage::submitAdd() {
    QString error;
    switch (addAccount(input(), QSqlDatabase::database(), &error)) {
    case AccountOutcome::PasswordsDiffer:
        form_->pwdinfo->show();
        return;
    case AccountOutcome::PasswordMissing:
        notice(kPasswordMissingText);
        return;
    case AccountOutcome::IdNotNumber:
        notice(kIdNotNumberText);
        return;
    case AccountOutcome::IdExists:
        notice(kIdExistsText);
        return;
    case AccountOutcome::DatabaseError:
        reportFailure(error);
        return;
    // Only Done arrives here, as the other outcomes addAccount() returns have their own case; a
    // new one needs its own too, or it would pass for a success.
    default:
        saveModel();
        return;
    }
}

void UsersPage::submitDelete() {
    QString error;
    switch (deleteAccount(form_->edit_userid->text(), QSqlDatabase::database(), &error)) {
    case AccountOutcome::AdministratorProtected:
        notice(kAdministratorUndeletableText);
        return;
    // Also the outcome for an empty id field, since an empty text does not parse as a number.
    case AccountOutcome::NoSuchId:
        form_->useridInfo->show();
        return;
    case AccountOutcome::DatabaseError:
        reportFailure(error);
        return;
    default:
        // The row is already gone, so the fields are emptied whether or not the save that follows
        // succeeds.
        clearFields();
        saveModel();
        return;
    }
}

void UsersPage::submitModify() {
    QString error;
    switch (modifyAccount(input(), QSqlDatabase::database(), &error)) {
    case AccountOutcome::PasswordsDiffer:
        form_->pwdinfo->show();
        return;
    // Reached only for account 1001: id "1001" with the role "用户" is refused before a statement
    // runs.
    case AccountOutcome::AdministratorRoleKept:
        notice(kAdministratorRoleKeptText);
        return;
    case AccountOutcome::NoSuchId:
        form_->useridInfo->show();
        return;
    case AccountOutcome::DatabaseError:
        reportFailure(error);
        return;
    default:
        clearFields();
        saveModel();
        return;
    }
}

void UsersPage::clearFields() {
    form_->edit_userid->clear();
    // Entry 0 is the single blank, so no role stays chosen.
    form_->combox_permission->setCurrentIndex(0);
    form_->edit_username->clear();
    form_->edit_pwd->clear();
    form_->edit_pwdconfirm->clear();
    form_->pwdinfo->hide();
    form_->useridInfo->hide();
}

void UsersPage::reportFailure(const QString& error) {
    if (state_.isAdministrator())
        model_->select();
    emit statusCodeChanged(kStatusUsersSaveFailed);
    // The status code goes out in both control modes; the box, which would wait for someone to
    // close it, appears only under local control.
    if (!state_.remoteControlMode())
        messages_->warning(QString::fromLatin1(kCachedTableTitle),
                           QString::fromLatin1(kCachedTableText).arg(error));
}

// The account change has already run as its own statement, so the rollback inside save() does not
// cover it.
void UsersPage::saveModel() {
    if (model_->save()) {
        form_->userList->resizeColumnsToContents();
        emit statusCodeChanged(kStatusUsersSaved);
        return;
    }
    emit statusCodeChanged(kStatusUsersSaveFailed);
    if (!state_.remoteControlMode())
        messages_->warning(QString::fromLatin1(kCachedTableTitle),
                           QString::fromLatin1(kCachedTableText).arg(model_->lastError().text()));
}

} // namespace ui::login
