#include "ui/PerfAdapters.h"

#include "ui/ChartsPanel.h"
#include "ui/Dialogs.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString LineText(std::string_view Line) {
  const auto size = static_cast<qsizetype>(Line.size());
  if (std::all_of(Line.begin(), Line.end(), [](char c) { return (c & 0x80) == 0; }))
    return QString::fromLatin1(Line.data(), size);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(Line.data(), size));
  return utf8.hasError() ? QString::fromLatin1(Line.data(), size) : text;
}

}  // namespace

void ResultsSink::AppendLine(std::string_view Line) {
  const QString text = LineText(Line);
  // An empty pane and a pane of one empty line look the same to the editor,
  // which fills its first block on the next append; so an empty first line
  // is held back and written together with the line after it.
  if (Pane.document()->isEmpty()) {
    if (text.isEmpty() && !EmptyLineHeld) {
      EmptyLineHeld = true;
      return;
    }
    if (EmptyLineHeld) {
      EmptyLineHeld = false;
      Pane.setPlainText(QLatin1Char('\n') + text);
      return;
    }
  }
  EmptyLineHeld = false;
  Pane.appendPlainText(text);
}

ProgressIndicator::ProgressIndicator(QStatusBar &StatusBar, QString Text)
    : Activity(std::move(Text)) {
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
  Bar->setFormat(Activity);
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

void ChartedRecords::BeginRun(RunRecord Run) {
  Runs.BeginRun(std::move(Run));
  NameKeysFile(Runs.Runs, Runs.Runs.size() - 1, KeysFile, KeysFileBytes);
  Charts.BeginRun(Runs.Runs.back());
}

void ChartedRecords::AddFunction(FunctionRecord Figures) {
  if (Runs.Runs.empty()) return;
  Runs.AddFunction(std::move(Figures));
  const RunRecord &run = Runs.Runs.back();
  Charts.AddFunction(run, run.Functions.back());
}

void ChartedRecords::HandOver(TableHandover &&Table) { Tables.Keep(std::move(Table)); }

namespace {

// Qt words a write the system refused as "Unknown error" (a full disk); the
// errno of the refused call names the cause.
QString WriteFailure(const QFileDevice &File, int Errno) {
  if (Errno != 0 && File.errorString() == QFile().errorString())
    return QString::fromLocal8Bit(std::strerror(Errno));
  return File.errorString();
}

}  // namespace

QString WriteWholeFile(const QString &FileName, const QByteArray &Bytes) {
  QSaveFile file(FileName);
  // Unbuffered: a buffered write that the commit's flush cut short was still
  // committed, replacing the old file with part of the new one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  errno = 0;
  if (file.write(Bytes) != Bytes.size()) {
    const QString reason = WriteFailure(file, errno);
    file.cancelWriting();
    return reason;
  }
  errno = 0;
  if (!file.commit()) return WriteFailure(file, errno);
  return {};
}

QString SaveFormat(QString &FileName, const QString &SelectedFilter, const QStringList &Suffixes) {
  const QString suffix = QFileInfo(FileName).suffix().toLower();
  if (Suffixes.contains(suffix)) return suffix;
  QString chosen = FilterSuffix(SelectedFilter);
  if (!Suffixes.contains(chosen)) chosen = Suffixes.value(0);
  FileName += QLatin1Char('.') + chosen;
  return chosen;
}
