#pragma once

// Every device and service address a station reads, set to loopback addresses of the test's
// own. The station's defaults are a site's addresses (scanners on 192.168.60.x, cameras on
// 192.168.1.31/32): a test that left one of them standing would send requests into whatever
// network the machine sits in, and on a site PC to the lane's real devices. Nothing listens on
// the ports chosen here, so a device the test does not serve itself is refused at once.

#include "FreePort.h"

#include <QSettings>
#include <QString>

#include <fstream>
#include <string>

namespace fixture {

// The settings store's addresses: the two cameras, the inspection service and the controlling
// host. A test that serves one of them sets its own address afterwards.
inline void putStoreAddressesOnLoopback(QSettings& store) {
    const QString cameraPort = QString::number(freePort("127.0.0.31"));
    store.setValue(QStringLiteral("V1.0/FrontCameraIP"), QStringLiteral("127.0.0.31:") + cameraPort);
    store.setValue(QStringLiteral("V1.0/RearCameraIP"), QStringLiteral("127.0.0.32:") + cameraPort);
    const QString service =
        QStringLiteral("http://127.0.0.40:%1/jcjklw/services/jcjkService").arg(freePort("127.0.0.40"));
    store.setValue(QStringLiteral("V1.0/Endpoint"), service + QStringLiteral("?wsdl"));
    store.setValue(QStringLiteral("V1.0/Soap_action"), service + QStringLiteral("/queryObjectXml"));
    store.setValue(QStringLiteral("V1.0/Soap_action_w"), service + QStringLiteral("/writeObjectXml"));
    store.setValue(QStringLiteral("V1.0/ServerIP"), QStringLiteral("127.0.0.1"));
    store.setValue(QStringLiteral("V1.0/LocalIP"), QStringLiteral("127.0.0.1"));
    store.sync();
}

// The station ini's scanner addresses (section TCP), written as the only section of a new ini
// file; every other key keeps its default.
inline void writeLoopbackScannerIni(const std::string& path) {
    std::ofstream(path) << "[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\n"
                        << "Port=" << freePort("127.0.0.2") << "\n"
                        << "FrontPort=" << freePort("127.0.0.4") << "\n";
}

} // namespace fixture
