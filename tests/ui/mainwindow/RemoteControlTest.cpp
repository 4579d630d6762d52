// The window in remote control mode without a lane: the status datagram it sends, each
// command's effect or refusal code, what it ignores, and who it takes commands from.

#include "ModalAnswerer.h"
#include "RemoteController.h"
#include "WindowFixture.h"

#include "engine/Profilon.h"
#include "ui/remote/RemoteLink.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "station/MeasuringCycle.h"
#include "station/StatusCodes.h"
#include "station/VehicleTypes.h"

#include <QComboBox>
#include <QLineEdit>

#include <random>

namespace {

namespace status = station::status;

// Drives a window in remote control mode over loopback UDP and compares its reaction with the
// codes and fields of the status datagrams. SetUp points the stored settings at the controller and
// picks the mode, and only then do the tests call window(). Commands go out through controller_,
// while window and controller share one thread, so nothing is received until a wait runs the event
// loop. Most tests finish through expectCode, which checks both the workflow's code and the
// datagram carrying it. LocalControl repeats the setup with the mode off and expects silence.
class RemoteControl : public fixture::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        controller_.configure(*userStore_);
        userStore_->setValue("V1.0/ConnectNetmode", "0");
        loginAsUser();
        state_.setRemoteControlMode(true);
    }
    int code() { return window().workflow().statusCode(); }
    QComboBox* box(const char* name) { return child<QComboBox>(name); }
    // Sends a command and waits until the window's status code becomes `expected`; the next
    // status datagram must carry it.
    void expectCode(const QByteArray& command, int expected) {
        // Resetting first keeps a code left by the previous command from satisfying the wait;
        // several cases in a row expect kNoVehicleType.
        window().workflow().setStatusCode(status::kRemoteWindowCreated);
        controller_.send(command);
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // statement.
        ASSERT_TRUE(QTest::qWaitFor([&] { return code() == expected; }, 3000))
            << "code " << code() << " for " << command.toHex(' ').constData();
        const auto sent = controller_.waitFor([&](const auto& s) { return s.statusCode == expected; }, 2000);
        EXPECT_TRUE(sent) << "the status datagram did not carry " << expected;
    }

    // The socket is bound on construction, before SetUp runs, so configure() has a real port to
    // store as ServerPort.
    fixture::RemoteController controller_;
};

TEST_F(RemoteControl, statusDatagram_carriesThePagesStateEvery100ms) {
    window();
    child<QLineEdit>("le_Serialnumber")->setText("AB201407090001");
    child<QLineEdit>("le_length_m")->setText("4520");
    child<QLineEdit>("le_width_m")->setText("1.5");
    child<QLineEdit>("le_CargoboxHeight_m")->setText("610");
    child<QLineEdit>("le_AxisDis4_m")->setText("1300");
    // No events run between the setText calls, so a snapshot showing length 4520 also holds the
    // other fields.
    const auto s = controller_.waitFor([](const auto& d) { return d.measured[0] == 4520; }, 3000);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->engineState, static_cast<int>(engine::EngineState::Stopped));
    EXPECT_EQ(s->statusCode, status::kRemoteWindowCreated);
    // waitFor stops reading at the datagram it returns, so these raw bytes belong to the same
    // datagram as s.
    const QByteArray& bytes = controller_.lastBytes();
    // The serial number fills bytes 2 to 21: 14 characters padded with 6 zero bytes.
    EXPECT_EQ(bytes.mid(2, 20), QByteArray("AB201407090001") + QByteArray(6, '\0'));
    EXPECT_EQ(s->measured[1], 0) << "\"1.5\" is no integer";
    EXPECT_EQ(s->measured[6], 610) << "cargo-box height sits between width and length";
    EXPECT_EQ(s->measured[12], 1300);
    EXPECT_EQ(bytes.mid(74), QByteArray(8, '\0'));

    // Emptied fields go back to zero in the next snapshots.
    child<QLineEdit>("le_length_m")->clear();
    EXPECT_TRUE(controller_.waitFor([](const auto& d) { return d.measured[0] == 0; }, 3000));
    // sizes() also records datagrams that failed to decode, so one of the wrong length is caught
    // here.
    for (int size : controller_.sizes())
        EXPECT_EQ(size, station::remote::kStatusDatagramSize);
}

TEST_F(RemoteControl, commandsInTheWrongState_setTheirRefusalCodes) {
    fixture::ModalAnswerer answerer;
    window();
    struct Case {
        const char* what;
        // The length is passed explicitly because the commands contain zero bytes, at which a
        // plain literal would end. Byte 0 is the command, bytes 1 to 3 the vehicle code, byte 4
        // the check type and byte 5 the start axle.
        QByteArray command;
        int code;
    } cases[] = {
        {"start with the devices off", QByteArray("\x07H11\x00\x02", 6), status::kDevicesNotReady},
        {"start for an unknown vehicle code", QByteArray("\x07ZZZ\x00\x00", 6), status::kNoVehicleType},
        {"start with a check type past the box", QByteArray("\x07K33\x02\x00", 6), status::kNoVehicleType},
        {"start with a negative start axle", QByteArray("\x07K33\x00\xff", 6), status::kNoVehicleType},
        {"next before switch-on", QByteArray("\x06"), status::kNotStartedOrNoBackground},
        {"save with nothing measured", QByteArray("\x08"), status::kSaveIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectCode(c.command, c.code);
    }
    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

TEST_F(RemoteControl, start_selectsTypeCheckTypeAndStartAxleAsTheBytesSay) {
    window();
    // Moves the box off the entry that check type 0 selects, so the text compared below proves the
    // command changed it.
    box("cb_CheckType")->setCurrentIndex(1);
    // The literal is split because B, 1 and 8 are hex digits and would otherwise be read into the
    // \x07 escape. The start is refused for the devices, yet the selection has already been made
    // by then.
    expectCode(QByteArray("\x07" "B18\x00\x02", 6), status::kDevicesNotReady);
    EXPECT_EQ(box("cb_VehicleType")->currentText(), QStringLiteral("B18"));
    EXPECT_EQ(box("cb_CheckType")->currentText(), QString::fromUtf8("在用车检测"));
    // The start axle byte counts from zero, so 2 selects the entry "3".
    EXPECT_EQ(box("cb_StartAxis")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(window().cycle().session().measureType, station::vehicleCategory("B18"))
        << "the type change ran";

    // A refused selection leaves the boxes as they were.
    expectCode(QByteArray("\x07K33\x00\x06", 6), status::kNoVehicleType);
    // K33 is not selected although only the start axle 6 is out of range: nothing is applied
    // unless the whole selection is valid.
    EXPECT_EQ(box("cb_VehicleType")->currentText(), QStringLiteral("B18"));
    EXPECT_EQ(box("cb_StartAxis")->currentText(), QStringLiteral("3"));
}

TEST_F(RemoteControl, otherCodesShortStartsAndOtherSenders_changeNothing) {
    window();
    window().workflow().setStatusCode(status::kRemoteWindowCreated);
    // Commands from anyone but the controlling host, however well formed.
    controller_.sendFrom("127.0.0.2", QByteArray("\x06"));
    controller_.sendFrom("127.0.0.2", QByteArray("\x07K33\x00\x00", 6));
    // The last entry is a start command one byte short, with its start axle missing.
    for (const QByteArray& ignored : {QByteArray(), QByteArray("\x02"), QByteArray("\x0c"), QByteArray("\xff"),
                                      QByteArray("\x80"), QByteArray("\x07H11\x00", 5)})
        controller_.send(ignored);
    // A command the station does take, sent last: once it shows, everything before was read.
    controller_.send(QByteArray("\x07ZZZ\x00\x00", 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return code() == status::kNoVehicleType; }, 3000));
    EXPECT_EQ(window().engine().systemState(), engine::EngineState::Stopped);
    // Still empty, so neither the K33 start from the other sender nor the short H11 one reached
    // the selection.
    EXPECT_TRUE(box("cb_VehicleType")->currentText().isEmpty());
    // The sender check alone: a 6 from 127.0.0.2 would set 13.
    window().workflow().setStatusCode(status::kRemoteWindowCreated);
    controller_.sendFrom("127.0.0.2", QByteArray("\x06"));
    controller_.send(QByteArray("\x09"));
    // Nothing is expected to change, so there is no condition to wait for, only a fixed time for
    // both datagrams to be read.
    QTest::qWait(300);
    EXPECT_EQ(code(), status::kRemoteWindowCreated);
}

TEST_F(RemoteControl, aBurstOfArbitraryDatagrams_leavesTheLinkWorking) {
    fixture::ModalAnswerer answerer;
    window();
    // Every length up to 100 and arbitrary content, except the codes that switch the devices
    // or close the window.
    std::mt19937 random(14);
    for (int length = 0; length < 100; ++length) {
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        // The length test comes first because an empty datagram has no first byte. Code 6 is a
        // harmless replacement: before switch-on it is merely refused.
        if (length > 0 && (bytes[0] == 3 || bytes[0] == 4 || bytes[0] == 11))
            bytes[0] = 6;
        controller_.send(bytes);
    }
    // The loop above runs no events, so the burst is still queued and gets read during this wait,
    // ahead of this command.
    expectCode(QByteArray("\x07ZZZ\x00\x00", 6), status::kNoVehicleType);
    EXPECT_EQ(window().engine().systemState(), engine::EngineState::Stopped);
    for (int size : controller_.sizes())
        EXPECT_EQ(size, station::remote::kStatusDatagramSize);
    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

TEST_F(RemoteControl, aLongDatagram_isReadByItsFirstBytes) {
    window();
    // Of the 4001 bytes only the leading 6 counts, giving the same refusal as a one-byte command.
    expectCode(QByteArray("\x06") + QByteArray(4000, '\x01'), status::kNotStartedOrNoBackground);
}

class LocalControl : public fixture::WindowTest {};

TEST_F(LocalControl, noSocketNoStatusAndCommandsGoUnheard) {
    fixture::RemoteController controller;
    controller.configure(*userStore_);
    loginAsUser();
    // The ports are configured as in the remote tests, so the mode alone accounts for the missing
    // link.
    state_.setRemoteControlMode(false);
    EXPECT_EQ(window().remoteLink(), nullptr);
    controller.send(QByteArray("\x06"));
    // Long enough for about four status datagrams at the 100 ms interval, had there been a sender.
    QTest::qWait(400);
    EXPECT_EQ(controller.drain(), 0);
    // Zero shows that neither the remote window's initial code nor the refusal of command 6 was
    // set.
    EXPECT_EQ(window().workflow().statusCode(), 0);
}

} // namespace
