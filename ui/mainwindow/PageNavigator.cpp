#include "ui/mainwindow/PageNavigator.h"

#include "ui/login/LoginState.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QWidget>

namespace ui::mainwindow {

namespace {

// A page whose top edge is above this line counts as (partly) open for Escape, so a page
// caught mid-slide is closed too.
constexpr int kEscapeTopLine = 200;
// The change-user page counts as dropped down for Escape from this height, for "返回" above
// the folded height.
constexpr int kEscapeChangeUserHeight = 51;
constexpr int kBackChangeUserHeight = 5;

int pendingCode(Page page) {
    switch (page) {
    case Page::SystemSetting:
        return kPendingSettings;
    case Page::Users:
        return kPendingUsers;
    case Page::Calibration:
        return kPendingCalibration;
    default:
        return kPendingNone;
    }
}

} // namespace

bool isProtected(Page page) {
    return pendingCode(page) != kPendingNone;
}

PageNavigator::PageNavigator(Pages pages, QWidget* changeUser, QWidget* view3D,
                             const ui::login::LoginState& state, QObject* parent)
    : QObject(parent), pages_(pages), changeUser_(changeUser), view3D_(view3D), state_(state) {}

void PageNavigator::slide(QWidget* target, QRect end) {
    QPropertyAnimation*& a = animations_[target];
    if (a == nullptr) {
        a = new QPropertyAnimation(target, "geometry", this);
        a->setDuration(kSlideMs);
        a->setEasingCurve(QEasingCurve::InOutSine);
    }
    a->stop();
    a->setStartValue(target->geometry());
    a->setEndValue(end);
    emit slideStarted(target, end);
    a->start();
}

void PageNavigator::toggle(Page page) {
    bool& open = open_[index(page)];
    slide(pages_[index(page)], open ? kPageClosed : kPageOpen);
    open = !open;
}

void PageNavigator::close(Page page) {
    bool& open = open_[index(page)];
    QWidget* target = pages_[index(page)];
    // Closing sets the flag rather than inverting it (as Escape does), so a page that was
    // already sliding out is not marked open.
    if (open || target->y() < kEscapeTopLine) {
        open = false;
        slide(target, kPageClosed);
    }
}

void PageNavigator::request(Page page) {
    if (!isProtected(page) || state_.isAdministrator()) {
        toggle(page);
        return;
    }
    changeUser_->setGeometry(kChangeUserFolded);
    slide(changeUser_, kChangeUserOpen);
    changeUserOpen_ = !changeUserOpen_;
    pendingPage_ = pendingCode(page);
}

void PageNavigator::foldChangeUser() {
    if (changeUserOpen_ || changeUser_->height() > kBackChangeUserHeight) {
        changeUserOpen_ = !changeUserOpen_;
        slide(changeUser_, kChangeUserFolded);
    }
}

void PageNavigator::userChanged() {
    changeUserOpen_ = false;
    slide(changeUser_, kChangeUserFolded);
    const int pending = pendingPage_;
    pendingPage_ = kPendingNone;
    // Only an administrator gets the protected page; another ordinary user just changed seats.
    if (!state_.isAdministrator())
        return;
    for (Page p : {Page::SystemSetting, Page::Users, Page::Calibration})
        if (pendingCode(p) == pending)
            toggle(p);
}

void PageNavigator::toggle3D() {
    if (!view3DPlaceKnown_) {
        view3DNormal_ = view3D_->geometry();
        view3DPlaceKnown_ = true;
    }
    slide(view3D_, view3DMaximized_ ? view3DNormal_ : kView3DMaximized);
    view3DMaximized_ = !view3DMaximized_;
}

void PageNavigator::escape() {
    if (view3DMaximized_ || view3D_->y() < kEscapeTopLine) {
        view3DMaximized_ = false;
        slide(view3D_, kView3DNormal);
    }
    for (Page p : {Page::ReportQuery, Page::PrintPreview, Page::SystemSetting, Page::Users,
                   Page::Calibration}) {
        bool& open = open_[index(p)];
        if (open || pages_[index(p)]->y() < kEscapeTopLine) {
            open = false;
            slide(pages_[index(p)], kPageClosed);
        }
    }
    if (changeUserOpen_ || changeUser_->height() >= kEscapeChangeUserHeight) {
        changeUserOpen_ = false;
        slide(changeUser_, kChangeUserFolded);
    }
    pendingPage_ = kPendingNone;
}

} // namespace ui::mainwindow
