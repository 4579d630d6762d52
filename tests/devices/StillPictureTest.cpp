// Where a camera's still picture is fetched, and what counts as a picture.

#include "devices/cameras/StillPicture.h"

#include <gtest/gtest.h>

namespace {

using devices::cameras::looksLikeJpeg;
using devices::cameras::stillPictureUrl;

// The address is put in place of %1 after surrounding blanks are removed, and a port may follow
// the host. A pattern with another scheme than http or https, or with no scheme and placeholder,
// gives no URL either.
TEST(StillPictureUrl, addressFillsThePatternAndNothingElse) {
    struct Case {
        const char* pattern;
        const char* address;
        const char* url; // "" = refused
    } cases[] = {
        {"http://%1/snapshot.jpg", "192.168.1.31", "http://192.168.1.31/snapshot.jpg"},
        {"http://%1/snapshot.jpg", " 127.0.0.1:8091 ", "http://127.0.0.1:8091/snapshot.jpg"},
        {"https://%1/ISAPI/Streaming/channels/101/picture", "cam1.lane",
         "https://cam1.lane/ISAPI/Streaming/channels/101/picture"},
        // An address that would change the path, the query or the login is no address.
        {"http://%1/snapshot.jpg", "10.0.0.1/admin", ""},
        {"http://%1/snapshot.jpg", "10.0.0.1?x=1", ""},
        {"http://%1/snapshot.jpg", "user:pw@10.0.0.1", ""},
        {"http://%1/snapshot.jpg", "", ""},
        {"ftp://%1/snapshot.jpg", "10.0.0.1", ""},
        {"snapshot.jpg", "10.0.0.1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.address);
        const QUrl url = stillPictureUrl(QString::fromUtf8(c.pattern), QString::fromUtf8(c.address));
        // A refused address gives an empty QUrl, whose text is "" and which is not valid; the
        // expected validity is therefore taken from whether the table's url has a first character.
        EXPECT_EQ(url.toString().toStdString(), c.url);
        EXPECT_EQ(url.isValid(), *c.url != '\0');
    }
}

TEST(StillPicture, onlyAJpegStartCountsAsAPicture) {
    // The length is given because the bytes are binary data, not text.
    EXPECT_TRUE(looksLikeJpeg(QByteArray("\xFF\xD8\xFF\xE0rest", 8)));
    EXPECT_FALSE(looksLikeJpeg(QByteArray("<html>401</html>")));
    EXPECT_FALSE(looksLikeJpeg(QByteArray("\x89PNG\r\n", 6)));
    // FF D8 alone is too short: the start must hold more than these two bytes.
    EXPECT_FALSE(looksLikeJpeg(QByteArray("\xFF\xD8", 2)));
    EXPECT_FALSE(looksLikeJpeg({}));
}

} // namespace
