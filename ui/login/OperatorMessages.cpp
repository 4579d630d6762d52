/*
 * Shows each message in a modal QMessageBox, so the calling code waits until the operator closes
 * it.
 */
#include "ui/login/OperatorMessages.h"

#include <QMessageBox>

namespace ui::login {

void MessageBoxMessages::information(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

void MessageBoxMessages::warning(const QString& title, const QString& text) {
    QMessageBox::warning(parent_, title, text);
}

} // namespace ui::login
