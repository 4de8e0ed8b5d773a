// How many frames the player widget shows of those due: each movie of the
// visual corpus plays for some seconds of movie time in a FlashPlayer of the
// size the main window gives it, off screen, and the frames painted are
// compared with the ticks that fell due.
//
//   player_bench [CORPUS_DIR] [--seconds S] [--rate own|FPS]
//
// With a rate (60 by default) each movie's header is rewritten to play at
// that rate; "own" keeps the movie's rate. Compressed (LZMA) movies keep
// their own rate.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/movie/flash_player.h"

using tarnwick::app::FlashPlayer;

namespace {

constexpr int kPanelWidth = 478;
constexpr int kPanelHeight = 318;

// The movie as an uncompressed file with its frame rate set to `rate`; empty
// when the file is neither FWS nor CWS.
QByteArray WithFrameRate(const QByteArray& file, double rate) {
  if (file.size() < 9 || file.mid(1, 2) != "WS") return {};
  QByteArray body;
  if (file[0] == 'F') {
    body = file.mid(8);
  } else if (file[0] == 'C') {
    const auto length = static_cast<quint32>(static_cast<unsigned char>(file[4]) |
                                             static_cast<unsigned char>(file[5]) << 8 |
                                             static_cast<unsigned char>(file[6]) << 16 |
                                             static_cast<unsigned char>(file[7]) << 24);
    QByteArray zipped;
    const quint32 bodyLength = length - 8;
    zipped.append(static_cast<char>(bodyLength >> 24)).append(static_cast<char>(bodyLength >> 16));
    zipped.append(static_cast<char>(bodyLength >> 8)).append(static_cast<char>(bodyLength));
    zipped.append(file.mid(8));
    body = qUncompress(zipped);
  } else {
    return {};
  }
  if (body.isEmpty()) return {};
  const int bits = static_cast<unsigned char>(body[0]) >> 3;
  const int rectBytes = (5 + 4 * bits + 7) / 8;
  if (body.size() < rectBytes + 2) return {};
  const auto fixed = static_cast<int>(std::lround(rate * 256.0));
  body[rectBytes] = static_cast<char>(fixed & 0xFF);
  body[rectBytes + 1] = static_cast<char>((fixed >> 8) & 0xFF);
  QByteArray out = "FWS";
  out.append(file[3]);
  const auto total = static_cast<quint32>(body.size() + 8);
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>(total >> (8 * i)));
  return out + body;
}

// The player's size in the movie panel: the movie's, shrunk to fit.
QSize PanelSize(int width, int height) {
  int w = width > 0 ? width : kPanelWidth;
  int h = height > 0 ? height : kPanelHeight;
  const double aspect = static_cast<double>(w) / h;
  if (w > kPanelWidth) {
    w = kPanelWidth;
    h = static_cast<int>(std::nearbyint(w / aspect));
  }
  if (h > kPanelHeight) {
    h = kPanelHeight;
    w = static_cast<int>(std::nearbyint(h * aspect));
  }
  return {std::max(1, w), std::max(1, h)};
}

struct Result {
  double rate = 0;
  qint64 due = 0;    // frames: the first one and one per tick since
  qint64 shown = 0;  // distinct frames painted
};

std::optional<Result> PlayOne(const QString& path, double seconds) {
  FlashPlayer player;
  QElapsedTimer clock;
  clock.start();
  player.SetMovie(path);
  if (player.ReadyState() != FlashPlayer::kReadyStateComplete) return std::nullopt;
  const auto stage = player.driver().player().stageRect();
  player.resize(PanelSize(stage.width() / 20, stage.height() / 20));
  player.show();
  player.Play();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  Result r;
  r.rate = player.driver().player().FrameRate();
  r.due = static_cast<qint64>(static_cast<double>(clock.elapsed()) / 1000.0 * r.rate) + 1;
  // The paint of the tick that fell due last is still waiting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  r.shown = player.framesShown();
  return r;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString corpus = QStringLiteral(TARNWICK_CORPUS_DIR);
  double seconds = 3.0;
  std::optional<double> rate = 60.0;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--seconds" && i + 1 < args.size()) {
      seconds = args[++i].toDouble();
    } else if (args[i] == "--rate" && i + 1 < args.size()) {
      const QString value = args[++i];
      rate = value == "own" ? std::nullopt : std::optional<double>(value.toDouble());
    } else {
      corpus = args[i];
    }
  }
  const QDir visual(corpus + QStringLiteral("/visual"));
  const QStringList cases = visual.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  if (cases.isEmpty()) {
    std::fprintf(stderr, "player_bench: no movies under %s\n", qPrintable(visual.path()));
    return 1;
  }
  QTemporaryDir scratch;
  std::vector<Result> results;
  std::printf("%-60s %6s %6s %6s %7s\n", "movie", "fps", "due", "shown", "shown%");
  for (const QString& name : cases) {
    QString path = visual.filePath(name + QStringLiteral("/movie.swf"));
    if (rate) {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly)) continue;
      const QByteArray changed = WithFrameRate(in.readAll(), *rate);
      if (!changed.isEmpty()) {
        path = scratch.filePath(name + QStringLiteral(".swf"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(changed) != changed.size()) continue;
      }
    }
    const auto r = PlayOne(path, seconds);
    if (!r) continue;
    results.push_back(*r);
    std::printf("%-60s %6.1f %6lld %6lld %6.1f%%\n", qPrintable(name.left(60)), r->rate,
                static_cast<long long>(r->due), static_cast<long long>(r->shown),
                r->due > 0 ? 100.0 * static_cast<double>(r->shown) / static_cast<double>(r->due) : 100.0);
    std::fflush(stdout);
  }
  std::vector<double> ratios;
  int complete = 0;
  for (const Result& r : results) {
    ratios.push_back(r.due > 0 ? static_cast<double>(r.shown) / static_cast<double>(r.due) : 1.0);
    if (r.shown >= r.due) ++complete;
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  std::printf("\n%zu movies, %.1f s each: median shown/due %.1f%%, %d with no frame dropped\n", results.size(),
              seconds, 100.0 * median, complete);
  return 0;
}
