#pragma once

// A serial line simulated by a pseudo-terminal: the station opens the slave side (path()) as
// it opens a COM port; the simulator reads and writes the master side. Raw, no echo, no line
// editing. The simulator holds the slave open itself, so a station closing and reopening the
// port between runs does not hang the line up. With a link path the line is also reached
// through a symbolic link that follows it when it is opened anew (as a USB adapter that is
// plugged in again keeps its name under /dev/serial/by-id), and that goes while it is closed.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace lanesim {

class PtyLine : public QObject {
    Q_OBJECT
public:
    // maxPending: output the terminal could not take yet; beyond it new output is dropped, as
    // an instrument's output is lost when nobody reads its line. Kept small so a station that
    // opens the line late does not read a long-stale stream.
    explicit PtyLine(QString name, std::size_t maxPending = 512, QObject* parent = nullptr);
    ~PtyLine() override;

    // Before open: the link to keep pointing at the line.
    void setLink(QString linkPath) { linkPath_ = std::move(linkPath); }
    bool open(QString* error);
    void close();
    bool isOpen() const { return master_ >= 0; }
    // Where a station opens the line: the link when there is one, else the slave side.
    QString path() const { return linkPath_.isEmpty() ? slavePath_ : linkPath_; }
    const QString& name() const { return name_; }

    // false when the line is closed or its output is backed up (the bytes are dropped).
    bool send(std::string_view bytes);
    long dropped() const { return dropped_; }

signals:
    void received(QByteArray bytes);

private:
    void readable();
    void flush();

    QString name_;
    std::size_t maxPending_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::string pending_;
    long dropped_ = 0;
};

} // namespace lanesim
