#include "tests/sf/SfTestSupport.h"

#include "sf/Factory.h"
#include "sf/RemoteFunctions.h"
#include "sf/RpcClient.h"

#include <gtest/gtest.h>

namespace {

using SF::Caller;

TEST(RemoteTest, ARequestCarriesIdParametersButtonValueAndCaller)
{
    std::vector<unsigned char> out;
    ASSERT_TRUE(SF::WriteRequest(0x0B01, SF::Param(), SF::Param(), 0, -1, Caller::Screen, out));
    EXPECT_EQ(21u, out.size());
    ASSERT_TRUE(SF::WriteRequest(0x0097, SF::Param(7, "ab"), SF::Param(0x01020304, "c"), 0x11223344, 5, Caller::Plc,
                                 out));
    const std::vector<unsigned char> expected = {0x97, 0x00, 7,    0,    0,    0,    2,    0,    'a',  'b',
                                                 0x04, 0x03, 0x02, 0x01, 1,    0,    'c',  0x44, 0x33, 0x22,
                                                 0x11, 5,    0,    4};
    EXPECT_EQ(expected, out);
    // A text longer than its length field is refused before it is written.
    EXPECT_FALSE(SF::WriteRequest(1, SF::Param(0, std::string(70000, 'x')), SF::Param(), 0, 0, Caller::Screen, out));
}

TEST(RemoteTest, TheWebTableForwardsRefusesOrLeavesOutThePanelsFunctions)
{
    const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
    SF::FactoryKVB factory(boost::make_shared<SF::ModuleKVB>(), boost::shared_ptr<Q2Q::RpcClient>());
    const boost::shared_ptr<SF::SpecialFunctions> table =
        factory.Create({{0x0063, 1}, {0x0085, 1}, {0x1301, 1}, {0x00A5, 1}, {0x0B3A, 1}}, nullptr, nullptr, nullptr);
    // Without a link to the runtime the forwarded reboot does nothing; the
    // table still ran it.
    EXPECT_TRUE(table->Execute(0x0063, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
    EXPECT_TRUE(messages->texts.empty());
    EXPECT_TRUE(table->Execute(0x0085, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
    EXPECT_TRUE(table->Execute(0x1301, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
    EXPECT_TRUE(table->Execute(0x00A5, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
    EXPECT_EQ((std::vector<std::string>{"Function 'Backlight OFF' is not supported by remote access",
                                        "Function 'Start Webcam' is not supported by remote access",
                                        "Function not supported via remote access"}),
              messages->texts);
    // The start-up synchronisation is not a web process's function at all.
    messages->texts.clear();
    EXPECT_FALSE(table->Execute(0x0B3A, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
    EXPECT_EQ(1u, messages->texts.size());
    SystemMessage::ClearObservers();
}

} // namespace
