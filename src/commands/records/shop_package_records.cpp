// Field tables of the shop NPC and item package records and their parameters.
#include "commands/records/record_codec.hpp"

namespace tovik {

// The pointer parameter is unnamed and never read: its type alone picks this overload among the
// record_spec functions, so a caller needs no record object to reach the table.
const RecordSpec<ShopItemEntry>& record_spec(const ShopItemEntry*) {
    using R = ShopItemEntry;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // usable and later calls get the same table; C++ makes this first initialization thread-safe.
    // Each row ties a text name to a member pointer. The compiler checks the member but not the
    // text, so a misspelled name still builds.
    static const RecordSpec<R> spec{"ShopItemEntry", {
        required_field("item_id", &R::item_id),
        required_field("aegis_name", &R::aegis_name),
        required_field("display_name", &R::display_name),
        required_field("price", &R::price),
    }};
    return spec;
}

const RecordSpec<ShopEntryDto>& record_spec(const ShopEntryDto*) {
    using R = ShopEntryDto;
    static const RecordSpec<R> spec{"ShopEntryDto", {
        required_field("shop_name", &R::shop_name),
        required_field("map", &R::map),
        required_field("x", &R::x),
        required_field("y", &R::y),
        required_field("direction", &R::direction),
        required_field("sprite_id", &R::sprite_id),
        required_field("items", &R::items),
    }};
    return spec;
}

const RecordSpec<GenerateShopNpcParams>& record_spec(const GenerateShopNpcParams*) {
    using R = GenerateShopNpcParams;
    static const RecordSpec<R> spec{"GenerateShopNpcParams", {
        required_field("shops", &R::shops),
    }};
    return spec;
}

const RecordSpec<PackageItem>& record_spec(const PackageItem*) {
    using R = PackageItem;
    // Only aegis_name is required. The three optional rows name no fallback value, unlike the
    // defaulted_field rows of the package tables below.
    static const RecordSpec<R> spec{"PackageItem", {
        required_field("aegis_name", &R::aegis_name),
        optional_field("amount", &R::amount),
        optional_field("refine", &R::refine),
        optional_field("rental_hours", &R::rental_hours),
    }};
    return spec;
}

const RecordSpec<PackageGroup>& record_spec(const PackageGroup*) {
    using R = PackageGroup;
    static const RecordSpec<R> spec{"PackageGroup", {
        required_field("group_id", &R::group_id),
        required_field("group_name", &R::group_name),
        required_field("items", &R::items),
    }};
    return spec;
}

const RecordSpec<PackageEntry>& record_spec(const PackageEntry*) {
    using R = PackageEntry;
    // sprite_name is the one row here with a fallback, the empty string.
    static const RecordSpec<R> spec{"PackageEntry", {
        required_field("item_id", &R::item_id),
        required_field("aegis_name", &R::aegis_name),
        defaulted_field("sprite_name", &R::sprite_name, ""),
        required_field("groups", &R::groups),
    }};
    return spec;
}

const RecordSpec<GeneratePackageParams>& record_spec(const GeneratePackageParams*) {
    using R = GeneratePackageParams;
    // append falls back to false, while entries has no fallback.
    static const RecordSpec<R> spec{"GeneratePackageParams", {
        required_field("entries", &R::entries),
        defaulted_field("append", &R::append, false),
    }};
    return spec;
}

// The template argument is written out because the JSON parameter says nothing about which record
// is wanted. This and the decoders below give callers one plain function per record and pass on
// decode_record's Result unchanged, errors included.
Result<ShopItemEntry> decode_shop_item_entry(const nlohmann::json& value) {
    return decode_record<ShopItemEntry>(value);
}
Result<ShopEntryDto> decode_shop_entry_dto(const nlohmann::json& value) { return decode_record<ShopEntryDto>(value); }
Result<GenerateShopNpcParams> decode_generate_shop_npc_params(const nlohmann::json& value) {
    return decode_record<GenerateShopNpcParams>(value);
}
Result<PackageItem> decode_package_item(const nlohmann::json& value) { return decode_record<PackageItem>(value); }
Result<PackageGroup> decode_package_group(const nlohmann::json& value) { return decode_record<PackageGroup>(value); }
Result<PackageEntry> decode_package_entry(const nlohmann::json& value) { return decode_record<PackageEntry>(value); }
Result<GeneratePackageParams> decode_generate_package_params(const nlohmann::json& value) {
    return decode_record<GeneratePackageParams>(value);
}

}  // namespace tovik
