// The collation of ICU behind TextOrders: linked by the window and the tests, loaded as a module
// by the runner (its i18n library is loaded only by a command that sorts).
#pragma once

#include "lib/services.hpp"

namespace tovik {

class IcuTextOrders : public TextOrders {
   public:
    std::unique_ptr<TextOrder> open(const std::string& locale) override;
};

}  // namespace tovik
