#pragma once

// The window's side of the inspection network: "获取信息" fetches the registered vehicle into the
// fields, a save in inspection-network mode uploads the result through the outbox, and the
// query page sends again what the service does not have. Every exchange runs off the window's
// thread; while one is waiting its button is disabled and the status line says so. The outbox
// is read and written on the station's records thread.

#include "network/InspectionNetwork.h"
#include "network/UploadOutbox.h"

#include "records/DatabaseWorker.h"

#include <QObject>
#include <QString>

#include <functional>

namespace station {
struct InspectionSession;
}

namespace ui::workflow {

struct MeasuringPage;

class InspectionNetworkFlow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> remoteControlMode;
        // An information box; shown only in local control mode (the flow checks).
        std::function<void(const QString& title, const QString& text)> inform;
        std::function<void(const QString& text)> status;
        std::function<QString()> currentStatus;
        std::function<network::InspectionKeys()> inspectionKeys;
        std::function<QString()> inspector;          // the logged-in user
        std::function<bool()> guardsMeasured;        // "V1.0/MeasureFender"
        std::function<void(bool)> setVehicleInfoRetrieved;
        // "V1.0/QuietUploads": successes go to the status line only.
        std::function<bool()> quietUploads;
    };

    // The upload's state goes into session (that of the vehicle on the page).
    InspectionNetworkFlow(MeasuringPage& page, station::InspectionSession& session,
                          network::InspectionNetwork& network, ::records::DatabaseWorker& records, Hooks hooks,
                          QObject* parent = nullptr);

    // The upload's 18C81 values of the session's vehicle, with the verdicts judged the way the
    // upload judges them.
    network::ResultValues resultValues() const;

    bool waiting() const { return waiting_ > 0; }

public slots:
    // "获取信息".
    void QueryVehicleInfo();
    // After a record was saved in inspection-network mode: its payload goes to the outbox and
    // is sent. picturePath: camera 2's picture as archived with the record.
    void uploadSaved(const QString& serialNumber, const QString& picturePath);
    // Sends the outbox entry of a stored record again; nothingToResend when there is none.
    void resend(const QString& serialNumber);

signals:
    // An upload ended and its outcome is in the outbox (uploaded or kept); the query page
    // refreshes.
    void uploadFinished(const QString& serialNumber, bool uploaded);
    void nothingToResend(const QString& serialNumber);

private:
    void send(const QString& serialNumber, const network::UploadPayload& payload, bool tellOperator);
    void fillVehicle(const network::VehicleQuery& query);
    void inform(const QString& title, const QString& text) const;
    void began();
    void ended();

    MeasuringPage& page_;
    station::InspectionSession& session_;
    network::InspectionNetwork& network_;
    ::records::DatabaseWorker& records_;
    Hooks hooks_;
    int waiting_ = 0;
    QString statusBefore_; // the status line before the first exchange began
};

} // namespace ui::workflow
