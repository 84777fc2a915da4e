#include "lib/config.hpp"

namespace tovik {

const AppConfig& default_config() {
    static const AppConfig config;
    return config;
}

}  // namespace tovik
