// Ctrl-C during a batch, sent to the real program: the movies being converted
// stop after the picture they are writing, no picture is left half-written,
// an animation cut short is not kept, and --skip-existing finishes the job.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/png_file.h"
#include "gif_reader.h"
#include "support/swf_writer.h"

namespace tarnwick::cli {
namespace {

namespace fs = std::filesystem;

// With two jobs, six movies leave some unfinished when the signal arrives, which the test
// requires.
constexpr int kMovies = 6;
// Gives 79 pictures a movie, one for each step between frames.
constexpr int kFrames = 80;

struct Finished {
  // Stays -1 unless the program exits by itself.
  int exit_code = -1;
  std::string output;
};

// Runs tarnwick-cli with `args`, its standard output read line by line; sends
// SIGINT once a line starts with `interrupt_at` (never when empty).
Finished RunCli(const std::vector<std::string>& args, const std::string& interrupt_at, const fs::path& errors) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    // Errors go to a file, not a second pipe: the parent reads only standard output, and an unread
    // pipe could fill up and block the child.
    std::FILE* err = std::fopen(errors.c_str(), "w");
    if (err != nullptr) ::dup2(::fileno(err), STDERR_FILENO);
    ::close(pipe_ends[0]);
    // execv needs a null-terminated array of mutable pointers, with the program's path first. The
    // strings belong to `args`, which outlives the call.
    std::vector<char*> argv = {const_cast<char*>(TARNWICK_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TARNWICK_CLI, argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  Finished finished;
  std::FILE* out = ::fdopen(pipe_ends[0], "r");
  char line[4096];
  bool sent = false;
  // Ends when no write end of the pipe is open, which is why the parent closes its own copy first.
  // The signal is timely only if the program flushes each line as it prints it.
  while (std::fgets(line, sizeof line, out) != nullptr) {
    finished.output += line;
    if (!sent && !interrupt_at.empty() && std::string_view(line).starts_with(interrupt_at)) {
      ::kill(child, SIGINT);
      sent = true;
    }
  }
  std::fclose(out);
  // Waiting comes after the output is drained; the other way round, a child blocked on a full pipe
  // would never exit.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Death by the signal itself gives -1, so an expected code of 1 also shows that the program
  // caught SIGINT and ended on its own.
  finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ConvertInterrupt : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "tarnwick-interrupt";
    // Appends to the name without a separator, giving each format its own folder beside the
    // other's.
    dir_ += GetParam();
    fs::remove_all(dir_);
    for (int k = 0; k < kMovies; ++k) {
      swf_writer::MovieWriter w(10, {0, 0, 3200, 2400}, 12.0);
      w.defineRectangle(1, {0, 0, 3200, 2400}, {255, 255, 255, 255});
      w.defineRectangle(2, {0, 0, 400, 400}, {static_cast<std::uint8_t>(40 * k), 0, 255, 255});
      w.place(1, 1);
      w.place(2, 2);
      for (int frame = 0; frame < kFrames; ++frame) {
        // Moves the square every frame, so no two pictures are alike. The last x offset is 30 * 79
        // = 2370, and with the square's 400 it stays inside the 3200 wide stage.
        w.move(2, swf::Matrix{1, 0, 0, 1, 30.0 * frame, 20.0 * (frame % 40)});
        w.showFrame();
      }
      fs::create_directories(dir_ / "in");
      std::string name = std::to_string(k);
      name.insert(0, 1, 'm').append(".swf");
      w.writeFile(dir_ / "in" / name);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_P(ConvertInterrupt, StopsCleanlyAndResumes) {
  const std::string format = GetParam();
  // Both runs use these arguments: --skip-existing finds nothing in the first and resumes in the
  // second. SetUp makes no "out" folder, so the program has to.
  const std::vector<std::string> args = {"convert", (dir_ / "in").string(), "--to-folder", (dir_ / "out").string(), "--format",
                                         format, "--jobs", "2", "--report", (dir_ / "report.jsonl").string(),
                                         "--skip-existing"};
  const Finished stopped = RunCli(args, "[1/", dir_ / "errors.txt");
  EXPECT_EQ(stopped.exit_code, 1) << stopped.output;
  std::ifstream errors(dir_ / "errors.txt");
  std::stringstream error_text;
  error_text << errors.rdbuf();
  EXPECT_NE(error_text.str().find("stopped: "), std::string::npos) << error_text.str();

  // Every file left is a whole picture; no temporary file remains.
  int done = 0;
  for (const std::string& line : Lines(stopped.output)) done += line.find(": done,") != std::string::npos;
  // If all movies were done, the signal came too late and the test would prove nothing.
  EXPECT_LT(done, kMovies) << stopped.output;
  int animations = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    const std::string name = entry.path().filename().string();
    // A leftover temporary file would show up here by its extension, compared without the dot.
    ASSERT_EQ(entry.path().extension().string().substr(1), format) << name;
    if (format == "gif") {
      // Only finished animations: each has all its pictures.
      EXPECT_EQ(ReadGif(entry.path().string()).screens.size(), static_cast<std::size_t>(kFrames - 1)) << name;
      ++animations;
    } else {
      Picture picture;
      std::string problem;
      EXPECT_TRUE(readPng(entry.path(), picture, problem)) << name << ": " << problem;
    }
  }
  // Only animations map one to one to finished movies; a stopped movie may leave some of its
  // stills.
  if (format == "gif") {
    EXPECT_EQ(animations, done);
  }

  const Finished resumed = RunCli(args, "", dir_ / "errors.txt");
  EXPECT_EQ(resumed.exit_code, 0) << resumed.output;
  // 6 animations, or 6 * 79 = 474 stills. Counting every entry also catches stray files.
  std::size_t expected_files = format == "gif" ? kMovies : kMovies * (kFrames - 1);
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator())),
            expected_files);
  // The movies done before are skipped (a stopped movie's stills may all be there too).
  const auto summary = resumed.output.rfind('\n', resumed.output.find(" movie(s): "));
  int movies = 0, converted = 0, skipped = 0;
  ASSERT_EQ(std::sscanf(resumed.output.c_str() + summary + 1, "%d movie(s): %d converted, %d skipped", &movies,
                        &converted, &skipped),
            3)
      << resumed.output;
  EXPECT_EQ(movies, kMovies);
  // Any movie that failed would make this sum fall short.
  EXPECT_EQ(converted + skipped, kMovies);
  EXPECT_GE(skipped, done);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertInterrupt, ::testing::Values("gif", "png"));

}  // namespace
}  // namespace tarnwick::cli
