// Field tables of the weapon row and the weapon parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// Chosen by the pointer's type alone; the pointer itself is never read, so null serves as well as
// a real row.
const RecordSpec<WeaponRow>& record_spec(const WeaponRow*) {
    using R = WeaponRow;
    // The text columns weapon_name_table and jobs fall back to an empty string and costume_weapon
    // to false. image_path is optional without a stated fallback, and the remaining rows are
    // required.
    static const RecordSpec<R> spec{"WeaponRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("display_name", &R::display_name),
        defaulted_field("weapon_name_table", &R::weapon_name_table, ""),
        defaulted_field("jobs", &R::jobs, ""),
        required_field("weapon_type", &R::weapon_type),
        required_field("weapon_subtype", &R::weapon_subtype),
        required_field("weapon_location", &R::weapon_location),
        required_field("weapon_level", &R::weapon_level),
        required_field("slot", &R::slot),
        required_field("attack", &R::attack),
        required_field("range", &R::range),
        required_field("weight", &R::weight),
        required_field("refineable", &R::refineable),
        defaulted_field("costume_weapon", &R::costume_weapon, false),
        optional_field("image_path", &R::image_path),
    }};
    return spec;
}

const RecordSpec<GenerateWeaponsParams>& record_spec(const GenerateWeaponsParams*) {
    using R = GenerateWeaponsParams;
    // The fallback values, among them default_costume_prefix and a value-initialized
    // ItemDescriptions, are evaluated once, when the first call builds this table. Both start ids
    // and the weapons have no fallback.
    static const RecordSpec<R> spec{"GenerateWeaponsParams", {
        required_field("item_id_start", &R::item_id_start),
        required_field("weapon_id_start", &R::weapon_id_start),
        defaulted_field("costume_prefix", &R::costume_prefix, default_costume_prefix),
        required_field("weapons", &R::weapons),
        defaulted_field("descriptions", &R::descriptions, ItemDescriptions{}),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

// Decodes a single row on its own; the decoder below takes the whole parameter record. Both return
// decode_record's Result as it is, so a failure reaches the caller unchanged.
Result<WeaponRow> decode_weapon_row(const nlohmann::json& value) { return decode_record<WeaponRow>(value); }
Result<GenerateWeaponsParams> decode_generate_weapons_params(const nlohmann::json& value) {
    return decode_record<GenerateWeaponsParams>(value);
}

}  // namespace tovik
