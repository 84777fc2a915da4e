// Field tables of the headgear row, the item description and the headgear parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// The headgear and the garment parameters both fall back to this text, so a change here reaches
// both.
std::string default_costume_prefix() { return "[C] : "; }
std::string default_spacing_prefix() { return " "; }

const RecordSpec<ItemRow>& record_spec(const ItemRow*) {
    using R = ItemRow;
    // No field here is defaulted, so an array must hold exactly nine elements: eight give the
    // length 8 against "struct ItemRow with 9 elements". An object may still leave image_path out.
    static const RecordSpec<R> spec{"ItemRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("display_name", &R::display_name),
        required_field("position", &R::position),
        required_field("slot", &R::slot),
        required_field("defense", &R::defense),
        required_field("weight", &R::weight),
        required_field("armor_level", &R::armor_level),
        required_field("refineable", &R::refineable),
        optional_field("image_path", &R::image_path),
    }};
    return spec;
}

const RecordSpec<ItemDescription>& record_spec(const ItemDescription*) {
    using R = ItemDescription;
    // Two array elements are enough, and combos is then empty; with one, the missing script gives
    // a length fault.
    static const RecordSpec<R> spec{"ItemDescription", {
        required_field("description", &R::description),
        required_field("script", &R::script),
        defaulted_field("combos", &R::combos, ""),
    }};
    return spec;
}

const RecordSpec<GenerateParams>& record_spec(const GenerateParams*) {
    using R = GenerateParams;
    // The view id comes before the item id here, while the garment parameters begin with the item
    // id. An array is read by place alone, so the order must stay. It has to reach items, the
    // sixth field, and so must give both prefixes, which an object may leave out.
    static const RecordSpec<R> spec{"GenerateParams", {
        required_field("view_id_start", &R::view_id_start),
        required_field("item_id_start", &R::item_id_start),
        required_field("costume", &R::costume),
        defaulted_field("costume_prefix", &R::costume_prefix, default_costume_prefix),
        defaulted_field("spacing_prefix", &R::spacing_prefix, default_spacing_prefix),
        required_field("items", &R::items),
        defaulted_field("descriptions", &R::descriptions, ItemDescriptions{}),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

Result<ItemRow> decode_item_row(const nlohmann::json& value) { return decode_record<ItemRow>(value); }
Result<ItemDescription> decode_item_description(const nlohmann::json& value) {
    return decode_record<ItemDescription>(value);
}
Result<GenerateParams> decode_generate_params(const nlohmann::json& value) {
    return decode_record<GenerateParams>(value);
}

}  // namespace tovik
