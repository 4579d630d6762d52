#pragma once

#include <QEvent>
#include <QString>
#include <QThread>

namespace devices::sick {

// The base of the SICK sensors. It is a thread class by descent only: a sensor runs on the
// event loop of the thread it lives on, and the thread is never started.
class AbstractSickSensor : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

    virtual void stopAcquisition() = 0;
    virtual void startAcquisition() = 0;

public slots:
    void customEvent(QEvent* event) override = 0;

protected:
    void run() override {}

    QString text_; // kept for the sensors' own use
};

} // namespace devices::sick
