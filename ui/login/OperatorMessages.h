#pragma once

#include <QString>

class QWidget;

namespace ui::login {

// The message boxes of the user pages go through this interface so that the pages' logic can
// run without a modal box (tests record the messages instead).
class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;
    virtual void information(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
};

// Shows QMessageBox boxes over the given parent.
class MessageBoxMessages final : public OperatorMessages {
public:
    explicit MessageBoxMessages(QWidget* parent) : parent_(parent) {}
    void information(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;

private:
    QWidget* parent_;
};

} // namespace ui::login
