/*
 * Builds an animated SWF in memory. The characters are defined first, because placements and
 * sprites refer to them by id; then the main timeline is written frame by frame. Its first frame
 * puts each object on a depth, and later frames only change what already stands there. The motions
 * are functions of the frame number whose periods divide the length of the timeline, so they
 * return to their starting point when it repeats.
 */
#include "demo_movie.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shape_builder.h"
#include "stroke_font.h"
#include "support/swf_writer.h"

namespace tarnwick::demo {
namespace {

using swf::Matrix;
using swf::Rgba;
using swf_writer::MovieWriter;
using swf_writer::Placement;
using swf_writer::TimelineWriter;

constexpr double kPi = std::numbers::pi;
constexpr int kFrames = 40;  // four seconds at 10 frames a second
// Half of kFrames, so the nested orbit completes two rounds per pass of the main timeline.
constexpr int kOrbitFrames = 20;

enum Id : std::uint16_t {
  kBackground = 1, kGlow, kTexture, kTile, kTitle, kMorph, kMoon, kOrbit, kPlanet, kSystem, kRainbow, kLens
};
// Higher depths are drawn in front. The lens lies directly below the rainbow because a mask
// affects the depths above its own, up to its clip depth.
enum Depth : std::uint16_t {
  kBackgroundDepth = 1, kGlowDepth, kTileDepth, kMorphDepth, kSystemDepth,
  kLensDepth = 20, kRainbowDepth, kShadowDepth = 30, kTitleDepth
};

Matrix Place(double x, double y, double scale = 1, double angle = 0) {
  // The linear part scales and rotates about the character's own origin, with `angle` in radians;
  // (x, y) is then where that origin lands. Characters meant to spin in place are therefore drawn
  // centred on (0, 0).
  return {scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle), scale * std::cos(angle), x, y};
}

// A placement at `matrix`, of `id` when it is not 0, with the other fields as given.
Placement At(const Matrix& matrix, std::uint16_t id = 0) {
  Placement p;
  if (id != 0) p.character_id = id;
  p.matrix = matrix;
  return p;
}

// A wave from 0 to 1 and back over `period` frames.
double Wave(int frame, int period) { return (1 - std::cos(2 * kPi * frame / period)) / 2; }

// 32 x 32 pixels of interfering waves over a checkerboard.
std::vector<std::uint32_t> TexturePixels() {
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double shade = ((x / 8 + y / 8) % 2) ? 1.0 : 0.7;
      const auto channel = [&](double phase) {
        // The sine term spans 0 to 255 and `shade` is at most 1, so a channel fits in 8 bits and
        // cannot spill into its neighbour when shifted. At pixel (0, 0) red is 0.7 * 127.5, cut to
        // 89.
        return static_cast<std::uint32_t>(shade * (127.5 + 127.5 * std::sin(phase)));
      };
      argb.push_back(0xFF000000u | channel(x * 0.3) << 16 | channel(y * 0.3 + 2) << 8 | channel((x + y) * 0.2 + 4));
    }
  }
  return argb;
}

// Definition order matters: the texture precedes the tile that fills with it, and the moon, orbit
// and planet precede the sprites that place them.
void DefineCharacters(MovieWriter& movie) {
  movie.tag(32, defineShape3(kBackground,
                             {Fill::linear(0, 0, 0, 6000, {{0, {14, 18, 52, 255}}, {255, {86, 36, 104, 255}}})}, {},
                             Path().rect(0, 0, 8000, 6000, 1)));
  // The last stop has alpha 0 at the circle's own radius, so the glow fades out without a visible
  // edge.
  movie.tag(32, defineShape3(kGlow,
                             {Fill::radial(0, 0, 1500, {{0, {255, 236, 150, 255}},
                                                        {90, {255, 170, 70, 220}},
                                                        {255, {255, 90, 80, 0}}})},
                             {}, Path().circle(0, 0, 1500, 1)));
  movie.defineBitsLossless2(kTexture, 32, TexturePixels());
  // At 30 twips per pixel the 32 pixels span 960 twips, exactly the square from -480 to 480.
  movie.tag(32, defineShape3(kTile, {Fill::bitmap(kTexture, {30, 0, 0, 30, -480, -480}), Fill::solid({255, 255, 255, 255})},
                             {{40, {255, 255, 255, 255}}}, Path().rect(-480, -480, 480, 480, 1, 1)));

  Path title;
  addStrokeText(title, "TARNWICK", 0, 0, 90, 1);
  movie.tag(32, defineShape3(kTitle, {}, {{110, {255, 255, 255, 255}}}, title));

  // Eight edges each: the square from its top-left corner, clockwise, and a
  // disc drawn from the same angle, so that every edge meets its partner.
  Path square, disc;
  square.moveTo(-700, -700, 1);
  constexpr std::array<std::array<int, 2>, 8> kSquare = {
      {{0, -700}, {700, -700}, {700, 0}, {700, 700}, {0, 700}, {-700, 700}, {-700, 0}, {-700, -700}}};
  for (const auto& [x, y] : kSquare) square.lineTo(x, y);
  // Neighbouring tangents of a 45-degree arc cross at radius / cos(22.5 degrees), here about 866.
  const double control = 800 / std::cos(kPi / 8);
  for (int i = 0; i <= 8; ++i) {
    // With y pointing down, -0.75 pi is the top-left direction, where the square starts too. Step
    // 1 ends at (0, -800), opposite the square's (0, -700).
    const double end = -0.75 * kPi + i * kPi / 4, mid = end - kPi / 8;
    if (i == 0) {
      disc.moveTo(800 * std::cos(end), 800 * std::sin(end), 1);
    } else {
      disc.curveTo(control * std::cos(mid), control * std::sin(mid), 800 * std::cos(end), 800 * std::sin(end));
    }
  }
  movie.tag(46, defineMorphShape(kMorph, {255, 150, 40, 255}, {40, 200, 255, 255}, square, disc));

  movie.tag(32, defineShape3(kMoon, {Fill::radial(-80, -80, 260, {{0, {230, 255, 230, 255}}, {255, {40, 170, 90, 255}}})},
                             {}, Path().circle(0, 0, 220, 1)));
  TimelineWriter orbit;
  for (int k = 0; k < kOrbitFrames; ++k) {
    // The moon follows an ellipse of 750 by 330 twips. Step 20 would repeat step 0, so it is left
    // out and the loop closes smoothly.
    const double angle = 2 * kPi * k / kOrbitFrames;
    const Matrix at = Place(750 * std::cos(angle), 330 * std::sin(angle));
    if (k == 0) {
      orbit.place(1, At(at, kMoon));
    } else {
      orbit.move(1, at);
    }
    orbit.showFrame();
  }
  movie.defineSprite(kOrbit, orbit);
  movie.tag(32, defineShape3(kPlanet, {Fill::radial(-120, -120, 520, {{0, {255, 250, 200, 255}}, {255, {220, 110, 30, 255}}})},
                             {}, Path().circle(0, 0, 400, 1)));
  TimelineWriter system;
  system.place(1, At({}, kPlanet));
  // The orbit sprite runs its own timeline inside this single-frame one. Its higher depth keeps
  // the moon in front of the planet.
  system.place(2, At({}, kOrbit));
  system.showFrame();
  movie.defineSprite(kSystem, system);

  movie.tag(32, defineShape3(kRainbow,
                             {Fill::linear(-1200, 0, 1200, 0, {{0, {255, 40, 40, 255}}, {50, {255, 200, 0, 255}},
                                                               {100, {60, 220, 60, 255}}, {160, {0, 180, 255, 255}},
                                                               {210, {90, 60, 255, 255}}, {255, {230, 40, 200, 255}}})},
                             {}, Path().rect(-1200, -800, 1200, 800, 1)));
  // Serves as a mask, so its outline matters and its colour does not show.
  movie.tag(32, defineShape3(kLens, {Fill::solid({255, 255, 255, 255})}, {}, Path().circle(0, 0, 650, 1)));
}

}  // namespace

std::vector<std::uint8_t> DemoMovieBytes() {
  MovieWriter movie(8, {0, 0, 8000, 6000}, 10.0);
  movie.background({14, 18, 52, 255});
  DefineCharacters(movie);

  for (int f = 0; f < kFrames; ++f) {
    const bool first = f == 0;
    const double turn = 2 * kPi * f / kFrames;
    // A depth is filled once, with a character id; afterwards `move` changes the object already
    // there. The placement is taken by value, so the caller's copy stays as it was.
    const auto show = [&](std::uint16_t depth, std::uint16_t id, Placement p) {
      if (first) {
        p.character_id = id;
      } else {
        p.move = true;
      }
      movie.place(depth, p);
    };
    // Placed once, since an object stays on its depth through later frames until it is removed.
    if (first) movie.place(kBackgroundDepth, At({}, kBackground));
    show(kGlowDepth, kGlow, At(Place(6700, 1500, 0.9 + 0.25 * Wave(f, 20))));
    show(kTileDepth, kTile, At(Place(1500, 3300, 1.25, turn)));
    Placement morph = At(Place(6500, 3400));
    // The morph runs from the square at ratio 0 to the disc at 65535 on frame 20, and back.
    morph.ratio = static_cast<std::uint16_t>(std::lround(65535 * Wave(f, kFrames)));
    show(kMorphDepth, kMorph, morph);
    show(kSystemDepth, kSystem, At(Place(4000 + 2600 * std::sin(turn), 5050)));
    Placement lens = At(Place(4000 + 700 * std::sin(2 * turn), 3300));
    // Ending the mask at the rainbow's depth leaves the shadow and title unclipped. The rainbow
    // stays still while the lens slides over it twice per loop.
    if (first) lens.clip_depth = kRainbowDepth;
    show(kLensDepth, kLens, lens);
    if (first) movie.place(kRainbowDepth, At(Place(4000, 3300), kRainbow));
    // The title fades in over the first second and stays.
    const double fade = std::min(1.0, f / 10.0);
    // Eight letters advance 8 * 6 * 90 = 4320 twips, so x is 4000 - 2160 + 45 = 1885. y rises from
    // 850 to 550 as `fade` goes from 0 to 1.
    const Matrix title_at = Place(4000 - 8 * 6 * 90 / 2 + 45, 550 + 300 * (1 - fade));
    Placement shadow = At(Place(title_at.tx + 60, title_at.ty + 60));
    // Zero multipliers discard the title's white and the added 10, 0, 30 replace it, so the same
    // character serves as a dark shadow, at most 60% opaque.
    shadow.color_transform = swf::ColorTransform{0, 0, 0, 0.6 * fade, 10, 0, 30, 0};
    show(kShadowDepth, kTitle, shadow);
    Placement title = At(title_at);
    title.color_transform = swf::ColorTransform{1, 1, 1, fade, 0, 0, 0, 0};
    show(kTitleDepth, kTitle, title);
    movie.showFrame();
  }
  return movie.bytes(swf_writer::Compression::Zlib);
}

}  // namespace tarnwick::demo
