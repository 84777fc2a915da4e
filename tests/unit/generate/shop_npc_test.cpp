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
                 "prontera,150,180,4\tshop\tTool Dealer\t83,501:50,502:200\n"},
        ShopCase{"floating", json::array({shop("Tool Dealer", "-", {item(501, 50)})}),
                 "-\tshop\tTool Dealer\t83,501:50\n"},
        ShopCase{"two_shops",
                 json::array({shop("A", "prontera", {item(1, 0)}), shop("B", "geffen", {item(2, 9)})}),
                 "prontera,150,180,4\tshop\tA\t83,1:0\ngeffen,150,180,4\tshop\tB\t83,2:9\n"},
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
        // rAthena's map-server keys an NPC by its unique name, cut to 50 bytes; an empty one or one
        // holding "::" it renames.
        RefusedShop{"empty_name", shop("", "prontera", {item(501, 5)}),
                    "shop 2: the shop has no name, and rAthena renames an NPC without one, so no later run "
                    "could find its line; give it a name"},
        RefusedShop{"empty_unique_name", shop("Tvk Herb Seller::", "prontera", {item(501, 5)}),
                    "shop 2: the unique name after \"::\" is empty, and rAthena renames an NPC without one, "
                    "so no later run could find its line; write a name after the \"::\" or leave the "
                    "\"::\" out"},
        RefusedShop{"colons_alone", shop("::", "prontera", {item(501, 5)}),
                    "shop 2: the unique name after \"::\" is empty, and rAthena renames an NPC without one, "
                    "so no later run could find its line; write a name after the \"::\" or leave the "
                    "\"::\" out"},
        RefusedShop{"colons_in_unique_name", shop("A Seller::tvk::x", "prontera", {item(501, 5)}),
                    "shop 2: the unique name \"tvk::x\" holds \"::\", and rAthena renames such an NPC (only "
                    "the first \"::\" parts the shown name from the unique one)"},
        RefusedShop{"name_past_50_bytes", shop(std::string(51, 'n'), "prontera", {item(501, 5)}),
                    "shop 2: the name is 51 bytes, and rAthena cuts an NPC's names to 50 bytes (with a "
                    "warning), so two shops could become one; shorten it"},
        RefusedShop{
            "unique_name_past_50_bytes", shop("Seller::" + std::string(60, 'u'), "prontera", {item(501, 5)}),
            "shop 2: the unique name is 60 bytes, and rAthena cuts an NPC's names to 50 bytes (with a "
            "warning), so two shops could become one; shorten it"},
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
    const json first = {{"shops", {shop("A", "prontera", {item(1, 2)})}}, {"list", "mine"}};
    ASSERT_TRUE(run.run("generate_shop_npc", first).ok);
    CallOutcome outcome = run.run("generate_shop_npc", {{"shops", json::array()}, {"list", "mine"}});
    ASSERT_TRUE(outcome.ok) << outcome.payload;
    EXPECT_EQ(outcome.payload, R"({"written":{"shop_npc.txt":[]}})");
    EXPECT_EQ(run.file("", "shop_npc.txt"), "");
    ASSERT_EQ(run.fake.launcher.folders.size(), 2u);
    EXPECT_EQ(run.fake.launcher.folders[1], run.out(""));
}

// Lines the file holds that the list did not write (a shop added by hand, another program's
// script) make a plain run ask first; Add to them keeps them, and the list's shops stand once
// by their NPC name however often they are written, edited or not.
class ShopNpcKept : public ::testing::Test {
   protected:
    const std::string hand = "prontera,1,1,0\tshop\tHand Shop\t46,501:10";
    json params(json shops, const std::string& list = "mine") const {
        return {{"shops", std::move(shops)}, {"list", list}};
    }
    json two() const {
        return {shop("Tools", "prontera", {item(501, 50)}), shop("Arms", "geffen", {item(1101, 900)})};
    }
    CallOutcome generate(json sent) { return run.run("generate_shop_npc", sent); }
    std::string text() const { return run.file("", "shop_npc.txt"); }
    void put(const std::string& content) {
        std::filesystem::create_directories(run.out(""));
        test::write_file(run.out("") / "shop_npc.txt", content);
    }
    test::GeneratorRun run;
};

TEST_F(ShopNpcKept, AHandLineIsAskedAboutKeptByAddAndDroppedOnlyByReplace) {
    // A line of a person's, without a line feed after it as an earlier version wrote the file.
    put(hand);
    CallOutcome asked = generate(params(two()));
    ASSERT_TRUE(asked.ok) << asked.payload;
    const json answer = json::parse(asked.payload);
    EXPECT_EQ(answer.value("ask", ""), "rewrite");
    EXPECT_EQ(answer.value("question", ""),
              "shop_npc.txt holds 1 row that is not in this list. Replace rewrites them with this list "
              "alone; Add to them keeps them and merges this list in.");
    EXPECT_EQ(text(), hand);

    // Add to them, three times, with a price changed between: each shop stands once.
    json sent = params(two());
    sent["append"] = true;
    for (int price : {50, 50, 60}) {
        sent["shops"][0]["items"][0]["price"] = price;
        CallOutcome added = generate(sent);
        ASSERT_TRUE(added.ok) << added.payload;
    }
    EXPECT_EQ(
        text(),
        hand + "\nprontera,150,180,4\tshop\tTools\t83,501:60\ngeffen,150,180,4\tshop\tArms\t83,1101:900\n");
    // A shop the list no longer has goes; the hand line stays.
    sent["shops"] = {sent["shops"][0]};
    ASSERT_TRUE(generate(sent).ok);
    EXPECT_EQ(text(), hand + "\nprontera,150,180,4\tshop\tTools\t83,501:60\n");
    // A plain run of the same list still asks about the hand line before it would drop it.
    CallOutcome own = generate(params({sent["shops"][0]}));
    EXPECT_NE(own.payload.find("holds 1 row that is not in this list"), std::string::npos) << own.payload;

    // Another list's plain run asks about the hand line and the first list's shop; Replace drops them.
    json other = params({shop("Arms", "geffen", {item(1101, 900)})}, "other");
    CallOutcome again = generate(other);
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.payload.find("shop_npc.txt holds 2 rows that are not in this list."), std::string::npos)
        << again.payload;
    other["rewrite"] = true;
    ASSERT_TRUE(generate(other).ok);
    EXPECT_EQ(text(), "geffen,150,180,4\tshop\tArms\t83,1101:900\n");
}

// rAthena keys an NPC by its unique name (after "::"): a line of another holder with it is a
// clash, and two shops of one list with one name are refused.
TEST_F(ShopNpcKept, ANameAnotherLineHoldsIsRefused) {
    put("-\tshop\tShown::Tools\t46,501:10\n");
    json sent = params({shop("Tools", "prontera", {item(501, 50)})});
    sent["append"] = true;
    CallOutcome refused = generate(sent);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload.substr(0, refused.payload.find(" (")),
              "shop row 1: shop_npc.txt: Tools is already there");
    EXPECT_EQ(text(), "-\tshop\tShown::Tools\t46,501:10\n");

    CallOutcome twice =
        generate(params({shop("A", "prontera", {item(1, 2)}), shop("A", "geffen", {item(1, 2)})}));
    ASSERT_FALSE(twice.ok);
    EXPECT_NE(twice.payload.find("shop row 2: shop_npc.txt: row 1 of this list writes A too"),
              std::string::npos)
        << twice.payload;
}

// Keys compared as rAthena reads them: the first 50 bytes of a unique name.
TEST_F(ShopNpcKept, ALineWhoseNameCutTo50BytesIsTheShopsClashes) {
    const std::string name(50, 'n');
    put("-\tshop\tShown::" + name + "tail\t46,501:10\n");
    json sent = params({shop(name, "prontera", {item(501, 50)})});
    sent["append"] = true;
    CallOutcome refused = generate(sent);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload.substr(0, refused.payload.find(" (")),
              "shop row 1: shop_npc.txt: " + name + " is already there");
}

// A line inside a block comment is no NPC's line: the list's shop written there before and
// wrapped by a person stays in the comment, and the shop is written again outside it.
TEST_F(ShopNpcKept, AShopInsideABlockCommentIsNoRowOfTheFile) {
    json sent = params({shop("Tools", "prontera", {item(501, 50)})});
    sent["append"] = true;
    ASSERT_TRUE(generate(sent).ok);
    const std::string commented = "/* not now\n" + text() + "*/\n";
    put(commented);
    CallOutcome again = generate(sent);
    ASSERT_TRUE(again.ok) << again.payload;
    EXPECT_EQ(text(), commented + "prontera,150,180,4\tshop\tTools\t83,501:50\n");
    // Once outside the comment, it stands once.
    ASSERT_TRUE(generate(sent).ok);
    EXPECT_EQ(text(), commented + "prontera,150,180,4\tshop\tTools\t83,501:50\n");
}

}  // namespace
}  // namespace tovik::generate
