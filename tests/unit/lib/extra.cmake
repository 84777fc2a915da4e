# The loopback HTTPS server of the tests (cpp-httplib over OpenSSL).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib openssl)
endif()
target_link_libraries(tovik_${area}_tests PRIVATE PkgConfig::HTTPLIB)
