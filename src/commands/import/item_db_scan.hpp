// The item database scan: rAthena item database lines in, (id, AegisName, name, type) out.
// No YAML parser: four keys are found as exact prefixes of the trimmed lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/records/results.hpp"

namespace tovik {

// "+" then decimal digits within 32 bits; anything else gives 0.
std::uint32_t item_id_value(std::string_view text);

class ItemDbScanner {
   public:
    // One line without its line end.
    void feed(std::string_view line);
    // The entries found, the pending one included.
    std::vector<ItemDbEntry> finish();

   private:
    void flush();
    ItemDbEntry pending_;
    std::vector<ItemDbEntry> entries_;
};

}  // namespace tovik
