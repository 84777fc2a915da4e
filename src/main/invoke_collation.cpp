// The collation module (see invoke_collation.hpp): ICU's order behind a C entry.
#include "main/invoke_collation.hpp"

#include "platform/icu_text_order.hpp"

extern "C" {

__attribute__((visibility("default"))) tovik::TextOrder* tovik_collation_open(const char* locale) {
    return tovik::IcuTextOrders().open(locale).release();
}
}
