// Field tables of the etc item row and the etc parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// The pointer only picks the overload and is never read; decode_value passes a null one.
const RecordSpec<EtcRow>& record_spec(const EtcRow*) {
    using R = EtcRow;
    // The order of the fields is the order of the array form, so moving one changes what an array
    // means. An array must reach image_path, the eighth field: with five elements, flags and trade
    // pass as defaulted and the length fault gives 7, not 5. Those two defaults therefore serve
    // objects.
    static const RecordSpec<R> spec{"EtcRow", {
        required_field("sprite_name", &R::sprite_name),
        required_field("display_name", &R::display_name),
        required_field("buy", &R::buy),
        required_field("sell", &R::sell),
        required_field("weight", &R::weight),
        defaulted_field("flags", &R::flags, ""),
        defaulted_field("trade", &R::trade, ""),
        optional_field("image_path", &R::image_path),
    }};
    return spec;
}

const RecordSpec<GenerateEtcParams>& record_spec(const GenerateEtcParams*) {
    using R = GenerateEtcParams;
    static const RecordSpec<R> spec{"GenerateEtcParams", {
        required_field("item_id_start", &R::item_id_start),
        required_field("etc_items", &R::etc_items),
        defaulted_field("descriptions", &R::descriptions, ItemDescriptions{}),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

Result<EtcRow> decode_etc_row(const nlohmann::json& value) { return decode_record<EtcRow>(value); }
Result<GenerateEtcParams> decode_generate_etc_params(const nlohmann::json& value) {
    return decode_record<GenerateEtcParams>(value);
}

}  // namespace tovik
