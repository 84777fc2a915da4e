// Field tables of the garment row and the garment parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// The robe sprite members may be left off an array; `image_path` may not.
const RecordSpec<GarmentRow>& record_spec(const GarmentRow*) {
    using R = GarmentRow;
    // costume_garment has a default but stands before image_path, so only an object can leave it
    // out. An array needs at least eight elements, and the six robe members after them then stay
    // none. With six elements the length fault gives 7, the place of image_path. A new defaulted
    // member belongs at the end, or the elements of existing arrays shift to other fields.
    static const RecordSpec<R> spec{"GarmentRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("display_name", &R::display_name),
        required_field("slot", &R::slot),
        required_field("defense", &R::defense),
        required_field("weight", &R::weight),
        required_field("refineable", &R::refineable),
        defaulted_field("costume_garment", &R::costume_garment, false),
        optional_field("image_path", &R::image_path),
        defaulted_field("spr_path", &R::spr_path, std::nullopt),
        defaulted_field("spr_data", &R::spr_data, std::nullopt),
        defaulted_field("spr_name", &R::spr_name, std::nullopt),
        defaulted_field("act_data", &R::act_data, std::nullopt),
        defaulted_field("act_name", &R::act_name, std::nullopt),
        defaulted_field("robe_root", &R::robe_root, std::nullopt),
    }};
    return spec;
}

const RecordSpec<GenerateGarmentsParams>& record_spec(const GenerateGarmentsParams*) {
    using R = GenerateGarmentsParams;
    // costume_prefix stands before the required garments, so an array has to give it although an
    // object need not. The first five elements are needed; the last three may be left off.
    static const RecordSpec<R> spec{"GenerateGarmentsParams", {
        required_field("item_id_start", &R::item_id_start),
        required_field("spriterobe_id_start", &R::spriterobe_id_start),
        required_field("costume", &R::costume),
        defaulted_field("costume_prefix", &R::costume_prefix, default_costume_prefix),
        required_field("garments", &R::garments),
        defaulted_field("descriptions", &R::descriptions, ItemDescriptions{}),
        defaulted_field("append", &R::append, false),
        defaulted_field("robe_sprite_dir", &R::robe_sprite_dir, std::nullopt),
    }};
    return spec;
}

Result<GarmentRow> decode_garment_row(const nlohmann::json& value) { return decode_record<GarmentRow>(value); }
// A fault in any garment refuses the whole call: the caller gets that one text and no partly read
// parameters.
Result<GenerateGarmentsParams> decode_generate_garments_params(const nlohmann::json& value) {
    return decode_record<GenerateGarmentsParams>(value);
}

}  // namespace tovik
