// The collation module of tovik-invoke: ICU's i18n library, loaded only when a listing sorts,
// so other commands start without it.
#pragma once

#include "lib/services.hpp"

// Beside the runner's executable.
inline constexpr char kInvokeCollationModule[] = "tovik-invoke-collation.so";

extern "C" {
// The order of a locale as IcuTextOrders opens it, or null; the caller owns it.
using TovikCollationOpen = tovik::TextOrder* (*)(const char* locale);
}
