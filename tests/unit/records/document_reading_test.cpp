// A call's parameters decode alike whether their text was read into a document or into nlohmann's
// tree: random headgear parameters, their members in any order, keys repeated, values of every
// kind, give the same record or the same error text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "decode_cases.hpp"
#include "lib/call_args.hpp"

namespace tovik::test {
namespace {

class RandomParams {
   public:
    explicit RandomParams(unsigned seed) : random_(seed) {}

    std::string params() {
        return object({"view_id_start", "item_id_start", "costume", "costume_prefix", "items", "descriptions",
                       "append", "list", "rewrite", "moves", "other"},
                      [&](const std::string& key) {
                          if (key == "items") return list([&] { return row(); });
                          if (key == "descriptions") return descriptions();
                          if (pick(5) == 0) return scalar();
                          if (key.ends_with("_start")) return std::to_string(pick(3) * 1000);
                          if (key == "costume" || key == "append" || key == "rewrite" || key == "moves")
                              return std::string(pick(2) ? "true" : "false");
                          return "\"t" + std::to_string(pick(5)) + "\"";
                      });
    }

   private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::string scalar() {
        static const char* scalars[] = {
            "0",     "-0",         "7",    "-1",    "4294967295",  "4294967296",
            "7.0",   "1e3",        "true", "false", "null",        "\"\"",
            "\"1\"", "\"a\\\"b\"", "[]",   "{}",    "\"\\u00e9\"", "18446744073709551616"};
        // Mostly texts: most fields take one.
        return pick(8) == 0 ? scalars[pick(18)] : "\"t" + std::to_string(pick(5)) + "\"";
    }

    // Some of `keys` in any order, one of them maybe twice; now and then the array form instead.
    template <class Value>
    std::string object(const std::vector<std::string>& keys, Value value) {
        if (pick(8) == 0) {
            std::string text = "[";
            const int count = pick(static_cast<int>(keys.size()) + 2);
            for (int i = 0; i < count; ++i)
                text += (i ? "," : "") + value(keys[static_cast<std::size_t>(i) % keys.size()]);
            return text + "]";
        }
        // Mostly every key in a shuffled order, now and then one left out; then a few repeated.
        std::vector<std::string> order = keys;
        std::shuffle(order.begin(), order.end(), random_);
        std::erase_if(order, [&](const std::string&) { return pick(12) == 0; });
        for (int extra = pick(3); extra > 0; --extra)
            order.push_back(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]);
        std::string text = "{";
        for (std::size_t i = 0; i < order.size(); ++i)
            text += (i ? "," : "") + ("\"" + order[i] + "\":") + value(order[i]);
        return text + "}";
    }

    std::string row() {
        return object({"sprite_name", "display_name", "position", "slot", "defense", "weight", "armor_level",
                       "refineable", "image_path", "Slot"},
                      [&](const std::string&) { return scalar(); });
    }

    std::string descriptions() {
        if (pick(6) == 0) return scalar();
        std::string text = "{";
        const int count = pick(5);
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + ("\"" + std::to_string(pick(12)) + "\":") +
                    object({"description", "script", "combos"}, [&](const std::string&) { return scalar(); });
        return text + "}";
    }

    template <class Item>
    std::string list(Item item) {
        if (pick(6) == 0) return scalar();
        std::string text = "[";
        const int count = pick(4);
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + item();
        return text + "]";
    }

    std::mt19937 random_;
};

TEST(DocumentReading, RandomParamsDecodeAsFromNlohmannsTree) {
    RandomParams random(62);
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string text = random.params();
        const nlohmann::json tree = nlohmann::json::parse(text);
        const CallArgs read = CallArgs::read(text);
        ASSERT_EQ(read.reading(), CallArgs::Reading::Read) << text;
        const std::string expected = outcome<GenerateParams>(tree);
        EXPECT_EQ(outcome<GenerateParams>(read.root()), expected) << text;
        decoded += expected.starts_with("{");
    }
    // Both sides of the comparison are exercised: records that decode, and faults.
    EXPECT_GT(decoded, 40);
    EXPECT_LT(decoded, 3900);
}

// Long lists are decoded a chunk at a time: every element lands in its place, and of several
// faults the first in order is the one named, as in a list of that element alone.
TEST(DocumentReading, LongListsKeepTheirOrderAndTheirFirstFault) {
    auto item = [](std::size_t n) {
        return R"(["hat_)" + std::to_string(n) + R"(","Hat","U","","","","","",null])";
    };
    auto description = [](std::size_t n) {
        return R"({"description":"line )" + std::to_string(n) + R"(","script":""})";
    };
    // `faults`: element -> its text in place of the good one.
    auto params = [&](const std::map<std::size_t, std::string>& item_faults,
                      const std::map<std::size_t, std::string>& description_faults) {
        std::string items, descriptions;
        for (std::size_t n = 0; n < 3000; ++n) {
            const auto bad_item = item_faults.find(n);
            items += (n ? "," : "") + (bad_item == item_faults.end() ? item(n) : bad_item->second);
            const auto bad_description = description_faults.find(n);
            descriptions +=
                (n ? "," : "") + ("\"d" + std::to_string(10000 + n) + "\":") +
                (bad_description == description_faults.end() ? description(n) : bad_description->second);
        }
        return R"({"view_id_start":1,"item_id_start":1,"costume":false,"items":[)" + items +
               R"(],"descriptions":{)" + descriptions + "}}";
    };
    auto decoded = [](const std::string& text) {
        const CallArgs read = CallArgs::read(text);
        return outcome<GenerateParams>(read.root());
    };
    const std::string all_good = decoded(params({}, {}));
    ASSERT_TRUE(all_good.starts_with("{")) << all_good.substr(0, 200);
    const GenerateParams good = *decode_record<GenerateParams>(nlohmann::json::parse(params({}, {})));
    ASSERT_EQ(good.items.size(), 3000U);
    for (std::size_t n : {0U, 511U, 512U, 1999U, 2999U})
        EXPECT_EQ(good.items[n].sprite_name, "hat_" + std::to_string(n));
    ASSERT_EQ(good.descriptions.size(), 3000U);
    EXPECT_EQ(good.descriptions.at("d12999").description, "line 2999");
    EXPECT_EQ(good.descriptions.begin()->second.description, "line 0");

    // The fault one bad element gives on its own, in a list of one.
    auto alone = [&](const std::string& element) {
        return decoded(R"({"view_id_start":1,"item_id_start":1,"costume":false,"items":[)" + element + "]}");
    };
    const std::string number = R"({"sprite_name":7})", flag = R"({"sprite_name":true})";
    ASSERT_NE(alone(number), alone(flag));
    struct Case {
        std::map<std::size_t, std::string> items, descriptions;
        std::string expected;
    };
    const Case cases[] = {
        {{{1500, flag}, {2600, number}}, {}, alone(flag)},
        {{{2999, number}, {600, flag}, {601, number}}, {}, alone(flag)},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(params(c.items, c.descriptions)), c.expected);
    // Of the descriptions, the first faulty one in key order; they are read before the items.
    const std::string text_fault = decoded(params({}, {{2000, "true"}, {2500, "7"}}));
    EXPECT_EQ(text_fault, decoded(params({}, {{2000, "true"}})));
    EXPECT_NE(text_fault, decoded(params({}, {{2500, "7"}})));
    EXPECT_EQ(decoded(params({{5, number}}, {{2000, "true"}})), text_fault);
}

}  // namespace
}  // namespace tovik::test
