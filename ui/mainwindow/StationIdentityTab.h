#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace ui::settings {
class SettingsStore;
}

namespace ui::mainwindow {

inline constexpr const char* kLineCodeRefusedText = "检测线代号须为两个字母";

// The "用户信息" tab of the settings page: the department printed on reports and the line code
// that prefixes local serial numbers, both kept in the SETTING row. Unlike the other settings
// they are written only when the operator presses "设置".
class StationIdentityTab : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& title, const QString& text)> inform;
        std::function<QDateTime()> now;
    };
    // Finds the tab's fields in window, gives them their placeholder, validator and the page
    // note; the fields are already filled from the SETTING row.
    StationIdentityTab(QWidget& window, ui::settings::SettingsStore& store, Hooks hooks,
                       QObject* parent = nullptr);

public slots:
    // "设置": writes both fields and the time into the SETTING row.
    void save();

private:
    ui::settings::SettingsStore& store_;
    Hooks hooks_;
    QLineEdit* department_ = nullptr;
    QLineEdit* lineCode_ = nullptr;
};

} // namespace ui::mainwindow
