#pragma once

// The measuring page's fields of the vehicle under measurement as the workflow shows them:
// the measured values and their verdict colours, and the empty, editable fields of the next
// vehicle. The values come from the session; the page only shows them.

#include <QString>

namespace station {
struct InspectionSession;
struct JudgementResult;
}

namespace ui::workflow {

struct MeasuringPage;

class VehicleFields {
public:
    explicit VehicleFields(MeasuringPage& page) : page_(page) {}

    // The session's measured values: the overall dimensions, and the type values where the
    // vehicle's type has them (otherwise the registered guards are emptied, as they do not apply).
    void showMeasured(const station::InspectionSession& session);
    // Each overall dimension's verdict as the colour of its measured field; no colour when the
    // registered dimensions are not known.
    void showVerdicts(const station::JudgementResult& verdicts, bool judged);
    // The next vehicle: every value field empty and uncoloured, the inputs enabled. In
    // inspection-network mode the registered values come from the service and stay read-only.
    void clearForNextVehicle(bool inspectionNetworkMode);
    // Inspection-network mode: what the service filled in for the last vehicle goes, so that
    // "获取信息" with the next plate cannot keep the last vehicle's serial number.
    void clearServiceFields();

private:
    MeasuringPage& page_;
};

// The pictures of a passage that was not saved: the cameras' "1.jpg" and "2.jpg" and, when the
// passage drew them, both model pictures, so the picture directory does not fill up.
void deleteUnsavedPictures(const QString& imageDir, const QString& modelPictureBase);

} // namespace ui::workflow
