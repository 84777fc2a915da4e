// The archive listing of grf_list_all_files, written as JSON straight from the file table.
#pragma once

#include <string>
#include <vector>

#include "commands/grf/byte_source.hpp"
#include "commands/grf/grf_reader.hpp"
#include "commands/records/results.hpp"
#include "lib/answer_writer.hpp"
#include "lib/result.hpp"
#include "lib/services.hpp"

namespace tovik {

// The listing as records. grf_list_all_files writes its JSON by hand, straight from the table;
// this lives on as the oracle of the test that holds the two to the same bytes.
std::vector<GrfFileInfo> collect_grf_file_infos(const std::vector<GrfEntry>& entries);

// The listing answer of grf_list_all_files written straight from the file table: the same
// bytes as the JSON document of collect_grf_file_infos, without entries or a document between.
Result<std::string> grf_listing_json(const ByteSource& source);
// The same answer into a writer (in pieces when it streams); fails before writing anything.
Result<void> write_grf_listing(const ByteSource& source, AnswerWriter& out);
// The listing as columns, for a page: {"names":[...],"folder":[...],"sizes":[...],"folders":[...]}
// in ASCII (other characters escaped). File i is named folders[folder[i]] + names[i], a folder
// ending in its backslash ("" for a name without one); sizes in table order. Some four times
// smaller than the records, as a table's names share few folders, and it parses into arrays
// instead of an object per file.
// A "token" member (grf_listing_token) ends it.
Result<void> write_grf_listing_columns(const ByteSource& source, AnswerWriter& out);
// The first `count` files in the order the content browser shows them at opening (by name, as
// the order `orders` opens for `locale`; equal names in table order), so a page can draw them
// before the whole listing has come: {"token":...,"total":N,"indices":[...],"paths":[...],
// "sizes":[...]} in ASCII, each index the file's place in the columns' listing. Refused as the
// columns' listing is. No rows asked for open no order.
Result<void> write_grf_listing_first_rows(const ByteSource& source, std::size_t count,
                                          const std::string& locale, TextOrders* orders, AnswerWriter& out);

}  // namespace tovik
