#include "cli/ProgressBar.h"

#include <algorithm>
#include <chrono>

std::string ProgressBarText(const WorkProgress &Progress, std::string_view Activity,
                            std::string_view Units, int Columns) {
  std::string text(Activity);
  if (Progress.Label != nullptr) {
    text += text.empty() ? "" : ", ";
    text += Progress.Label;
  }
  if (Progress.Steps > 0)
    text += " (" + std::to_string(Progress.Step) + " of " + std::to_string(Progress.Steps) + ")";
  text += ": " + std::to_string(Progress.Done);
  if (Progress.Total != 0) text += " of " + std::to_string(Progress.Total);
  text += ' ';
  text += Units;

  std::string line;
  if (Progress.Total != 0) {
    const std::uint64_t perMille =
        std::min<std::uint64_t>(1000, Progress.Done * 1000 / Progress.Total);
    constexpr int barWidth = 20;
    const auto filled = static_cast<int>(perMille * barWidth / 1000);
    line = '[' + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] ";
    const std::string percent = std::to_string(perMille / 10) + "% ";
    line += std::string(5 - percent.size(), ' ') + percent;
  }
  line += text;
  // The line must never wrap: a carriage return then redraws only its last part.
  const auto width = static_cast<std::size_t>(std::max(Columns - 1, 1));
  if (line.size() > width) line.resize(width);
  return line;
}

ProgressBar::ProgressBar(bool On, std::ostream &err, const RunProgress &progress,
                         std::string activity, std::string units, int columns)
    : Err(err),
      Progress(progress),
      Activity(std::move(activity)),
      Units(std::move(units)),
      Columns(columns) {
  if (!On) return;
  Drawer = std::thread([this] {
    std::unique_lock lock(Mutex);
    // The first drawing waits too: a run that ends at once leaves no trace.
    while (!Wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return Done; })) Draw();
  });
}

ProgressBar::~ProgressBar() {
  if (!Drawer.joinable()) return;
  {
    std::lock_guard lock(Mutex);
    Done = true;
  }
  Wake.notify_all();
  Drawer.join();
  if (Drawn) Err << "\r\033[K" << std::flush;
}

void ProgressBar::Draw() noexcept {
  // An exception would end the program from this thread; a bar that cannot
  // be drawn (no memory left by the run) is simply not drawn.
  try {
    Err << '\r' << ProgressBarText(Progress.Read(), Activity, Units, Columns) << "\033[K"
        << std::flush;
    Drawn = true;
  } catch (...) {
  }
}
