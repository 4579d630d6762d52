#pragma once

#include <QObject>
#include <QRect>

#include <array>
#include <map>

class QPropertyAnimation;
class QWidget;

namespace ui::login {
class LoginState;
}

namespace ui::mainwindow {

// The five pages that slide in over the measuring page, in the order Escape closes them.
enum class Page { ReportQuery, PrintPreview, SystemSetting, Users, Calibration };
inline constexpr std::size_t kPageCount = 5;

// pendingPage codes: the protected page to open after a change of user.
inline constexpr int kPendingNone = 0;
inline constexpr int kPendingSettings = 1;
inline constexpr int kPendingUsers = 2;
inline constexpr int kPendingCalibration = 3;

inline constexpr QRect kPageOpen{0, 20, 1280, 700};
inline constexpr QRect kPageClosed{0, 719, 1280, 720}; // parked below the bottom edge
inline constexpr QRect kChangeUserOpen{0, 20, 1280, 720};
inline constexpr QRect kChangeUserFolded{0, 20, 1280, 0};
inline constexpr QRect kView3DNormal{378, 426, 520, 270};
inline constexpr QRect kView3DMaximized{0, 20, 1280, 700};
inline constexpr int kSlideMs = 300;

bool isProtected(Page page);

// Opens and closes the window's sliding pages, the change-user page and the maximised 3D
// view, and keeps their flags. Protected pages open only for an administrator; anyone else
// gets the change-user page and the request waits in pendingPage.
class PageNavigator : public QObject {
    Q_OBJECT
public:
    using Pages = std::array<QWidget*, kPageCount>; // indexed by Page
    PageNavigator(Pages pages, QWidget* changeUser, QWidget* view3D,
                  const ui::login::LoginState& state, QObject* parent = nullptr);

    // A page's button: protected pages check the user first.
    void request(Page page);
    // Opens a closed page or closes an open one, without the permission check.
    void toggle(Page page);
    // A page's own close button: closes the page when it is open or still (partly) above the
    // Escape line, e.g. caught mid-slide.
    void close(Page page);
    // "返回" on the change-user page.
    void foldChangeUser();
    // A successful login on the change-user page.
    void userChanged();
    void toggle3D();
    void escape();

    bool isOpen(Page page) const { return open_[index(page)]; }
    bool changeUserOpen() const { return changeUserOpen_; }
    bool view3DMaximized() const { return view3DMaximized_; }
    int pendingPage() const { return pendingPage_; }
    QWidget* page(Page page) const { return pages_[index(page)]; }

signals:
    // Every slide as it starts, so the order of slides can be followed.
    void slideStarted(QWidget* target, QRect end);

private:
    static std::size_t index(Page page) { return static_cast<std::size_t>(page); }
    void slide(QWidget* target, QRect end);

    Pages pages_;
    QWidget* changeUser_;
    QWidget* view3D_;
    const ui::login::LoginState& state_;
    std::array<bool, kPageCount> open_{};
    bool changeUserOpen_ = false;
    bool view3DMaximized_ = false;
    bool view3DPlaceKnown_ = false;
    QRect view3DNormal_ = kView3DNormal;
    int pendingPage_ = kPendingNone;
    // One animation per target, so slides that overlap (Escape closing several pages) all
    // finish instead of the last one cutting the others short.
    std::map<QWidget*, QPropertyAnimation*> animations_;
};

} // namespace ui::mainwindow
