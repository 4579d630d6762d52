#pragma once

// The measuring page's input fields bound to the session under measurement: what the operator
// types, or the inspection service or the weighing fills in, becomes the session's identity of
// the vehicle, its registered values and the measured weight as it changes, so the judgement
// and the controlling host read values, not widgets.

#include <QObject>

namespace station {
struct InspectionSession;
}

namespace ui::workflow {

struct MeasuringPage;

class SessionFields : public QObject {
    Q_OBJECT
public:
    SessionFields(MeasuringPage& page, station::InspectionSession& session, QObject* parent = nullptr);

    // Reads every bound field into the session again (a new session starts empty).
    void putIntoSession();

private:
    MeasuringPage& page_;
    station::InspectionSession& session_;
};

} // namespace ui::workflow
