#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ui::settings {
class SettingsStore;
}
namespace station {
struct InspectionSession;
}

namespace ui::workflow {

struct MeasuringPage;

// The vehicle type box and what hangs on the chosen type: the field groups shown, the session's
// type and measure type (the cycle hands them to the engine at the start), the start-axle
// selector. Also the settings toggles that show or hide the groups at once.
class VehicleTypeSelector : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> inspectionNetworkMode;
        std::function<bool()> recordShown;
    };
    // The chosen type goes to the session under measurement (its name and measure type).
    VehicleTypeSelector(MeasuringPage& page, station::InspectionSession& session,
                        const ui::settings::SettingsStore& settings, Hooks hooks,
                        QObject* parent = nullptr);

    int category() const { return category_; }
    QString code() const { return code_; }
    // Writes the type the box shows into the session again (a new session starts empty).
    void putIntoSession();

public slots:
    // Runs on every selection and every keystroke in the box.
    void VehicleTypeChange(const QString& select);

    // The settings toggles' immediate effects.
    void sideGuardMeasurementChanged(bool on);
    void cargoBoxMeasurementChanged(bool on);
    void weighingChanged(bool on);
    void axleDistanceChanged(bool on);

private:
    void setGroup(const QList<QWidget*>& group, bool visible);
    void setStartAxleVisible(bool visible);

    MeasuringPage& page_;
    station::InspectionSession& session_;
    const ui::settings::SettingsStore& settings_;
    Hooks hooks_;
    int category_ = 0;
    QString code_;
    QString chosen_; // what the box shows, trimmed; empty: no type chosen
};

} // namespace ui::workflow
