#include "PerfAdapters.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextDocument>

#include <algorithm>

void ResultsSink::AppendLine(std::string_view Line) {
  // Lines are byte strings; their bytes are shown one character each.
  const QString text = QString::fromLatin1(Line.data(), static_cast<qsizetype>(Line.size()));
  // An empty pane and a pane of one empty line look the same to the editor,
  // which fills its first block on the next append; so an empty first line
  // is held back and written together with the line after it.
  if (W.mmoResults->document()->isEmpty()) {
    if (text.isEmpty() && !EmptyLineHeld) {
      EmptyLineHeld = true;
      return;
    }
    if (EmptyLineHeld) {
      EmptyLineHeld = false;
      W.mmoResults->setPlainText(QLatin1Char('\n') + text);
      return;
    }
  }
  EmptyLineHeld = false;
  W.mmoResults->appendPlainText(text);
}

ProgressIndicator::ProgressIndicator(QStatusBar &StatusBar, QString Activity)
    : Activity(std::move(Activity)) {
  Bar = StatusBar.findChild<QProgressBar *>(QStringLiteral("barWorkProgress"));
  if (Bar == nullptr) {
    Bar = new QProgressBar(&StatusBar);
    Bar->setObjectName(QStringLiteral("barWorkProgress"));
    Bar->setMaximumHeight(15);
    Bar->setMinimumWidth(320);
    // A permanent widget sits at the right and leaves the status text visible.
    StatusBar.addPermanentWidget(Bar);
  }
  Bar->setRange(0, 1000);
  Bar->setValue(0);
  Bar->setFormat(this->Activity);
  Bar->show();
}

ProgressIndicator::~ProgressIndicator() {
  if (Bar) Bar->hide();
}

void ProgressIndicator::Show(const WorkProgress &Progress) {
  if (!Bar) return;
  // Per mille, so that totals above the range of an int still fit the bar.
  const int value =
      Progress.Total == 0
          ? 0
          : static_cast<int>(std::min<std::uint64_t>(1000, Progress.Done * 1000 / Progress.Total));
  Bar->setValue(value);
  QString text = Activity;
  if (Progress.Steps > 0) {
    text = QStringLiteral("%1 (%2 of %3): %4 of %5 keys")
               .arg(QString::fromLatin1(Progress.Label != nullptr ? Progress.Label : ""))
               .arg(Progress.Step)
               .arg(Progress.Steps)
               .arg(Progress.Done)
               .arg(Progress.Total);
  } else {
    text += QStringLiteral(" %1%").arg(value / 10);
  }
  Bar->setFormat(text);
}
