/*
 * Checks that the dialog's settings survive a trip through an INI file and that foreign content in
 * that file is left alone. Each test works in its own scratch folder, writes raw text or calls
 * WriteDialogSettings, then compares the bytes on disk or what ReadDialogSettings makes of them.
 * Unusable values are expected to fall back to defaults when reading, while a write that cannot be
 * done must throw and leave no stray files.
 */
#include "conversion/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "scratch_folder.h"

namespace tarnwick::conversion {
namespace {

// Binary mode keeps line endings as they are on disk, which the exact comparisons below depend on.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(SettingsFile, MissingFileOrEmptySectionGivesTheDefaults) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  // The first pass reads with no file present; the text written at its end gives the second pass a
  // file whose section is empty.
  for (int pass = 0; pass < 2; ++pass) {
    const DialogSettings settings = ReadDialogSettings(file);
    EXPECT_EQ(settings.output_dir, "");
    EXPECT_EQ(settings.destination, Destination::MovieFolder);
    EXPECT_EQ(settings.format, OutputFormat::AnimatedGif);
    WriteText(file, "[Setup]\n");
  }
}

TEST(SettingsFile, WrittenValuesReadBackAsAPlainIniFile) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  WriteDialogSettings(file, {"/home/u/out put", Destination::Folder, OutputFormat::Png});
  // Fixes the stored numbers: the chosen folder is 1 and PNG is 7. The space in the path is kept
  // without quotes, and no OptimizeGif line appears.
  EXPECT_EQ(ReadText(file), "[Setup]\nOutputDir=/home/u/out put\nOutputOption=1\nOutputFormat=7\n");
  const DialogSettings back = ReadDialogSettings(file);
  EXPECT_EQ(back.output_dir, "/home/u/out put");
  EXPECT_EQ(back.destination, Destination::Folder);
  EXPECT_EQ(back.format, OutputFormat::Png);
}

TEST(SettingsFile, RewritingKeepsOtherSectionsKeysAndComments) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  // The old text has CRLF endings, a lower-case section and key, and the same key name in another
  // section, so one rewrite exercises all of these.
  WriteText(file,
            "; written by the installer\r\n[Other]\r\nOutputFormat=5\r\n[setup]\r\n"
            "outputformat = 3\r\nKeep=me\r\n\r\n[Last]\r\nx=1\r\n");
  WriteDialogSettings(file, {"", Destination::MovieFolder, OutputFormat::Tiff});
  // The matching key is replaced where it stood, though under the writer's own spelling, and the
  // two absent keys go after Keep=me, ahead of the blank line that closes the section.
  // OutputFormat in [Other] holds 5 before and after because it is not touched. Line endings come
  // out as plain LF.
  EXPECT_EQ(ReadText(file),
            "; written by the installer\n[Other]\nOutputFormat=5\n[setup]\nOutputFormat=5\n"
            "Keep=me\nOutputDir=\nOutputOption=0\n\n[Last]\nx=1\n");
  EXPECT_EQ(ReadDialogSettings(file).format, OutputFormat::Tiff);
  // Only the file itself is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The optimize key is the user's: read when it says "1", never written, and
// kept as it stands when the dialog's keys are rewritten.
TEST(SettingsFile, OptimizeKeyIsReadAndCarriedUnchanged) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  struct Case { const char* line; bool on; };
  for (const Case c : {Case{"OptimizeGif=1", true}, Case{"optimizegif = 1", true},
                       Case{"OptimizeGif=0", false}, Case{"OptimizeGif=yes", false},
                       Case{"Other=1", false}}) {
    WriteText(file, std::string("[Setup]\n") + c.line + "\n");
    DialogSettings settings = ReadDialogSettings(file);
    EXPECT_EQ(settings.optimize_gif, c.on) << c.line;
    // Flipping the flag before writing proves that the writer ignores it: if it were stored, the
    // line in the file would change and the comparison below would fail.
    settings.optimize_gif = !c.on;
    settings.format = OutputFormat::Png;
    WriteDialogSettings(file, settings);
    // The user's line keeps its exact spelling and spacing and stays first; the dialog's three
    // keys are appended after it.
    EXPECT_EQ(ReadText(file), std::string("[Setup]\n") + c.line +
                                  "\nOutputDir=\nOutputOption=0\nOutputFormat=7\n");
    EXPECT_EQ(ReadDialogSettings(file).optimize_gif, c.on) << c.line;
  }
}

TEST(SettingsFile, FormatThatIsNotAWholeNumberFromZeroToEightReadsAsZero) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  struct Case { const char* value; OutputFormat format; };
  // Covers both ends of the range, blanks around a number, a fraction, plain text, an empty value
  // and a number too large for 32 bits. The last must not wrap into a valid format.
  for (const Case c : {Case{"8", OutputFormat::Ico}, Case{" 2 ", OutputFormat::Jpeg},
                       Case{"9", OutputFormat::AnimatedGif}, Case{"-1", OutputFormat::AnimatedGif},
                       Case{"2.5", OutputFormat::AnimatedGif}, Case{"x", OutputFormat::AnimatedGif},
                       Case{"", OutputFormat::AnimatedGif},
                       Case{"99999999999", OutputFormat::AnimatedGif}}) {
    WriteText(file, std::string("[Setup]\nOutputFormat=") + c.value + "\n");
    EXPECT_EQ(ReadDialogSettings(file).format, c.format) << c.value;
  }
}

TEST(SettingsFile, AnyOutputOptionButZeroMeansTheChosenFolder) {
  ScratchFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  // The text 00 also means the folder, so the value is compared as text with "0" and not as a
  // number.
  for (const char* value : {"1", "yes", "00"}) {
    WriteText(file, std::string("[Setup]\nOutputOption=") + value + "\n");
    EXPECT_EQ(ReadDialogSettings(file).destination, Destination::Folder) << value;
  }
  WriteText(file, "[Setup]\nOutputOption=0\n");
  EXPECT_EQ(ReadDialogSettings(file).destination, Destination::MovieFolder);
}

TEST(SettingsFile, FailedWriteNamesTheFileAndLeavesNothingBehind) {
  ScratchFolder folder;
  // Two ways to fail: the parent folder does not exist, or the target name is taken by a directory
  // that a file cannot replace.
  const auto missing_folder = folder.path() / "gone" / kSettingsFileName;
  const auto directory = folder.path() / kSettingsFileName;
  std::filesystem::create_directories(directory / "inside");
  for (const auto& file : {missing_folder, directory}) {
    try {
      WriteDialogSettings(file, {"", Destination::MovieFolder, OutputFormat::Png});
      // Records the failure without throwing, so the second path is still tried.
      ADD_FAILURE() << "no error for " << file;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(directory / "inside"));
  // The one entry is the directory made above; a leftover temporary file beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SettingsFile, FolderTextWithALineBreakIsRefused) {
  ScratchFolder folder;
  // Written as it is, this text would add a second line that reads as a format setting.
  EXPECT_THROW(WriteDialogSettings(folder.path() / kSettingsFileName,
                                   {"a\nOutputFormat=3", Destination::Folder, OutputFormat::Png}),
               std::invalid_argument);
  // The refusal has to come before any file is created.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kSettingsFileName));
}

}  // namespace
}  // namespace tarnwick::conversion
