#pragma once

// Which recorded passages go into which month's archive: a pure decision over names read from
// disk, a date and the number of days to keep, so that it is tested with a table and the
// archiver that acts on it stays a thin loop.
//
// The station files a passage's records as Datas/<measure type>/R<yyyyMMdd>_<hhmmss>$<part>
// (the part: "1.rec", "0.rec", "F.rec", "Pin.rec", ...). The date in the name is the local
// date the vehicle entered; it decides the passage's age and its month, whatever the file's
// modification time says (a copied tree keeps its names, not its times).

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace records::archive {

// One entry of Datas/<folder>/ as listed from disk.
struct ListedFile {
    QString folder;          // the child folder of Datas, e.g. "0"
    QString name;            // the entry's name in that folder
    bool regularFile = true; // false: a directory, a link or anything else
};

struct ArchivePlan {
    // Month archive name ("202611", yyyyMM) -> the members it takes, each "<folder>/<name>",
    // relative to Datas, sorted.
    std::map<QString, QStringList> months;
    // Entries that look like a passage's records but are not taken, with why (a link, a name
    // with a path in it, a date that does not exist); entries that are not records at all are
    // simply left alone.
    QStringList refused;
};

// A passage's date from a record file's name; invalid when the name is not one of a passage's
// record files (it must be exactly R<8 digits>_<6 digits>$<part>, the part of letters, digits,
// '.', '_' or '-').
QDate passageDate(const QString& fileName);

// Datas' child folders that hold passages: a measure type, one or two digits.
bool isPassageFolder(const QString& folder);

// Passages dated before today - keepDays go into the archive of their month; keepDays 0 keeps
// everything (an empty plan).
ArchivePlan planArchive(const std::vector<ListedFile>& files, QDate today, int keepDays);

} // namespace records::archive
