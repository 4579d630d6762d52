/*
 * Runs the exchanges with the inspection service and brings their answers back to the page, the
 * session and the outbox. Each exchange is bracketed by began() and ended(), which share one
 * counter and the saved status text. A saved result is put into the outbox, then sent, and its
 * outcome is recorded there; a resend reads the stored payload and joins the same path at send().
 * Answers arrive in callbacks, by which time the page may hold another vehicle, so upload state
 * goes into the session only when the serial numbers match.
 */
#include "ui/workflow/InspectionNetworkFlow.h"

#include "station/InspectionSession.h"
#include "station/UploadValues.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/WorkflowLog.h"
#include "ui/workflow/WorkflowTexts.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace ui::workflow {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

constexpr char kHintTitle[] = "提示";
constexpr char kQueryConditions[] = "号牌号码和号牌类型或检测流水号，必须输入其中一种查询条件！";
constexpr char kVehicleNotFound[] = "无法正常查询车辆登录信息，或不存在外廓尺寸检测项目！";
constexpr char kUploadTitle[] = "上传数据";
constexpr char kUploadFailed[] = "上传数据到服务器失败！";
constexpr char kUploaded[] = "数据成功上传到服务器！";
constexpr char kPictureTitle[] = "上传外廓尺寸图片数据";
// The title of the failure boxes for the picture; its success uses the title above.
constexpr char kPictureFailedTitle[] = "上传外廓尺寸图片数据1";
constexpr char kPictureUploaded[] = "第一外廓尺寸图片数据成功上传到服务器！";
constexpr char kPictureMissing[] = "无法打开外廓尺寸图片请检查图片是否存在！";
constexpr char kEndTold[] = "通知服务器完成测量！";
constexpr char kEndFailed[] = "无法通知服务器完成测量！";

} // namespace

// The page, session, network and records are held by reference and must outlive this object. Any
// hook may be left empty; each is tested before it is called.
InspectionNetworkFlow::InspectionNetworkFlow(MeasuringPage& page, station::InspectionSession& session,
                                             network::InspectionNetwork& network, records::DatabaseWorker& records,
                                             Hooks hooks, QObject* parent)
    : QObject(parent), page_(page), session_(session), network_(network), records_(records), hooks_(std::move(hooks)) {}

// Without a remoteControlMode hook the window counts as locally controlled and the box is shown.
void InspectionNetworkFlow::inform(const QString& title, const QString& text) const {
    if (hooks_.remoteControlMode && hooks_.remoteControlMode())
        return;
    if (hooks_.inform)
        hooks_.inform(title, text);
}

// Needs exactly one ended() per call. Only the step from 0 to 1 saves the status line: if a query
// waits and an upload begins, the counter goes to 2 and the saved text stays, where saving again
// would keep the waiting text itself as the one to restore.
void InspectionNetworkFlow::began() {
    if (++waiting_ == 1 && hooks_.status) {
        statusBefore_ = hooks_.currentStatus ? hooks_.currentStatus() : QString();
        hooks_.status(u(text::kWaitingForService));
    }
}

void InspectionNetworkFlow::ended() {
    // The waiting text goes with the last exchange, unless something else was said meanwhile.
    if (--waiting_ == 0 && hooks_.status && hooks_.currentStatus &&
        hooks_.currentStatus() == u(text::kWaitingForService))
        hooks_.status(statusBefore_);
}

// ---- the registered vehicle ----

void InspectionNetworkFlow::QueryVehicleInfo() {
    if (hooks_.remoteControlMode && hooks_.remoteControlMode())
        return;
    // A five-character plate with a two-character type is enough, a four-character plate is not; a
    // serial number must have exactly 17 characters.
    const bool byPlate = session_.plate.size() > 4 && session_.plateType.size() == 2;
    const bool bySerial = session_.serialNumber.size() == 17;
    if (!byPlate && !bySerial) {
        inform(u(kHintTitle), u(kQueryConditions));
        return;
    }
    // Cleared before the request, so an earlier vehicle's answer does not count while this one is
    // pending.
    if (hooks_.setVehicleInfoRetrieved)
        hooks_.setVehicleInfoRetrieved(false);
    const network::InspectionKeys keys = hooks_.inspectionKeys ? hooks_.inspectionKeys() : network::InspectionKeys{};
    QToolButton* button = page_.tb_QueryVehicleInfo;
    if (button)
        button->setEnabled(false);
    began();
    // The answer can come after this object is destroyed; the QPointer is null then and the
    // callback returns at once.
    QPointer<InspectionNetworkFlow> self(this);
    network_.queryVehicle(keys, [self, button](const network::VehicleQuery& query) {
        if (!self)
            return;
        self->ended();
        if (button)
            button->setEnabled(true);
        // Any answer fills the fields, but only found() sets the flag and spares the operator the
        // box.
        if (query.answered)
            self->fillVehicle(query);
        if (self->hooks_.setVehicleInfoRetrieved)
            self->hooks_.setVehicleInfoRetrieved(query.found());
        if (!query.found()) {
            // The operator gets the same text in both cases; only the log tells an unregistered
            // vehicle from a silent service.
            qCInfo(lcWorkflow) << "vehicle query:" << (query.reached ? "not registered or without M1" : "no answer");
            self->inform(u(kHintTitle), u(kVehicleNotFound));
        }
    });
}

void InspectionNetworkFlow::fillVehicle(const network::VehicleQuery& query) {
    const auto& r = query.reply;
    auto field = [&r](const char* name) { return r.field(QString::fromLatin1(name)); };
    // A plate of five or more characters stays as entered; a shorter or empty one, as in a query
    // by serial number, is taken from the reply.
    if (session_.plate.size() < 5)
        page_.le_plateNo->setText(field("hphm"));
    page_.le_VIN->setText(field("clsbdh"));
    page_.cb_VehicleType->setEditText(field("cllx"));
    page_.le_VehicleOwner->setText(field("syr"));
    page_.le_length->setText(field("cwkc"));
    page_.le_width->setText(field("cwkk"));
    page_.le_height->setText(field("cwkg"));
    page_.le_Serialnumber->setText(field("jylsh"));
    page_.le_CheckNo->setText(field("jycs"));
    page_.le_TotalWeight->setText(field("zbzl"));
    page_.le_AxisDis[0]->setText(field("zj"));
    page_.le_CargoboxLength->setText(field("hxnbcd"));
    page_.le_CargoboxWidth->setText(field("hxnbkd"));
    // One registered height stands for the cargo box and both side guards.
    for (QLineEdit* f : {page_.le_CargoboxHeight, page_.le_LeftFender, page_.le_RightFender})
        f->setText(field("hxnbgd"));
}

// ---- the save-time upload ----

network::ResultValues InspectionNetworkFlow::resultValues() const {
    return station::uploadValues(session_, hooks_.inspector ? hooks_.inspector() : QString(),
                                 hooks_.guardsMeasured && hooks_.guardsMeasured());
}

// The values come from the session whatever serialNumber says, so call this while the session
// still holds the saved vehicle. The payload is captured by value, and the next vehicle cannot
// change it while it waits.
void InspectionNetworkFlow::uploadSaved(const QString& serialNumber, const QString& picturePath) {
    network::UploadPayload payload;
    payload.keys = hooks_.inspectionKeys ? hooks_.inspectionKeys() : network::InspectionKeys{};
    payload.values = resultValues();
    payload.picturePath = picturePath;
    if (serialNumber == session_.serialNumber)
        session_.upload = station::InspectionSession::Upload::Sending;
    // Kept before it is sent: a station switched off or a network down loses nothing.
    records_.post(
        [serialNumber, payload](::records::DatabaseWorker::OnThread& on) {
            return network::UploadOutbox(on.connection).put(serialNumber, payload);
        },
        this,
        [this, serialNumber, payload](bool kept) {
            // A failed put is only logged; the upload is still tried, but a later resend may then
            // find no entry.
            if (!kept)
                qCWarning(lcWorkflow) << "upload of" << serialNumber << "is not kept in the outbox";
            send(serialNumber, payload, true);
        });
}

void InspectionNetworkFlow::resend(const QString& serialNumber) {
    records_.post(
        [serialNumber](::records::DatabaseWorker::OnThread& on) {
            return network::UploadOutbox(on.connection).entry(serialNumber);
        },
        this,
        [this, serialNumber](const std::optional<network::UploadOutbox::Entry>& entry) {
            // The stored payload is sent unchanged; nothing is taken from the session, which may
            // belong to another vehicle.
            if (entry)
                send(serialNumber, entry->payload, true);
            else
                emit nothingToResend(serialNumber);
        });
}

void InspectionNetworkFlow::send(const QString& serialNumber, const network::UploadPayload& payload,
                                 bool tellOperator) {
    began();
    QPointer<InspectionNetworkFlow> self(this);
    network_.uploadResult(payload, [self, serialNumber, tellOperator](const network::UploadOutcome& out) {
        if (!self)
            return;
        self->ended();
        // If another exchange is still waiting, this replaces the waiting text, and the last
        // ended() then leaves the outcome standing instead of restoring the older status.
        if (self->hooks_.status)
            self->hooks_.status(u(out.result.accepted() ? kUploaded : kUploadFailed));
        // Taken when the answer arrives, not when the records thread gets round to writing it.
        const QDateTime when = QDateTime::currentDateTime();
        self->records_.post(
            [serialNumber, out, when](::records::DatabaseWorker::OnThread& on) {
                return network::UploadOutbox(on.connection).record(serialNumber, out, when);
            },
            self.data(),
            [self, serialNumber, out](bool written) {
                if (!written)
                    qCWarning(lcWorkflow) << "the outcome of the upload of" << serialNumber
                                          << "is not written to the outbox";
                // Emitted after the write was tried, even if it failed, so a listener that reads
                // the outbox does not run ahead of it.
                emit self->uploadFinished(serialNumber, out.complete());
            });
        // State and signal follow complete(), while the status line above follows
        // result.accepted() alone.
        if (serialNumber == self->session_.serialNumber) // the vehicle on the page, not a resent one
            self->session_.upload = out.complete() ? station::InspectionSession::Upload::Uploaded
                                                   : station::InspectionSession::Upload::Kept;
        if (!out.complete())
            qCWarning(lcWorkflow).noquote() << "upload of" << serialNumber << "kept for later:" << out.failure();
        if (tellOperator) {
            // A success is a box of its own, or in quiet mode a line of the status only.
            const bool quiet = self->hooks_.quietUploads && self->hooks_.quietUploads();
            // Quiet mode without a status hook falls back to the box. Failures below call inform()
            // directly and are not silenced by quiet mode.
            const auto success = [&](const char* title, const char* text) {
                if (quiet && self->hooks_.status)
                    self->hooks_.status(u(text));
                else
                    self->inform(u(title), u(text));
            };
            // Rejected values end the report with one box. Accepted values bring three messages,
            // for values, picture and end: with the picture missing and the end accepted, that is
            // a success, a failure box and a success.
            if (!out.result.accepted()) {
                self->inform(u(kUploadTitle), u(kUploadFailed));
            } else {
                success(kUploadTitle, kUploaded);
                // A missing file is told first, as it has its own text; otherwise an absent
                // picture result counts as a failure without the service's detail.
                if (out.pictureMissing)
                    self->inform(u(kPictureFailedTitle), u(kPictureMissing));
                else if (out.picture && out.picture->accepted())
                    success(kPictureTitle, kPictureUploaded);
                else
                    self->inform(u(kPictureFailedTitle),
                                 u(kUploadFailed) + (out.picture ? out.picture->text() : QString()));
                // No answer to the end message counts as a failure too. In quiet mode its success
                // is the text left on the status line.
                if (out.end && out.end->accepted())
                    success(kUploadTitle, kEndTold);
                else
                    self->inform(u(kUploadTitle), u(kEndFailed));
            }
        }
    });
}

} // namespace ui::workflow
