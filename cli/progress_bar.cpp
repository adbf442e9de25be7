/*
 * Draws a percentage bar on one terminal line: Update repaints it from a carriage return, Clear
 * blanks it, and shownPercent_ tells both whether a bar stands there (-1 for none).
 */
#include "progress_bar.h"

#include <string>

namespace tarnelo::cli {

namespace {

constexpr int kBarWidth = 40;
// "[" + bar + "] " + "100%"
constexpr std::size_t kLineWidth = kBarWidth + 7;

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, std::chrono::milliseconds delay)
    : out_(out), enabled_(enabled), showFrom_(std::chrono::steady_clock::now() + delay) {}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_ || total == 0) return;
  const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
  // Redraw only on a visible change: the terminal is slow next to the work.
  if (percent == shownPercent_) return;
  // The delay holds back only the first drawing.
  if (shownPercent_ < 0 && std::chrono::steady_clock::now() < showFrom_) return;
  shownPercent_ = percent;
  // Rounds down: 37 percent fills 37 * 40 / 100 = 14 places.
  const int filled = percent * kBarWidth / 100;
  std::string line = "\r[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  line += "] ";
  const std::string number = std::to_string(percent);
  // Pads to three places, so a shorter number leaves no remains.
  line.append(3 - number.size(), ' ');
  line += number + "%";
  out_ << line << std::flush;
}

void ProgressBar::Clear() {
  if (shownPercent_ < 0) return;
  out_ << '\r' << std::string(kLineWidth, ' ') << '\r' << std::flush;
  shownPercent_ = -1;
}

}  // namespace tarnelo::cli
