// The curtain's set-up frames against libmodbus, a Modbus RTU implementation none of us wrote:
// it sends the same requests on a pseudo-terminal and the bytes must match ours.
#include "devices/instruments/CurtainProtocol.h"

#include "PseudoTerminal.h"

#include <modbus.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace devices::instruments;

namespace {

class LibModbusPeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.valid());
        ctx.reset(modbus_new_rtu(pty.slavePath().c_str(), 9600, 'N', 8, 1));
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(modbus_set_slave(ctx.get(), 1), 0);
        modbus_set_response_timeout(ctx.get(), 0, 50000); // nobody answers
        ASSERT_EQ(modbus_connect(ctx.get()), 0);
    }
    void TearDown() override {
        if (ctx)
            modbus_close(ctx.get());
    }
    Bytes sent(std::size_t count) {
        const std::string s = pty.receive(count);
        return Bytes(s.begin(), s.end());
    }

    struct Free {
        void operator()(modbus_t* c) const { modbus_free(c); }
    };
    fixture::PseudoTerminal pty;
    std::unique_ptr<modbus_t, Free> ctx;
};

TEST_F(LibModbusPeer, registerFrames_matchLibmodbusRequests) {
    const CurtainSetup setup = curtainSetupFrames();
    const uint16_t sequence[8] = {0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10};
    modbus_write_registers(ctx.get(), 0x0048, 8, sequence);
    EXPECT_EQ(sent(setup.registers48.size()), setup.registers48);
    const uint16_t mode[2] = {0x0600, 0x0000};
    modbus_write_registers(ctx.get(), 0x0084, 2, mode);
    EXPECT_EQ(sent(setup.registers84.size()), setup.registers84);
}

TEST_F(LibModbusPeer, coilFrame_matchesLibmodbusRequest) {
    modbus_write_bit(ctx.get(), 0, 1);
    const Bytes coil = curtainSetupFrames().coilOn;
    EXPECT_EQ(sent(coil.size()), coil);
}

TEST(ModbusCrc, otherRequests_matchTheirPublishedChecksums) {
    // Read Holding Registers, unit 1, register 0, count 1: 84 0A is the textbook example.
    const Bytes read{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(modbusCrc16(read), 0x0A84);
}

} // namespace
