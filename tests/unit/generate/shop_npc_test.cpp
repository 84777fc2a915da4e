#include <gtest/gtest.h>

#include "commands/generate/generators.hpp"
#include "support/run_support.hpp"

namespace tovik::generate {
namespace {

using nlohmann::json;

json shop(const std::string& name, const std::string& map, json items) {
    return {{"shop_name", name}, {"map", map},      {"x", 150},      {"y", 180},
            {"direction", 4},    {"sprite_id", 83}, {"items", items}};
}
json item(int id, int price) {
    return {{"item_id", id}, {"aegis_name", "A"}, {"display_name", "B"}, {"price", price}};
}

struct ShopCase {
    const char* name;
    json shops;
    std::string text;
};

class ShopNpcText : public ::testing::TestWithParam<ShopCase> {};

TEST_P(ShopNpcText, WritesOneLinePerShop) {
    Result<GenerateShopNpcParams> params =
        decode_record<GenerateShopNpcParams>(json{{"shops", GetParam().shops}});
    ASSERT_TRUE(params) << params.error();
    Result<std::string> text = shop_npc_text(params->shops);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopNpcText,
    ::testing::Values(
        ShopCase{"two_items", json::array({shop("Tool Dealer", "prontera", {item(501, 50), item(502, 200)})}),
                 "prontera,150,180,4\tshop\tTool Dealer\t83,501:50,502:200"},
        ShopCase{"floating", json::array({shop("Tool Dealer", "-", {item(501, 50)})}),
                 "-\tshop\tTool Dealer\t83,501:50"},
        ShopCase{"two_shops",
                 json::array({shop("A", "prontera", {item(1, 0)}), shop("B", "geffen", {item(2, 9)})}),
                 "prontera,150,180,4\tshop\tA\t83,1:0\ngeffen,150,180,4\tshop\tB\t83,2:9"},
        ShopCase{"none", json::array(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedShop {
    const char* name;
    json shop;
    std::string error;
};

class ShopNpcRefused : public ::testing::TestWithParam<RefusedShop> {};

// A field that would start a new script field or line fails before the file is touched.
TEST_P(ShopNpcRefused, FailsAndLeavesTheFile) {
    test::GeneratorRun run;
    std::filesystem::create_directories(run.out(""));
    test::write_file(run.out("") / "shop_npc.txt", "earlier");
    json shops = json::array({shop("Fine", "prontera", {item(501, 50)}), GetParam().shop});
    CallOutcome outcome = run.run("generate_shop_npc", {{"shops", shops}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.payload, GetParam().error);
    EXPECT_EQ(run.file("", "shop_npc.txt"), "earlier");
    EXPECT_TRUE(run.fake.launcher.folders.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopNpcRefused,
    ::testing::Values(
        RefusedShop{"no_items", shop("Tool", "prontera", json::array()),
                    "shop 2: the shop has no items, and rAthena skips a shop without items"},
        RefusedShop{"item_id_zero", shop("Tool", "prontera", {item(501, 5), item(0, 5)}),
                    "shop 2, item 2: the item id 0 is outside 1 to 2000000, the item ids rAthena loads"},
        RefusedShop{"tab_in_name", shop("Tool\tDealer", "prontera", {item(501, 5)}),
                    "shop 2: the shop name holds a tab or a line break, which would break its script line"},
        RefusedShop{"line_feed_in_name", shop("Tool\nDealer", "prontera", {item(501, 5)}),
                    "shop 2: the shop name holds a tab or a line break, which would break its script line"},
        RefusedShop{"carriage_return_in_map", shop("Tool", "pront\rera", {item(501, 5)}),
                    "shop 2: the map holds a tab or a line break, which would break its script line"},
        RefusedShop{
            "comma_in_map", shop("Tool", "prontera,1", {item(501, 5)}),
            "shop 2: the map \"prontera,1\" holds a comma, which would shift the NPC's position fields"},
        // One run names every fault of a shop.
        RefusedShop{
            "every_fault", shop("Tool\tDealer", "prontera,1", json::array()),
            "shop 2: the shop name holds a tab or a line break, which would break its script line\n"
            "shop 2: the map \"prontera,1\" holds a comma, which would shift the NPC's position fields\n"
            "shop 2: the shop has no items, and rAthena skips a shop without items\n"
            "Nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShopNpcCommand, ReplacesTheFileAndOpensGenerated) {
    test::GeneratorRun run;
    ASSERT_TRUE(run.run("generate_shop_npc", {{"shops", {shop("A", "prontera", {item(1, 2)})}}}).ok);
    CallOutcome outcome = run.run("generate_shop_npc", {{"shops", json::array()}});
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload, "null");
    EXPECT_EQ(run.file("", "shop_npc.txt"), "");
    ASSERT_EQ(run.fake.launcher.folders.size(), 2u);
    EXPECT_EQ(run.fake.launcher.folders[1], run.out(""));
}

}  // namespace
}  // namespace tovik::generate
