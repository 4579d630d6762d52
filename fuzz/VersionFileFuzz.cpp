// The update description the updater downloads: any bytes give a version text or none without a
// crash, and a version that is a time stamp compares equal to itself.

#include "app/VersionFile.h"

#include <QLoggingCategory>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused document is logged; at fuzzing speed the log is all the fuzzer would do.
    QLoggingCategory::setFilterRules(QStringLiteral("profilon.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString version =
        app::versionFromXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto comparison = app::compareVersions(version, version);
    if (comparison != app::VersionComparison::LocalUnknown && comparison != app::VersionComparison::Equal)
        __builtin_trap();
    return 0;
}
