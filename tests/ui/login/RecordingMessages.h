#pragma once

#include "ui/login/OperatorMessages.h"

#include <QList>
#include <QString>

namespace fixture {

// Keeps the boxes a page would have shown, so a test can read them without a modal loop.
class RecordingMessages final : public ui::login::OperatorMessages {
public:
    struct Message {
        QString kind; // "information" or "warning"
        QString title;
        QString text;
    };
    void information(const QString& title, const QString& text) override {
        shown.append({QStringLiteral("information"), title, text});
    }
    void warning(const QString& title, const QString& text) override {
        shown.append({QStringLiteral("warning"), title, text});
    }
    QList<Message> shown;
};

} // namespace fixture
