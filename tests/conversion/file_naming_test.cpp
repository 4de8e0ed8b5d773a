/*
 * Pins down how output paths are put together: the folder with its slash, the movie's base name, a
 * padded number for stills and the extension of the format. The helpers work on plain strings and
 * join them as they are, so the folder part must already end in a slash or be empty.
 */
#include "conversion/file_naming.h"

#include <gtest/gtest.h>

namespace tarnwick::conversion {
namespace {

TEST(FileNaming, StillsAreNumberedFromZeroWithTheDigitsOfTheCount) {
  struct Case { int count, index; const char* name; };
  // The width comes from the count, not from the highest index: 9 pictures need one digit, but 10
  // need two although the last index is 9, and 100 need three although it is 99. Equal widths keep
  // the names in order when sorted as text.
  for (const Case c : {Case{3, 0, "/out/intro0.jpg"}, Case{3, 2, "/out/intro2.jpg"},
                       Case{9, 8, "/out/intro8.jpg"}, Case{10, 0, "/out/intro00.jpg"},
                       Case{12, 0, "/out/intro00.jpg"}, Case{12, 11, "/out/intro11.jpg"},
                       Case{100, 0, "/out/intro000.jpg"}, Case{100, 99, "/out/intro099.jpg"}}) {
    EXPECT_EQ(OutputFileName("/out/", "intro", OutputFormat::Jpeg, c.index, c.count), c.name)
        << c.count << " " << c.index;
  }
  EXPECT_EQ(OutputFileName("", "a", OutputFormat::StillGif, 5, 12), "a05.gif");
  EXPECT_EQ(OutputFileName("d/", "a", OutputFormat::Ico, 1, 2), "d/a1.ico");
}

TEST(FileNaming, AnimatedGifHasOneNameForEveryPicture) {
  EXPECT_EQ(OutputFileName("/out/", "intro", OutputFormat::AnimatedGif, 0, 100), "/out/intro.gif");
  EXPECT_EQ(OutputFileName("/out/", "intro", OutputFormat::AnimatedGif, 57, 100), "/out/intro.gif");
}

TEST(FileNaming, BaseNameDropsFolderAndEverythingFromTheLastDot) {
  EXPECT_EQ(MovieBaseName("/movies/intro.swf"), "intro");
  EXPECT_EQ(MovieBaseName("/movies/v1.2/intro.final.swf"), "intro.final");
  // A dot in a folder name must not count, so the folder has to be cut off before the last dot is
  // looked for.
  EXPECT_EQ(MovieBaseName("/movies.d/intro"), "intro");
  EXPECT_EQ(MovieBaseName("intro.swf"), "intro");
  EXPECT_EQ(MovieBaseName("/m/.swf"), "");
}

TEST(FileNaming, DestinationIsTheMovieFolderOrTheChosenFolderWithASlash) {
  ConversionOptions options;
  options.movie_path = "/movies/intro.swf";
  EXPECT_EQ(DestinationFolder(options), "/movies/");
  // A bare file name gives an empty folder, which still joins correctly with a name.
  options.movie_path = "intro.swf";
  EXPECT_EQ(DestinationFolder(options), "");
  options.destination = Destination::Folder;
  options.folder = "/tmp/out";
  EXPECT_EQ(DestinationFolder(options), "/tmp/out/");
  options.folder = "/tmp/out/";
  EXPECT_EQ(DestinationFolder(options), "/tmp/out/");
}

TEST(FileNaming, FolderOfAFileName) {
  EXPECT_EQ(FolderOf("/tmp/out/a01.png"), "/tmp/out/");
  // Unlike DestinationFolder, this returns "./" for a bare name, so the result can always be used
  // as a folder.
  EXPECT_EQ(FolderOf("a01.png"), "./");
}

}  // namespace
}  // namespace tarnwick::conversion
