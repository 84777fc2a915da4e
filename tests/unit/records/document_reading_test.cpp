// A call's parameters decode alike whether their text was read into a document or into nlohmann's
// tree: random headgear parameters, their members in any order, keys repeated, values of every
// kind, give the same record or the same error text.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace tovik::test
