// The simulated cameras: what one answers to a request, and what its picture shows.

#include "tools/lanesim/CameraServer.h"
#include "tools/lanesim/CameraView.h"

#include <gtest/gtest.h>

namespace {

using lanesim::cameraAnswer;

// The login and the picture callback are handed in, so the answer can be checked as plain bytes
// without a socket. The POST case carries no login and still expects 400 instead of 401, so the
// form of the request is judged before the login is.
TEST(CameraAnswer, asksForTheLoginAndGivesThePictureOnlyWithIt) {
    const QByteArray login = "Basic " + QByteArray("admin:plover").toBase64();
    // The length is given explicitly: three marker bytes and the four letters make 7, which leaves
    // out the literal's terminating zero.
    const auto picture = [] { return QByteArray("\xFF\xD8\xFFjpeg", 7); };
    struct Case {
        const char* name;
        QByteArray request;
        const char* status;
    } cases[] = {
        {"with the login", "GET /snapshot.jpg HTTP/1.1\r\nHost: x\r\nAuthorization: " + login + "\r\n\r\n", "200"},
        {"without", "GET /snapshot.jpg HTTP/1.1\r\nHost: x\r\n\r\n", "401"},
        {"a wrong one", "GET /snapshot.jpg HTTP/1.1\r\nAuthorization: Basic eDp5\r\n\r\n", "401"},
        {"another path", "GET /etc/passwd HTTP/1.1\r\nAuthorization: " + login + "\r\n\r\n", "404"},
        {"not a GET", "POST /snapshot.jpg HTTP/1.1\r\n\r\n", "400"},
        {"garbage", "\x01\x02\x03", "400"},
    };
    // The last two checks compare booleans, so they work in both directions: the picture must
    // close a 200 answer and must be absent from the others, and the challenge header belongs to
    // 401 alone, not to 404 or 400.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = cameraAnswer(c.request, login, picture);
        EXPECT_TRUE(answer.startsWith(QByteArray("HTTP/1.1 ") + c.status)) << answer.left(40).toStdString();
        EXPECT_EQ(answer.endsWith(picture()), std::string(c.status) == "200");
        EXPECT_EQ(answer.contains("WWW-Authenticate: Basic"), std::string(c.status) == "401");
    }
}

// The Digest login checked against RFC 2617's own worked example (section 3.5), and the
// ways a client's answer can be wrong.
TEST(CameraAnswer, digestLoginMatchesOnlyTheRightAnswer) {
    lanesim::DigestLogin login;
    login.user = "Mufasa";
    login.password = "Circle Of Life";
    login.realm = "testrealm@host.com";
    login.nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
    const QByteArray rfc = "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                           "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
                           "qop=auth, nc=00000001, cnonce=\"0a4f113b\", "
                           "response=\"6629fae49393a05397450978507c4ef1\", "
                           "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";
    // This acceptance gives the refusals below their meaning, since they start from the same
    // header and login and alter a single thing.
    EXPECT_TRUE(lanesim::digestLoginMatches(rfc, "GET", "/dir/index.html", login));
    // The lambdas change a copy, so the login used by the other cases stays as it was. The cut at
    // 60 characters falls right after "nonce=", which leaves a header with neither a nonce value
    // nor a response.
    struct Case {
        const char* name;
        QByteArray authorization, method, uri;
        lanesim::DigestLogin login;
    } cases[] = {
        {"another method", rfc, "POST", "/dir/index.html", login},
        {"another path", rfc, "GET", "/snapshot.jpg", login},
        {"a wrong password", rfc, "GET", "/dir/index.html", [&] { auto l = login; l.password = "x"; return l; }()},
        {"another nonce", rfc, "GET", "/dir/index.html", [&] { auto l = login; l.nonce = "00"; return l; }()},
        {"Basic", "Basic TXVmYXNhOkNpcmNsZSBPZiBMaWZl", "GET", "/dir/index.html", login},
        {"cut short", rfc.left(60), "GET", "/dir/index.html", login},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(lanesim::digestLoginMatches(c.authorization, c.method, c.uri, c.login));
    }
}

TEST(CameraAnswer, digestCameraChallengesWithItsNonceAndRefusesBasic) {
    lanesim::DigestLogin login{"admin", "plover", "lanesim camera", "abc123"};
    const auto picture = [] { return QByteArray("\xFF\xD8\xFFjpeg", 7); };
    // User and password are the ones the digest login holds, so the refusal below comes from the
    // scheme and not from wrong credentials.
    const QByteArray basic = "Basic " + QByteArray("admin:plover").toBase64();
    const QByteArray answer =
        cameraAnswer("GET /snapshot.jpg HTTP/1.1\r\nAuthorization: " + basic + "\r\n\r\n", login, picture);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 401"));
    // Realm and qop are matched as one run of text, so their order and spacing are fixed here; the
    // nonce is looked for separately and may stand anywhere in the answer.
    EXPECT_TRUE(answer.contains("WWW-Authenticate: Digest realm=\"lanesim camera\", qop=\"auth\""));
    EXPECT_TRUE(answer.contains("nonce=\"abc123\""));
    EXPECT_FALSE(answer.endsWith(picture()));
}

// The vehicle is drawn where the lane has it, and its plate at the end the camera faces.
TEST(CameraView, vehicleAtItsLanePositionWithThePlateAtTheFacedEnd) {
    const std::vector<lanesim::Box> boxes{{{-1250, 1250}, {0, 3000}, {0, 6000}}};
    const double laneLength = 26000; // 640 px: 40.6 mm a pixel
    lanesim::CameraScene scene{lanesim::VehiclePlacement{boxes, 10000, 0}, "H11",
                               lanesim::simulatedPlate(3)};
    EXPECT_EQ(scene.plate, QString::fromUtf8("京A10003"));
    const QColor body(200, 200, 190), plate(20, 60, 200), sky(70, 90, 110);
    // Reads a pixel back as a QColor so that it compares with the exact colours above; a blended
    // or smoothed colour at a sampled point would fail.
    const auto at = [](const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); };

    const QImage front = renderCameraView(lanesim::CameraSide::Front, scene, laneLength);
    ASSERT_EQ(front.size(), QSize(640, 360));
    // Lane 10000..16000 mm is pixels 246..393; 3000 mm high reaches row 200.
    EXPECT_EQ(at(front, 320, 220), body);
    // Columns 200 and 450 stand for about 8125 mm and 18280 mm, before and behind the vehicle,
    // while column 320 is its middle at 13000 mm.
    EXPECT_EQ(at(front, 200, 220), sky);
    EXPECT_EQ(at(front, 450, 220), sky);
    // The plate centres on the front face (pixel 246) for camera 1, on the rear (393) for 2.
    EXPECT_EQ(at(front, 200, 243), plate);
    // The plate is sampled 47 pixels outside the body's edge (440 against 393), as it was 46
    // pixels outside for the front, so that a hit cannot be body colour. The old front position
    // must no longer show it.
    const QImage rear = renderCameraView(lanesim::CameraSide::Rear, scene, laneLength);
    EXPECT_EQ(at(rear, 440, 243), plate);
    EXPECT_NE(at(rear, 200, 243), plate);

    // A default scene holds no vehicle: the pixel that was body above must now be sky.
    const QImage empty = renderCameraView(lanesim::CameraSide::Front, {}, laneLength);
    EXPECT_EQ(at(empty, 320, 220), sky);
}

} // namespace
