#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace records {

// Saves that could not reach the record server wait here, in a small SQLite file beside the
// station, in the order they were made, until the server answers again. A row travels with its
// values exactly as the store would have bound them (texts, booleans, NULLs) and with what the
// save decided about a stored row of the same serial number.
class PendingSaves {
public:
    // The file is created when missing; the connection is this object's own, named after the
    // file unless named here (a second handle on the same file, for another thread).
    explicit PendingSaves(QString file, QString connectionName = {});
    ~PendingSaves();
    PendingSaves(const PendingSaves&) = delete;
    PendingSaves& operator=(const PendingSaves&) = delete;

    bool open(QString* error);
    const QString& file() const { return file_; }

    bool put(const QVariantList& row, bool replace);

    struct Entry {
        qint64 seq = 0;
        QVariantList row;
        bool replace = false;
    };
    // The oldest save that has not been refused by the server.
    std::optional<Entry> first() const;
    bool remove(qint64 seq);
    // The server refused it for its content (not for being away): kept, with the reason, for
    // someone to look at, and no longer in the way of the saves after it.
    bool setAside(qint64 seq, const QString& reason);
    int waiting() const; // saves not yet written and not set aside

    // Row values to and from the stored text: JSON arrays of strings, booleans and nulls.
    static QString encode(const QVariantList& row);
    static std::optional<QVariantList> decode(const QString& text);

private:
    QString file_;
    QString connection_;
};

} // namespace records
