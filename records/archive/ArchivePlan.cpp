#include "records/archive/ArchivePlan.h"

#include <QRegularExpression>

#include <algorithm>

namespace records::archive {

namespace {

const QRegularExpression& recordName() {
    static const QRegularExpression re(
        QStringLiteral(R"(\AR(\d{4})(\d{2})(\d{2})_\d{6}\$[A-Za-z0-9._-]+\z)"));
    return re;
}

// Looks like a passage record, whatever else is wrong with it (so that it is reported rather
// than silently left).
bool looksLikeRecord(const QString& name) {
    return name.startsWith(QLatin1Char('R')) && name.contains(QLatin1Char('$'));
}

} // namespace

QDate passageDate(const QString& fileName) {
    const QRegularExpressionMatch m = recordName().match(fileName);
    if (!m.hasMatch())
        return {};
    // A part of only dots would name the folder itself or its parent once joined to a path.
    const QString part = fileName.mid(fileName.indexOf(QLatin1Char('$')) + 1);
    if (part.count(QLatin1Char('.')) == part.size())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool isPassageFolder(const QString& folder) {
    static const QRegularExpression re(QStringLiteral(R"(\A\d{1,2}\z)"));
    return re.match(folder).hasMatch();
}

ArchivePlan planArchive(const std::vector<ListedFile>& files, QDate today, int keepDays) {
    ArchivePlan plan;
    if (keepDays <= 0 || !today.isValid())
        return plan;
    const QDate keepFrom = today.addDays(-keepDays);
    for (const ListedFile& file : files) {
        if (!isPassageFolder(file.folder))
            continue;
        const QString member = file.folder + QLatin1Char('/') + file.name;
        const QDate date = passageDate(file.name);
        if (!date.isValid()) {
            if (looksLikeRecord(file.name))
                plan.refused << member + QStringLiteral(": not a passage's record name");
            continue;
        }
        if (!file.regularFile) {
            plan.refused << member + QStringLiteral(": not a plain file");
            continue;
        }
        if (date >= keepFrom)
            continue;
        plan.months[date.toString(QStringLiteral("yyyyMM"))] << member;
    }
    for (auto& [month, members] : plan.months)
        members.sort();
    return plan;
}

} // namespace records::archive
