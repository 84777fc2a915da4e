# Script mode of embed_text.cmake: writes OUTPUT with the bytes of INPUT as a char array.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\n"
  "namespace tovik::generated {\nnamespace {\nconstexpr unsigned char kData[] = {\n${bytes}0};\n}  // namespace\n"
  "std::string_view ${NAME}() { return {reinterpret_cast<const char*>(kData), sizeof kData - 1}; }\n}  // namespace tovik::generated\n")
