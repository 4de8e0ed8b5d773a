// demo-movie OUT.swf: writes the project's demo movie.
#include <fstream>
#include <iostream>

#include "demo_movie.h"

// Exits with 2 for wrong usage, 1 when writing fails and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: demo-movie OUT.swf\n";
    return 2;
  }
  const std::vector<std::uint8_t> bytes = tarnwick::demo::DemoMovieBytes();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream keeps its error state, so this one check also catches a failed open or write.
  if (!out.flush()) {
    std::cerr << "demo-movie: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
