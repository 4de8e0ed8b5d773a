#include "cli/info_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/swf_writer.h"
#include "test_files.h"

namespace tarnwick::swf {
namespace {

struct Result {
  int code;
  std::string out, err;
};

Result info(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = cli::runInfo(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(InfoCommand, DescribesAMovie) {
  swf_writer::MovieWriter w(9, {0, 0, 2026, 506}, 29.97);
  w.background({0x12, 0xAB, 0xFF, 255});
  w.tag(69, {0x08, 0, 0, 0});  // FileAttributes: ActionScript 3
  w.defineRectangle(1, {0, 0, 100, 100}, {0, 0, 0, 255});
  w.place(1, 1);
  w.showFrame();
  w.showFrame();
  TempFile movie(w.bytes(swf_writer::Compression::Lzma));

  const Result text = info({movie.path()});
  EXPECT_EQ(text.code, 0) << text.err;
  for (const char* line : {"signature:      ZWS", "version:        9", "frame size:     101.3 x 25.3 px",
                           "frame rate:     29.96875 fps", "frame count:    2", "background:     #12abff",
                           "ActionScript 3: yes", "ShowFrame (1): 2", "PlaceObject2 (26): 1"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
  }
  const Result json = info({movie.path(), "--json"});
  EXPECT_EQ(json.code, 0);
  for (const char* field : {"\"frame_size_px\": [101.3, 25.3]", "\"frame_rate\": 29.96875", "\"frame_count\": 2",
                            "\"background_color\": \"#12abff\"", "\"as3\": true",
                            "\"2\": {\"name\": \"DefineShape\", \"count\": 1}"}) {
    EXPECT_NE(json.out.find(field), std::string::npos) << field << "\n" << json.out;
  }
}

TEST(InfoCommand, ReportsBadFilesAndBadUsage) {
  TempFile text({'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
  const Result refused = info({text.path()});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("not an SWF movie"), std::string::npos) << refused.err;
  EXPECT_EQ(info({"/nonexistent.swf"}).code, 1);
  EXPECT_EQ(info({}).code, 2);
  EXPECT_EQ(info({"a.swf", "b.swf"}).code, 2);
  EXPECT_EQ(info({"a.swf", "--yaml"}).code, 2);
}

}  // namespace
}  // namespace tarnwick::swf
