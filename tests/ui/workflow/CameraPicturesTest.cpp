// The lane cameras' still pictures over HTTP, against a camera of the test's own: the login
// goes only when asked, a wrong answer or none gives "图片不存在", and a picture arriving after
// the next vehicle was prepared is dropped.

#include "devices/cameras/HttpCamera.h"
#include "devices/cameras/StillPicture.h"
#include "ui/workflow/CameraLiveView.h"
#include "ui/workflow/CameraPictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Encodes a real JPEG in memory, so the code under test gets bytes it can decode without a picture
// file on disk.
QByteArray jpegPicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A camera's HTTP server: answers every request as its mode says and notes the login headers.
class FakeCamera {
public:
    // Picture asks for a login first and sends the image only to a request that carries one.
    // Silent takes the request without replying or noting its login, so the client is left waiting
    // for its time-out.
    enum class Mode { Picture, ServerError, NotAPicture, Silent };

    explicit FakeCamera(Mode mode) : mode_(mode) {
        // Without a port argument the system picks a free one, so address() is meaningful only
        // once this has run.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop.
            // The handlers run in the test's own thread whenever its event loop turns, for
            // instance inside qWaitFor(), so logins_ needs no lock.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    const QList<QByteArray>& logins() const { return logins_; }

private:
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        if (mode_ == Mode::Silent)
            return;
        QByteArray login;
        // Header names ignore case, so the match is made on a lowered copy; the value is cut from
        // the original line because Base64 is case-sensitive. 14 is the length of
        // "authorization:", and trimmed() also removes the trailing carriage return.
        for (const QByteArray& line : request.split('\n'))
            if (line.toLower().startsWith("authorization:"))
                login = line.mid(14).trimmed();
        // A request without a login leaves an empty entry, so the list also shows how many
        // requests were answered and in which order.
        logins_ << login;
        QByteArray status = "200 OK", type = "image/jpeg", body = jpegPicture(), extra;
        // The 401 with its WWW-Authenticate header makes the client repeat the request with its
        // name and password. The second request then has a login, skips this branch and gets the
        // JPEG.
        if (login.isEmpty() && mode_ == Mode::Picture) {
            status = "401 Unauthorized";
            extra = "WWW-Authenticate: Basic realm=\"camera\"\r\n";
            body = "no";
        } else if (mode_ == Mode::ServerError) {
            status = "500 Internal Server Error";
            body = "busy";
        } else if (mode_ == Mode::NotAPicture) {
            type = "text/html";
            body = "<html>login page</html>";
        }
        // The connection stays open after the reply, so Content-Length is what tells the client
        // where the body ends.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" + extra +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    Mode mode_;
    QTcpServer server_;
    QList<QByteArray> logins_;
};

// One lane's labels, cameras and picture taker. Members are destroyed in reverse order, so
// pictures goes first, before the cameras and labels it holds pointers to and the directory it was
// given.
struct Pictures {
    QTemporaryDir dir;
    QLabel front, rear;
    std::unique_ptr<devices::cameras::HttpCamera> cameras[2];
    std::unique_ptr<ui::workflow::CameraPictures> pictures;

    Pictures(const QString& frontAddress, const QString& rearAddress) {
        front.resize(160, 90);
        rear.resize(160, 90);
        const QString addresses[2] = {frontAddress, rearAddress};
        for (int i = 0; i < 2; ++i)
            cameras[i] = std::make_unique<devices::cameras::HttpCamera>(
                devices::cameras::stillPictureUrl(QStringLiteral("http://%1/snapshot.jpg"), addresses[i]),
                QStringLiteral("admin"), QStringLiteral("secret-pw"), 500);
        pictures = std::make_unique<ui::workflow::CameraPictures>(cameras[0].get(), cameras[1].get(),
                                                                  &front, &rear, dir.path());
    }
};

TEST(CameraPictures, eachCamerasAnswerDecidesItsPictureAndLabel) {
    using Mode = FakeCamera::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool picture;
    } cases[] = {
        {"picture after the login was asked for", Mode::Picture, true},
        {"server error", Mode::ServerError, false},
        {"a page that is not a picture", Mode::NotAPicture, false},
        {"no answer within the time-out", Mode::Silent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The front camera always delivers; only the rear one varies, so a failure that spread
        // from one to the other would show.
        FakeCamera rearCamera(c.mode), frontCamera(Mode::Picture);
        Pictures p(frontCamera.address(), rearCamera.address());
        // This marker makes a failure visible to rearDone: success sets a pixmap, while failure
        // replaces "old" with another text.
        p.rear.setText(QStringLiteral("old"));

        p.pictures->takePicture(1);
        p.pictures->takePicture(2);
        const auto rearDone = [&] { return !p.rear.pixmap().isNull() || p.rear.text() != "old"; };
        ASSERT_TRUE(QTest::qWaitFor(rearDone, 3000)) << "the rear camera's answer never came";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.front.pixmap().isNull(); }, 3000));

        EXPECT_EQ(QFile::exists(p.pictures->picturePath(2)), c.picture);
        EXPECT_EQ(p.rear.pixmap().isNull(), !c.picture);
        if (!c.picture) {
            EXPECT_EQ(p.rear.text(), QString::fromUtf8(ui::workflow::kPictureMissing));
        }
        // The other camera is not touched by this one's failure.
        EXPECT_TRUE(QFile::exists(p.pictures->picturePath(1)));
        // The login went only in answer to the camera's question, as HTTP authentication.
        ASSERT_EQ(frontCamera.logins().size(), 2);
        // The first request went out bare and was refused; the second repeated it with the login.
        EXPECT_TRUE(frontCamera.logins()[0].isEmpty());
        EXPECT_EQ(frontCamera.logins()[1], "Basic " + QByteArray("admin:secret-pw").toBase64());
    }
}

TEST(CameraPictures, aPictureArrivingAfterTheNextVehicleWasPreparedIsDropped) {
    FakeCamera camera(FakeCamera::Mode::Picture);
    Pictures p(camera.address(), camera.address());
    // The fake camera can answer only while this thread's event loop runs, so its reply comes
    // after hideLabels() below.
    p.pictures->takePicture(1);
    p.pictures->hideLabels(); // 下一次测量 before the camera answered
    // There is no condition to wait for when nothing should happen, so a fixed wait gives the late
    // picture time to arrive and be dropped.
    QTest::qWait(700);
    EXPECT_FALSE(QFile::exists(p.pictures->picturePath(1)));
    EXPECT_TRUE(p.front.pixmap().isNull());
}

TEST(CameraPictures, aCameraWithoutAUsableAddressTakesNoPictures) {
    FakeCamera camera(FakeCamera::Mode::Picture);
    // The rear address carries a path where the URL template expects only a host, so that camera
    // must not count as open.
    Pictures p(camera.address(), QStringLiteral("10.0.0.1/admin"));
    EXPECT_FALSE(p.cameras[1]->isOpen());
    p.pictures->takePicture(1);
    QTest::qWait(300);
    // The front camera's own address is good, yet it must not be asked either: one unusable camera
    // stops the pictures of both. An empty list proves it, since Picture mode notes even a request
    // without a login.
    EXPECT_TRUE(camera.logins().isEmpty());
    EXPECT_FALSE(QFile::exists(p.pictures->picturePath(1)));
}

// A camera that keeps the callbacks it was given, to answer when the test says.
class HeldCamera : public devices::LaneCamera {
public:
    bool isOpen() const override { return true; }
    void capture(PictureDone done) override { pending.push_back(std::move(done)); }
    // Entries stay after they are called, so the size is the total number of requests so far.
    std::vector<PictureDone> pending;
};

TEST(CameraLiveView, oneRequestPerCameraAtATimeAndOnlyWhileItsViewIsShown) {
    HeldCamera front, rear;
    QLabel frontView, rearView;
    frontView.show(); // the rear view stays hidden
    ui::workflow::CameraLiveView live(&front, &rear, &frontView, &rearView);
    live.start();
    // Long enough for three ticks: a view that asked on every tick would leave several callbacks
    // in front.pending, not one.
    QTest::qWait(3 * ui::workflow::CameraLiveView::kIntervalMs + 100);
    // A camera that has not answered is not asked again; a hidden view asks nothing.
    ASSERT_EQ(front.pending.size(), 1u);
    EXPECT_TRUE(rear.pending.empty());

    // Calling the kept callback plays the camera's answer. Only then may the view ask again, which
    // the wait for a second entry checks.
    front.pending[0](jpegPicture());
    EXPECT_FALSE(frontView.pixmap().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return front.pending.size() == 2; }, 2000));
    // Empty bytes play a failed capture: the old picture must go and a text take its place, so
    // that no stale image passes for a live one.
    front.pending[1]({});
    EXPECT_TRUE(frontView.pixmap().isNull());
    EXPECT_FALSE(frontView.text().isEmpty());
}

} // namespace
