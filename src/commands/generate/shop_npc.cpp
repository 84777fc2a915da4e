// The shop NPC generator: one rAthena `shop` script line per shop, in generated/shop_npc.txt.
#include "commands/generate/generators_more.hpp"
#include "commands/generate/fill_text.hpp"
#include "commands/generate/output.hpp"

namespace tovik::generate {
namespace {

constexpr std::string_view kShopNpcFile = "shop_npc.txt";
// The script's fields are split at tabs and its lines at line breaks; the map's place at commas.
constexpr std::string_view kFieldBreaksLine = "shop {}: the {} holds a tab or a line break, which would break its script line";
constexpr std::string_view kMapHoldsComma = "shop {}: the map \"{}\" holds a comma, which would shift the NPC's position fields";

bool breaks_line(std::string_view text) { return text.find_first_of("\t\n\r") != std::string_view::npos; }

Result<void> check_shop(const ShopEntryDto& shop, size_t index) {
    std::string number = std::to_string(index + 1);
    if (breaks_line(shop.shop_name)) return make_error(fill_text(kFieldBreaksLine, {number, "shop name"}));
    if (breaks_line(shop.map)) return make_error(fill_text(kFieldBreaksLine, {number, "map"}));
    if (shop.map.find(',') != std::string::npos) return make_error(fill_text(kMapHoldsComma, {number, shop.map}));
    return {};
}

}  // namespace

Result<std::string> shop_npc_text(const std::vector<ShopEntryDto>& shops) {
    std::string text;
    for (size_t i = 0; i < shops.size(); ++i) {
        const ShopEntryDto& shop = shops[i];
        if (Result<void> checked = check_shop(shop, i); !checked) return checked.take_error();
        std::string items;
        for (size_t k = 0; k < shop.items.size(); ++k) {
            if (k > 0) items += ',';
            items += std::to_string(shop.items[k].item_id) + ":" + std::to_string(shop.items[k].price);
        }
        if (i > 0) text += '\n';
        text += shop.map + "," + std::to_string(shop.x) + "," + std::to_string(shop.y) + "," +
                std::to_string(shop.direction) + "\tshop\t" + shop.shop_name + "\t" + std::to_string(shop.sprite_id) +
                "," + items;
    }
    return text;
}

Result<void> generate_shop_npc(App& app, const GenerateShopNpcParams& params) {
    Result<std::string> text = shop_npc_text(params.shops);
    if (!text) return text.take_error();
    Result<std::filesystem::path> folder = generated_output_dir(app, "");
    if (!folder) return folder.take_error();
    Result<void> written = write_whole_file(*folder / kShopNpcFile, *text);
    if (!written) return written;
    open_output_folder(app, *folder, FolderArgument::Utf8OrDot);
    return {};
}

}  // namespace tovik::generate
