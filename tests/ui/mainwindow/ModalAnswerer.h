#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace fixture {

// Answers every message box that opens while it lives with the given button and notes each
// box as "title|text". Boxes run their own event loop, so it answers from a timer.
class ModalAnswerer {
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            asked_ << box->windowTitle() + QLatin1Char('|') + box->text();
            QAbstractButton* button = box->button(answer);
            if (button == nullptr)
                button = box->buttons().value(0);
            button->click();
        });
        timer_.start(10);
    }
    const QStringList& asked() const { return asked_; }

private:
    QTimer timer_;
    QStringList asked_;
};

} // namespace fixture
